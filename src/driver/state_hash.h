#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "platform/world/world.h"

namespace tapwright {

/// The part of the driver's state that a replay must reproduce: the frame, the scene and level,
/// the board (boxes, pins, waiting slots, grass), the progress and the store.
nlohmann::json HashedState(platform::World& world);

/// A fingerprint of HashedState as 16 hexadecimal digits. Equal games give equal hashes on every
/// run and machine: the state holds no addresses, times of day or hash-map orders, its objects
/// are written with sorted keys, and every fractional number is rounded to a thousandth first
/// (so that the last bits of a floating-point sum never decide).
std::string StateHash(platform::World& world);

}  // namespace tapwright
