#pragma once

#include "platform/audio/audio.h"
#include "platform/scene/component.h"
#include "platform/core/engine_object.h"

namespace tapwright {

/// One sound source per game effect; each effect plays only while the sound setting is on.
class AudioManager final : public platform::Component {
 public:
  static inline platform::Ref<AudioManager> instance;

  platform::Ref<platform::AudioSource> Select;    ///< designer data: a button's click (PlaySelect; no caller in the game)
  platform::Ref<platform::AudioSource> Coin;      ///< designer data: a flyer landing on its counter (PlayCoin, from the coin-sound listener)
  platform::Ref<platform::AudioSource> Send;      ///< designer data: a hammer landing in a box (SendHook)
  platform::Ref<platform::AudioSource> Wrong;     ///< designer data: a refused move (WrongMove; no caller in the game)
  platform::Ref<platform::AudioSource> Fail;      ///< designer data: a lost level (FailGame)
  platform::Ref<platform::AudioSource> Succes;    ///< designer data: a won level (SuccesGame)
  platform::Ref<platform::AudioSource> Box;       ///< designer data: a full box leaving the row (ChangePipe)
  platform::Ref<platform::AudioSource> iceOne;    ///< designer data: the first and second crack of a pin's ice (IceOne)
  platform::Ref<platform::AudioSource> iceTwo;    ///< designer data: the ice breaking at its third crack (IceTwo)
  platform::Ref<platform::AudioSource> iceThree;  ///< designer data: a third ice sound (IceWrong; no caller in the game)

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
