#pragma once

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/core/engine_object.h"
#include "platform/scene/scene_object.h"

namespace tapwright {

/// A reference to a scene object that may go away; null once it has been destroyed.
using ObjectRef = platform::Ref<platform::SceneObject>;
/// A list of such references, as the board keeps its boxes, slots and hammers.
using ObjectList = std::vector<ObjectRef>;

/// Palette index of the uniform grey of the hidden look.
inline constexpr int kHiddenPaletteIndex = 6;
/// Palette indices 0..9 exist in every palette list.
inline constexpr int kPaletteSize = 10;

/// The colours a designer gives a pin's colour entry and a box (values as stored in level
/// files by name). Hammers and boxes name a colour by its palette index (PaletteIndex).
enum class ColorOptions { Red = 0, Green = 1, Blue = 2, Yellow = 3, Purple = 4, Orange = 5, DarkRed = 6, DarkBlue = 7, Pink = 8, Empty = 9 };

namespace color_options_detail {
struct Entry {
  ColorOptions option;
  const char* name;
  std::optional<int> paletteIndex;
};
// Palette index 6 is no colour's: it is the grey of the hidden look.
inline constexpr std::array<Entry, 10> kEntries = {{
    {ColorOptions::Red, "Red", 2},
    {ColorOptions::Green, "Green", 3},
    {ColorOptions::Blue, "Blue", 0},
    {ColorOptions::Yellow, "Yellow", 4},
    {ColorOptions::Purple, "Purple", 5},
    {ColorOptions::Orange, "Orange", 1},
    {ColorOptions::DarkRed, "DarkRed", 8},
    {ColorOptions::DarkBlue, "DarkBlue", 7},
    {ColorOptions::Pink, "Pink", 9},
    {ColorOptions::Empty, "Empty", std::nullopt},
}};
constexpr const Entry* Find(ColorOptions option) {
  const auto it = std::find_if(kEntries.begin(), kEntries.end(), [option](const Entry& entry) { return entry.option == option; });
  return it != kEntries.end() ? &*it : nullptr;
}
}  // namespace color_options_detail

/// The palette index of an option; nullopt for Empty.
constexpr std::optional<int> PaletteIndex(ColorOptions option) {
  const color_options_detail::Entry* entry = color_options_detail::Find(option);
  return entry != nullptr ? entry->paletteIndex : std::nullopt;
}

/// The option of a name as level files write it ("Red", "DarkBlue", "Empty"...).
constexpr std::optional<ColorOptions> ColorOptionFromName(std::string_view name) {
  for (const color_options_detail::Entry& entry : color_options_detail::kEntries) {
    if (name == entry.name) return entry.option;
  }
  return std::nullopt;
}

/// The name level files write for an option ("?" for a value outside the enumeration).
constexpr const char* ColorOptionName(ColorOptions option) {
  const color_options_detail::Entry* entry = color_options_detail::Find(option);
  return entry != nullptr ? entry->name : "?";
}

}  // namespace tapwright
