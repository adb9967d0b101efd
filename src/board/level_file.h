#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/resources/resources.h"

namespace tapwright {

struct LevelData;  // defined by the loader: everything a level file holds

/// The result of reading a level file: the data, or one message naming the file, the entry
/// and the problem (e.g. "level-4.json: pins[3].colors[0].color: unknown colour \"Teal\"").
struct LevelRead {
  std::shared_ptr<const LevelData> level;
  std::string error;
};

LevelRead ReadLevelText(std::string_view text, const std::string& fileName);
LevelRead ReadLevelFile(const std::filesystem::path& file);

/// The level template (board, boxes, waiting bar, pins, obstacles) of level data.
platform::Template LevelTemplate(std::shared_ptr<const LevelData> level);

/// Serves "levels/level-N" from level-N.json files of `folder`.
void RegisterLevelLoader(platform::Resources& resources, const std::filesystem::path& folder);

}  // namespace tapwright
