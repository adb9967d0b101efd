#include "frame/progress_store.h"

#include <algorithm>
#include <climits>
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

/// The values the stored progress, settings and booster counts can take in a run of the
/// game. Progress stops at the largest 32-bit value; a setting is 0 or 1. (A negative
/// booster count would leave its button neither usable nor opening the market.)
struct StoredRange {
  const char* key;
  int min;
  int max;
  const char* what;  ///< what a value of the range is, for the repair message
  /// A setting reads as on only when it is 1, so any other value is repaired to off, the
  /// meaning it already had; a number goes to the nearest end of its range.
  bool setting = false;
};

constexpr StoredRange kStoredRanges[] = {
    {keys::kLevel, 1, INT_MAX, "a level number (levels count from 1)"},
    {keys::kMoney, 0, INT_MAX, "a coin total"},
    {keys::kWood, 0, INT_MAX, "a wood total"},
    {keys::kSound, 0, 1, "a setting (0 or 1)", true},
    {keys::kVibration, 0, 1, "a setting (0 or 1)", true},
    {keys::kColorMarks, 0, 1, "a setting (0 or 1)", true},
    {keys::kSlotCount, 0, INT_MAX, "a number of uses"},
    {keys::kAutoCount, 0, INT_MAX, "a number of uses"},
};

int RepairedValue(const StoredRange& range, int stored) {
  if (stored >= range.min && stored <= range.max) return stored;
  return range.setting ? 0 : std::clamp(stored, range.min, range.max);
}

/// Puts every stored value that no run of the game can have written (a hand-edited or
/// damaged store) back to the nearest value of its range, names each one once, and saves
/// the repairs together.
void RepairStoredValues(platform::KeyValueStore& store) {
  bool repaired = false;
  for (const StoredRange& range : kStoredRanges) {
    if (!store.HasKey(range.key)) continue;
    const int stored = store.GetInt(range.key);
    const int valid = RepairedValue(range, stored);
    if (valid == stored) continue;
    platform::LogWarning(kModule, std::string("the stored \"") + range.key + "\" was " + std::to_string(stored) +
                                      ", which is not " + range.what + "; it is repaired to " + std::to_string(valid));
    store.SetInt(range.key, valid);
    repaired = true;
  }
  if (repaired) store.Save();
}

}  // namespace

int AddWithin(int value, int amount, int min, int max) {
  const long long sum = static_cast<long long>(value) + amount;
  return static_cast<int>(std::clamp<long long>(sum, min, max));
}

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
  platform::KeyValueStore& store = GetWorld().Store();
  RepairStoredValues(store);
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
  money = AddWithin(money, amount, 0, INT_MAX);
  if (DataManager::instance) DataManager::instance->SetMoney(money);
}

void GameManager::AddWood(int amount) {
  wood = AddWithin(wood, amount, 0, INT_MAX);
  if (DataManager::instance) DataManager::instance->SetWood(wood);
}

void GameManager::LevelUp() {
  level = AddWithin(level, 1, 1, INT_MAX);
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
