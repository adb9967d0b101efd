#pragma once

#include <string>

#include "platform/scene/component.h"
#include "platform/core/engine_object.h"

namespace tapwright {

/// Persistent keys of the game. Integers only; flags are 1 (on) and 0 (off).
namespace keys {
inline constexpr const char* kLevel = "level";
inline constexpr const char* kMoney = "money";
inline constexpr const char* kWood = "wood";
inline constexpr const char* kSound = "sound";
inline constexpr const char* kVibration = "vibration";
inline constexpr const char* kLockSlot = "lockslot";
inline constexpr const char* kLockAuto = "lockauto";
inline constexpr const char* kSlotCount = "slotcount";
inline constexpr const char* kAutoCount = "autocount";
inline constexpr const char* kSlotIndex = "slotindex";
inline constexpr const char* kTutorialSample = "tutorial-sample";
/// The colour-marks setting: a symbol per colour on hammers and boxes (default 0, off).
inline constexpr const char* kColorMarks = "colormarks";
}  // namespace keys

/// value + amount, held within [min, max] (computed wide, so nothing overflows): totals and
/// counts stop at their ends instead of wrapping.
int AddWithin(int value, int amount, int min, int max);

/// The level whose start unlocks the add-slot booster.
inline constexpr int kSlotUnlockLevel = 5;
/// The level whose start unlocks the auto merger.
inline constexpr int kAutoUnlockLevel = 15;

/// Wraps the persistent store for the five core values. App-wide: the first instance is
/// kept across scene loads; later copies remove themselves at once. When it reads the store
/// it first repairs every stored value outside its range (level below 1, negative totals or
/// booster counts) to the nearest valid one, and a setting other than 0 and 1 (which reads
/// as off) to 0, with one warning per key.
class DataManager final : public platform::Component {
 public:
  static inline platform::Ref<DataManager> instance;

  int level = 1;           ///< stored level number, from 1
  int money = 0;           ///< stored coin total
  int wood = 0;            ///< stored wood total
  bool sound = true;       ///< sound effects on
  bool vibration = true;   ///< haptic feedback on
  bool colorMarks = false; ///< every colour's symbol shows on its hammers and boxes

  void Awake() override;

  void SetLevel(int _level);
  void SetMoney(int _money);
  void SetWood(int _wood);
  void SetSound(bool isOn);
  void SetVibration(bool isOn);
  /// Stores the colour-marks setting at once, like the sound and vibration settings.
  void SetColorMarks(bool isOn);

 private:
  void GetDatas();
  // The five core keys by the names this component reads and writes them under; each is the
  // one spelling in keys above.
  const std::string LEVEL_DATA = keys::kLevel;
  const std::string MONEY_DATA = keys::kMoney;
  const std::string WOOD_DATA = keys::kWood;
  const std::string SOUND_DATA = keys::kSound;
  const std::string VIBRATION_DATA = keys::kVibration;
};

/// The working copy of progress the game reads and changes. App-wide like DataManager,
/// which must exist first.
class GameManager final : public platform::Component {
 public:
  static inline platform::Ref<GameManager> instance;

  bool autoLevel = false;   ///< designer data: load the level template by name at scene start
  int level = -1;           ///< current level number (replaced by the stored one at creation)
  int levelCount = 10;      ///< designer data: templates 1..levelCount exist
  int levelLoopFrom = 3;    ///< designer data: first template of the loop after the last one
  int money = 0;            ///< working coin total
  int wood = 0;             ///< working wood total
  /// Designer data: the developer keys H (win) and M (+1000 coins) work. A release build
  /// switches them off.
  bool developerKeys = true;

  void Awake() override;

  /// Adds a signed amount and saves; the total stays within 0 to the largest 32-bit value.
  void AddMoney(int amount);
  /// Adds a signed amount and saves; the total stays within 0 to the largest 32-bit value.
  void AddWood(int amount);
  /// The next level, saved at once; the largest 32-bit level is the last and stays.
  void LevelUp();
  void RestartScene();
  void OpenScene(int sceneIndex);
  void OpenScene(const std::string& sceneName);

  /// The booster unlock of levels 5 and 15, applied at the start of such a level while the
  /// booster is still locked in the store (never again once it is unlocked).
  void ApplyUnlockRule();

 private:
  void GetDependencies();
};

}  // namespace tapwright
