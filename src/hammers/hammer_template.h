#pragma once

#include <array>

#include "platform/resources.h"

namespace tapwright {

/// The shape of a hammer as it lies on the board, in its group's own frame (the group root is
/// what the pin creates; on the board its axes are the world's, turned about y by the pin).
/// Level designers lay hammers over one another with these numbers (docs/level-format.md).
namespace hammer_shape {
/// Handle plus head along the group's local x; the head is at +x.
inline constexpr float kLength = 2.8f;
/// Width across the head (local z); the collider has this width all along.
inline constexpr float kWidth = 0.9f;
/// Thickness (local y).
inline constexpr float kThickness = 0.4f;
/// Where the look-ahead rays start along the centre line (local x), just under the hammer.
inline constexpr std::array<float, 7> kRayPointX = {-1.35f, -0.9f, -0.45f, 0.0f, 0.45f, 0.9f, 1.35f};
/// Rays start this far below the collider's bottom, so they never meet their own group.
inline constexpr float kRayStartBelow = 0.05f;
/// Default length of every look-ahead ray (Hook::raycastDistance).
inline constexpr float kRayDistance = 3.0f;
/// Height between two stacked layers of hammers.
inline constexpr float kLayerHeight = 0.6f;
}  // namespace hammer_shape

/// The "hammers" template: group root (hammergroup, collider tagged "Hammer") with one hammer
/// (Hook, ShakeEffect, strike Animation) whose child 0 is the body renderer (slot 0 body,
/// slot 1 shade), then the head, the ray points and the trail.
platform::Template HammerTemplate();

}  // namespace tapwright
