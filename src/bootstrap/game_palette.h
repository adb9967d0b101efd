#pragma once

#include <array>
#include <string_view>

namespace tapwright {

class MaterialManager;

/// The hammer colours by palette index, as display colours (hexadecimal RRGGBB). Chosen so that
/// the nine playable colours and the hidden grey stay far apart in lightness or hue also for
/// players with protanopia, deuteranopia or tritanopia.
inline constexpr std::array<std::string_view, 10> kPaletteCodes = {
    "1F5FE0",  // 0 blue
    "E8850C",  // 1 orange
    "D01C30",  // 2 red
    "14C88A",  // 3 green
    "F8E83A",  // 4 yellow
    "9A62C4",  // 5 purple
    "8E8E8E",  // 6 grey of the hidden look
    "15197A",  // 7 dark blue
    "7A1649",  // 8 dark red
    "FFA8E0",  // 9 pink
};

/// Fills the four palette lists (playable body and shade, dark body and shade) and the four
/// single materials of the alert flash and the heads.
void FillPalette(MaterialManager& palette);

}  // namespace tapwright
