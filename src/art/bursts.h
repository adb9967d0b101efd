#pragma once

#include "platform/render/render.h"

namespace tapwright {

// The game's bursts of particles. An effect tinted with its own colour takes that colour and a
// paler one; an untinted one the style's two.

/// Sparks: a hammer landing in a box, the coins a piggy bank drops.
inline const platform::BurstStyle kSparkBurst{
    18, 3.0f, 7.0f, 9.0f, 0.36f, 0.2f, {platform::Color{1.0f, 0.86f, 0.35f}, platform::Color{1.0f, 1.0f, 1.0f}}};

/// Pink and gold, higher and wider: a piggy bank struck, and a hammer landing on one.
inline const platform::BurstStyle kPiggyBurst{
    22, 3.0f, 8.0f, 10.0f, 0.42f, 0.25f, {platform::Color{1.0f, 0.62f, 0.76f}, platform::Color{1.0f, 0.84f, 0.2f}}};

/// Shards of an ice block cracking: fewer, slower, falling fast.
inline const platform::BurstStyle kIceBurst{
    16, 2.0f, 6.0f, 12.0f, 0.34f, 0.1f, {platform::Color{0.78f, 0.93f, 1.0f}, platform::Color{1.0f, 1.0f, 1.0f}}};

/// Blades of grass thrown up by a strike beside them.
inline const platform::BurstStyle kGrassBurst{
    12, 1.5f, 3.5f, 6.0f, 0.3f, 0.7f, {platform::Color{0.35f, 0.75f, 0.3f}, platform::Color{0.6f, 0.88f, 0.36f}}};

}  // namespace tapwright
