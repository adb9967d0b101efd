/*
 * Converts between screen pixels, world space and clip space for a camera, and finds the world's
 * main camera. Picking runs from pixel to device coordinates to a world ray; projecting runs the
 * other way through the view and projection matrices. Both use the world's current screen size and
 * the object's current pose, so nothing is cached and a resize or move counts at the next call.
 */
#include "platform/render/camera.h"

#include <cmath>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/scene/scene_object.h"
#include "platform/world/world.h"

namespace platform {

namespace {

/// Screen pixels (top-left origin, y down) to normalised device coordinates (-1..1, y up).
glm::vec2 ScreenToDevice(glm::vec2 screenPixels, glm::vec2 screenSize) {
  // A screen without size maps every pixel to the view's centre, which avoids a division by zero.
  if (screenSize.x <= 0.0f || screenSize.y <= 0.0f) return glm::vec2(0.0f);
  // On an 800x600 screen, pixel (600, 150) gives (0.5, 0.5).
  return {screenPixels.x / screenSize.x * 2.0f - 1.0f, 1.0f - screenPixels.y / screenSize.y * 2.0f};
}

}  // namespace

Camera* Camera::Main(World& world) {
  for (SceneObject* root : world.Roots()) {
    for (Camera* camera : root->GetComponentsInChildren<Camera>())
      if (camera->IsActiveAndEnabled() && camera->Object().CompareTag("MainCamera")) return camera;
  }
  return nullptr;
}

float Camera::Aspect() const {
  const glm::vec2 screen = GetWorld().ScreenSize();
  return screen.x > 0.0f && screen.y > 0.0f ? screen.x / screen.y : 1.0f;
}

Ray Camera::ScreenPointToRay(glm::vec2 screenPixels) const {
  const glm::vec2 device = ScreenToDevice(screenPixels, GetWorld().ScreenSize());
  const glm::quat rotation = Object().Rotation();
  const glm::vec3 position = Object().Position();
  const glm::vec3 forward = rotation * glm::vec3(0.0f, 0.0f, 1.0f);
  if (orthographic) {
    const glm::vec3 offset(device.x * orthographicSize * Aspect(), device.y * orthographicSize, nearClip);
    return {position + rotation * offset, forward};
  }
  const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
  // At depth 1 the half height is tanHalf; scaling by nearClip puts the point on the near plane.
  // The same vector then serves as offset and, normalised, as direction.
  const glm::vec3 throughNearPlane = glm::vec3(device.x * tanHalf * Aspect(), device.y * tanHalf, 1.0f) * nearClip;
  return {position + rotation * throughNearPlane, glm::normalize(rotation * throughNearPlane)};
}

glm::vec2 Camera::WorldToScreenPoint(const glm::vec3& world) const {
  const glm::vec4 clip = ProjectionMatrix() * ViewMatrix() * glm::vec4(world, 1.0f);
  // In perspective w is the depth along forward, zero for a point level with the camera.
  if (clip.w == 0.0f) return glm::vec2(0.0f);
  const glm::vec2 device = glm::vec2(clip) / clip.w;
  const glm::vec2 screen = GetWorld().ScreenSize();
  return {(device.x + 1.0f) * 0.5f * screen.x, (1.0f - device.y) * 0.5f * screen.y};
}

glm::mat4 Camera::ViewMatrix() const {
  const glm::mat4 pose = glm::translate(glm::mat4(1.0f), Object().Position()) * glm::mat4_cast(Object().Rotation());
  return glm::inverse(pose);
}

glm::mat4 Camera::ProjectionMatrix() const {
  if (orthographic) {
    const float halfHeight = orthographicSize;
    const float halfWidth = orthographicSize * Aspect();
    return glm::orthoLH_NO(-halfWidth, halfWidth, -halfHeight, halfHeight, nearClip, farClip);
  }
  return glm::perspectiveLH_NO(glm::radians(fieldOfView), Aspect(), nearClip, farClip);
}

}  // namespace platform
