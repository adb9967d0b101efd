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
#include "platform/camera.h"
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

}  // namespace
