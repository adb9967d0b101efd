#pragma once

#include "game_types.h"
#include "platform/scene/component.h"

namespace tapwright {

/// One waiting slot. Its object has one child of its own (the visual); a parked hammer is
/// its second child.
class WaitingPin final : public platform::Component {
 public:
  ObjectRef hook;      ///< the hammer sitting here, or none
  bool swing = false;  ///< the current hammer's swing has been started

  /// Clears `hook` once the hammer has left, and swings a newly arrived hammer.
  void Update(float deltaTime) override;

 private:
  /// A chain of local y-rotations of the slot: a pendulum that dies down over 1.8 s.
  void SwingObject(platform::SceneObject& kTransform, float value, float duration);
};

}  // namespace tapwright
