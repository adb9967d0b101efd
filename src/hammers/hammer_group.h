#pragma once

#include <glm/gtc/quaternion.hpp>

#include "game_types.h"
#include "platform/scene/component.h"
#include "platform/tasks/task.h"

namespace tapwright {

class ShakeEffect;

/// The tap target of a pin: the root of the group its pin creates from the "hammers"
/// template. Its collider is tagged "Hammer"; its children are the pin's hammers.
class hammergroup final : public platform::Component {
 public:
  ObjectList hammers;                 ///< the group's hammers; [0] flies next
  int hammersCount = 0;               ///< entries of `hammers` before the children were collected
  bool locked = false;                ///< covered by another hammer
  platform::Ref<ShakeEffect> Shake;   ///< the shake on the pin's parent
  ObjectRef cam;                      ///< the main camera's object
  bool active = false;                ///< designer data; nothing depends on it

  void Start() override;
  void OnTap() override;
  /// The tap as the player makes it.
  void Tap();
  /// The front hammer is in its 0.04 s turn; a second tap is ignored meanwhile.
  bool turning = false;

 private:
  platform::Task StartRoutine();
  /// Lays a turned hammer back down on its pin when its flight has nowhere to go.
  void TurnBack(class Hook& hammer, const glm::quat& rest);
};

}  // namespace tapwright
