/*
 * Start fills in the note and hides it; a tap then restarts one cycle of hold, fade and hide.
 */
#include "ui/locked_booster.h"

#include "platform/scene/scene_object.h"

namespace tapwright {

namespace {

constexpr float kShakeSeconds = 0.4f;
constexpr glm::vec3 kShakeDegrees{0.0f, 0.0f, 14.0f};
/// The plate's alpha while the note shows: dark enough to read the white note over any hammer.
constexpr float kPlateAlpha = 0.8f;

}  // namespace

platform::SceneObject& LockedBooster::Shown() const { return plate ? plate->Object() : note->Object(); }

void LockedBooster::Start() {
  if (note) {
    note->text = "Unlocks at level " + std::to_string(unlockLevel);
    Shown().SetActive(false);
  }
}

void LockedBooster::OnTap() {
  if (booster && !shake_.IsActive()) shake_ = platform::tween::PunchRotation(booster->Object(), kShakeDegrees, kShakeSeconds);
  if (!note) return;
  // Left running, an earlier tap's fade would keep lowering the alpha and then hide the note
  // during the new hold.
  if (fade_.IsActive()) fade_.Kill(false);
  if (plateFade_.IsActive()) plateFade_.Kill(false);
  Shown().SetActive(true);
  note->color.a = 1.0f;
  // The callback runs 1.7 s after the tap (1.2 held, 0.5 fading), so it keeps a Ref it can test
  // first.
  const platform::Ref<platform::SceneObject> shown(&Shown());
  fade_ = platform::tween::Fade(*note, 0.0f, kFadeSeconds).SetDelay(kHoldSeconds).OnComplete([shown] {
    if (shown) shown->SetActive(false);
  });
  if (plate) {
    plate->color.a = kPlateAlpha;
    plateFade_ = platform::tween::Fade(*plate, 0.0f, kFadeSeconds).SetDelay(kHoldSeconds);
  }
}

}  // namespace tapwright
