#pragma once

#include "platform/audio/audio.h"
#include "platform/scene/component.h"
#include "platform/core/engine_object.h"

namespace tapwright {

/// One sound source per game effect; each effect plays only while the sound setting is on.
class AudioManager final : public platform::Component {
 public:
  static inline platform::Ref<AudioManager> instance;

  platform::Ref<platform::AudioSource> Select;    ///< designer data
  platform::Ref<platform::AudioSource> Coin;      ///< designer data
  platform::Ref<platform::AudioSource> Send;      ///< designer data
  platform::Ref<platform::AudioSource> Wrong;     ///< designer data
  platform::Ref<platform::AudioSource> Fail;      ///< designer data
  platform::Ref<platform::AudioSource> Succes;    ///< designer data
  platform::Ref<platform::AudioSource> Box;       ///< designer data
  platform::Ref<platform::AudioSource> iceOne;    ///< designer data
  platform::Ref<platform::AudioSource> iceTwo;    ///< designer data
  platform::Ref<platform::AudioSource> iceThree;  ///< designer data

  void Awake() override;

  void SendHook();
  void ChangePipe();
  void IceOne();
  void IceTwo();
  void PlayCoin();
  void SuccesGame();
  void FailGame();
  void PlaySelect();
  void WrongMove();
  void IceWrong();

 private:
  void PlayIfSoundOn(const platform::Ref<platform::AudioSource>& source);
};

}  // namespace tapwright
