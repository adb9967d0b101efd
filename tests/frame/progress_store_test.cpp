/*
 * Checks that progress and settings are read, repaired, changed and saved through DataManager and
 * GameManager. Boot presets an in-memory store, hands it to a world and loads a scene that creates
 * both managers; the data manager reads the store and the game manager holds a working copy of
 * level, money and wood. Changes to progress go through the game manager, and tests compare its
 * copy, the data manager's and the last saved value. SavingStore keeps written and saved values
 * apart, so a missing save shows up.
 */
#include "frame/progress_store.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <optional>
#include <map>
#include <memory>
#include <string>

#include "platform/store/key_value_store.h"
#include "support/case_name.h"
#include "support/log_capture.h"
#include "platform/scene/scene_object.h"
#include "platform/world/world.h"

namespace {

using tapwright::DataManager;
using tapwright::GameManager;

/// A store in memory that remembers what its last save made permanent.
class SavingStore final : public platform::KeyValueStore {
 public:
  bool HasKey(const std::string& key) const override { return values_.HasKey(key); }
  int GetInt(const std::string& key, int defaultValue) const override { return values_.GetInt(key, defaultValue); }
  void SetInt(const std::string& key, int value) override { values_.SetInt(key, value); }
  bool Save() override {
    // Copies the whole map, so a save makes permanent every value written so far, not just the
    // latest.
    saved_ = values_.Values();
    return true;
  }
  std::map<std::string, int> Values() const override { return values_.Values(); }

  /// The value as of the last save, or nullopt when no save has carried it yet.
  std::optional<int> Saved(const std::string& key) const {
    auto found = saved_.find(key);
    return found == saved_.end() ? std::nullopt : std::optional<int>(found->second);
  }

 private:
  platform::MemoryStore values_;
  std::map<std::string, int> saved_;
};

/// A world whose one scene holds the two app-wide managers, started on a store preset by the test.
class ProgressStoreTest : public ::testing::Test {
 protected:
  void Boot(std::map<std::string, int> preset = {}) {
    auto store = std::make_unique<SavingStore>();
    // The store moves into the world below, so this pointer is valid only while world_ keeps it.
    store_ = store.get();
    // The preset is written but not saved, so whatever Saved returns later was saved by the code
    // under test.
    for (const auto& [key, value] : preset) store_->SetInt(key, value);
    platform::WorldDef def;
    def.store = std::move(store);
    world_ = std::make_unique<platform::World>(std::move(def));
    // The builder runs again on each load of the scene, creating a fresh pair of managers and
    // raising builds_.
    world_->Scenes().Register("Game", [this](platform::World& world) {
      ++builds_;
      platform::SceneObject& managers = world.CreateObject("AppManagers");
      // The data manager comes first, so that the progress is loaded when the game manager copies
      // it.
      managers.AddComponent<DataManager>();
      managers.AddComponent<GameManager>();
    });
    world_->Scenes().LoadScene("Game");
    world_->Step();
  }

  DataManager& Data() { return *DataManager::instance; }
  GameManager& Game() { return *GameManager::instance; }

  std::unique_ptr<platform::World> world_;
  SavingStore* store_ = nullptr;
  int builds_ = 0;
};

// A missing key is not the same as a stored 0: without a key the sound is on, with a 0 it is off.
TEST_F(ProgressStoreTest, AFirstRunStartsAtLevelOneWithNothingAndBothSettingsOn) {
  Boot();
  EXPECT_EQ(Data().level, 1);
  EXPECT_EQ(Data().money, 0);
  EXPECT_EQ(Data().wood, 0);
  EXPECT_TRUE(Data().sound);
  EXPECT_TRUE(Data().vibration);
  EXPECT_EQ(Game().level, 1);
  EXPECT_EQ(Game().money, 0);
  EXPECT_EQ(Game().wood, 0);
  EXPECT_EQ(world_->TargetFrameRate(), 60);
}

TEST_F(ProgressStoreTest, TheGameManagerCopiesTheStoredProgress) {
  Boot({{"level", 7}, {"money", 1200}, {"wood", 90}});
  EXPECT_EQ(Game().level, 7);
  EXPECT_EQ(Game().money, 1200);
  EXPECT_EQ(Game().wood, 90);
}

struct SettingCase {
  int stored;
  bool on;
};

void PrintTo(const SettingCase& c, std::ostream* out) { *out << "stored " << c.stored; }

class StoredSettingTest : public ProgressStoreTest, public ::testing::WithParamInterface<SettingCase> {};

// Only a stored 1 is on: any other value reads as off (and is repaired to 0, which says so).
TEST_P(StoredSettingTest, IsOnOnlyWhenItIsOne) {
  Boot({{"sound", GetParam().stored}, {"vibration", GetParam().stored}});
  EXPECT_EQ(Data().sound, GetParam().on);
  EXPECT_EQ(Data().vibration, GetParam().on);
}

INSTANTIATE_TEST_SUITE_P(Values, StoredSettingTest,
                         ::testing::Values(SettingCase{1, true}, SettingCase{0, false}, SettingCase{2, false},
                                           SettingCase{-1, false}),
                         testsupport::CaseName());

TEST_F(ProgressStoreTest, AStoredSettingOfTwoIsOffAndTogglingItStoresOne) {
  Boot({{"sound", 2}, {"vibration", -4}});
  EXPECT_FALSE(Data().sound);
  EXPECT_FALSE(Data().vibration);
  // The toggle works on the bool: false becomes true and is written as 1, whatever number was in
  // the store before.
  Data().SetSound(!Data().sound);
  EXPECT_TRUE(Data().sound);
  EXPECT_EQ(store_->Saved("sound"), 1);
  Data().SetVibration(!Data().vibration);
  EXPECT_TRUE(Data().vibration);
  EXPECT_EQ(store_->Saved("vibration"), 1);
}

// Spending is adding a negative amount: 1000 - 250 = 750, which must show in both managers and in
// the last save.
TEST_F(ProgressStoreTest, SpendingLeavesTheSameTotalEverywhereAndSavesIt) {
  Boot({{"money", 1000}});
  Game().AddMoney(-250);
  EXPECT_EQ(Game().money, 750);
  EXPECT_EQ(Data().money, 750);
  EXPECT_EQ(store_->Saved("money"), 750);
}

TEST_F(ProgressStoreTest, WoodAndLevelAreSavedAtOnce) {
  Boot({{"wood", 30}, {"level", 4}});
  Game().AddWood(10);
  Game().LevelUp();
  EXPECT_EQ(Data().wood, 40);
  EXPECT_EQ(store_->Saved("wood"), 40);
  EXPECT_EQ(Game().level, 5);
  EXPECT_EQ(Data().level, 5);
  EXPECT_EQ(store_->Saved("level"), 5);
}

TEST_F(ProgressStoreTest, TheCopiesOfAReloadedSceneRemoveThemselvesAndChangeNothing) {
  Boot({{"money", 100}});
  DataManager* data = &Data();
  GameManager* game = &Game();
  // The resulting 105 has to survive the reload; 999 would mean that the new data manager had read
  // the store again.
  Game().AddMoney(5);
  store_->SetInt("money", 999);  // what a second read would pick up
  // Set away from 60 so that the check below shows the reload putting the frame rate back.
  world_->SetTargetFrameRate(30);

  Game().RestartScene();
  world_->Step();
  world_->Step();
  EXPECT_EQ(builds_, 2);
  EXPECT_EQ(DataManager::instance.Get(), data);
  EXPECT_EQ(GameManager::instance.Get(), game);
  EXPECT_EQ(Game().money, 105);
  EXPECT_EQ(Data().money, 105);
  EXPECT_EQ(world_->TargetFrameRate(), 60);
  int managers = 0;
  // Counts over all roots: one of each manager makes 2, and a copy that had stayed would make 3 or
  // more.
  for (platform::SceneObject* root : world_->Roots()) {
    managers += static_cast<int>(root->GetComponents<DataManager>().size() + root->GetComponents<GameManager>().size());
  }
  EXPECT_EQ(managers, 2);
}

TEST_F(ProgressStoreTest, RestartReloadsTheActiveSceneByItsBuildIndex) {
  Boot();
  int otherBuilds = 0;
  const int other = world_->Scenes().Register("Other", [&otherBuilds](platform::World&) { ++otherBuilds; });
  Game().OpenScene("Other");
  world_->Step();
  EXPECT_EQ(world_->Scenes().ActiveSceneIndex(), other);
  Game().RestartScene();
  world_->Step();
  // One build from OpenScene and one from RestartScene, which thus reloads the active scene and
  // not the first one registered.
  EXPECT_EQ(otherBuilds, 2);
  EXPECT_EQ(world_->Scenes().ActiveSceneIndex(), other);
  // Game was registered first, in Boot, so its index is 0.
  Game().OpenScene(0);
  world_->Step();
  EXPECT_EQ(world_->Scenes().ActiveSceneName(), "Game");
}

// Progress that runs past its largest value stays there: no wrap to a negative balance or an
// unplayable level (and no undefined behaviour for the sanitizers to stop on).
struct SaturationCase {
  const char* name;
  std::map<std::string, int> preset;
  std::function<void(GameManager&)> change;
  const char* key;
  int expected;
};

void PrintTo(const SaturationCase& c, std::ostream* out) { *out << c.name; }

class SaturationTest : public ProgressStoreTest, public ::testing::WithParamInterface<SaturationCase> {};

TEST_P(SaturationTest, StopsAtTheEdgeOfItsRange) {
  Boot(GetParam().preset);
  GetParam().change(Game());
  const std::string key = GetParam().key;
  // The key picks the working copy to compare; a key other than money or wood means level.
  const int working = key == "money" ? Game().money : key == "wood" ? Game().wood : Game().level;
  EXPECT_EQ(working, GetParam().expected);
  EXPECT_EQ(store_->Saved(key), GetParam().expected);
}

// The upper edge is INT_MAX, where adding 1000 to INT_MAX - 10 would overflow; the lower edge for
// money is 0, since 5 plus INT_MIN is far below it. Values already at the edge are saved all the
// same: Boot saves nothing that is in range, so the INT_MAX that Saved returns comes from the
// change.
INSTANTIATE_TEST_SUITE_P(
    Cases, SaturationTest,
    ::testing::Values(
        SaturationCase{"CoinsNearTheTop", {{"money", INT_MAX - 10}}, [](GameManager& g) { g.AddMoney(1000); }, "money",
                       INT_MAX},
        SaturationCase{"CoinsAtTheTop", {{"money", INT_MAX}}, [](GameManager& g) { g.AddMoney(INT_MAX); }, "money",
                       INT_MAX},
        SaturationCase{"SpendingMoreThanHeld", {{"money", 5}}, [](GameManager& g) { g.AddMoney(INT_MIN); }, "money", 0},
        SaturationCase{"WoodNearTheTop", {{"wood", INT_MAX - 3}}, [](GameManager& g) { g.AddWood(10); }, "wood",
                       INT_MAX},
        SaturationCase{"LastLevel", {{"level", INT_MAX}}, [](GameManager& g) { g.LevelUp(); }, "level", INT_MAX}),
    [](const ::testing::TestParamInfo<SaturationCase>& info) { return info.param.name; });

// A value no run of the game can have written (a hand-edited or damaged store) is put back
// into its range when the progress is read, saved so, and named once in the log.
struct RepairCase {
  const char* key;
  int stored;
  int repaired;
};

void PrintTo(const RepairCase& c, std::ostream* out) { *out << c.key << "=" << c.stored; }

class StoredValueRepairTest : public ProgressStoreTest, public ::testing::WithParamInterface<RepairCase> {};

TEST_P(StoredValueRepairTest, IsRepairedToAValidValueOfTheSameMeaningWithOneMessage) {
  // The capture has to exist before Boot, because the repair and its message happen while the
  // progress is read.
  testsupport::LogCapture log;
  Boot({{GetParam().key, GetParam().stored}});
  EXPECT_EQ(store_->Saved(GetParam().key), GetParam().repaired);
  const auto warnings = log.Messages(platform::LogLevel::Warning, "progress");
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find(std::string("\"") + GetParam().key + "\""), std::string::npos) << warnings[0];
  EXPECT_NE(warnings[0].find(std::to_string(GetParam().stored)), std::string::npos) << warnings[0];
  EXPECT_NE(warnings[0].find(std::to_string(GetParam().repaired)), std::string::npos) << warnings[0];
}

// A level goes back to 1, the lowest there is, amounts and counts to 0. For sound, vibration and
// colormarks being positive is not enough: 2 and 3 turn into 0 as well.
INSTANTIATE_TEST_SUITE_P(Values, StoredValueRepairTest,
                         ::testing::Values(RepairCase{"level", 0, 1}, RepairCase{"level", INT_MIN, 1},
                                           RepairCase{"money", -3, 0}, RepairCase{"wood", -1, 0},
                                           RepairCase{"sound", 2, 0}, RepairCase{"vibration", -7, 0},
                                           RepairCase{"colormarks", 3, 0},
                                           RepairCase{"slotcount", -2, 0}, RepairCase{"autocount", -1, 0}),
                         testsupport::CaseName());

// The game manager has to copy the values after the repair, or it would hold -4 and -100 while the
// data manager is right.
TEST_F(ProgressStoreTest, ARepairedLevelIsPlayedFromItsRepairedValue) {
  Boot({{"level", -4}, {"money", -100}});
  EXPECT_EQ(Game().level, 1);
  EXPECT_EQ(Game().money, 0);
  EXPECT_EQ(Data().level, 1);
}

// The edges of the ranges count as valid, so INT_MAX and a wood of 0 cause neither a message nor a
// save.
TEST_F(ProgressStoreTest, ValuesInTheirRangeAreReadAsTheyAreAndNothingIsSaved) {
  testsupport::LogCapture log;
  Boot({{"level", INT_MAX}, {"money", INT_MAX}, {"wood", 0}, {"sound", 0}, {"vibration", 1}, {"slotcount", 9}});
  EXPECT_EQ(Game().level, INT_MAX);
  EXPECT_EQ(Game().money, INT_MAX);
  EXPECT_TRUE(log.Entries().empty());
  EXPECT_EQ(store_->Saved("level"), std::nullopt) << "a store that needed no repair is not rewritten";
}

}  // namespace
