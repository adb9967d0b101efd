#pragma once

#include "platform/scene/scene_object.h"
#include "platform/world/world.h"

namespace tapwright {

class HardLevel;

/// Builds the hard-level banner on the game panel, beneath its windows: a hidden HardLevel
/// panel (authored at scale 0, its picture above its resting place) and the switch that shows
/// it when a level flagged hardLevel starts.
HardLevel& BuildHardLevelBanner(platform::World& world, platform::SceneObject& gamePanel);

}  // namespace tapwright
