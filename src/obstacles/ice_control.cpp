/*
 * Registers the iced pin in the level's icedHammer list, then counts hits until the ice is gone.
 * Each ChangeIceLevel call advances iceLevel; the third clears the ice flag here and on the
 * parent's Pin, then starts Delay, which takes the pin off that list. Update carries the flag on
 * to the pin's hook, so the hook is freed by the next Update and not by the hit itself.
 */
#include "obstacles/ice_control.h"

#include <algorithm>

#include "board/level_container.h"
#include "feedback/audio_manager.h"
#include "feedback/haptic.h"
#include "frame/progress_store.h"
#include "hammers/hook.h"
#include "hammers/pin.h"
#include "platform/scene/scene_object.h"

namespace tapwright {

namespace {

// Seconds between the breaking hit and the pin leaving the board's list of iced pins.
constexpr double kLeaveIcedListSeconds = 0.25;

void Hide(const ObjectRef& part) {
  if (part) part->SetActive(false);
}

void PlayParticle(const platform::Ref<platform::ParticleEffect>& effect) {
  if (effect) effect->Play();
}

void TapIfVibrationOn() {
  if (DataManager::instance && DataManager::instance->vibration) Haptic::LightTaptic();
}

}  // namespace

void IceControl::Start() { StartTask(SetUp()); }

platform::Task IceControl::SetUp() {
  if (LevelContainer::instance && Object().Parent() != nullptr)
    LevelContainer::instance->icedHammer.push_back(ObjectRef(Object().Parent()));
  iceLevel = 0;
  co_await platform::WaitEndOfFrame{};
}

void IceControl::Update(float /*deltaTime*/) {
  const platform::SceneObject* pin = Object().Parent();
  if (pin == nullptr) return;
  // Written on every update, so a value set elsewhere on this first hook lasts only until the next
  // one.
  if (Hook* first = pin->GetComponentInChildren<Hook>()) first->enable = ice ? 0 : 1;
}

void IceControl::ChangeIceLevel() {
  // The count before this hit picks the stage: 0, 1 and 2 act, and later hits raise iceLevel
  // without effect.
  const int hit = iceLevel++;
  switch (hit) {
    case 0:
      Hide(fracOne);
      PlayParticle(partcile);
      if (AudioManager::instance) AudioManager::instance->IceOne();
      TapIfVibrationOn();
      break;
    case 1:
      Hide(fracTwo);
      if (AudioManager::instance) AudioManager::instance->IceOne();
      TapIfVibrationOn();
      PlayParticle(partcile);
      break;
    case 2:
      ice = false;
      if (platform::SceneObject* parent = Object().Parent())
        if (Pin* pin = parent->GetComponent<Pin>()) pin->ice = false;
      Hide(fracThree);
      if (AudioManager::instance) AudioManager::instance->IceTwo();
      TapIfVibrationOn();
      StartTask(Delay());
      PlayParticle(partcile);
      break;
    default:
      break;
  }
}

platform::Task IceControl::Delay() {
  co_await platform::WaitSeconds{kLeaveIcedListSeconds};
  // Looked up after the wait, because the level may have gone in the meantime.
  if (!LevelContainer::instance) co_return;
  ObjectList& iced = LevelContainer::instance->icedHammer;
  const platform::SceneObject* pin = Object().Parent();
  const auto found = std::find_if(iced.begin(), iced.end(), [pin](const ObjectRef& entry) { return entry.Get() == pin; });
  if (found != iced.end()) iced.erase(found);
}

}  // namespace tapwright
