#include "frame/progress_store.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "platform/store/key_value_store.h"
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
    store_ = store.get();
    for (const auto& [key, value] : preset) store_->SetInt(key, value);
    platform::WorldDef def;
    def.store = std::move(store);
    world_ = std::make_unique<platform::World>(std::move(def));
    world_->Scenes().Register("Game", [this](platform::World& world) {
      ++builds_;
      platform::SceneObject& managers = world.CreateObject("AppManagers");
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

class StoredSettingTest : public ProgressStoreTest, public ::testing::WithParamInterface<SettingCase> {};

TEST_P(StoredSettingTest, OnlyOneReadsAsOn) {
  Boot({{"sound", GetParam().stored}, {"vibration", GetParam().stored}});
  EXPECT_EQ(Data().sound, GetParam().on);
  EXPECT_EQ(Data().vibration, GetParam().on);
}

INSTANTIATE_TEST_SUITE_P(Values, StoredSettingTest,
                         ::testing::Values(SettingCase{1, true}, SettingCase{0, false}, SettingCase{2, false},
                                           SettingCase{-1, false}));

TEST_F(ProgressStoreTest, TogglingASoundStoredAsTwoStoresOneAndSaves) {
  Boot({{"sound", 2}});
  Data().SetSound(!Data().sound);
  EXPECT_TRUE(Data().sound);
  EXPECT_EQ(store_->Saved("sound"), 1);
  Data().SetVibration(!Data().vibration);
  EXPECT_FALSE(Data().vibration);
  EXPECT_EQ(store_->Saved("vibration"), 0);
}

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
  Game().AddMoney(5);
  store_->SetInt("money", 999);  // what a second read would pick up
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
  EXPECT_EQ(otherBuilds, 2);
  EXPECT_EQ(world_->Scenes().ActiveSceneIndex(), other);
  Game().OpenScene(0);
  world_->Step();
  EXPECT_EQ(world_->Scenes().ActiveSceneName(), "Game");
}

}  // namespace
