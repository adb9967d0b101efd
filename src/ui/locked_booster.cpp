/*
 * Answers taps on a locked booster: the button shakes unless it is still shaking, and the note
 * returns at full opacity with its hold and fade starting anew.
 */
#include "ui/locked_booster.h"

#include "platform/scene/scene_object.h"

namespace tapwright {

namespace {

constexpr float kShakeSeconds = 0.4f;
constexpr glm::vec3 kShakeDegrees{0.0f, 0.0f, 14.0f};

}  // namespace

void LockedBooster::Start() {
  if (note) {
    note->text = "Unlocks at level " + std::to_string(unlockLevel);
    note->Object().SetActive(false);
  }
}

void LockedBooster::OnTap() {
  if (booster && !shake_.IsActive()) shake_ = platform::tween::PunchRotation(booster->Object(), kShakeDegrees, kShakeSeconds);
  if (!note) return;
  // Left running, the earlier fade would dim and hide the note that this tap shows.
  if (fade_.IsActive()) fade_.Kill(false);
  platform::SceneObject& shown = note->Object();
  shown.SetActive(true);
  note->color.a = 1.0f;
  const platform::Ref<platform::Text> text = note;
  fade_ = platform::tween::Fade(*note, 0.0f, kFadeSeconds).SetDelay(kHoldSeconds).OnComplete([text] {
    if (text) text->Object().SetActive(false);
  });
}

}  // namespace tapwright
