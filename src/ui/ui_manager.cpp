/*
 * Sets which panels show at first, then follows the level's events: its start fades the game panel
 * in, and its end fades that panel out while the end panel fades in with its success or fail
 * content. Without a level manager at Start, the panels keep their first state.
 */
#include "ui/ui_manager.h"

#include "frame/level_lifecycle.h"
#include "ui/end_panel.h"
#include "ui/game_panel.h"

namespace tapwright {

namespace {

constexpr float kFadeSeconds = 0.5f;

}  // namespace

void UIManager::Awake() {
  // The first manager to wake takes the place, and a later one doesn't replace it while it lives.
  if (!instance) instance = this;
}

void UIManager::Start() {
  if (gamePanel) gamePanel->Active(true);
  if (endPanel) endPanel->Active(false);
  if (tutorialPanel) tutorialPanel->Active(false);
  LevelManager* level = LevelManager::instance.Get();
  if (level == nullptr) return;
  // The listeners go with the scene; a reloaded scene has a new manager and new events.
  platform::Ref<UIManager> self(this);
  level->startEvent.AddListener([self] {
    if (self) self->StartGame();
  });
  level->endGameEvent.AddListener([self](bool success) {
    if (self) self->EndGame(success);
  });
}

void UIManager::StartGame() {
  if (gamePanel) gamePanel->ActiveSmooth(true, kFadeSeconds, nullptr);
}

void UIManager::EndGame(bool success) {
  if (endPanel) endPanel->ActiveSmooth(true, kFadeSeconds, nullptr);
  if (gamePanel) gamePanel->ActiveSmooth(false, kFadeSeconds, nullptr);
  EndPanel* end = endPanel.Get();
  if (end == nullptr) return;
  end->activePanel = success ? end->success : end->fail;
  if (success) {
    end->Appear(kFadeSeconds);
  } else {
    end->AppearFail(kFadeSeconds);
  }
}

}  // namespace tapwright
