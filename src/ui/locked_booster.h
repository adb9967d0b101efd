#pragma once

#include <string>

#include "platform/core/engine_object.h"
#include "platform/scene/component.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui_canvas.h"

namespace tapwright {

/// The lock over a booster button takes the taps that the locked button does not: the button
/// shakes and a short note says when the booster unlocks, then fades by itself.
class LockedBooster final : public platform::Component {
 public:
  /// Seconds the note stays fully shown, then fades away over kFadeSeconds.
  static constexpr float kHoldSeconds = 1.2f;
  static constexpr float kFadeSeconds = 0.5f;

  platform::Ref<platform::RectTransform> booster;  ///< designer data: the button that shakes
  platform::Ref<platform::Text> note;              ///< designer data: the note, hidden until a tap
  /// Designer data: the plate the note lies on (its parent), shown and faded with it; may be empty.
  platform::Ref<platform::Image> plate;
  int unlockLevel = 0;                             ///< designer data: the level that unlocks the booster

  void Start() override;
  /// A tap on the lock.
  void OnTap() override;

 private:
  platform::TweenHandle shake_;
  platform::TweenHandle fade_;
  platform::TweenHandle plateFade_;

  /// What shows and hides with the note: its plate, or the note alone.
  platform::SceneObject& Shown() const;
};

}  // namespace tapwright
