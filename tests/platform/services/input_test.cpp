/*
 * Checks that key presses are queued and become visible for one frame, and that key names from
 * text map to keys. QueueKeyDown only stores a press; BeginFrame makes the stored presses current
 * and drops those of the frame before, and GetKeyDown reads them without using them up.
 */
#include "platform/services/input.h"

#include <algorithm>
#include <cctype>
#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace {

using platform::FromName;
using platform::Input;
using platform::Key;

TEST(InputTest, QueuedKeyIsDownForExactlyTheNextFrame) {
  Input input;
  input.QueueKeyDown(Key::H);
  EXPECT_FALSE(input.GetKeyDown(Key::H)) << "a press takes effect only with the next frame";

  input.BeginFrame();
  EXPECT_TRUE(input.GetKeyDown(Key::H));
  EXPECT_FALSE(input.GetKeyDown(Key::M));
  EXPECT_TRUE(input.GetKeyDown(Key::H)) << "asking twice in one frame sees the same press";

  input.BeginFrame();
  EXPECT_FALSE(input.GetKeyDown(Key::H)) << "one press acts once";
}

// M and F11 arrive after BeginFrame, so they must neither show in the running frame nor replace
// each other in the queue.
TEST(InputTest, PressesQueuedDuringAFrameWaitForTheNext) {
  Input input;
  input.QueueKeyDown(Key::H);
  input.BeginFrame();
  input.QueueKeyDown(Key::M);
  input.QueueKeyDown(Key::F11);
  EXPECT_TRUE(input.GetKeyDown(Key::H));
  EXPECT_FALSE(input.GetKeyDown(Key::M));

  input.BeginFrame();
  EXPECT_FALSE(input.GetKeyDown(Key::H));
  EXPECT_TRUE(input.GetKeyDown(Key::M));
  EXPECT_TRUE(input.GetKeyDown(Key::F11));
}

struct KeyName {
  std::string_view name;
  // Holds nullopt where the name must be refused: FromName ignores case but takes no short forms
  // ("Esc") and no unlisted keys ("F12").
  std::optional<Key> key;
};

void PrintTo(const KeyName& c, std::ostream* out) { *out << '"' << c.name << '"'; }

class KeyNameTest : public testing::TestWithParam<KeyName> {};

TEST_P(KeyNameTest, Parses) { EXPECT_EQ(FromName(GetParam().name), GetParam().key); }

INSTANTIATE_TEST_SUITE_P(
    Names, KeyNameTest,
    testing::Values(KeyName{"H", Key::H}, KeyName{"h", Key::H}, KeyName{"m", Key::M}, KeyName{"A", Key::A},
                    KeyName{"z", Key::Z}, KeyName{"F11", Key::F11}, KeyName{"f11", Key::F11},
                    KeyName{"Escape", Key::Escape}, KeyName{"SPACE", Key::Space}, KeyName{"enter", Key::Enter},
                    KeyName{"", std::nullopt}, KeyName{"HM", std::nullopt}, KeyName{"F12", std::nullopt},
                    KeyName{"1", std::nullopt}, KeyName{"[", std::nullopt}, KeyName{"Esc", std::nullopt}),
    // the name as typed, which tells "h" from "H"
    [](const testing::TestParamInfo<KeyName>& info) {
      const std::string name(info.param.name);
      // GoogleTest needs test names that are unique and not empty. One row may be empty and one
      // may have punctuation; a second of either kind would clash.
      if (name.empty()) return std::string("Empty");
      // The cast matters because isalnum is undefined for negative char values.
      const bool typed =
          std::all_of(name.begin(), name.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
      return typed ? name : std::string("Punctuation");
    });

}  // namespace
