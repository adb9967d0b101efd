#pragma once

#include <filesystem>
#include <memory>

#include "board/level_data.h"
#include "platform/resources/resources.h"

namespace tapwright {

/// The level template (board, boxes, waiting bar, pins, obstacles) of checked level data.
platform::Template LevelTemplate(std::shared_ptr<const LevelData> level);

/// Serves "levels/level-N" from level-N.json files of `folder`: each file read, checked, then built.
void RegisterLevelLoader(platform::Resources& resources, const std::filesystem::path& folder);

}  // namespace tapwright
