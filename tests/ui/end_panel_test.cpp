/*
 * Tests which panels are on screen at the start of a level and once it is decided. Every test
 * boots a whole GameWorld and reads the UI through UIManager's instance. EndGameTest runs each
 * check twice, won and lost: its fixture boots the level, End decides it through LevelManager
 * between two frames, and the frames stepped afterwards play the entrance and refresh the
 * counters. The last test wins by tapping hammers instead, so the payout comes from real play.
 */
#include "ui/end_panel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "board/level_container.h"
#include "frame/level_lifecycle.h"
#include "frame/progress_store.h"
#include "support/case_name.h"
#include "support/game_world.h"
#include "ui/game_panel.h"
#include "ui/ui_manager.h"

namespace {

using tapwright::EndPanel;
using tapwright::EndPanelContainer;
using tapwright::UIManager;
using testsupport::GameWorld;
using testsupport::SameLevels;

// Asks for the state in the hierarchy, so a container that is active itself still counts as hidden
// while a parent is inactive.
bool Shows(const EndPanelContainer& container) { return container.self->Object().ActiveInHierarchy(); }

TEST(UIManagerTest, StartsWithTheGamePanelShownAndTheOthersHidden) {
  GameWorld game({.levels = SameLevels(3)});
  game.Boot();
  UIManager& ui = *UIManager::instance;
  EXPECT_TRUE(ui.gamePanel->Object().ActiveInHierarchy());
  EXPECT_EQ(ui.gamePanel->group()->alpha, 1.0f);
  EXPECT_FALSE(ui.endPanel->Object().ActiveSelf());
  EXPECT_EQ(ui.endPanel->group()->alpha, 0.0f);
  EXPECT_FALSE(ui.tutorialPanel->Object().ActiveSelf());
  EXPECT_EQ(ui.tutorialPanel->group()->alpha, 0.0f);
}

struct EndCase {
  bool success;
};

// gtest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of EndCase.
void PrintTo(const EndCase& c, std::ostream* out) { *out << (c.success ? "won" : "lost"); }

class EndGameTest : public ::testing::TestWithParam<EndCase> {
 protected:
  EndGameTest() : game_({.levels = SameLevels(3)}) {
    game_.Boot();
    end_ = UIManager::instance->endPanel.Get();
  }
  const EndPanelContainer& Chosen() const { return GetParam().success ? end_->success : end_->fail; }
  const EndPanelContainer& Other() const { return GetParam().success ? end_->fail : end_->success; }
  void End() {
    GetParam().success ? tapwright::LevelManager::instance->Success() : tapwright::LevelManager::instance->Fail();
  }

  GameWorld game_;
  EndPanel* end_ = nullptr;
};

TEST_P(EndGameTest, ShowsTheMatchingContainerWithItsEntranceAndHidesTheGamePanel) {
  End();
  EXPECT_TRUE(end_->Object().ActiveInHierarchy());
  EXPECT_TRUE(Shows(Chosen()));
  EXPECT_FALSE(Shows(Other()));
  // Already zero before a frame has run, so the button can't flash at full size ahead of its
  // entrance.
  EXPECT_EQ(Chosen().continueButton->Object().LocalScale().x, 0.0f);

  // Asked for between two frames, the 0.5 s entrance runs from the next frame on.
  float largest = 0.0f;
  // One frame starts the entrance and 30 more make its 0.5 s at 60 frames a second, hence 31.
  for (int frame = 0; frame < 31; ++frame) {
    game_.Step();
    largest = std::max(largest, Chosen().continueButton->Object().LocalScale().x);
  }
  EXPECT_NEAR(Chosen().title->color.a, 0.88f, 1e-4f);
  EXPECT_NEAR(Chosen().continueButton->Object().LocalScale().x, 1.0f, 1e-4f);
  EXPECT_GT(largest, 1.02f);  // the overshoot on the way
  EXPECT_EQ(end_->group()->alpha, 1.0f);
  EXPECT_FALSE(UIManager::instance->gamePanel->Object().ActiveSelf());
  EXPECT_EQ(Other().title->color.a, 0.0f);  // as authored
  EXPECT_TRUE(game_.Control("continue") != nullptr);
}

TEST_P(EndGameTest, CountersShowTheLevelsEarningsAndTheTotal) {
  End();
  tapwright::LevelContainer& board = *game_.Board();
  // Written after the level was decided: the labels must follow the live values in the next frame,
  // not a copy taken when the panel opened.
  board.levelMoney = 50;
  board.levelWood = 80;
  tapwright::GameManager::instance->money = 1234;
  game_.Step();
  EXPECT_EQ(end_->money->text, "50");
  EXPECT_EQ(end_->wood->text, "80");
  EXPECT_EQ(end_->mainmoney->text, "1234");
}

INSTANTIATE_TEST_SUITE_P(Outcomes, EndGameTest, ::testing::Values(EndCase{true}, EndCase{false}),
                         testsupport::CaseName());

TEST(EndPanelTest, AWonLevelPaysItsCoinsWhileThePanelIsShown) {
  GameWorld game({.levels = SameLevels(3)});
  game.Boot();
  const int reward = UIManager::instance->gamePanel->levelAddMoney;
  for (std::size_t pin : {0u, 2u, 4u}) ASSERT_TRUE(game.TapPin(pin));
  game.Wait(2.0);  // the red box leaves and the blue one opens
  for (std::size_t pin : {1u, 3u, 5u}) ASSERT_TRUE(game.TapPin(pin));
  game.Wait(3.0);
  EndPanel& end = *UIManager::instance->endPanel;
  ASSERT_TRUE(Shows(end.success));
  EXPECT_EQ(end.money->text, std::to_string(reward));
  EXPECT_EQ(end.mainmoney->text, std::to_string(tapwright::GameManager::instance->money));
  // The store started empty, so the total began at 0 and must equal this one reward.
  EXPECT_EQ(tapwright::GameManager::instance->money, reward);
  EXPECT_EQ(game.Stored("level"), 2);
}

}  // namespace
