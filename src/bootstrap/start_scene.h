#pragma once

#include "platform/world/world.h"

namespace tapwright {

/// Builds the start-up scene: a title card and the bootstrap (QuorvaneTest) that starts the
/// publisher SDK and opens the game scene once the SDK is ready.
void BuildStartScene(platform::World& world);

}  // namespace tapwright
