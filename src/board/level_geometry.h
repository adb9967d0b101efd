#pragma once

#include <array>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "board/level_data.h"

namespace tapwright {

/// Where a pin's hammer lies and which hammers it covers, worked out from the level file as
/// the game's own placement and look-ahead rays decide it (docs/level-format.md).
namespace level_geometry {

/// Ray points closer than this to the edge of another hammer's footprint leave it to rounding
/// whether the ray meets that hammer; level files must keep clear of it.
inline constexpr float kEdgeTolerance = 0.01f;

/// World position of the centre of the pin's hammer group.
glm::vec3 HammerCentre(const PinData& pin);
/// World rotation of the group: flat on the board, turned about world y.
glm::quat HammerRotation(const PinData& pin);

/// The pin's own transform (its parent, "pins", stands at the origin unrotated): the pin places
/// its group 3.4 below itself in its own frame and lays it flat, so the pin sits above the hammer.
glm::vec3 PinPosition(const PinData& pin);
glm::vec3 PinEulerAngles(const PinData& pin);

/// The hammer's collider seen from above: a rectangle on the floor.
struct Footprint {
  glm::vec2 centre{0.0f};  ///< world (x, z)
  glm::vec2 along{1.0f, 0.0f};   ///< unit world (x, z) direction toward the head
  glm::vec2 across{0.0f, 1.0f};  ///< unit world (x, z) direction across the hammer
  glm::vec2 half{0.0f};    ///< half extents along and across, world units

  /// How far a floor point lies outside the rectangle (negative inside), measured along the
  /// rectangle's own axes (the larger of the two overshoots).
  float Outside(glm::vec2 point) const;
  std::array<glm::vec2, 4> Corners() const;
};
Footprint HammerFootprint(const PinData& pin);
/// What the camera sees of the pin's hammer from above: its head (as wide as the collider)
/// and its handle (much narrower), two rectangles on the floor.
struct DrawnOutline {
  Footprint head;
  Footprint handle;
  std::array<const Footprint*, 2> Parts() const { return {&head, &handle}; }
};
DrawnOutline HammerDrawnOutline(const PinData& pin);
/// A loose piece's outline on the floor, and that of the spot of floor it lands on.
Footprint BreakableFootprint(const BreakableData& piece);
/// The two rectangles share more than an edge.
bool Overlap(const Footprint& a, const Footprint& b);

/// A look-ahead ray of a hammer: where it starts and the pins whose colliders lie under it
/// within the ray's reach, nearest first (the ray stops at the first one still on the board).
struct RayColumn {
  glm::vec3 origin{0.0f};  ///< world start of the ray
  std::vector<int> pins;   ///< pin indices, nearest first
};
/// The rays of pin `index` (one per ray point of the hammer), whatever its colour entries.
std::vector<RayColumn> RayColumns(const LevelData& level, int index);

/// For every pin, the pins its hammer covers when every hammer is on the board: the first pin
/// under each of its rays. An Empty place has no hammer and covers nothing.
std::vector<std::vector<int>> InitialCover(const LevelData& level);

}  // namespace level_geometry
}  // namespace tapwright
