#pragma once

#include "game_types.h"
#include "platform/scene/component.h"
#include "platform/render/render.h"
#include "platform/tasks/task.h"

namespace tapwright {

/// The looks of a piggy-bank box; one hit per hammer driven in.
class PiggyControl final : public platform::Component {
 public:
  ObjectRef fracOne;     ///< designer data: whole look
  ObjectRef fracTwo;     ///< designer data: cracked once
  ObjectRef fracThree;   ///< designer data: cracked twice
  ObjectRef coin;        ///< designer data: hidden when the bank bursts
  int piggyLevel = 0;    ///< hammers received so far
  platform::Ref<platform::ParticleEffect> partcilepig;  ///< designer data: played at every hit
  platform::Ref<platform::ParticleEffect> partcile;     ///< designer data: played when it bursts

  void Start() override;
  void ChangeLevel();

 private:
  platform::Task SetUp();
};

}  // namespace tapwright
