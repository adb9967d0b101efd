/*
 * Finds ray hits and contacts between boxes, and moves rigid bodies. Colliders and bodies enrol
 * themselves in Awake; freed ones are pruned at the start of a ray cast or step. Step moves the
 * bodies, then tests each body's boxes against the other live boxes, pushes non-kinematic bodies
 * out, and finally tells both objects about pairs that were not touching in the previous step. Two
 * boxes whose objects both lack a Rigidbody are never compared. ColliderEntry caches world-space
 * geometry, so it must be refreshed before use.
 */
#include "platform/physics.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "platform/log.h"
#include "platform/scene_object.h"
#include "platform/world.h"

namespace platform {

namespace {

/// Distance within which two boxes still count as touching: a body pushed out of the floor
/// rests exactly on it and must not flicker between touching and apart.
constexpr float kContactSkin = 1e-4f;

/// Active in the hierarchy and not on its way out, read from the inline flags only because
/// ray casts ask this of every collider.
bool IsLive(const SceneObject& object) {
  // One inactive or dying ancestor is enough to rule the object out.
  for (const SceneObject* o = &object; o != nullptr; o = o->Parent())
    if (!o->ActiveSelf() || o->IsBeingDestroyed()) return false;
  return true;
}

/// The part [tEnter, tExit] of a ray's parameter range [0, tLimit] inside an axis-aligned box.
bool ClipRayToBox(const glm::vec3& origin, const glm::vec3& direction, const glm::vec3& boxMin,
                  const glm::vec3& boxMax, float tLimit, float& tEnter) {
  // Narrows the range axis by axis to where the ray is between both faces. With origin 0,
  // direction 2 and a box from 4 to 6, that axis gives 2 to 3. An origin inside the box gives
  // tEnter 0.
  float tMin = 0.0f;
  float tMax = tLimit;
  for (int axis = 0; axis < 3; ++axis) {
    // A ray parallel to these faces never crosses them, so it only has to start between them;
    // dividing would blow up.
    if (std::abs(direction[axis]) < 1e-12f) {
      if (origin[axis] < boxMin[axis] || origin[axis] > boxMax[axis]) return false;
      continue;
    }
    const float inverse = 1.0f / direction[axis];
    float t1 = (boxMin[axis] - origin[axis]) * inverse;
    float t2 = (boxMax[axis] - origin[axis]) * inverse;
    if (t1 > t2) std::swap(t1, t2);
    tMin = std::max(tMin, t1);
    tMax = std::min(tMax, t2);
    if (tMin > tMax) return false;
  }
  tEnter = tMin;
  return true;
}

/// How deep two boxes (centre and three half-edge vectors each) overlap, and the unit
/// direction that moves the first out of the second. Works for boxes sheared by a parent's
/// non-uniform scale too, since it tests the faces and edges the boxes really have.
struct Overlap {
  float depth = 0.0f;  // negative: apart by that much along the best axis
  glm::vec3 pushFirst{0.0f};
};

bool FindOverlap(const glm::vec3& centerA, const std::array<glm::vec3, 3>& edgesA, const glm::vec3& centerB,
                 const std::array<glm::vec3, 3>& edgesB, Overlap& out) {
  // Separating axis test: three face normals of each box and the nine cross products of their
  // edges. Boxes that are apart show a gap along at least one of these.
  std::array<glm::vec3, 15> axes;
  for (int i = 0; i < 3; ++i) {
    axes[i] = glm::cross(edgesA[(i + 1) % 3], edgesA[(i + 2) % 3]);
    axes[3 + i] = glm::cross(edgesB[(i + 1) % 3], edgesB[(i + 2) % 3]);
    for (int j = 0; j < 3; ++j) axes[6 + 3 * i + j] = glm::cross(edgesA[i], edgesB[j]);
  }
  float scale = 0.0f;
  for (int i = 0; i < 3; ++i) scale = std::max({scale, glm::dot(edgesA[i], edgesA[i]), glm::dot(edgesB[i], edgesB[i])});
  // Parallel edges give a cross product of almost no length and so no usable direction. Its
  // squared length grows with the fourth power of the edge length, hence scale, itself a squared
  // length, is squared again.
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
    // Reach is the sum of both half-widths along the axis. Two boxes with half-width 1 and centres
    // 1.5 apart overlap by 2 - 1.5 = 0.5.
    const float depth = reach - std::abs(along);
    // One clear gap settles it. A gap within the skin still counts as touching and leaves a
    // slightly negative depth.
    if (depth < -kContactSkin) return false;
    // The axis with the least overlap gives the shortest way out; the sign of along points the
    // push away from the second box.
    if (!found || depth < out.depth) {
      out.depth = depth;
      out.pushFirst = along > 0.0f ? -axis : axis;
      found = true;
    }
  }
  return found;
}

}  // namespace

/// A collider's box in world space, recomputed only when its object's world matrix changed.
struct Physics::ColliderEntry {
  BoxCollider* collider = nullptr;
  std::weak_ptr<const bool> alive;
  // NaN equals nothing, not even itself, so the first Refresh always computes.
  glm::mat4 seenLocalToWorld{std::numeric_limits<float>::quiet_NaN()};
  glm::vec3 seenCenter{0.0f};
  glm::vec3 seenSize{0.0f};
  bool invertible = false;
  glm::mat4 worldToLocal{1.0f};
  glm::vec3 localMin{0.0f};
  glm::vec3 localMax{0.0f};
  glm::vec3 worldCenter{0.0f};
  std::array<glm::vec3, 3> halfEdges{};  // world vectors from the centre to three faces
  glm::vec3 worldMin{0.0f};
  glm::vec3 worldMax{0.0f};

  bool IsFreed() const { return alive.expired(); }
  bool IsLive() const { return collider->Enabled() && platform::IsLive(collider->Object()); }

  void Refresh() {
    const glm::mat4 localToWorld = collider->Object().LocalToWorld();
    if (localToWorld == seenLocalToWorld && collider->center == seenCenter && collider->size == seenSize) return;
    seenLocalToWorld = localToWorld;
    seenCenter = collider->center;
    seenSize = collider->size;
    // The absolute value keeps localMin at or below localMax when a size is negative.
    const glm::vec3 half = glm::abs(collider->size) * 0.5f;
    localMin = collider->center - half;
    localMax = collider->center + half;
    const glm::mat3 linear(localToWorld);
    // A box flattened by a zero scale has no inverse. Ray casts skip it, but its world bounds and
    // edges are still filled in for the touch test.
    invertible = std::abs(glm::determinant(linear)) > 1e-12f;
    if (invertible) worldToLocal = glm::inverse(localToWorld);
    worldCenter = glm::vec3(localToWorld * glm::vec4(collider->center, 1.0f));
    glm::vec3 extent(0.0f);
    for (int i = 0; i < 3; ++i) {
      halfEdges[i] = linear[i] * half[i];
      // Adding up the absolute parts gives the tightest world-aligned bounds. A cube with
      // half-edges of 1, turned 45 degrees about y, gets an extent of about (1.41, 1, 1.41).
      extent += glm::abs(halfEdges[i]);
    }
    worldMin = worldCenter - extent;
    worldMax = worldCenter + extent;
  }
};

struct Physics::BodyEntry {
  Rigidbody* body = nullptr;
  std::weak_ptr<const bool> alive;
};

void BoxCollider::Awake() { GetWorld().GetPhysics().Enrol(*this); }
void Rigidbody::Awake() { GetWorld().GetPhysics().Enrol(*this); }

Physics::Physics(World& /*world*/) {}
Physics::~Physics() = default;

void Physics::Enrol(BoxCollider& collider) {
  auto entry = std::make_unique<ColliderEntry>();
  entry->collider = &collider;
  entry->alive = collider.Watch();
  colliders_.push_back(std::move(entry));
}

void Physics::Enrol(Rigidbody& body) { bodies_.push_back({&body, body.Watch()}); }

// Must run before the lists are walked, since the loops follow the raw collider and body pointers
// without checking them again.
void Physics::Prune() const {
  std::erase_if(colliders_, [](const std::unique_ptr<ColliderEntry>& entry) { return entry->IsFreed(); });
  std::erase_if(bodies_, [](const BodyEntry& entry) { return entry.alive.expired(); });
}

RaycastHit Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance) const {
  const float length = glm::length(direction);
  // Written as a negation so that a NaN length is refused too.
  if (!(length > 0.0f) || !std::isfinite(length) || !std::isfinite(origin.x + origin.y + origin.z)) {
    LogError("physics", "ray cast with a zero or invalid direction or origin; nothing is hit");
    return {};
  }
  if (!(maxDistance >= 0.0f)) return {};
  Prune();
  // Ray parameters (multiples of `direction`) stay the same in every box's local space,
  // which is why the comparison below works in them and turns into a distance at the end.
  float bestT = maxDistance / length;
  BoxCollider* best = nullptr;
  for (const auto& entry : colliders_) {
    if (!entry->IsLive()) continue;
    entry->Refresh();
    if (!entry->invertible) continue;
    float t = 0.0f;
    // The world bounds are a cheap first test; the exact one follows in the box's own space.
    // Passing bestT as the limit drops boxes that lie behind the best hit so far.
    if (!ClipRayToBox(origin, direction, entry->worldMin, entry->worldMax, bestT, t)) continue;
    const glm::vec3 localOrigin(entry->worldToLocal * glm::vec4(origin, 1.0f));
    const glm::vec3 localDirection(entry->worldToLocal * glm::vec4(direction, 0.0f));
    if (!ClipRayToBox(localOrigin, localDirection, entry->localMin, entry->localMax, bestT, t)) continue;
    // On a tie the collider enrolled first wins. The null check still lets a first hit exactly at
    // maxDistance count.
    if (best != nullptr && t >= bestT) continue;
    best = entry->collider;
    bestT = t;
  }
  if (best == nullptr) return {};
  return {best, origin + direction * bestT, bestT * length};
}

// Bodies move before touches are sought, so contacts match the new positions. Listeners run last,
// when no loop over the collider or body lists is open.
void Physics::Step(float stepSeconds) {
  Prune();
  Integrate(stepSeconds);
  ReportNewTouches(FindTouches());
}

void Physics::Integrate(float stepSeconds) {
  for (const BodyEntry& entry : bodies_) {
    Rigidbody& body = *entry.body;
    if (body.isKinematic || !body.Enabled() || !IsLive(body.Object())) continue;
    // Velocity changes before position does: from rest, with gravity -10 and a step of 0.02, the
    // speed becomes -0.2 and the body moves -0.004 in the same step.
    if (body.useGravity) body.velocity += gravity * stepSeconds;
    if (body.velocity != glm::vec3(0.0f)) body.Object().SetPosition(body.Object().Position() + body.velocity * stepSeconds);
  }
}

std::vector<Physics::TouchingPair> Physics::FindTouches() {
  std::vector<ColliderEntry*> live;
  for (const auto& entry : colliders_) {
    if (!entry->IsLive()) continue;
    entry->Refresh();
    live.push_back(entry.get());
  }
  std::vector<TouchingPair> touches;
  // Order does not matter, because two objects that both have bodies meet once from each side, and
  // objects with several boxes can meet more often.
  const auto alreadyFound = [&touches](const SceneObject* a, const SceneObject* b) {
    return std::any_of(touches.begin(), touches.end(), [&](const TouchingPair& pair) {
      return (pair.a.Get() == a && pair.b.Get() == b) || (pair.a.Get() == b && pair.b.Get() == a);
    });
  };
  for (const BodyEntry& bodyEntry : bodies_) {
    Rigidbody& body = *bodyEntry.body;
    SceneObject& object = body.Object();
    if (!body.Enabled() || !IsLive(object)) continue;
    for (ColliderEntry* own : live) {
      // Only boxes on the body's own object count, not those on its children.
      if (&own->collider->Object() != &object) continue;
      for (ColliderEntry* other : live) {
        SceneObject& otherObject = other->collider->Object();
        if (&otherObject == &object) continue;
        if (glm::any(glm::greaterThan(own->worldMin, other->worldMax + kContactSkin)) ||
            glm::any(glm::greaterThan(other->worldMin, own->worldMax + kContactSkin)))
          continue;
        Overlap overlap;
        if (!FindOverlap(own->worldCenter, own->halfEdges, other->worldCenter, other->halfEdges, overlap)) continue;
        // The middle of the region shared by both world bounds, taken before the push. Ranges 0 to
        // 2 and 1.5 to 3 give 1.75.
        const glm::vec3 point = (glm::max(own->worldMin, other->worldMin) + glm::min(own->worldMax, other->worldMax)) * 0.5f;
        if (!alreadyFound(&object, &otherObject)) touches.push_back({object, otherObject, point});
        // Kinematic bodies and boxes touching only within the skin are reported but not pushed.
        if (body.isKinematic || overlap.depth <= 0.0f) continue;
        object.SetPosition(object.Position() + overlap.pushFirst * overlap.depth);
        const float intoOther = glm::dot(body.velocity, overlap.pushFirst);
        // Removes just the part of the velocity that heads into the other box, so sliding goes on:
        // with a push along +y, (3, -5, 0) becomes (3, 0, 0).
        if (intoOther < 0.0f) body.velocity -= overlap.pushFirst * intoOther;
        // The remaining boxes in this loop must be tested against the pushed position.
        own->Refresh();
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
  // Stored before anyone is told. A pair that has parted drops out here, so its next touch is
  // reported as new.
  touching_ = touches;
  const auto tell = [](const Ref<SceneObject>& who, const Ref<SceneObject>& other, const glm::vec3& point) {
    if (!who || !other) return;
    // Weak references in a separate list, because a listener may add or remove components while
    // the calls are running; each one is checked again just before its turn.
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
