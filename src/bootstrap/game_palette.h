#pragma once

#include <array>
#include <string_view>

namespace tapwright {

class MaterialManager;

/// The hammer colours by palette index, as display colours (hexadecimal RRGGBB). Chosen so that,
/// as drawn on the floor, the nine playable colours stay far apart from one another, from the
/// covered and hidden looks and from the floor, also for players with protanopia, deuteranopia
/// or tritanopia (tests/bootstrap/palette_vision_test.cpp measures it).
inline constexpr std::array<std::string_view, 10> kPaletteCodes = {
    "3A76C4",  // 0 blue
    "E18900",  // 1 orange
    "E40F20",  // 2 red
    "2EB36D",  // 3 green
    "E6FF25",  // 4 yellow
    "C579FF",  // 5 purple
    "989898",  // 6 grey of the hidden look
    "5000E6",  // 7 dark blue
    "BF3276",  // 8 dark red
    "FFBCD2",  // 9 pink
};

/// The covered look: the hammer's own colour, much darker, so that no covered hammer passes for a
/// playable one (dark blue and dark red included), while two covered colours still tell apart
/// which one to dig for.
inline constexpr float kCoveredShare = 0.28f;  ///< of the colour's brightness kept

/// The symbol of each colour's mark, by palette index: nine shapes that stay apart at a glance
/// and at any turn; the hidden grey has none.
inline constexpr std::array<std::string_view, 10> kMarkSymbols = {
    "symbol-disc",      // 0 blue
    "symbol-triangle",  // 1 orange
    "symbol-heart",     // 2 red
    "symbol-plus",      // 3 green
    "symbol-star",      // 4 yellow
    "symbol-moon",      // 5 purple
    "",                 // 6 grey of the hidden look
    "symbol-square",    // 7 dark blue
    "symbol-ring",      // 8 dark red
    "symbol-bar",       // 9 pink
};

/// Fills the four palette lists (playable body and shade, dark body and shade) and the four
/// single materials of the alert flash and the heads, and the colour marks.
void FillPalette(MaterialManager& palette);

}  // namespace tapwright
