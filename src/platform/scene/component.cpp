#include "platform/scene/component.h"

#include "platform/scene/scene_object.h"
#include "platform/world/world.h"

namespace platform {

Component::~Component() = default;

World& Component::GetWorld() const { return object_->GetWorld(); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (object_ == nullptr) return;  // not attached yet: attaching tells the world
  GetWorld().OnEnabledChanged();
  // Before Awake (hidden object, template still building) the flag only decides what Awake leads to.
  if (!awoken_ || destroyRequested_ || !object_->ActiveInHierarchy()) return;
  if (enabled && !enabledCallbackSent_) {
    enabledCallbackSent_ = true;
    OnEnable();
  } else if (!enabled && enabledCallbackSent_) {
    enabledCallbackSent_ = false;
    OnDisable();
  }
}

bool Component::IsActiveAndEnabled() const { return enabled_ && object_->ActiveInHierarchy(); }

TaskHandle Component::StartTask(Task task) { return GetWorld().Tasks().Start(std::move(task), this); }

void Component::StopAllTasks() { GetWorld().Tasks().StopOwnedBy(this); }

bool Component::MayRunTasks() const {
  return !destroyRequested_ && !object_->IsBeingDestroyed() && object_->ActiveInHierarchy();
}

std::string Component::TaskOwnerName() const { return object_->Name(); }

}  // namespace platform
