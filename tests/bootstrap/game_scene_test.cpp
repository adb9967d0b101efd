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

GameWorld::Setup OneLevel() { return {.levels = {{1, testsupport::kTwoBoxLevel}}}; }

TEST(GameSceneTest, BootsWithEveryManagerInStartOrderAndTheLevelBuilt) {
  GameWorld game(OneLevel());
  game.Boot();
  std::vector<std::string> roots;
  for (platform::SceneObject* root : game.World().Roots()) roots.push_back(root->Name());
  const std::vector<std::string> head = {"AppManagers", "Main Camera", "Ground",  "MaterialManager",
                                         "AudioManager", "UIManager",  "LevelManager", "Canvas"};
  ASSERT_GT(roots.size(), head.size());
  EXPECT_EQ(std::vector<std::string>(roots.begin(), roots.begin() + head.size()), head);
  ASSERT_TRUE(tapwright::LevelContainer::instance);
  EXPECT_TRUE(tapwright::LevelManager::instance->loadError.empty());
  EXPECT_EQ(tapwright::LevelManager::instance->templateNumber, 1);
  EXPECT_EQ(game.SdkEvents(), std::vector<std::string>{"level_started 1"});
}

TEST(GameSceneTest, TheCameraLooksStraightDownAndShakes) {
  GameWorld game(OneLevel());
  game.Boot();
  platform::Camera* camera = platform::Camera::Main(game.World());
  ASSERT_NE(camera, nullptr);
  EXPECT_TRUE(camera->orthographic);
  const glm::vec3 forward = camera->Object().Forward();
  EXPECT_NEAR(forward.y, -1.0f, 1e-5f);
  EXPECT_GT(camera->Object().Position().y, 0.0f);
  EXPECT_NE(camera->Object().GetComponent<tapwright::ShakeEffect>(), nullptr);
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
  EXPECT_EQ(manager.levelCount, 10);
  EXPECT_EQ(manager.levelLoopFrom, 3);
  EXPECT_FALSE(manager.developerKeys);
}

TEST(GameSceneTest, EveryControlHasItsDocumentedNameAndLiesOnTheScreen) {
  GameWorld game(OneLevel());
  game.Boot();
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
                                                 "settings",        "sound",           "vibration"};
  EXPECT_EQ(names, documented);
}

TEST(GameSceneTest, TheEffectSourcesCarryTheirClips) {
  GameWorld game(OneLevel());
  game.Boot();
  const tapwright::AudioManager& audio = *tapwright::AudioManager::instance;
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

// ---- the palette stays readable for colour-blind players ------------------------------------

using Rgb = std::array<double, 3>;

double Linear(double channel) {
  return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

/// CIE L*a*b* of linear sRGB, D65.
Rgb Lab(const Rgb& linear) {
  const double x = (0.4124 * linear[0] + 0.3576 * linear[1] + 0.1805 * linear[2]) / 0.95047;
  const double y = 0.2126 * linear[0] + 0.7152 * linear[1] + 0.0722 * linear[2];
  const double z = (0.0193 * linear[0] + 0.1192 * linear[1] + 0.9505 * linear[2]) / 1.08883;
  auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116.0; };
  return {116.0 * f(y) - 16.0, 500.0 * (f(x) - f(y)), 200.0 * (f(y) - f(z))};
}

using Vision = std::array<Rgb, 3>;
// Full-strength dichromacy in linear RGB (Machado, Oliveira and Fernandes, 2009).
constexpr Vision kTypical{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
constexpr Vision kProtanopia{{{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216},
                              {-0.003882, -0.048116, 1.051998}}};
constexpr Vision kDeuteranopia{{{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413},
                                {-0.011820, 0.042940, 0.968881}}};
constexpr Vision kTritanopia{{{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602},
                              {0.004733, 0.691367, 0.303900}}};

Rgb Seen(const Vision& vision, const platform::Color& color) {
  const Rgb linear = {Linear(color.r), Linear(color.g), Linear(color.b)};
  Rgb seen{};
  for (int row = 0; row < 3; ++row) {
    double sum = 0.0;
    for (int column = 0; column < 3; ++column) sum += vision[row][column] * linear[column];
    seen[row] = std::clamp(sum, 0.0, 1.0);
  }
  return Lab(seen);
}

class PaletteVisionTest : public ::testing::TestWithParam<Vision> {};

TEST_P(PaletteVisionTest, EveryTwoHammerColoursStayClearlyApart) {
  GameWorld game(OneLevel());
  game.Step();
  const tapwright::MaterialManager& palette = *tapwright::MaterialManager::instance;
  ASSERT_GE(palette.colors.size(), 10u);
  // A colour difference of 15 is far beyond a glance's threshold (about 2.3 for side-by-side patches).
  constexpr double kClearlyApart = 15.0;
  for (std::size_t a = 0; a < 10; ++a) {
    for (std::size_t b = a + 1; b < 10; ++b) {
      const Rgb first = Seen(GetParam(), palette.colors[a]->color);
      const Rgb second = Seen(GetParam(), palette.colors[b]->color);
      const double difference = std::hypot(first[0] - second[0], first[1] - second[1], first[2] - second[2]);
      EXPECT_GT(difference, kClearlyApart) << "palette " << a << " and " << b;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Visions, PaletteVisionTest,
                         ::testing::Values(kTypical, kProtanopia, kDeuteranopia, kTritanopia));

TEST(PaletteTest, EveryLookHasAnEntryForEveryPaletteIndex) {
  GameWorld game(OneLevel());
  game.Step();
  const tapwright::MaterialManager& palette = *tapwright::MaterialManager::instance;
  for (const auto* list : {&palette.colors, &palette.extraColors, &palette.darkColors, &palette.extraDarkColors}) {
    ASSERT_EQ(list->size(), 10u);
    for (const auto& material : *list) EXPECT_NE(material, nullptr);
  }
  for (std::size_t i = 0; i < 10; ++i) {
    // A covered hammer reads darker than a playable one of its colour.
    const platform::Color lit = palette.colors[i]->color;
    const platform::Color covered = palette.extraColors[i]->color;
    EXPECT_LT(covered.r + covered.g + covered.b, lit.r + lit.g + lit.b) << i;
  }
  EXPECT_NE(palette.redAlert, nullptr);
  EXPECT_NE(palette.DarkredAlert, nullptr);
  EXPECT_NE(palette.DarkGrey, nullptr);
  EXPECT_NE(palette.Grey, nullptr);
}

}  // namespace
