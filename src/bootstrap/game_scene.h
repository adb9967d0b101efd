#pragma once

#include "platform/world/world.h"

namespace tapwright {

struct GameOptions;

/// Builds the game scene: camera (with its shake), "Ground", the app-wide and scene-wide
/// managers, the palette, the interface with all its panels.
void BuildGameScene(platform::World& world, const GameOptions& options);

}  // namespace tapwright
