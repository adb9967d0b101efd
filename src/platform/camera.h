#pragma once

#include <glm/glm.hpp>

#include "platform/color.h"
#include "platform/component.h"
#include "platform/physics.h"

namespace platform {

/// A camera looking along its object's forward (+z) axis. Screen points are in pixels of the
/// world's screen, origin at the top-left corner, y downward.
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

  Ray ScreenPointToRay(glm::vec2 screenPixels) const;
  glm::vec2 WorldToScreenPoint(const glm::vec3& world) const;
  glm::mat4 ViewMatrix() const;
  glm::mat4 ProjectionMatrix() const;
};

}  // namespace platform
