/*
 * Boots a whole game from a stored level number and checks the window that introduces a booster:
 * at which levels it opens, that the board stays locked under it, and what closing it leaves in
 * the panel and the store. A test seeds the store, calls Boot(), then drives the game by named
 * buttons and pin taps and reads the results back. After a restart, a continue or a relaunch,
 * Boot() has to run again before the new state is read.
 */
#include <gtest/gtest.h>

#include <string>

#include "board/level_container.h"
#include "bootstrap/game_scene.h"
#include "frame/level_lifecycle.h"
#include "frame/progress_store.h"
#include "support/case_name.h"
#include "support/game_world.h"
#include "support/temp_dir.h"
#include "ui/game_panel.h"
#include "ui/ui_manager.h"

namespace {

using tapwright::GamePanel;
using testsupport::GameWorld;
using testsupport::SameLevels;

// Goes through the singleton at each call, so no test has to carry a panel reference across a
// restart or a relaunch.
GamePanel& Panel() { return *tapwright::UIManager::instance->gamePanel; }

struct UnlockCase {
  int level;
  const char* lockKey;
  bool slotPage;  // the add-slot page, else the auto merger page
};

void PrintTo(const UnlockCase& c, std::ostream* out) { *out << "level " << c.level; }

class UnlockRuleTest : public ::testing::TestWithParam<UnlockCase> {};

TEST_P(UnlockRuleTest, OpensTheWindowLocksTheBoardUntilClosedAndGivesOneUse) {
  const UnlockCase& c = GetParam();
  GameWorld game({.levels = SameLevels(tapwright::kLevelCount), .store = {{"level", c.level}}});
  game.Boot();
  GamePanel& panel = Panel();
  ASSERT_TRUE(panel.unlock->ActiveInHierarchy());
  EXPECT_EQ(panel.slotPanelUnlock->ActiveSelf(), c.slotPage);
  EXPECT_EQ(panel.autoPanelUnlock->ActiveSelf(), !c.slotPage);
  EXPECT_TRUE(game.Board()->locker);
  // The key is already 1 while the window is still open: opening writes it, not closing.
  EXPECT_EQ(game.Stored(c.lockKey), 1);

  // Taps on the board are refused while the window is open.
  game.TapPin(0);
  game.TapPin(1);
  // Well past the hammer's 0.04 s turn, so a tap that had been accepted would show in the two
  // counts by now.
  game.Wait(0.3);
  EXPECT_EQ(game.Board()->pipeInt, 0);
  EXPECT_EQ(game.Board()->waitingInt, 0);

  ASSERT_TRUE(game.Press("unlock_close"));
  EXPECT_FALSE(panel.unlock->ActiveSelf());
  EXPECT_FALSE(game.Board()->locker);
  EXPECT_EQ(c.slotPage ? panel.addSlotCount : panel.autoMergeCount, 1);
  EXPECT_EQ(game.Stored(c.slotPage ? "slotcount" : "autocount"), 1);
  EXPECT_FALSE(c.slotPage ? panel.lockedSlot : panel.lockedAuto);
  EXPECT_TRUE((c.slotPage ? panel.addslotbtn : panel.autohammerbtn)->interactable);
  EXPECT_FALSE((c.slotPage ? panel.lockslotimg : panel.lockautoimg)->ActiveSelf());
  EXPECT_TRUE(game.TapPin(0));
  game.Wait(0.1);  // the flight starts after the hammer's 0.04 s turn
  // A taken hammer can raise either count, depending on where it goes, so only the sum is checked.
  EXPECT_EQ(game.Board()->pipeInt + game.Board()->waitingInt, 1);
}

TEST_P(UnlockRuleTest, NeverOpensAgainOnceTheBoosterIsUnlocked) {
  const UnlockCase& c = GetParam();
  GameWorld game({.levels = SameLevels(tapwright::kLevelCount), .store = {{"level", c.level}}});
  game.Boot();
  ASSERT_TRUE(game.Press("unlock_close"));
  ASSERT_TRUE(game.Press("restart"));
  game.Boot();
  EXPECT_FALSE(Panel().unlock->ActiveSelf());
  EXPECT_FALSE(game.Board()->locker);
  // Still the one use from the first close: the restart neither grants another nor takes it away.
  EXPECT_EQ(c.slotPage ? Panel().addSlotCount : Panel().autoMergeCount, 1);
}

INSTANTIATE_TEST_SUITE_P(Boosters, UnlockRuleTest,
                         ::testing::Values(UnlockCase{5, "lockslot", true}, UnlockCase{15, "lockauto", false}),
                         testsupport::CaseName());

class NoUnlockTest : public ::testing::TestWithParam<int> {};

TEST_P(NoUnlockTest, OtherLevelsOpenNothing) {
  GameWorld game({.levels = SameLevels(tapwright::kLevelCount), .store = {{"level", GetParam()}}});
  game.Boot();
  EXPECT_FALSE(Panel().unlock->ActiveSelf());
  EXPECT_FALSE(game.Board()->locker);
  EXPECT_FALSE(game.Stored("lockslot"));
  EXPECT_FALSE(game.Stored("lockauto"));
}

// Both neighbours of the unlock levels 5 and 15, so a rule written as "from level 5 on" would fail
// at 6, plus one level far below and one far above.
INSTANTIATE_TEST_SUITE_P(Levels, NoUnlockTest, ::testing::Values(1, 4, 6, 14, 16, 25),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "Level" + std::to_string(info.param);
                         });

TEST(UnlockRuleProgressTest, ReachingLevelFiveInPlayOpensTheWindow) {
  GameWorld game({.levels = SameLevels(tapwright::kLevelCount), .store = {{"level", 4}}});
  game.Boot();
  tapwright::LevelManager::instance->Success();
  game.Wait(0.6);
  ASSERT_TRUE(game.Press("continue"));
  game.Boot();
  EXPECT_EQ(tapwright::GameManager::instance->level, 5);
  EXPECT_TRUE(Panel().unlock->ActiveInHierarchy());
  EXPECT_TRUE(game.Board()->locker);
}

TEST(UnlockRuleProgressTest, AQuitBeforeTheFlagWasSavedShowsTheWindowAgain) {
  testsupport::TempDir dir;
  GameWorld game({.levels = SameLevels(tapwright::kLevelCount), .store = {{"level", 5}}, .storeFile = dir.Path() / "progress.db"});
  // Writes level 5 to the file before Boot() opens the window, so the file holds no flag for it.
  // The relaunch then starts from that file, as after a quit that lost the later change.
  game.World().Store().Save();
  game.Boot();
  ASSERT_TRUE(Panel().unlock->ActiveInHierarchy());
  game.Relaunch();
  game.Boot();
  EXPECT_TRUE(Panel().unlock->ActiveInHierarchy());
}

}  // namespace
