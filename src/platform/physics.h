#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "platform/component.h"

namespace platform {

class SceneObject;
class World;

/// A box-shaped collider in the object's local space; its tag is the object's tag.
/// Only colliders of objects active in the hierarchy are hit or touched.
class BoxCollider final : public Component {
 public:
  glm::vec3 center{0.0f};  ///< box centre, local units
  glm::vec3 size{1.0f};    ///< full box extent, local units (scaled with the object)
};

/// Makes its object take part in contacts: a rigid body's collider touching any other
/// collider reports OnContact to both objects, once when the touch begins.
class Rigidbody final : public Component {
 public:
  bool useGravity = true;       ///< falls under gravity unless kinematic
  bool isKinematic = false;     ///< moved only by code (tweens), never by the simulation
  glm::vec3 velocity{0.0f};     ///< world units per second
};

struct Contact {
  SceneObject* other = nullptr;  ///< the object touched
  glm::vec3 point{0.0f};         ///< approximate world point of the touch
};

struct Ray {
  glm::vec3 origin{0.0f};     ///< world position
  glm::vec3 direction{0.0f, 0.0f, 1.0f};  ///< unit length
};

struct RaycastHit {
  BoxCollider* collider = nullptr;  ///< null when nothing was hit
  glm::vec3 point{0.0f};            ///< world point where the ray enters the box
  float distance = 0.0f;            ///< world units from the origin
  explicit operator bool() const { return collider != nullptr; }
};

/// Ray casts and contacts of one world.
class Physics {
 public:
  static constexpr float kNoLimit = 1e30f;
  explicit Physics(World& world);

  /// The nearest collider along the ray within maxDistance (direction need not be unit length;
  /// a ray starting inside a box hits it at distance 0).
  RaycastHit Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance = kNoLimit) const;
  RaycastHit Raycast(const Ray& ray, float maxDistance = kNoLimit) const { return Raycast(ray.origin, ray.direction, maxDistance); }

  /// One fixed step: moves non-kinematic bodies and reports new contacts.
  void Step(float stepSeconds);

  glm::vec3 gravity{0.0f, -9.81f, 0.0f};  ///< world units per second squared

 private:
  World& world_;
  std::vector<std::pair<const void*, const void*>> touching_;  // pairs in contact at the last step
};

}  // namespace platform
