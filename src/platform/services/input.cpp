/*
 * Translates between key names and Key values and turns queued presses into per-frame state.
 * QueueKeyDown sets a bit that GetKeyDown sees only after the next BeginFrame, so repeated presses
 * of one key within a frame merge into one.
 */
#include "platform/services/input.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <utility>

namespace platform {
namespace {

constexpr std::array<std::pair<std::string_view, Key>, 4> kNamedKeys{{
    {"escape", Key::Escape},
    {"space", Key::Space},
    {"enter", Key::Enter},
    {"f11", Key::F11},
}};

// Only text is folded, so lowerCase must already be lower case; differing lengths compare unequal.
bool EqualsIgnoringCase(std::string_view text, std::string_view lowerCase) {
  return std::equal(text.begin(), text.end(), lowerCase.begin(), lowerCase.end(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == b;
  });
}

size_t Index(Key key) { return static_cast<size_t>(key); }

}  // namespace

std::optional<Key> FromName(std::string_view name) {
  if (name.size() == 1) {
    // "h" gives 7 and so Key::H; "1" gives -16 and falls through to the table, which has no match.
    const int letter = std::toupper(static_cast<unsigned char>(name[0])) - 'A';
    if (letter >= 0 && letter < 26) return static_cast<Key>(static_cast<int>(Key::A) + letter);
  }
  for (const auto& [keyName, key] : kNamedKeys) {
    if (EqualsIgnoringCase(name, keyName)) return key;
  }
  return std::nullopt;
}

std::string NameOf(Key key) {
  if (key >= Key::A && key <= Key::Z) return std::string(1, static_cast<char>('A' + (static_cast<int>(key) - static_cast<int>(Key::A))));
  for (const auto& [keyName, named] : kNamedKeys) {
    if (named == key) return std::string(keyName);
  }
  return {};
}

bool Input::GetKeyDown(Key key) const { return down_.test(Index(key)); }

void Input::QueueKeyDown(Key key) { queued_.set(Index(key)); }

void Input::BeginFrame() {
  down_ = queued_;
  queued_.reset();
}

}  // namespace platform
