#pragma once

#include "platform/scene/component.h"
#include "platform/core/engine_object.h"

namespace tapwright {

class CoinManager;

/// Plays the coin sound whenever a flyer has finished growing.
class CoinAudioObserver final : public platform::Component {
 public:
  platform::Ref<CoinManager> coinManager;  ///< designer data: the manager it listens to

  void Awake() override;
  void SoundOn();
};

/// Pulses its own object's scale whenever a flyer arrives (put it on the counter panel).
class CoinPanelObserver final : public platform::Component {
 public:
  /// Scale at the top of a pulse.
  static constexpr float kPulseScale = 1.1f;
  /// Seconds of each half of a pulse.
  static constexpr float kPulseHalfSeconds = 0.05f;

  void Start() override;
  void Scale();
};

}  // namespace tapwright
