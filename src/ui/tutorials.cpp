/*
 * Runs the tutorial drawn with the shared panel's hand and text, and the banner of hard levels. A
 * tutorial calls Construct first, which borrows the panel's parts and resets their look, then
 * Activate to fade the panel in, and at the end Deactivate, which stores one more ending and
 * removes the tutorial. The banner's object is switched on by a listener of the level's start
 * event, and its tweens begin in its own Start.
 */
#include "ui/tutorials.h"

#include "board/level_container.h"
#include "frame/level_lifecycle.h"
#include "frame/progress_store.h"
#include "platform/tween/ease.h"
#include "platform/scene/scene_object.h"
#include "platform/world/world.h"
#include "ui/ui_manager.h"

namespace tapwright {

namespace {

constexpr platform::Color kOpaqueWhite{1.0f, 1.0f, 1.0f, 1.0f};

// Null when there is no UIManager or it has no tutorial panel, so every caller checks the result.
TutorialPanel* SharedTutorialPanel() {
  return UIManager::instance ? UIManager::instance->tutorialPanel.Get() : nullptr;
}

platform::RectTransform* RectOf(const platform::Component* element) {
  return element != nullptr ? element->Object().GetComponent<platform::RectTransform>() : nullptr;
}

}  // namespace

// ---- TutorialBase ---------------------------------------------------------------------------

int TutorialBase::GetCount() const { return GetWorld().Store().GetInt(countKey, 0); }

void TutorialBase::Construct(const std::string& key, int count) {
  // The key is set first because GetCount reads the store under it.
  countKey = key;
  // Removal waits for the end of the frame, so the set-up below still runs: the shared hand
  // and text are left in their plain look whether or not this tutorial shows.
  if (GetCount() >= count) GetWorld().Destroy(*this);
  const TutorialPanel* panel = SharedTutorialPanel();
  if (panel == nullptr) return;
  handRect = RectOf(panel->hand.Get());
  textRect = RectOf(panel->instruction.Get());
  instructionText = panel->instruction;
  if (handRect) handRect->Object().SetLocalScale(glm::vec3(1.0f));
  if (panel->hand) panel->hand->color = kOpaqueWhite;
  if (textRect) textRect->Object().SetLocalScale(glm::vec3(1.0f));
  if (instructionText) instructionText->color = kOpaqueWhite;
}

void TutorialBase::Activate() {
  if (TutorialPanel* panel = SharedTutorialPanel()) panel->ActiveSmooth(true, kFadeSeconds, nullptr);
}

void TutorialBase::Deactivate() {
  platform::TweenManager& tweens = GetWorld().Tweens();
  if (textRect) tweens.KillTweensOf(*textRect);
  if (handRect) tweens.KillTweensOf(*handRect);
  // Stored before the fade begins, so the ending counts even if the fade never finishes. With the
  // limit of 1 that TutorialSample passes, the first ending raises 0 to 1 and the next Construct
  // removes the tutorial.
  GetWorld().Store().SetInt(countKey, GetCount() + 1);
  TutorialPanel* panel = SharedTutorialPanel();
  // Without a panel there is no fade whose end could remove this tutorial, so it goes now.
  if (panel == nullptr) {
    GetWorld().Destroy(*this);
    return;
  }
  panel->ActiveSmooth(false, kFadeSeconds, [self = platform::Ref<TutorialBase>(this)] {
    if (self) self->GetWorld().Destroy(*self.Get());
  });
}

// ---- TutorialSample -------------------------------------------------------------------------

void TutorialSample::Awake() { Construct(keys::kTutorialSample, 1); }

void TutorialSample::Start() { ShowTutorial(); }

void TutorialSample::Update(float /*deltaTime*/) {
  // The tutorial outlives the tap while the panel fades out, and the press count still differs
  // then; killed keeps those frames from counting further endings.
  if (!killed && GetWorld().GetInput().PressCount() != pressesAtShow_) KillTutorial();
}

void TutorialSample::ShowTutorial() {
  if (textRect) textRect->SetAnchoredPosition(kTextPosition);
  if (handRect) {
    handRect->SetAnchoredPosition(kHandPosition);
    handRect->Object().SetEulerAngles({0.0f, 0.0f, kHandTilt});
  }
  if (instructionText) instructionText->text = kInstruction;
  if (textRect)
    platform::tween::Scale(textRect->Object(), kTextPulseScale, kTextPulseSeconds)
        .SetEase(platform::Ease::Linear)
        .SetLoops(-1, platform::LoopType::Yoyo);
  if (handRect) {
    platform::SceneObject& hand = handRect->Object();
    // From the scale of 1 set in Construct, the hand grows to 1.2, shrinks to 0.8 and rests there
    // before the loop starts over.
    tween = platform::tween::NewSequence(hand);
    tween.Append(platform::tween::Scale(hand, kHandGrowScale, kHandGrowSeconds).SetEase(platform::Ease::Linear))
        .Append(platform::tween::Scale(hand, kHandShrinkScale, kHandShrinkSeconds).SetEase(platform::Ease::Linear))
        .AppendInterval(kHandRestSeconds)
        .SetLoops(-1, platform::LoopType::Restart);
  }
  Activate();
  // Presses made before this point are part of the baseline and don't end the tutorial.
  pressesAtShow_ = GetWorld().GetInput().PressCount();
}

void TutorialSample::KillTutorial() {
  killed = true;
  tween.Kill(false);
  Deactivate();
}

// ---- HardLevel ------------------------------------------------------------------------------

void HardLevel::Start() {
  // Banner and picture share one delay and duration, so both arrive 0.5 + 0.3 = 0.8 s after Start;
  // Hard then waits another 0.1 s before the wobble.
  platform::tween::Scale(Object(), glm::vec3(1.0f), kPopSeconds).SetDelay(kDelaySeconds);
  if (!img) return;
  platform::tween::AnchorPos(*img, kImagePosition, kPopSeconds)
      .SetDelay(kDelaySeconds)
      .OnComplete([self = platform::Ref<HardLevel>(this)] {
        if (self) self->Hard();
      });
}

void HardLevel::Hard() {
  if (!img) return;
  const float degrees = GetWorld().GetRandom().Range(kWobbleMinDegrees, kWobbleMaxDegrees);
  platform::tween::PunchRotation(img->Object(), {0.0f, 0.0f, degrees}, kWobbleSeconds, kWobbleVibrato,
                                 kWobbleElasticity)
      .SetDelay(kWobbleDelaySeconds);
}

// ---- HardLevelSwitch ------------------------------------------------------------------------

void HardLevelSwitch::Awake() {
  // The level manager must exist by now; otherwise nothing is listened to and this switch never
  // shows the banner.
  if (!LevelManager::instance) return;
  LevelManager::instance->startEvent.AddListener([self = platform::Ref<HardLevelSwitch>(this)] {
    if (self) self->OnLevelStart();
  });
}

void HardLevelSwitch::OnLevelStart() {
  // The board is looked up when the event fires, not in Awake, so the flag comes from the board
  // present at that moment.
  const LevelContainer* board = LevelContainer::instance.Get();
  if (banner && board != nullptr && board->hardLevel) banner->Object().SetActive(true);
}

}  // namespace tapwright
