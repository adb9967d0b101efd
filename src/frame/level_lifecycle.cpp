/*
 * Builds the level's board when the scene starts, then lets the first win or loss settle the
 * level. Start picks a template, instantiates it, and only then applies the booster unlock,
 * reports the start and raises startEvent. Success and Fail share one gate, so both do nothing
 * once the level is decided or its build was refused.
 */
#include "frame/level_lifecycle.h"

#include "board/level_container.h"
#include "feedback/audio_manager.h"
#include "feedback/haptic.h"
#include "frame/progress_store.h"
#include "platform/core/log.h"
#include "platform/scene/scene_object.h"
#include "platform/world/world.h"
#include "ui/game_panel.h"
#include "ui/ui_manager.h"

namespace tapwright {

namespace {

constexpr const char* kModule = "level";
constexpr const char* kTemplatePrefix = "levels/level-";

bool VibrationOn() { return DataManager::instance && DataManager::instance->vibration; }

}  // namespace

void LevelManager::Awake() {
  if (!instance) instance = this;
}

void LevelManager::Start() { ConstructLevel(); }

// Levels past the last template cycle through loopFrom..count. With count 10 and loopFrom 3 the
// loop is 8 long: level 11 gives 3 + 0 % 8 = 3, level 18 gives 10, and level 19 gives 3 again.
std::optional<int> LevelManager::TemplateNumber(int level, int count, int loopFrom) {
  // Refusing loopFrom > count keeps the divisor below at 1 or more.
  if (level < 1 || loopFrom < 1 || loopFrom > count) return std::nullopt;
  if (level <= count) return level;
  return loopFrom + (level - count - 1) % (count - loopFrom + 1);
}

void LevelManager::ConstructLevel() {
  GameManager* game = GameManager::instance.Get();
  if (game == nullptr) {
    Refuse("the scene has no game manager, so the level to play is unknown");
    return;
  }
  // Without autoLevel no template is built and templateNumber stays 0, yet the level still starts.
  if (game->autoLevel && !BuildLevel(*game)) return;
  // The unlock rule gives up without a board, so it must follow the build.
  game->ApplyUnlockRule();
  GetWorld().Sdk().NotifyLevelStarted(platform::LevelType::Regular, game->level, nullptr, "");
  startEvent.Invoke();
}

bool LevelManager::BuildLevel(const GameManager& game) {
  const std::string level = "level " + std::to_string(game.level);
  const std::optional<int> number = TemplateNumber(game.level, game.levelCount, game.levelLoopFrom);
  if (!number) {
    if (game.level < 1) {
      Refuse(level + " is not a level number (levels count from 1)");
    } else {
      Refuse(level + " cannot be chosen: levelLoopFrom " + std::to_string(game.levelLoopFrom) +
             " must lie between 1 and levelCount " + std::to_string(game.levelCount));
    }
    return false;
  }
  const std::string path = kTemplatePrefix + std::to_string(*number);
  platform::World& world = GetWorld();
  platform::TemplateLoad load = world.GetResources().TryLoadTemplate(path);
  if (!load.value) {
    Refuse(level + " needs \"" + path + "\": " + (load.error.empty() ? "no such level template" : load.error));
    return false;
  }
  platform::SceneObject& root = world.Instantiate(*load.value);
  if (root.GetComponentInChildren<LevelContainer>(true) == nullptr) {
    // The instance is already in the scene, so it is removed before the refusal.
    world.Destroy(root);
    Refuse(level + " needs \"" + path + "\", which holds no board");
    return false;
  }
  templateNumber = *number;
  return true;
}

void LevelManager::Refuse(const std::string& reason) {
  // A non-empty loadError is what closes Undecided, so a reason must never be empty.
  loadError = reason;
  platform::LogError(kModule, reason + "; nothing of the progress was changed");
  if (errorText) errorText->text = reason;
  if (errorPanel) errorPanel->SetActive(true);
}

bool LevelManager::Undecided() const { return !decided && loadError.empty(); }

void LevelManager::Success() {
  if (!Undecided()) return;
  // Set before any outside call, so a listener that calls Success or Fail again returns at once.
  decided = true;
  if (VibrationOn()) Haptic::NotificationSuccessTaptic();
  GameManager* game = GameManager::instance.Get();
  // Read before LevelUp, so the report names the level just won.
  const int level = game != nullptr ? game->level : 0;
  GetWorld().Sdk().NotifyLevelCompleted(platform::LevelType::Regular, level, nullptr, "");
  if (LevelContainer::instance) LevelContainer::instance->checkSuccess = true;
  if (AudioManager::instance) AudioManager::instance->SuccesGame();
  // Runs before the event, so listeners already see the next level number.
  if (game != nullptr) game->LevelUp();
  endGameEvent.Invoke(true);
}

void LevelManager::Fail() {
  if (!Undecided()) return;
  decided = true;
  const GameManager* game = GameManager::instance.Get();
  const int level = game != nullptr ? game->level : 0;
  GetWorld().Sdk().NotifyLevelFailed(platform::LevelType::Regular, level, nullptr, "");
  if (AudioManager::instance) AudioManager::instance->FailGame();
  if (VibrationOn()) Haptic::NotificationErrorTaptic();
  // Listeners run before checkFail is set and the slot index is reset.
  endGameEvent.Invoke(false);
  if (LevelContainer::instance) LevelContainer::instance->checkFail = true;
  if (UIManager::instance && UIManager::instance->gamePanel) UIManager::instance->gamePanel->SlotIndex = 0;
  GetWorld().Store().SetInt(keys::kSlotIndex, 0);
}

}  // namespace tapwright
