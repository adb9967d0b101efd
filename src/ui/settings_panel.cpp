#include "ui/settings_panel.h"

#include <utility>

#include "feedback/sound_manager.h"
#include "frame/progress_store.h"
#include "platform/tween/ease.h"
#include "platform/scene/scene_object.h"

namespace tapwright {

namespace {

/// Where a toggle goes and how it looks there.
struct ToggleGoal {
  glm::vec2 position;     ///< anchored position, canvas pixels
  float scale;            ///< uniform local scale
  platform::Ease ease;    ///< of the scale tween
  float iconAlpha;        ///< 0..1
};

/// Moves and scales a toggle over half the duration and fades its icon over the whole of it.
void SlideToggle(const platform::Ref<platform::RectTransform>& button, const platform::Ref<platform::Image>& icon,
                 const ToggleGoal& goal, float duration) {
  if (button) {
    platform::tween::AnchorPos(*button, goal.position, duration * 0.5f);
    platform::tween::Scale(button->Object(), goal.scale, duration * 0.5f).SetEase(goal.ease);
  }
  if (icon) platform::tween::Fade(*icon, goal.iconAlpha, duration);
}

/// Closed, a toggle sits half its own width left of its anchors.
glm::vec2 ClosedPosition(const platform::Ref<platform::RectTransform>& button) {
  return button ? glm::vec2(-button->Size().x * 0.5f, 0.0f) : glm::vec2(0.0f);
}

void ShowSetting(const platform::Ref<platform::Image>& icon, const SettingsSprite& sprites, bool isOn) {
  if (icon) icon->sprite = isOn ? sprites.on : sprites.off;
}

}  // namespace

void SettingsPanel::Start() {
  if (soundButton) soundStartPos = soundButton->AnchoredPosition();
  if (vibrationButton) vibrationStartPos = vibrationButton->AnchoredPosition();
  if (marksButton) marksStartPos = marksButton->AnchoredPosition();
  for (const platform::Ref<platform::RectTransform>* button : {&marksButton, &vibrationButton, &soundButton})
    if (*button) (*button)->Object().SetLocalScale(glm::vec3(0.0f));
  if (settingsButton) {
    const glm::vec2 behindTheGear = settingsButton->AnchoredPosition();
    for (const Toggle& toggle : Toggles())
      if (toggle.button) toggle.button->SetAnchoredPosition(behindTheGear);
  }
  const DataManager* data = DataManager::instance.Get();
  ShowSetting(soundImg, soundSprites, data == nullptr || data->sound);
  ShowSetting(vibrationImg, vibrationSprites, data == nullptr || data->vibration);
  ShowSetting(marksImg, marksSprites, data != nullptr && data->colorMarks);
  // Every icon takes the sound icon's colour, invisible until the menu opens.
  if (soundImg) {
    platform::Color hidden = soundImg->color;
    hidden.a = 0.0f;
    if (marksImg) marksImg->color = hidden;
    if (vibrationImg) vibrationImg->color = hidden;
    soundImg->color = hidden;
  }
}

std::array<SettingsPanel::Toggle, 3> SettingsPanel::Toggles() const {
  return {Toggle{soundButton, soundImg, soundStartPos}, Toggle{vibrationButton, vibrationImg, vibrationStartPos},
          Toggle{marksButton, marksImg, marksStartPos}};
}

void SettingsPanel::OnPressSettingsButton() {
  if (isOpen) {
    DisappearSettings(kAnimationSeconds);
  } else {
    AppearSettings(kAnimationSeconds);
  }
  isOpen = !isOpen;
}

void SettingsPanel::AppearSettings(float duration) {
  if (settingsIcon)
    platform::tween::Rotate(settingsIcon->Object(), {0.0f, 0.0f, -360.0f}, duration, platform::RotateMode::Literal);
  RestartSequence([duration](const Toggle& toggle) {
    SlideToggle(toggle.button, toggle.icon, {toggle.open, kOpenScale, platform::Ease::OutBack, 1.0f}, duration);
  });
}

void SettingsPanel::DisappearSettings(float duration) {
  if (settingsIcon)
    platform::tween::Rotate(settingsIcon->Object(), {0.0f, 0.0f, 360.0f}, duration, platform::RotateMode::Literal);
  RestartSequence([duration](const Toggle& toggle) {
    SlideToggle(toggle.button, toggle.icon, {ClosedPosition(toggle.button), 0.0f, platform::Ease::InBack, 0.0f}, duration);
  });
}

void SettingsPanel::RestartSequence(std::function<void(const Toggle&)> slide) {
  // The earlier sequence's calls still happen, at once, so no toggle is left without its tweens.
  if (activeTween.IsActive()) activeTween.Kill(true);
  // The sequence belongs to this panel's object and ends with it, so its calls may use `this`.
  activeTween = platform::tween::NewSequence(Object());
  for (std::size_t i = 0; i < Toggles().size(); ++i)
    activeTween.AppendCallback([this, slide, i] { slide(Toggles()[i]); });
}

void SettingsPanel::OnPressSoundButton() {
  DataManager* data = DataManager::instance.Get();
  if (data == nullptr) return;
  const bool isOn = !data->sound;
  data->SetSound(isOn);
  ShowSetting(soundImg, soundSprites, isOn);
  if (SoundManager::instance) SoundManager::instance->AllSound(!isOn);
}

void SettingsPanel::OnPressVibrationButton() {
  DataManager* data = DataManager::instance.Get();
  if (data == nullptr) return;
  const bool isOn = !data->vibration;
  data->SetVibration(isOn);
  ShowSetting(vibrationImg, vibrationSprites, isOn);
}

void SettingsPanel::OnPressMarksButton() {
  DataManager* data = DataManager::instance.Get();
  if (data == nullptr) return;
  const bool isOn = !data->colorMarks;
  data->SetColorMarks(isOn);
  ShowSetting(marksImg, marksSprites, isOn);
}

}  // namespace tapwright
