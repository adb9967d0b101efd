#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/scene/component.h"
#include "platform/core/engine_object.h"

namespace platform {

class World;

/// A node of the scene tree: name, tag, active flag, transform, children and components.
///
/// Axes and angles: a left-handed, y-up world (x right, y up, z away from the viewer).
/// Euler angles are in degrees and apply z first, then x, then y (q = qy * qx * qz).
/// Positive angles follow the left-hand rule (clockwise seen from the axis' positive end); the
/// quaternion formulas are the usual ones, and renderers flip z for their right-handed clip space.
///
/// Changing the tree (parents, activity, new objects, destruction requests) is safe from any
/// callback: the world walks snapshots, and destruction waits for the end of the frame.
class SceneObject final : public EngineObject {
 public:
  SceneObject(World& world, std::string name);
  ~SceneObject() override;

  World& GetWorld() const { return *world_; }

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }

  /// The object's own active flag.
  bool ActiveSelf() const { return activeSelf_; }
  /// Active itself and every ancestor active: only such objects get callbacks.
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  /// Showing wakes and starts components that never ran; hiding ends every task of the subtree.
  void SetActive(bool active);
  /// Destruction was requested; the object goes at the end of the frame.
  bool IsBeingDestroyed() const { return destroyRequested_; }
  /// This object (a root) survives scene loads; see World::KeepAcrossLoads.
  bool IsKeptAcrossLoads() const { return keptAcrossLoads_; }
  /// Grows with every change of any object's placement (local position, rotation, scale or
  /// parent): while it stays the same, no world transform has changed, so caches of world-space
  /// data (the physics' collider boxes) need not look at each object.
  static std::uint64_t TransformGeneration() { return transformGeneration_; }

  // --- hierarchy ---
  SceneObject* Parent() const { return parent_; }
  /// worldPositionStays keeps the world placement (position, rotation, scale as far as possible).
  void SetParent(SceneObject* parent, bool worldPositionStays = true);
  int ChildCount() const { return static_cast<int>(children_.size()); }
  /// Null when index is out of range.
  SceneObject* GetChild(int index) const;
  int SiblingIndex() const;
  void SetSiblingIndex(int index);
  /// First descendant (depth first) with this name, or a path "a/b/c" of child names.
  SceneObject* FindChild(std::string_view nameOrPath) const;

  // --- transform (positions in world units, angles in degrees) ---
  glm::vec3 LocalPosition() const { return localPosition_; }
  void SetLocalPosition(const glm::vec3& p);
  glm::vec3 Position() const;
  void SetPosition(const glm::vec3& p);
  glm::quat LocalRotation() const { return localRotation_; }
  void SetLocalRotation(const glm::quat& q);
  glm::quat Rotation() const;
  void SetRotation(const glm::quat& q);
  glm::vec3 LocalEulerAngles() const;
  void SetLocalEulerAngles(const glm::vec3& degrees);
  glm::vec3 EulerAngles() const;
  void SetEulerAngles(const glm::vec3& degrees);
  glm::vec3 LocalScale() const { return localScale_; }
  void SetLocalScale(const glm::vec3& s);
  /// World scale, ignoring shear.
  glm::vec3 LossyScale() const;

  glm::mat4 LocalMatrix() const;
  glm::mat4 LocalToWorld() const;
  glm::mat4 WorldToLocal() const;
  glm::vec3 TransformPoint(const glm::vec3& local) const;
  glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
  glm::vec3 TransformDirection(const glm::vec3& local) const;
  glm::vec3 Up() const;       ///< world direction of local +y
  glm::vec3 Right() const;    ///< world direction of local +x
  glm::vec3 Forward() const;  ///< world direction of local +z

  // --- components ---
  /// Adds a component. Its Awake runs at once unless the object is inside a template or scene
  /// being built (then after the build) or hidden (then at first activation).
  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *component;
    // A class that declares no Update of its own (nor does a base between it and Component)
    // names Component's: the world need not call it every frame.
    component->updates_ = !std::is_same_v<decltype(&T::Update), void (Component::*)(float)>;
    component->fixedUpdates_ = !std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)(float)>;
    Attach(std::move(component));
    return ref;
  }
  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (T* t = As<T>(c.get()); t != nullptr && !c->destroyRequested_) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (T* t = As<T>(c.get()); t != nullptr && !c->destroyRequested_) out.push_back(t);
    return out;
  }
  /// Depth first, this object first; hidden objects are skipped unless includeInactive.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (destroyRequested_ || (!includeInactive && !ActiveInHierarchy())) return nullptr;
    return FindInSubtree<T>(includeInactive);
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    if (!destroyRequested_ && (includeInactive || ActiveInHierarchy())) CollectInSubtree<T>(includeInactive, out);
    return out;
  }
  /// This object first, then each parent upward; hidden objects are skipped unless includeInactive.
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const {
    for (const SceneObject* o = this; o != nullptr; o = o->parent_) {
      if (!includeInactive && !o->ActiveInHierarchy()) continue;
      if (T* t = o->GetComponent<T>()) return t;
    }
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

 private:
  friend class World;
  void Attach(std::unique_ptr<Component> component);
  bool IsLookupVisible(bool includeInactive) const { return !destroyRequested_ && (includeInactive || activeSelf_); }
  bool IsAncestorOrSelf(const SceneObject* other) const;
  /// Moves this object to the end of the new parent's children (or of the roots).
  void Reattach(SceneObject* parent);
  /// Works out ActiveInHierarchy again for this subtree (after its flag or its parent changed).
  void UpdateActivity();
  /// Marks this subtree's cached world transforms stale.
  void MarkWorldDirty();
  void UpdateWorldCache() const;
  /// Inverse of LocalMatrix that maps a zero-scaled axis to zero instead of dividing by it.
  glm::mat4 InverseLocalMatrix() const;
  std::vector<SceneObject*>& SiblingList();
  const std::vector<SceneObject*>& SiblingList() const;

  /// The component as a T, or null. A final class is told by its exact type, which is far
  /// cheaper than a cast through the class tree and gives the same answer.
  template <class T>
  static T* As(Component* component) {
    if constexpr (std::is_final_v<T>) {
      return typeid(*component) == typeid(T) ? static_cast<T*>(component) : nullptr;
    } else {
      return dynamic_cast<T*>(component);
    }
  }

  template <class T>
  T* FindInSubtree(bool includeInactive) const {
    if (T* t = GetComponent<T>()) return t;
    for (const SceneObject* child : children_) {
      if (!child->IsLookupVisible(includeInactive)) continue;
      if (T* t = child->FindInSubtree<T>(includeInactive)) return t;
    }
    return nullptr;
  }
  template <class T>
  void CollectInSubtree(bool includeInactive, std::vector<T*>& out) const {
    for (T* t : GetComponents<T>()) out.push_back(t);
    for (const SceneObject* child : children_)
      if (child->IsLookupVisible(includeInactive)) child->CollectInSubtree<T>(includeInactive, out);
  }

  World* world_;
  std::string name_;
  std::string tag_ = "Untagged";
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;  // kept up to date by every change of a flag or a parent
  bool destroyRequested_ = false;
  bool keptAcrossLoads_ = false;
  bool freeing_ = false;  // about to be freed in this destruction phase
  SceneObject* parent_ = nullptr;
  std::vector<SceneObject*> children_;  // owned by the world; order is the child order
  std::vector<std::unique_ptr<Component>> components_;
  glm::vec3 localPosition_{0.0f};
  glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localScale_{1.0f};
  inline static std::uint64_t transformGeneration_ = 0;  // see TransformGeneration
  // World transform cache. A stale node has only stale descendants, so marking stops early.
  mutable bool worldDirty_ = true;
  mutable glm::mat4 localToWorld_{1.0f};
  mutable glm::quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
};

/// Euler helpers of the convention above (degrees).
glm::quat QuatFromEuler(const glm::vec3& degrees);
/// Angles in [0, 360), as a round trip of QuatFromEuler gives them back.
glm::vec3 EulerFromQuat(const glm::quat& q);

}  // namespace platform
