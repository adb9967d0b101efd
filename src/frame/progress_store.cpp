#include "frame/progress_store.h"

#include <string>

#include "board/level_container.h"
#include "platform/core/log.h"
#include "platform/scene/scene_object.h"
#include "platform/world/world.h"
#include "ui/game_panel.h"
#include "ui/ui_manager.h"

namespace tapwright {

namespace {

constexpr const char* kModule = "progress";
constexpr int kTargetFrameRate = 60;

int FlagValue(bool isOn) { return isOn ? 1 : 0; }

}  // namespace

// ---- DataManager ----------------------------------------------------------------------------

void DataManager::Awake() {
  if (instance && instance.Get() != this) {
    GetWorld().Destroy(*this);
    return;
  }
  instance = this;
  GetWorld().KeepAcrossLoads(Object());
  GetDatas();
}

void DataManager::GetDatas() {
  const platform::KeyValueStore& store = GetWorld().Store();
  level = store.GetInt(LEVEL_DATA, 1);
  money = store.GetInt(MONEY_DATA, 0);
  wood = store.GetInt(WOOD_DATA, 0);
  sound = store.GetInt(SOUND_DATA, 1) == 1;
  vibration = store.GetInt(VIBRATION_DATA, 1) == 1;
  colorMarks = store.GetInt(keys::kColorMarks, 0) == 1;
}

void DataManager::SetLevel(int _level) {
  level = _level;
  GetWorld().Store().SetInt(LEVEL_DATA, level);
  GetWorld().Store().Save();
}

void DataManager::SetMoney(int _money) {
  money = _money;
  GetWorld().Store().SetInt(MONEY_DATA, money);
  GetWorld().Store().Save();
}

void DataManager::SetWood(int _wood) {
  wood = _wood;
  GetWorld().Store().SetInt(WOOD_DATA, wood);
  GetWorld().Store().Save();
}

void DataManager::SetSound(bool isOn) {
  GetWorld().Store().SetInt(SOUND_DATA, FlagValue(isOn));
  GetWorld().Store().Save();
  sound = isOn;
}

void DataManager::SetVibration(bool isOn) {
  GetWorld().Store().SetInt(VIBRATION_DATA, FlagValue(isOn));
  GetWorld().Store().Save();
  vibration = isOn;
}

void DataManager::SetColorMarks(bool isOn) {
  GetWorld().Store().SetInt(keys::kColorMarks, FlagValue(isOn));
  GetWorld().Store().Save();
  colorMarks = isOn;
}

// ---- GameManager ----------------------------------------------------------------------------

void GameManager::Awake() {
  // Every copy sets the rate, also one that is about to remove itself.
  GetWorld().SetTargetFrameRate(kTargetFrameRate);
  if (instance && instance.Get() != this) {
    GetWorld().Destroy(*this);
    return;
  }
  instance = this;
  GetWorld().KeepAcrossLoads(Object());
  GetDependencies();
}

void GameManager::GetDependencies() {
  const DataManager* data = DataManager::instance.Get();
  if (data == nullptr) {
    platform::LogError(kModule, "the game manager was created before the data manager; progress starts from level 1");
    level = 1;
    return;
  }
  level = data->level;
  money = data->money;
  wood = data->wood;
}

void GameManager::AddMoney(int amount) {
  money += amount;
  if (DataManager::instance) DataManager::instance->SetMoney(money);
}

void GameManager::AddWood(int amount) {
  wood += amount;
  if (DataManager::instance) DataManager::instance->SetWood(wood);
}

void GameManager::LevelUp() {
  level += 1;
  if (DataManager::instance) DataManager::instance->SetLevel(level);
}

void GameManager::RestartScene() { OpenScene(GetWorld().Scenes().ActiveSceneIndex()); }

void GameManager::OpenScene(int sceneIndex) { GetWorld().Scenes().LoadScene(sceneIndex); }

void GameManager::OpenScene(const std::string& sceneName) { GetWorld().Scenes().LoadScene(sceneName); }

void GameManager::ApplyUnlockRule() {
  const bool slotUnlock = level == kSlotUnlockLevel;
  if (!slotUnlock && level != kAutoUnlockLevel) return;
  const char* key = slotUnlock ? keys::kLockSlot : keys::kLockAuto;
  platform::KeyValueStore& store = GetWorld().Store();
  if (store.GetInt(key, 0) == 1) return;
  GamePanel* panel = UIManager::instance ? UIManager::instance->gamePanel.Get() : nullptr;
  LevelContainer* board = LevelContainer::instance.Get();
  if (panel == nullptr || board == nullptr) {
    // Without the window or the board the unlock cannot be shown; it waits for the next start.
    platform::LogError(kModule, "the booster unlock of level " + std::to_string(level) +
                                    " needs the game panel and the board; it is shown at the next start");
    return;
  }
  if (slotUnlock) {
    panel->UnlockOpenSlot();
  } else {
    panel->UnlockOpenAuto();
  }
  board->locker = true;
  store.SetInt(key, 1);
}

}  // namespace tapwright
