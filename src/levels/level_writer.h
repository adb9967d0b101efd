#pragma once

#include <string>

#include "board/level_data.h"

namespace tapwright {

/// The level as a level file (docs/level-format.md) in the shipped files' layout: one line per
/// box, pin, patch, piece and row, keys in a fixed order, defaults left out, numbers as short as
/// they read (at most two decimals). The same data always gives the same text, byte for byte.
/// `comment` becomes the file's "comment" (left out when empty).
std::string WriteLevelText(const LevelData& level, const std::string& comment);

}  // namespace tapwright
