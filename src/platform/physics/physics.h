#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/engine_object.h"
#include "platform/physics/bounds_tree.h"
#include "platform/scene/component.h"
#include "platform/scene/scene_object.h"

namespace platform {

class World;

/// What colliders and rigid bodies share: they enrol with the world's physics for as long as
/// they exist, and count only while enabled on an object active in the hierarchy.
template <class Self>
class PhysicsPart : public Component {
 public:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class Physics;
  // An object destroyed this frame is out at once, before its OnDisable at the frame's end.
  bool Live() const;
  bool live_ = false;  // enabled on an object active in the hierarchy, as the callbacks tell
};

/// A box-shaped collider in the object's local space; its tag is the object's tag.
/// The box follows the object's whole world transform, scale and rotation of every parent
/// included. Only enabled colliders of objects active in the hierarchy are hit or touched.
class BoxCollider final : public PhysicsPart<BoxCollider> {
 public:
  /// Box centre, local units.
  const glm::vec3& Center() const { return center_; }
  void SetCenter(const glm::vec3& center);
  /// Full box extent, local units (scaled with the object).
  const glm::vec3& Size() const { return size_; }
  void SetSize(const glm::vec3& size);

 private:
  glm::vec3 center_{0.0f};
  glm::vec3 size_{1.0f};
};

/// Makes its object take part in contacts: a rigid body's collider touching any other
/// collider reports OnContact to both objects, once when the touch begins and again only
/// after they have come apart. A non-kinematic body is also pushed out of what it touches
/// (no bounce, no friction, no spin), so a falling piece comes to rest on the floor.
class Rigidbody final : public PhysicsPart<Rigidbody> {
 public:
  bool useGravity = true;       ///< falls under gravity unless kinematic
  bool isKinematic = false;     ///< moved only by code (tweens), never by the simulation
  glm::vec3 velocity{0.0f};     ///< world units per second

};

struct Contact {
  SceneObject* other = nullptr;  ///< the object touched
  glm::vec3 point{0.0f};         ///< world point of the touch: centre of the boxes' common bounds
};

struct Ray {
  glm::vec3 origin{0.0f};                 ///< world position
  glm::vec3 direction{0.0f, 0.0f, 1.0f};  ///< unit length
};

struct RaycastHit {
  BoxCollider* collider = nullptr;  ///< null when nothing was hit
  glm::vec3 point{0.0f};            ///< world point where the ray enters the box
  float distance = 0.0f;            ///< world units from the origin
  explicit operator bool() const { return collider != nullptr; }
};

/// Ray casts and contacts of one world. Colliders and bodies enrol themselves when they wake
/// and leave when they are destroyed. A ray looks only at the colliders whose boxes lie along
/// it, found in a bounding-volume tree that follows the colliders as they move.
class Physics {
 public:
  static constexpr float kNoLimit = 1e30f;
  /// Colliders and bodies of `world` enrol themselves; the world owns this.
  explicit Physics(World& world);
  ~Physics();
  Physics(const Physics&) = delete;
  Physics& operator=(const Physics&) = delete;

  /// The nearest collider along the ray within maxDistance (direction need not be unit length;
  /// a ray starting inside a box hits it at distance 0). Of equal distances the collider that
  /// woke first wins.
  RaycastHit Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance = kNoLimit) const;
  RaycastHit Raycast(const Ray& ray, float maxDistance = kNoLimit) const { return Raycast(ray.origin, ray.direction, maxDistance); }
  /// A ray with a finite origin and a finite direction that is not zero (any other is an error).
  static bool CanCast(const glm::vec3& origin, const glm::vec3& direction);

  /// One fixed step: moves non-kinematic bodies, pushes them out of what they touch and
  /// reports the contacts that began.
  void Step(float stepSeconds);

  /// Stays the same for as long as every cast would give the answer it gave before: it moves
  /// with every change of a collider's box, of the colliders enrolled and of whether one counts.
  std::uint64_t Stamp() const {
    BringUpToDate();
    return stamp_;
  }
  /// Something that decides what a cast meets may have changed without the physics being
  /// told (an object was marked for destruction): the stamp moves on.
  void MarkChanged() { ++stamp_; }

  glm::vec3 gravity{0.0f, -9.81f, 0.0f};  ///< world units per second squared

 private:
  template <class Self>
  friend class PhysicsPart;
  friend class BoxCollider;
  struct ColliderEntry;
  struct TouchingPair {
    Ref<SceneObject> a;
    Ref<SceneObject> b;
    glm::vec3 point{0.0f};
  };

  void Enrol(BoxCollider& collider);
  void Enrol(Rigidbody& body);
  void Withdraw(const BoxCollider& collider);
  void Withdraw(const Rigidbody& body);
  /// Brings every collider's box and the tree over them up to date with the scene. Nothing is
  /// looked at while no placement anywhere and no collider has changed: a still scene costs a
  /// ray nothing but the walk down the tree.
  void BringUpToDate() const {
    if (treeStale_ || reshaped_ || refitDue_ || SceneObject::TransformGeneration() != seenGeneration_) Refresh();
  }
  void Refresh() const;
  /// The nearest live collider along the ray within tLimit multiples of direction, and where
  /// the ray enters it (t); null when there is none.
  BoxCollider* Cast(const glm::vec3& origin, const glm::vec3& direction, float tLimit, float& t) const;
  void Integrate(float stepSeconds);
  std::vector<TouchingPair> FindTouches();
  void ReportNewTouches(const std::vector<TouchingPair>& touches);

  mutable std::vector<ColliderEntry> colliders_;  // in order of waking; each leaves as it is destroyed
  // The tree's items are indices into colliders_; it is built again when one enrols or leaves.
  mutable BoundsTree tree_;
  mutable bool treeStale_ = true;
  mutable bool reshaped_ = false;   // a collider's centre or size was set since the last look
  mutable bool refitDue_ = false;   // a box was refreshed since, outside BringUpToDate
  mutable std::uint64_t seenGeneration_ = 0;  // transform generation the boxes were brought to
  mutable std::uint64_t stamp_ = 1;  // see Stamp
  std::vector<Rigidbody*> bodies_;                // the same
  std::vector<TouchingPair> touching_;  // pairs in contact at the last step
};

/// One cast asked again and again (a look-ahead ray, frame after frame): answered from memory
/// while the very same ray is asked and the physics' stamp has not moved.
class RepeatedCast {
 public:
  RaycastHit Raycast(const Physics& physics, const glm::vec3& origin, const glm::vec3& direction,
                     float maxDistance) {
    // Asked again and again, every frame, by a game's look-ahead rays: the answer from memory costs
    // no call.
    if (physics.Stamp() == stamp_ && SameBits(origin, origin_) && SameBits(direction, direction_) &&
        SameBits(maxDistance, maxDistance_))
      return hit_;
    return CastAgain(physics, origin, direction, maxDistance);
  }

 private:
  /// The same bits (so -0 and 0 differ).
  template <class Value>
  static bool SameBits(const Value& a, const Value& b) {
    return std::memcmp(&a, &b, sizeof(Value)) == 0;
  }
  const RaycastHit& CastAgain(const Physics& physics, const glm::vec3& origin, const glm::vec3& direction,
                              float maxDistance);

  std::uint64_t stamp_ = 0;  // 0: never asked (the physics' stamp starts at 1)
  glm::vec3 origin_{0.0f};
  glm::vec3 direction_{0.0f};
  float maxDistance_ = 0.0f;
  RaycastHit hit_;
};

}  // namespace platform
