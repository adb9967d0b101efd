#pragma once

#include "platform/world/world.h"

namespace tapwright {

/// Builds the SDK demo screen: HalcyraDemo with its readiness and level labels and the three
/// buttons "sdk_level_started", "sdk_level_completed" and "sdk_level_failed".
void BuildSdkDemoScene(platform::World& world);

}  // namespace tapwright
