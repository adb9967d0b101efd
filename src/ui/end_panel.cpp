/*
 * Shows the result of a finished level. Success and Fail copy their container into activePanel,
 * and Appear then fades its title, shows it and lets the continue button grow. Update rewrites the
 * three labels on each call, level earnings from the board and the total from the game manager; a
 * label whose source is missing keeps its last text.
 */
#include "ui/end_panel.h"

#include <string>

#include "board/level_container.h"
#include "frame/progress_store.h"
#include "platform/scene/scene_object.h"
#include "platform/tween/tween.h"

namespace tapwright {

namespace {

constexpr float kTitleAlpha = 0.88f;
constexpr float kEntranceSeconds = 0.5f;

void Show(platform::Text* label, int value) {
  if (label != nullptr) label->text = std::to_string(value);
}

}  // namespace

void EndPanel::Update(float /*deltaTime*/) {
  if (const LevelContainer* board = LevelContainer::instance.Get()) {
    Show(wood.Get(), board->levelWood);
    Show(money.Get(), board->levelMoney);
  }
  if (const GameManager* game = GameManager::instance.Get()) Show(mainmoney.Get(), game->money);
}

void EndPanel::Success() {
  activePanel = success;
  Appear(kEntranceSeconds);
}

void EndPanel::Fail() {
  activePanel = fail;
  AppearFail(kEntranceSeconds);
}

void EndPanel::OnPressRestart() {
  if (GameManager::instance) GameManager::instance->RestartScene();
}

void EndPanel::Appear(float duration) {
  if (activePanel.title) platform::tween::Fade(*activePanel.title, kTitleAlpha, duration);
  platform::SceneObject* button = activePanel.continueButton ? &activePanel.continueButton->Object() : nullptr;
  // The scale drops to zero before the container is shown, so the button is not seen at full size
  // first.
  if (button != nullptr) button->SetLocalScale(glm::vec3(0.0f));
  if (activePanel.self) activePanel.self->Object().SetActive(true);
  if (button != nullptr) platform::tween::Scale(*button, 1.0f, duration).SetEase(platform::Ease::OutBack);
}

// The lost level gets the same entrance as the won one.
void EndPanel::AppearFail(float duration) { Appear(duration); }

}  // namespace tapwright
