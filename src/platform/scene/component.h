#pragma once

#include <string>
#include <vector>

#include "platform/tasks/task.h"
#include "platform/tasks/task_owner.h"

namespace platform {

class SceneObject;
class World;
struct Contact;

/// Base of every behaviour attached to a scene object. The world calls the hooks below;
/// a component of a hidden object (not active in the hierarchy) or a disabled component
/// gets no callbacks. Order within one frame is documented in docs/architecture.md.
class Component : public TaskOwner {
 public:
  ~Component() override;

  SceneObject& Object() const { return *object_; }
  World& GetWorld() const;

  /// A disabled component gets no callbacks; its object stays as it is.
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  /// Enabled and on an object that is active in the hierarchy.
  bool IsActiveAndEnabled() const;

  /// Starts a task owned by this component: it runs at once up to its first wait, and
  /// ends for good when the object is hidden or destroyed, or the scene is reloaded.
  TaskHandle StartTask(Task task);
  /// Ends every task this component owns.
  void StopAllTasks();

  bool MayRunTasks() const override;
  std::string TaskOwnerName() const override;

  // --- hooks called by the world ---
  /// Creation: once, when the component exists with its designer data set (after the whole
  /// template or scene it belongs to was built). Deferred until first activation for hidden objects.
  virtual void Awake() {}
  /// First activation: once, before the first Update.
  virtual void Start() {}
  /// Every frame; deltaTime in seconds of game time.
  virtual void Update(float /*deltaTime*/) {}
  /// Every physics step (fixed step, zero or more per frame); stepSeconds is the fixed step.
  virtual void FixedUpdate(float /*stepSeconds*/) {}
  /// The player tapped this object's collider.
  virtual void OnTap() {}
  /// A physical contact of this object's collider began.
  virtual void OnContact(const Contact& /*contact*/) {}
  /// Called when the component becomes enabled and active (after Awake), and when disabled or hidden.
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  /// Called right before the component is freed.
  virtual void OnDestroy() {}

 private:
  friend class SceneObject;
  friend class World;
  SceneObject* object_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCallbackSent_ = false;  // OnEnable ran and OnDisable has not yet
  bool destroyRequested_ = false;
  bool awaitingBuild_ = false;        // created inside a template or scene build not yet finished
  bool destroyCallbacksDone_ = false; // OnDisable/OnDestroy of its destruction have run
  bool freeing_ = false;              // about to be freed in this destruction phase
  // Its class has an Update or FixedUpdate of its own (the world calls only those).
  bool updates_ = true;
  bool fixedUpdates_ = true;
};

}  // namespace platform
