#pragma once

#include <nlohmann/json.hpp>

#include "platform/world/world.h"

namespace tapwright {

/// Everything a player or a test can observe of the running game, as one JSON object
/// (the fields are listed in docs/headless-protocol.md).
nlohmann::json DumpState(platform::World& world);

/// The pins of the level in play, in the order of the level file.
std::vector<class Pin*> LevelPins();

}  // namespace tapwright
