#include "platform/physics/physics.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/core/log.h"
#include "platform/scene/scene_object.h"
#include "platform/world/world.h"

namespace platform {

namespace {

/// Distance within which two boxes still count as touching: a body pushed out of the floor
/// rests exactly on it and must not flicker between touching and apart.
constexpr float kContactSkin = 1e-4f;

/// How deep two boxes (centre and three half-edge vectors each) overlap, and the unit
/// direction that moves the first out of the second. Works for boxes sheared by a parent's
/// non-uniform scale too, since it tests the faces and edges the boxes really have.
struct Overlap {
  float depth = 0.0f;  // negative: apart by that much along the best axis
  glm::vec3 pushFirst{0.0f};
};

bool FindOverlap(const glm::vec3& centerA, const std::array<glm::vec3, 3>& edgesA, const glm::vec3& centerB,
                 const std::array<glm::vec3, 3>& edgesB, Overlap& out) {
  std::array<glm::vec3, 15> axes;
  for (int i = 0; i < 3; ++i) {
    axes[i] = glm::cross(edgesA[(i + 1) % 3], edgesA[(i + 2) % 3]);
    axes[3 + i] = glm::cross(edgesB[(i + 1) % 3], edgesB[(i + 2) % 3]);
    for (int j = 0; j < 3; ++j) axes[6 + 3 * i + j] = glm::cross(edgesA[i], edgesB[j]);
  }
  float scale = 0.0f;
  for (int i = 0; i < 3; ++i) scale = std::max({scale, glm::dot(edgesA[i], edgesA[i]), glm::dot(edgesB[i], edgesB[i])});
  const float parallelLimit = 1e-10f * scale * scale;
  const glm::vec3 between = centerB - centerA;
  bool found = false;
  for (const glm::vec3& raw : axes) {
    const float lengthSquared = glm::dot(raw, raw);
    if (lengthSquared <= parallelLimit || lengthSquared == 0.0f) continue;
    const glm::vec3 axis = raw / std::sqrt(lengthSquared);
    float reach = 0.0f;
    for (int i = 0; i < 3; ++i) reach += std::abs(glm::dot(edgesA[i], axis)) + std::abs(glm::dot(edgesB[i], axis));
    const float along = glm::dot(between, axis);
    const float depth = reach - std::abs(along);
    if (depth < -kContactSkin) return false;
    if (!found || depth < out.depth) {
      out.depth = depth;
      out.pushFirst = along > 0.0f ? -axis : axis;
      found = true;
    }
  }
  return found;
}

}  // namespace

/// A collider's box in world space, rebuilt when the object's world matrix or the collider's
/// centre or size really differ from what it was made from.
struct Physics::ColliderEntry {
  // What a ray that reaches the box reads, together: the columns of the world-to-local matrix
  // and the box in local space, as lanes.
  Float4 worldToLocal[4]{};
  Float4 localMin{};
  Float4 localMax{};
  BoxCollider* collider = nullptr;
  bool invertible = false;
  // The rest.
  glm::vec3 seenCenter{0.0f};
  glm::vec3 seenSize{0.0f};
  glm::vec3 worldMin{0.0f};
  glm::vec3 worldMax{0.0f};
  glm::mat4 seenLocalToWorld{std::numeric_limits<float>::quiet_NaN()};
  glm::vec3 worldCenter{0.0f};
  std::array<glm::vec3, 3> halfEdges{};  // world vectors from the centre to three faces

  /// What the tree holds of this box: nothing for a box that no ray can meet.
  Bounds TreeBounds() const {
    if (!invertible || !std::isfinite(worldMin.x + worldMin.y + worldMin.z + worldMax.x + worldMax.y + worldMax.z))
      return Bounds::Empty();
    return {worldMin, worldMax};
  }

  /// Brings the box up to date with the object and collider as they are now; true when it changed.
  bool Refresh() {
    const glm::mat4 localToWorld = collider->Object().LocalToWorld();
    if (localToWorld == seenLocalToWorld && collider->Center() == seenCenter && collider->Size() == seenSize) return false;
    seenLocalToWorld = localToWorld;
    seenCenter = collider->Center();
    seenSize = collider->Size();
    const glm::vec3 half = glm::abs(seenSize) * 0.5f;
    localMin = ToLanes(seenCenter - half, 0.0f);
    localMax = ToLanes(seenCenter + half, 0.0f);
    const glm::mat3 linear(localToWorld);
    invertible = std::abs(glm::determinant(linear)) > 1e-12f;
    if (invertible) {
      const glm::mat4 inverse = glm::inverse(localToWorld);
      for (int column = 0; column < 4; ++column)
        worldToLocal[column] = ToLanes(glm::vec3(inverse[column]), inverse[column].w);
    }
    worldCenter = glm::vec3(localToWorld * glm::vec4(seenCenter, 1.0f));
    glm::vec3 extent(0.0f);
    for (int i = 0; i < 3; ++i) {
      halfEdges[i] = linear[i] * half[i];
      extent += glm::abs(halfEdges[i]);
    }
    worldMin = worldCenter - extent;
    worldMax = worldCenter + extent;
    return true;
  }
};

void BoxCollider::SetCenter(const glm::vec3& center) {
  center_ = center;
  GetWorld().GetPhysics().reshaped_ = true;
}

void BoxCollider::SetSize(const glm::vec3& size) {
  size_ = size;
  GetWorld().GetPhysics().reshaped_ = true;
}

template <class Self>
bool PhysicsPart<Self>::Live() const {
  return live_ && !Object().IsBeingDestroyed();
}

template <class Self>
void PhysicsPart<Self>::OnEnable() {
  live_ = true;
  GetWorld().GetPhysics().MarkChanged();
}

template <class Self>
void PhysicsPart<Self>::OnDisable() {
  live_ = false;
  GetWorld().GetPhysics().MarkChanged();
}

template <class Self>
void PhysicsPart<Self>::Awake() {
  GetWorld().GetPhysics().Enrol(static_cast<Self&>(*this));
}

template <class Self>
void PhysicsPart<Self>::OnDestroy() {
  GetWorld().GetPhysics().Withdraw(static_cast<const Self&>(*this));
}

template class PhysicsPart<BoxCollider>;
template class PhysicsPart<Rigidbody>;

Physics::Physics(World& /*world*/) {}
Physics::~Physics() = default;

void Physics::Enrol(BoxCollider& collider) {
  colliders_.emplace_back();
  colliders_.back().collider = &collider;
  treeStale_ = true;
}

void Physics::Enrol(Rigidbody& body) { bodies_.push_back(&body); }

void Physics::Withdraw(const BoxCollider& collider) {
  std::erase_if(colliders_, [&collider](const ColliderEntry& entry) { return entry.collider == &collider; });
  treeStale_ = true;
}

void Physics::Refresh() const {
  const std::uint64_t generation = SceneObject::TransformGeneration();
  bool moved = refitDue_;
  for (ColliderEntry& entry : colliders_) moved = entry.Refresh() || moved;
  const auto boundsOf = [this](int i) { return colliders_[static_cast<std::size_t>(i)].TreeBounds(); };
  if (treeStale_ || (moved && !tree_.Refit(boundsOf))) tree_.Build(static_cast<int>(colliders_.size()), boundsOf);
  if (treeStale_ || moved) ++stamp_;
  treeStale_ = false;
  reshaped_ = false;
  refitDue_ = false;
  seenGeneration_ = generation;
}

void Physics::Withdraw(const Rigidbody& body) { std::erase(bodies_, &body); }

bool Physics::CanCast(const glm::vec3& origin, const glm::vec3& direction) {
  const float length = glm::length(direction);
  return length > 0.0f && std::isfinite(length) && std::isfinite(origin.x + origin.y + origin.z);
}

RaycastHit Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance) const {
  if (!CanCast(origin, direction)) {
    LogError("physics", "ray cast with a zero or invalid direction or origin; nothing is hit");
    return {};
  }
  const float length = glm::length(direction);
  if (!(maxDistance >= 0.0f)) return {};
  BringUpToDate();
  float t = 0.0f;
  BoxCollider* collider = Cast(origin, direction, maxDistance / length, t);
  if (collider == nullptr) return {};
  return {collider, origin + direction * t, t * length};
}

namespace {

/// A matrix (its columns as lanes) times a point (w 1) or a direction (w 0), worked out as
/// glm works out mat4 * vec4, so that a ray's local form is the same to the last bit.
Float4 Transform(const Float4 (&columns)[4], const Float4 (&xyzw)[4]) {
  return (columns[0] * xyzw[0] + columns[1] * xyzw[1]) + (columns[2] * xyzw[2] + columns[3] * xyzw[3]);
}

}  // namespace

const RaycastHit& RepeatedCast::CastAgain(const Physics& physics, const glm::vec3& origin, const glm::vec3& direction,
                                          float maxDistance) {
  hit_ = physics.Raycast(origin, direction, maxDistance);
  // An invalid cast is not remembered: it says so each time it is asked.
  stamp_ = Physics::CanCast(origin, direction) ? physics.Stamp() : 0;
  origin_ = origin;
  direction_ = direction;
  maxDistance_ = maxDistance;
  return hit_;
}

// Ray parameters (multiples of `direction`) stay the same in every box's local space, which is
// why the comparison works in them.
BoxCollider* Physics::Cast(const glm::vec3& origin, const glm::vec3& direction, float tLimit, float& t) const {
  float bestT = tLimit;
  int best = -1;
  const PreparedRay ray(origin, direction);
  const Float4 point[4] = {Splat(origin.x), Splat(origin.y), Splat(origin.z), Splat(1.0f)};
  const Float4 along[4] = {Splat(direction.x), Splat(direction.y), Splat(direction.z), Splat(0.0f)};
  tree_.VisitAlongRay(ray, bestT, [&](int index, float& tLimit) {
    // The tree has found the ray within the collider's world box.
    const ColliderEntry& entry = colliders_[static_cast<std::size_t>(index)];
    if (!entry.invertible) return;
    float t = 0.0f;
    if (!ClipRayToBox(Transform(entry.worldToLocal, point), Transform(entry.worldToLocal, along), entry.localMin,
                      entry.localMax, tLimit, t) ||
        !entry.collider->Live())
      return;
    // The tree's order is not the order of waking: of equal distances the earlier collider wins.
    if (best >= 0 && t == tLimit && index > best) return;
    best = index;
    tLimit = t;
  });
  t = bestT;
  return best < 0 ? nullptr : colliders_[static_cast<std::size_t>(best)].collider;
}

void Physics::Step(float stepSeconds) {
  Integrate(stepSeconds);
  ReportNewTouches(FindTouches());
}

void Physics::Integrate(float stepSeconds) {
  for (Rigidbody* entry : bodies_) {
    Rigidbody& body = *entry;
    if (body.isKinematic || !body.Live()) continue;
    if (body.useGravity) body.velocity += gravity * stepSeconds;
    if (body.velocity != glm::vec3(0.0f)) body.Object().SetPosition(body.Object().Position() + body.velocity * stepSeconds);
  }
}

std::vector<Physics::TouchingPair> Physics::FindTouches() {
  BringUpToDate();
  std::vector<ColliderEntry*> live;
  for (ColliderEntry& entry : colliders_)
    if (entry.collider->Live()) live.push_back(&entry);
  std::vector<TouchingPair> touches;
  const auto alreadyFound = [&touches](const SceneObject* a, const SceneObject* b) {
    return std::any_of(touches.begin(), touches.end(), [&](const TouchingPair& pair) {
      return (pair.a.Get() == a && pair.b.Get() == b) || (pair.a.Get() == b && pair.b.Get() == a);
    });
  };
  for (Rigidbody* entry : bodies_) {
    Rigidbody& body = *entry;
    SceneObject& object = body.Object();
    if (!body.Live()) continue;
    for (ColliderEntry* own : live) {
      if (&own->collider->Object() != &object) continue;
      for (ColliderEntry* other : live) {
        SceneObject& otherObject = other->collider->Object();
        if (&otherObject == &object) continue;
        if (glm::any(glm::greaterThan(own->worldMin, other->worldMax + kContactSkin)) ||
            glm::any(glm::greaterThan(other->worldMin, own->worldMax + kContactSkin)))
          continue;
        Overlap overlap;
        if (!FindOverlap(own->worldCenter, own->halfEdges, other->worldCenter, other->halfEdges, overlap)) continue;
        const glm::vec3 point = (glm::max(own->worldMin, other->worldMin) + glm::min(own->worldMax, other->worldMax)) * 0.5f;
        if (!alreadyFound(&object, &otherObject)) touches.push_back({object, otherObject, point});
        if (body.isKinematic || overlap.depth <= 0.0f) continue;
        object.SetPosition(object.Position() + overlap.pushFirst * overlap.depth);
        const float intoOther = glm::dot(body.velocity, overlap.pushFirst);
        if (intoOther < 0.0f) body.velocity -= overlap.pushFirst * intoOther;
        own->Refresh();
        refitDue_ = true;
      }
    }
  }
  return touches;
}

void Physics::ReportNewTouches(const std::vector<TouchingPair>& touches) {
  std::vector<TouchingPair> begun;
  for (const TouchingPair& touch : touches) {
    const bool wasTouching = std::any_of(touching_.begin(), touching_.end(), [&](const TouchingPair& old) {
      return (old.a == touch.a && old.b == touch.b) || (old.a == touch.b && old.b == touch.a);
    });
    if (!wasTouching) begun.push_back(touch);
  }
  touching_ = touches;
  const auto tell = [](const Ref<SceneObject>& who, const Ref<SceneObject>& other, const glm::vec3& point) {
    if (!who || !other) return;
    std::vector<Ref<Component>> listeners;
    for (const auto& component : who->Components()) listeners.emplace_back(component.get());
    for (const Ref<Component>& listener : listeners)
      if (listener && other && listener->IsActiveAndEnabled()) listener->OnContact({other.Get(), point});
  };
  for (const TouchingPair& pair : begun) {
    tell(pair.a, pair.b, pair.point);
    tell(pair.b, pair.a, pair.point);
  }
}

}  // namespace platform
