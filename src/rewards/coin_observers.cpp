#include "rewards/coin_observers.h"

#include "feedback/audio_manager.h"
#include "platform/scene/scene_object.h"
#include "platform/tween/tween.h"
#include "rewards/coin_flyers.h"

namespace tapwright {

// Listeners are never removed, so each one holds a weak reference to its observer and goes
// quiet once the observer is gone.

void CoinAudioObserver::Awake() {
  if (!coinManager) return;
  coinManager->OnCreated.AddListener([self = platform::Ref<CoinAudioObserver>(this)] {
    if (self) self->SoundOn();
  });
}

void CoinAudioObserver::SoundOn() {
  if (AudioManager::instance) AudioManager::instance->PlayCoin();
}

void CoinPanelObserver::Start() {
  if (!CoinManager::Instance) return;
  CoinManager::Instance->OnMoved.AddListener([self = platform::Ref<CoinPanelObserver>(this)] {
    if (self) self->Scale();
  });
}

void CoinPanelObserver::Scale() {
  platform::tween::Scale(Object(), kPulseScale, kPulseHalfSeconds).OnComplete([panel = ObjectRef(Object())] {
    if (panel) platform::tween::Scale(*panel, 1.0f, kPulseHalfSeconds);
  });
}

}  // namespace tapwright
