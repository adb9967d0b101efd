/*
 * Implements the scene tree: activity, parenting, child order, lookups and transforms. Local
 * position, rotation and scale are the source of truth, and world matrices and rotations are
 * derived from them lazily, parent before child. Each effective change of placement marks the
 * subtree stale and moves a counter shared by all objects. World-space setters convert into the
 * parent's space and then go through the local setters, so caching is handled in one place. The
 * world object holds the list of roots and is told when an object's effective activity changes or
 * a component is attached.
 */
#include "platform/scene/scene_object.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/log.h"
#include "platform/world/world.h"

namespace platform {

namespace {

constexpr const char* kModule = "scene";

// A zero component stays zero instead of becoming infinite: (2, 0, 4) gives (0.5, 0, 0.25).
glm::vec3 SafeReciprocal(const glm::vec3& v) {
  auto inv = [](float f) { return f == 0.0f ? 0.0f : 1.0f / f; };
  return {inv(v.x), inv(v.y), inv(v.z)};
}

// Angles of the Euler convention wrapped into [0, 360); float rounding of a tiny negative
// angle would otherwise give 360 itself.
float Wrap360(double degrees) {
  // fmod keeps the sign of its input, so -90 stays -90 here and becomes 270 on the next line.
  double wrapped = std::fmod(degrees, 360.0);
  if (wrapped < 0.0) wrapped += 360.0;
  const float result = static_cast<float>(wrapped);
  return result >= 360.0f ? 0.0f : result;
}

/// Setting a placement to exactly what it is changes nothing, so it need not tell the caches of
/// world-space data (TransformGeneration) that something moved. Bits, not values, so that -0
/// and 0 stay apart.
template <class Value>
bool SameBits(const Value& a, const Value& b) {
  return std::memcmp(&a, &b, sizeof(Value)) == 0;
}

}  // namespace

glm::quat QuatFromEuler(const glm::vec3& degrees) {
  const glm::quat qx = glm::angleAxis(glm::radians(degrees.x), glm::vec3(1, 0, 0));
  const glm::quat qy = glm::angleAxis(glm::radians(degrees.y), glm::vec3(0, 1, 0));
  const glm::quat qz = glm::angleAxis(glm::radians(degrees.z), glm::vec3(0, 0, 1));
  return qy * qx * qz;
}

glm::vec3 EulerFromQuat(const glm::quat& rotation) {
  // Rows and columns of R = Ry * Rx * Rz, read off the unit quaternion in double precision:
  //   m12 = -sin x, (m02, m22) = cos x (sin y, cos y), (m10, m11) = cos x (sin z, cos z).
  const glm::dquat q = glm::normalize(glm::dquat(rotation));
  const double m02 = 2.0 * (q.x * q.z + q.w * q.y);
  const double m22 = 1.0 - 2.0 * (q.x * q.x + q.y * q.y);
  const double m12 = 2.0 * (q.y * q.z - q.w * q.x);
  const double m10 = 2.0 * (q.x * q.y + q.w * q.z);
  const double m11 = 1.0 - 2.0 * (q.x * q.x + q.z * q.z);
  // hypot is never negative, so x lands between -90 and 90 before wrapping. Other inputs come back
  // as an equivalent triple: (120, 0, 0) returns as (60, 180, 180).
  const double cosX = std::hypot(m02, m22);
  const double x = std::atan2(-m12, cosX);
  double y = 0.0;
  double z = 0.0;
  if (cosX > 1e-6) {
    y = std::atan2(m02, m22);
    z = std::atan2(m10, m11);
  } else {
    // Gimbal lock (x = +-90): only y - z or y + z is defined; put it all into y.
    const double m00 = 1.0 - 2.0 * (q.y * q.y + q.z * q.z);
    const double m20 = 2.0 * (q.x * q.z - q.w * q.y);
    // With x = 90, y = 30 and z = 10, only y - z is left in the matrix, so the result is y = 20
    // and z = 0.
    y = std::atan2(-m20, m00);
  }
  constexpr double kToDegrees = 180.0 / 3.14159265358979323846;
  return {Wrap360(x * kToDegrees), Wrap360(y * kToDegrees), Wrap360(z * kToDegrees)};
}

SceneObject::SceneObject(World& world, std::string name) : world_(&world), name_(std::move(name)) {}

SceneObject::~SceneObject() = default;

void SceneObject::UpdateActivity() {
  // Reads the parent's stored flag instead of walking up, so a parent must be updated before its
  // children, as the loop below does.
  const bool active = activeSelf_ && (parent_ == nullptr || parent_->activeInHierarchy_);
  if (active == activeInHierarchy_) return;  // so is every descendant's
  activeInHierarchy_ = active;
  for (SceneObject* child : children_) child->UpdateActivity();
}

void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  const bool wasActive = ActiveInHierarchy();
  activeSelf_ = active;
  UpdateActivity();
  const bool nowActive = ActiveInHierarchy();
  // Toggling the flag under a hidden parent changes nothing effective and is not reported. When
  // the world is told, the flags of the whole subtree are already up to date.
  if (wasActive != nowActive) world_->OnActivityChanged(*this, nowActive);
}

// --- hierarchy ---

std::vector<SceneObject*>& SceneObject::SiblingList() {
  // Roots have no parent to list them, so the world's root list stands in and ordering works alike
  // for both.
  return parent_ != nullptr ? parent_->children_ : world_->RootList();
}

const std::vector<SceneObject*>& SceneObject::SiblingList() const {
  return parent_ != nullptr ? parent_->children_ : world_->RootList();
}

bool SceneObject::IsAncestorOrSelf(const SceneObject* other) const {
  for (const SceneObject* o = other; o != nullptr; o = o->parent_)
    if (o == this) return true;
  return false;
}

void SceneObject::SetParent(SceneObject* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  // Accepting a parent from the own subtree would close a loop, and the walks up through parent_
  // would never end.
  if (parent != nullptr && (IsAncestorOrSelf(parent) || &parent->GetWorld() != world_)) {
    LogError(kModule, "\"" + name_ + "\" cannot become a child of \"" + parent->Name() +
                          "\": that object lies in its own subtree or in another world");
    return;
  }
  const bool wasActive = ActiveInHierarchy();
  if (worldPositionStays) {
    // World placement must be read before Reattach, which changes the parent it is derived from.
    const glm::vec3 position = Position();
    const glm::quat rotation = Rotation();
    const glm::vec3 scale = LossyScale();
    Reattach(parent);
    SetPosition(position);
    SetRotation(rotation);
    const glm::vec3 parentScale = parent_ != nullptr ? parent_->LossyScale() : glm::vec3(1.0f);
    // World scale 2 under a parent of scale 4 becomes local 0.5. An axis on which the parent's
    // scale is zero gets local scale 0.
    SetLocalScale(scale * SafeReciprocal(parentScale));
  } else {
    Reattach(parent);
  }
  const bool nowActive = ActiveInHierarchy();
  if (wasActive != nowActive) world_->OnActivityChanged(*this, nowActive);
}

void SceneObject::Reattach(SceneObject* parent) {
  // SiblingList follows parent_, so the object must leave the old list before parent_ changes and
  // join the new one after.
  std::erase(SiblingList(), this);
  parent_ = parent;
  SiblingList().push_back(this);
  UpdateActivity();
  MarkWorldDirty();
}

SceneObject* SceneObject::GetChild(int index) const {
  if (index < 0 || index >= ChildCount()) return nullptr;
  return children_[static_cast<std::size_t>(index)];
}

int SceneObject::SiblingIndex() const {
  const auto& siblings = SiblingList();
  return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void SceneObject::SetSiblingIndex(int index) {
  auto& siblings = SiblingList();
  std::erase(siblings, this);
  // The clamp counts the list without this object: moving A to 2 in A, B, C gives B, C, A.
  // Negative indices go first, too large ones last.
  const auto clamped = static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(siblings.size())));
  siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(clamped), this);
}

SceneObject* SceneObject::FindChild(std::string_view nameOrPath) const {
  // The part before the slash is compared with direct children only. If several share that name,
  // each is tried until one leads to the rest of the path.
  if (const auto slash = nameOrPath.find('/'); slash != std::string_view::npos) {
    const std::string_view head = nameOrPath.substr(0, slash);
    for (SceneObject* child : children_)
      if (!child->destroyRequested_ && child->name_ == head)
        if (SceneObject* found = child->FindChild(nameOrPath.substr(slash + 1))) return found;
    return nullptr;
  }
  for (SceneObject* child : children_) {
    // An object awaiting destruction is passed over together with everything below it.
    if (child->destroyRequested_) continue;
    if (child->name_ == nameOrPath) return child;
    if (SceneObject* found = child->FindChild(nameOrPath)) return found;
  }
  return nullptr;
}

// --- transform ---

void SceneObject::MarkWorldDirty() {
  // Counted before the early return, because a node that is already stale has still moved again.
  // Descendants marked below add to it too, so only compare the counter for equality.
  ++transformGeneration_;
  if (worldDirty_) return;
  worldDirty_ = true;
  for (SceneObject* child : children_) child->MarkWorldDirty();
}

void SceneObject::UpdateWorldCache() const {
  if (!worldDirty_) return;
  if (parent_ != nullptr) {
    // Refreshing the parent first keeps the rule MarkWorldDirty relies on: a fresh node has only
    // fresh ancestors.
    parent_->UpdateWorldCache();
    localToWorld_ = parent_->localToWorld_ * LocalMatrix();
    // Normalizing at each level keeps rounding errors from building up along deep chains.
    worldRotation_ = glm::normalize(parent_->worldRotation_ * localRotation_);
  } else {
    localToWorld_ = LocalMatrix();
    worldRotation_ = localRotation_;
  }
  worldDirty_ = false;
}

void SceneObject::SetLocalPosition(const glm::vec3& p) {
  if (SameBits(p, localPosition_)) return;
  localPosition_ = p;
  MarkWorldDirty();
}

glm::vec3 SceneObject::Position() const {
  UpdateWorldCache();
  return glm::vec3(localToWorld_[3]);
}

void SceneObject::SetPosition(const glm::vec3& p) {
  // Under an unrotated parent at x = 10 with scale 2, world x = 14 becomes local x = 2.
  SetLocalPosition(parent_ != nullptr ? parent_->InverseTransformPoint(p) : p);
}

void SceneObject::SetLocalRotation(const glm::quat& q) {
  // Normalized before the comparison, because the stored value is normalized as well. The matrix
  // code takes unit length for granted.
  const glm::quat normalized = glm::normalize(q);
  if (SameBits(normalized, localRotation_)) return;
  localRotation_ = normalized;
  MarkWorldDirty();
}

glm::quat SceneObject::Rotation() const {
  UpdateWorldCache();
  return worldRotation_;
}

void SceneObject::SetRotation(const glm::quat& q) {
  // World rotation is parent * local, so the parent's inverse goes on the left.
  SetLocalRotation(parent_ != nullptr ? glm::inverse(parent_->Rotation()) * q : q);
}

glm::vec3 SceneObject::LocalEulerAngles() const { return EulerFromQuat(localRotation_); }
void SceneObject::SetLocalEulerAngles(const glm::vec3& degrees) { SetLocalRotation(QuatFromEuler(degrees)); }
glm::vec3 SceneObject::EulerAngles() const { return EulerFromQuat(Rotation()); }
void SceneObject::SetEulerAngles(const glm::vec3& degrees) { SetRotation(QuatFromEuler(degrees)); }

void SceneObject::SetLocalScale(const glm::vec3& s) {
  if (SameBits(s, localScale_)) return;
  localScale_ = s;
  MarkWorldDirty();
}

glm::vec3 SceneObject::LossyScale() const {
  // Undo the world rotation; what is left on the diagonal is the scale, shear dropped.
  const glm::mat3 unrotated = glm::mat3_cast(glm::inverse(Rotation())) * glm::mat3(LocalToWorld());
  return {unrotated[0][0], unrotated[1][1], unrotated[2][2]};
}

glm::mat4 SceneObject::LocalMatrix() const {
  glm::mat4 m = glm::mat4_cast(localRotation_);
  // Scaling the columns applies scale before rotation; the position is added last, unaffected by
  // both.
  m[0] *= localScale_.x;
  m[1] *= localScale_.y;
  m[2] *= localScale_.z;
  m[3] = glm::vec4(localPosition_, 1.0f);
  return m;
}

glm::mat4 SceneObject::InverseLocalMatrix() const {
  const glm::vec3 inverseScale = SafeReciprocal(localScale_);
  glm::mat4 m = glm::transpose(glm::mat4_cast(localRotation_));
  // Multiplying each column by the whole vector scales the rows, which undoes rotation first and
  // scale second, the reverse of LocalMatrix.
  m[0] *= glm::vec4(inverseScale, 1.0f);
  m[1] *= glm::vec4(inverseScale, 1.0f);
  m[2] *= glm::vec4(inverseScale, 1.0f);
  // The w of 0 keeps the old fourth column out of the product. For position x = 10, scale 2 and no
  // rotation the new x is -5.
  m[3] = glm::vec4(-glm::vec3(m * glm::vec4(localPosition_, 0.0f)), 1.0f);
  return m;
}

glm::mat4 SceneObject::LocalToWorld() const {
  UpdateWorldCache();
  return localToWorld_;
}

glm::mat4 SceneObject::WorldToLocal() const {
  // The inverse of parent * local is the local inverse times the parent's inverse. It is not
  // cached: each call walks up to the root.
  return parent_ != nullptr ? InverseLocalMatrix() * parent_->WorldToLocal() : InverseLocalMatrix();
}

glm::vec3 SceneObject::TransformPoint(const glm::vec3& local) const {
  return glm::vec3(LocalToWorld() * glm::vec4(local, 1.0f));
}

glm::vec3 SceneObject::InverseTransformPoint(const glm::vec3& world) const {
  return glm::vec3(WorldToLocal() * glm::vec4(world, 1.0f));
}

// Uses rotation alone, so the vector keeps its length whatever the scale.
glm::vec3 SceneObject::TransformDirection(const glm::vec3& local) const { return Rotation() * local; }
glm::vec3 SceneObject::Up() const { return TransformDirection({0.0f, 1.0f, 0.0f}); }
glm::vec3 SceneObject::Right() const { return TransformDirection({1.0f, 0.0f, 0.0f}); }
glm::vec3 SceneObject::Forward() const { return TransformDirection({0.0f, 0.0f, 1.0f}); }

// --- components ---

void SceneObject::Attach(std::unique_ptr<Component> component) {
  Component& ref = *component;
  // The owner and the list entry are set before the world is told, so that code it runs in
  // response can already reach the object and find the component.
  ref.object_ = this;
  components_.push_back(std::move(component));
  world_->OnComponentAttached(ref);
}

}  // namespace platform
