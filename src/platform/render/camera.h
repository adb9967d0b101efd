#pragma once

#include <glm/glm.hpp>

#include "platform/core/color.h"
#include "platform/scene/component.h"
#include "platform/physics/physics.h"

namespace platform {

/// A camera looking along its object's forward (+z) axis, placed by its object's world position
/// and rotation (its scale is ignored). Screen points are in pixels of the world's screen,
/// origin at the top-left corner, y downward; the aspect ratio is the screen's.
class Camera final : public Component {
 public:
  bool orthographic = true;        ///< orthographic projection
  float orthographicSize = 5.0f;   ///< half the view height in world units
  float fieldOfView = 60.0f;       ///< vertical, degrees (perspective only)
  float nearClip = 0.3f;           ///< world units
  float farClip = 1000.0f;         ///< world units
  platform::Color background{0.55f, 0.8f, 0.95f, 1.0f};  ///< clear colour

  /// The camera tagged "MainCamera" that is active, or null.
  static Camera* Main(World& world);

  /// The ray through a screen point, starting on the near plane. Orthographic: the direction
  /// is the camera's forward axis; perspective: the unit direction through that pixel.
  Ray ScreenPointToRay(glm::vec2 screenPixels) const;
  /// The screen pixel a world point shows at (for a perspective camera, only meaningful for
  /// points in front of it).
  glm::vec2 WorldToScreenPoint(const glm::vec3& world) const;
  /// World to camera space; camera space keeps the world's handedness: x right, y up, z forward.
  glm::mat4 ViewMatrix() const;
  /// Camera space to OpenGL clip space: the near plane maps to z = -1, the far plane to +1,
  /// so ProjectionMatrix() * ViewMatrix() needs no further flip.
  glm::mat4 ProjectionMatrix() const;
  /// Screen width over height (1 for a screen without size).
  float Aspect() const;
};

}  // namespace platform
