#pragma once

#include <array>

#include <glm/glm.hpp>

namespace tapwright {

// The hammer as the board measures it: the level files lay hammers over one another with its
// shape, and the box's slot points and the waiting slots hold it in its resting poses. The
// hammer's own template (hammers/hammer_template.h) is built from the same numbers.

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
/// Length of the head along local x, at the +x end.
inline constexpr float kHeadLength = 0.7f;
/// Half the width of the handle as the camera sees it from above: the octagonal bar of the
/// mesh "hammer-body" (corners 0.18 from its axis) is 2 x 0.18 x cos 22.5 degrees across. The
/// head is drawn as wide as the collider; the handle, from the end of the hammer to the head,
/// no wider than this (its grip bands and end cap a little wider).
inline constexpr float kHandleHalfWidth = 0.166f;
/// Where the look-ahead rays start along the centre line (local x), just under the hammer.
inline constexpr std::array<float, 7> kRayPointX = {-1.35f, -0.9f, -0.45f, 0.0f, 0.45f, 0.9f, 1.35f};
/// Rays start this far below the collider's bottom, so they never meet their own group.
inline constexpr float kRayStartBelow = 0.05f;
/// Default length of every look-ahead ray (Hook::raycastDistance).
inline constexpr float kRayDistance = 3.0f;
/// Height between two stacked layers of hammers.
inline constexpr float kLayerHeight = 0.6f;
/// Where a pin holds its group, in the pin's frame: Euler angles (degrees) and the local
/// height and depth (the group keeps its local x, 0 where the pin created it).
inline constexpr glm::vec3 kGroupAnglesInPin{90.0f, 0.0f, 0.0f};
inline constexpr float kGroupYInPin = -0.15f;
inline constexpr float kGroupZInPin = -3.4f;
}  // namespace hammer_shape

/// Where a hammer comes to rest once it has flown, in the frame of the slot that holds it.
namespace hammer_pose {
/// In a slot point of a box: local position, Euler angles (degrees) and uniform scale.
inline constexpr glm::vec3 kBoxPosition{8.0f, -0.15f, 3.75f};
inline constexpr glm::vec3 kBoxAngles{155.0f, 230.0f, -70.0f};
inline constexpr float kBoxScale = 2.5f;
/// In a waiting slot, hanging from it.
inline constexpr glm::vec3 kWaitingPosition{0.0f, -0.6f, -0.3f};
inline constexpr glm::vec3 kWaitingAngles{-180.0f, 90.0f, -180.0f};
inline constexpr float kWaitingScale = 0.7f;
/// Local height of a nail once a hammer has struck it.
inline constexpr float kNailDownY = 0.35f;
/// Where the burst of a struck nail appears, relative to the hammer's world position.
inline constexpr glm::vec3 kBurstOffset{-1.25f, -0.2f, -1.75f};
}  // namespace hammer_pose

}  // namespace tapwright
