#pragma once

#include "game_types.h"
#include "platform/scene/component.h"
#include "platform/render/render.h"
#include "platform/tasks/task.h"

namespace tapwright {

/// Ice on a pin (its object is a child of the pin). Cracks over three hits.
class IceControl final : public platform::Component {
 public:
  bool ice = true;                                ///< the ice still holds
  ObjectRef fracOne;                              ///< designer data: part hidden at the first hit
  ObjectRef fracTwo;                              ///< designer data: part hidden at the second hit
  ObjectRef fracThree;                            ///< designer data: part hidden at the third hit
  int iceLevel = 0;                               ///< hits taken so far
  platform::Ref<platform::ParticleEffect> partcile;  ///< designer data: played at every hit

  void Start() override;
  void Update(float deltaTime) override;
  void ChangeIceLevel();
  platform::Task Delay();

 private:
  platform::Task SetUp();
};

}  // namespace tapwright
