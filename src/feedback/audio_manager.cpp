/*
 * Each effect method passes its own source to one shared gate, which reads the sound setting
 * afresh on every call, so switching it off doesn't stop an effect already playing.
 */
#include "feedback/audio_manager.h"

#include "frame/progress_store.h"

namespace tapwright {

void AudioManager::Awake() {
  // The first instance to wake keeps the slot; later ones neither replace it nor remove
  // themselves.
  if (!instance) instance = this;
}

void AudioManager::PlayIfSoundOn(const platform::Ref<platform::AudioSource>& source) {
  // With no data manager effects stay silent, whereas SoundManager then leaves its sounds on.
  if (!DataManager::instance || !DataManager::instance->sound) return;
  // A source plays one sound at a time: playing it again starts it over.
  if (source) source->Play();
}

void AudioManager::SendHook() { PlayIfSoundOn(Send); }
void AudioManager::ChangePipe() { PlayIfSoundOn(Box); }
void AudioManager::IceOne() { PlayIfSoundOn(iceOne); }
void AudioManager::IceTwo() { PlayIfSoundOn(iceTwo); }
void AudioManager::PlayCoin() { PlayIfSoundOn(Coin); }
void AudioManager::SuccesGame() { PlayIfSoundOn(Succes); }
void AudioManager::FailGame() { PlayIfSoundOn(Fail); }
void AudioManager::PlaySelect() { PlayIfSoundOn(Select); }
void AudioManager::WrongMove() { PlayIfSoundOn(Wrong); }
void AudioManager::IceWrong() { PlayIfSoundOn(iceThree); }

}  // namespace tapwright
