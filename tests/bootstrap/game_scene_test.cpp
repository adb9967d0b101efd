/*
 * Boots the game scene through GameWorld and reads back what the scene builder wired: root order,
 * camera, level cycle settings, control names and bounds, effect clips and the material palette.
 * Each test owns its own world, while the managers are reached through their static instance
 * references, so these may be read only after the world has run. Most tests call Boot first; the
 * palette test advances a single frame. The scene tests share OneLevel as setup, except the level
 * cycle test, which needs to switch the developer keys off.
 */
#include "bootstrap/game_scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "board/level_container.h"
#include "bootstrap/game_app.h"
#include "feedback/audio_manager.h"
#include "frame/level_lifecycle.h"
#include "frame/progress_store.h"
#include "hammers/material_manager.h"
#include "hammers/shake_effect.h"
#include "platform/render/camera.h"
#include "support/game_world.h"
#include "ui/end_panel.h"
#include "ui/game_panel.h"
#include "ui/ui_manager.h"

namespace {

using testsupport::GameWorld;

// The number 1 paired with the level text is what comes back later as templateNumber 1 and in the
// event "level_started 1".
GameWorld::Setup OneLevel() { return {.levels = {{1, testsupport::kTwoBoxLevel}}}; }

TEST(GameSceneTest, BootsWithEveryManagerInStartOrderAndTheLevelBuilt) {
  GameWorld game(OneLevel());
  game.Boot();
  std::vector<std::string> roots;
  for (platform::SceneObject* root : game.World().Roots()) roots.push_back(root->Name());
  const std::vector<std::string> head = {"AppManagers", "Main Camera", "Ground",  "MaterialManager",
                                         "AudioManager", "UIManager",  "LevelManager", "Canvas"};
  // The strict comparison keeps begin() + head.size() inside the vector for the slice below, and
  // also demands at least one root after the eight fixed ones. Only that prefix is compared, so
  // objects added behind it don't break the test.
  ASSERT_GT(roots.size(), head.size());
  EXPECT_EQ(std::vector<std::string>(roots.begin(), roots.begin() + head.size()), head);
  ASSERT_TRUE(tapwright::LevelContainer::instance);
  EXPECT_TRUE(tapwright::LevelManager::instance->loadError.empty());
  EXPECT_EQ(tapwright::LevelManager::instance->templateNumber, 1);
  // Compares the whole event list, so a second level start during boot fails as surely as a
  // missing one.
  EXPECT_EQ(game.SdkEvents(), std::vector<std::string>{"level_started 1"});
}

TEST(GameSceneTest, TheCameraLooksStraightDownAndShakes) {
  GameWorld game(OneLevel());
  game.Boot();
  platform::Camera* camera = platform::Camera::Main(game.World());
  ASSERT_NE(camera, nullptr);
  EXPECT_TRUE(camera->orthographic);
  const glm::vec3 forward = camera->Object().Forward();
  // For a unit vector, y at -1 leaves almost nothing for x and z, so this one component proves the
  // direction.
  EXPECT_NEAR(forward.y, -1.0f, 1e-5f);
  EXPECT_GT(camera->Object().Position().y, 0.0f);
  EXPECT_NE(camera->Object().GetComponent<tapwright::ShakeEffect>(), nullptr);
  // Compared by address: the level manager and the board must both hold the main camera itself,
  // not another camera with equal settings.
  EXPECT_EQ(tapwright::LevelManager::instance->cam.Get(), camera);
  EXPECT_EQ(game.Board()->cam.Get(), camera);
  platform::SceneObject* ground = game.World().Find("Ground");
  ASSERT_NE(ground, nullptr);
  EXPECT_NE(ground->GetChild(0), nullptr);
}

TEST(GameSceneTest, TheGameManagerCarriesTheLevelCycleAndTheDeveloperKeyOption) {
  GameWorld game({.levels = testsupport::SameLevels(1), .developerKeys = false});
  game.Boot();
  const tapwright::GameManager& manager = *tapwright::GameManager::instance;
  EXPECT_TRUE(manager.autoLevel);
  EXPECT_EQ(manager.levelCount, tapwright::kLevelCount);
  EXPECT_EQ(manager.levelLoopFrom, tapwright::kLevelLoopFrom);
  EXPECT_FALSE(manager.developerKeys);
}

TEST(GameSceneTest, EveryControlHasItsDocumentedNameAndLiesOnTheScreen) {
  GameWorld game(OneLevel());
  game.Boot();
  // A multiset, because "continue" is expected twice; a plain set would accept a scene that had
  // lost one of the two or had doubled another name.
  std::multiset<std::string> names;
  for (platform::Button* button : game.FindAll<platform::Button>()) {
    names.insert(button->Object().Name());
    const auto [low, high] = button->Object().GetComponent<platform::RectTransform>()->CanvasRect();
    EXPECT_GE(low.x, 0.0f) << button->Object().Name();
    EXPECT_GE(low.y, 0.0f) << button->Object().Name();
    EXPECT_LE(high.x, 1080.0f) << button->Object().Name();
    EXPECT_LE(high.y, 1920.0f) << button->Object().Name();
  }
  const std::multiset<std::string> documented = {"restart",         "continue",        "continue",
                                                 "addslot",         "automerger",      "market_buy_slot",
                                                 "market_buy_auto", "market_close",    "unlock_close",
                                                 "settings",        "sound",           "vibration",
                                                 "marks",           "addslot_locked",  "automerger_locked"};
  EXPECT_EQ(names, documented);
}

TEST(GameSceneTest, TheEffectSourcesCarryTheirClips) {
  GameWorld game(OneLevel());
  game.Boot();
  const tapwright::AudioManager& audio = *tapwright::AudioManager::instance;
  // Holds pointers to the manager's own references, so the loop takes two steps: *source tests
  // whether a source is assigned, and (*source)->clip then reaches its clip.
  const std::vector<std::pair<const platform::Ref<platform::AudioSource>*, std::string>> expected = {
      {&audio.Select, "select"}, {&audio.Coin, "coin"},       {&audio.Send, "send"},       {&audio.Wrong, "wrong"},
      {&audio.Fail, "fail"},     {&audio.Succes, "success"},  {&audio.Box, "box"},         {&audio.iceOne, "ice-one"},
      {&audio.iceTwo, "ice-two"}, {&audio.iceThree, "ice-three"}};
  for (const auto& [source, clip] : expected) {
    ASSERT_TRUE(*source) << clip;
    ASSERT_NE((*source)->clip, nullptr) << clip;
    EXPECT_EQ((*source)->clip->name, clip);
    EXPECT_GT((*source)->clip->Length(), 0.0);
  }
}

TEST(PaletteTest, EveryLookHasAnEntryForEveryPaletteIndex) {
  GameWorld game(OneLevel());
  // One frame instead of Boot: the palette must already be filled by then, since the next line
  // dereferences the instance.
  game.Step();
  const tapwright::MaterialManager& palette = *tapwright::MaterialManager::instance;
  for (const auto* list : {&palette.colors, &palette.extraColors, &palette.darkColors, &palette.extraDarkColors}) {
    // Fatal on purpose, because the loop below indexes the lists up to 9 without a bounds check.
    ASSERT_EQ(list->size(), 10u);
    for (const auto& material : *list) EXPECT_NE(material, nullptr);
  }
  for (std::size_t i = 0; i < 10; ++i) {
    // A covered hammer reads darker than a playable one of its colour.
    const platform::Color lit = palette.colors[i]->color;
    // Brightness is the plain sum of the three channels. A lit colour of 0.9, 0.2, 0.1 sums to
    // 1.2, so its covered look must sum to less, though a single channel may still be higher.
    const platform::Color covered = palette.extraColors[i]->color;
    EXPECT_LT(covered.r + covered.g + covered.b, lit.r + lit.g + lit.b) << i;
  }
  EXPECT_NE(palette.redAlert, nullptr);
  EXPECT_NE(palette.DarkredAlert, nullptr);
  EXPECT_NE(palette.DarkGrey, nullptr);
  EXPECT_NE(palette.Grey, nullptr);
}

}  // namespace
