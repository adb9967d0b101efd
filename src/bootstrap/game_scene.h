#pragma once

#include "platform/world/world.h"

namespace tapwright {

struct GameOptions;

/// The level templates the game ships: assets/levels/level-1.json to level-kLevelCount.json.
inline constexpr int kLevelCount = 100;
/// Once the player has passed the last template, the game replays templates kLevelLoopFrom to
/// kLevelCount in a loop.
inline constexpr int kLevelLoopFrom = 21;

/// Builds the game scene: camera (with its shake), "Ground", the app-wide and scene-wide
/// managers, the palette, the interface with all its panels.
void BuildGameScene(platform::World& world, const GameOptions& options);

}  // namespace tapwright
