/*
 * Turns the pins and loose pieces of a level into world positions and floor rectangles, and works
 * out which hammers lie under which. Nearly everything starts from a pin's hammer centre and its
 * turn about world y, so placement, footprints and rays stay in step. RayColumns tests downward
 * rays against the other footprints, and InitialCover reduces its columns to one list of covered
 * pins per pin. Nothing is cached: each call computes its result afresh from the data passed in.
 */
#include "board/level_geometry.h"

#include <algorithm>
#include <cmath>

#include "board/hammer_shape.h"
#include "board/level_layout.h"
#include "platform/scene/scene_object.h"

namespace tapwright::level_geometry {

namespace {

using namespace hammer_shape;

// Where the pin places its group in its own frame. The group is created at the pin's position,
// so its local x is 0; its own turn (kGroupAnglesInPin) is undone by the pin's tilt below.
constexpr glm::vec3 kGroupInPin{0.0f, kGroupYInPin, kGroupZInPin};
// The pin's tilt that, with the group's own (90, 0, 0), lays the group flat.
constexpr float kPinTilt = -90.0f;

glm::vec2 Floor(const glm::vec3& p) { return {p.x, p.z}; }

float Dot(glm::vec2 a, glm::vec2 b) { return a.x * b.x + a.y * b.y; }

// Half the extent of a rectangle projected on a unit axis.
float ProjectedHalf(const Footprint& f, glm::vec2 axis) {
  return f.half.x * std::abs(Dot(f.along, axis)) + f.half.y * std::abs(Dot(f.across, axis));
}

}  // namespace

glm::vec3 HammerCentre(const PinData& pin) { return {pin.x, level_layout::LayerY(pin.layer), pin.z}; }

glm::quat HammerRotation(const PinData& pin) { return platform::QuatFromEuler({0.0f, pin.turn, 0.0f}); }

glm::vec3 PinEulerAngles(const PinData& pin) { return {kPinTilt, pin.turn, 0.0f}; }

// Solves centre = position + rotation * kGroupInPin for the position, so the group lands exactly
// on HammerCentre whatever the turn.
glm::vec3 PinPosition(const PinData& pin) {
  return HammerCentre(pin) - platform::QuatFromEuler(PinEulerAngles(pin)) * kGroupInPin;
}

float Footprint::Outside(glm::vec2 point) const {
  const glm::vec2 d = point - centre;
  // Off a corner this is not the straight-line distance: overshoots of 3 along and 4 across give
  // 4, not 5.
  return std::max(std::abs(Dot(d, along)) - half.x, std::abs(Dot(d, across)) - half.y);
}

std::array<glm::vec2, 4> Footprint::Corners() const {
  const glm::vec2 a = along * half.x;
  const glm::vec2 b = across * half.y;
  // Goes round the rectangle, so neighbouring entries share an edge.
  return {centre + a + b, centre + a - b, centre - a - b, centre - a + b};
}

Footprint HammerFootprint(const PinData& pin) {
  const glm::quat rotation = HammerRotation(pin);
  Footprint f;
  f.centre = {pin.x, pin.z};
  f.along = glm::normalize(Floor(rotation * glm::vec3(1.0f, 0.0f, 0.0f)));
  f.across = glm::normalize(Floor(rotation * glm::vec3(0.0f, 0.0f, 1.0f)));
  f.half = {kLength / 2.0f, kWidth / 2.0f};
  return f;
}

DrawnOutline HammerDrawnOutline(const PinData& pin) {
  const Footprint collider = HammerFootprint(pin);
  const float handleLength = kLength - kHeadLength;
  DrawnOutline outline;
  outline.head = collider;
  // Head and handle meet without a gap. With length 4 and head 1, the head spans 1 to 2 along the
  // hammer and the handle -2 to 1.
  outline.head.centre = collider.centre + collider.along * (kLength / 2.0f - kHeadLength / 2.0f);
  outline.head.half.x = kHeadLength / 2.0f;
  outline.handle = collider;
  outline.handle.centre = collider.centre - collider.along * (kLength / 2.0f - handleLength / 2.0f);
  outline.handle.half = {handleLength / 2.0f, kHandleHalfWidth};
  return outline;
}

Footprint BreakableFootprint(const BreakableData& piece) {
  Footprint f;
  f.centre = {piece.x, piece.z};
  // The axes keep their defaults, so a piece is always square to the world axes.
  f.half = {piece.size / 2.0f, piece.size / 2.0f};
  return f;
}

bool Overlap(const Footprint& a, const Footprint& b) {
  // Separating axes of two rectangles: the edge directions of each.
  for (const glm::vec2 axis : {a.along, a.across, b.along, b.across}) {
    const float distance = std::abs(Dot(b.centre - a.centre, axis));
    // One separating axis is enough. The tolerance lets slight contact pass: unit squares with
    // centres 0.995 apart count as apart, since 0.995 >= 0.99.
    if (distance >= ProjectedHalf(a, axis) + ProjectedHalf(b, axis) - kEdgeTolerance) return false;
  }
  return true;
}

// `index` must be a valid pin index; it is not checked.
std::vector<RayColumn> RayColumns(const LevelData& level, int index) {
  const PinData& self = level.pins[static_cast<std::size_t>(index)];
  const glm::quat rotation = HammerRotation(self);
  const float rayY = -kThickness / 2.0f - kRayStartBelow;
  std::vector<RayColumn> columns;
  for (const float x : kRayPointX) {
    RayColumn column;
    column.origin = HammerCentre(self) + rotation * glm::vec3(x, rayY, 0.0f);
    for (std::size_t other = 0; other < level.pins.size(); ++other) {
      const PinData& target = level.pins[other];
      const float top = HammerCentre(target).y + kThickness / 2.0f;
      const float distance = column.origin.y - top;
      // Also drops the pin itself and others on its layer: their tops lie above the ray's start,
      // making the distance negative.
      if (distance < 0.0f || distance > kRayDistance) continue;
      if (HammerFootprint(target).Outside(Floor(column.origin)) > 0.0f) continue;
      column.pins.push_back(static_cast<int>(other));
    }
    // Higher layer first means nearest first only while LayerY rises with the layer.
    std::sort(column.pins.begin(), column.pins.end(), [&level](int a, int b) {
      return level.pins[static_cast<std::size_t>(a)].layer > level.pins[static_cast<std::size_t>(b)].layer;
    });
    columns.push_back(std::move(column));
  }
  return columns;
}

std::vector<std::vector<int>> InitialCover(const LevelData& level) {
  std::vector<std::vector<int>> cover(level.pins.size());
  for (std::size_t pin = 0; pin < level.pins.size(); ++pin) {
    // Leaves an empty list in place, so `cover` stays indexed by pin.
    if (level.pins[pin].colors[0].color == ColorOptions::Empty) continue;
    for (const RayColumn& column : RayColumns(level, static_cast<int>(pin))) {
      if (column.pins.empty()) continue;
      const int first = column.pins.front();
      // The group of an Empty place still stops the ray, but there is no hammer to cover.
      if (level.pins[static_cast<std::size_t>(first)].colors[0].color == ColorOptions::Empty) continue;
      auto& covered = cover[pin];
      // Several rays may meet the same hammer: first hits 5, 5, 7 give {5, 7}.
      if (std::find(covered.begin(), covered.end(), first) == covered.end()) covered.push_back(first);
    }
  }
  return cover;
}

}  // namespace tapwright::level_geometry
