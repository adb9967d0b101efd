#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "board/level_data.h"

namespace tapwright {

/// The result of reading a level file: the data, or one message naming the file, the entry
/// and the problem (e.g. "level-4.json: pins[3].colors[0].color: unknown colour \"Teal\"").
struct LevelRead {
  std::shared_ptr<const LevelData> level;  ///< null when the file has a problem
  std::string error;                       ///< empty when level is set
};

/// The longest level file the game reads, in bytes (1 MiB; the largest shipped level holds a
/// few kilobytes). A longer one is refused with a message saying so, before it is parsed.
inline constexpr std::size_t kMaxLevelFileBytes = std::size_t{1} << 20;

/// Only the reading: JSON into level data, every entry typed and in range, no rule checked yet.
LevelRead ReadUncheckedLevelText(std::string_view text, const std::string& fileName);
/// Reading and the level rules (board/level_rules.h): data the game can build and play.
LevelRead ReadLevelText(std::string_view text, const std::string& fileName);
LevelRead ReadLevelFile(const std::filesystem::path& file);

}  // namespace tapwright
