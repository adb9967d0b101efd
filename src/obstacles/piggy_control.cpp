/*
 * Steps a box through its looks: each of the first three ChangeLevel calls hides the current part,
 * and the first two show the next one. The third also hides the coin and adds the second particle
 * effect.
 */
#include "obstacles/piggy_control.h"

#include "platform/scene/scene_object.h"

namespace tapwright {

namespace {

void Show(const ObjectRef& part, bool shown) {
  if (part) part->SetActive(shown);
}

void PlayParticle(const platform::Ref<platform::ParticleEffect>& effect) {
  if (effect) effect->Play();
}

}  // namespace

void PiggyControl::Start() { StartTask(SetUp()); }

platform::Task PiggyControl::SetUp() {
  piggyLevel = 0;
  co_await platform::WaitEndOfFrame{};
}

void PiggyControl::ChangeLevel() {
  // Hits after the third still raise piggyLevel but change nothing on screen.
  const int hit = piggyLevel++;
  switch (hit) {
    case 0:
      Show(fracOne, false);
      Show(fracTwo, true);
      PlayParticle(partcilepig);
      break;
    case 1:
      Show(fracTwo, false);
      Show(fracThree, true);
      PlayParticle(partcilepig);
      break;
    case 2:
      Show(fracThree, false);
      Show(coin, false);
      PlayParticle(partcilepig);
      PlayParticle(partcile);
      break;
    default:
      break;
  }
}

}  // namespace tapwright
