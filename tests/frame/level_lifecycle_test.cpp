/*
 * Runs a whole game in a GameWorld to check how a level starts, ends, continues, restarts and is
 * refused. A test presets the store and the templates, boots, then acts through LevelManager, a
 * button or a key, and compares the SDK events, the stored level and the board. After a button or
 * a restart that reloads the scene, Boot has to run again before the new level can be checked. The
 * end tests also record the state inside endGameEvent, which shows the order of the steps within
 * Success and Fail.
 */
#include "frame/level_lifecycle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/level_container.h"
#include "bootstrap/game_scene.h"
#include "frame/progress_store.h"
#include "platform/services/input.h"
#include "support/case_name.h"
#include "support/game_world.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "ui/game_panel.h"
#include "ui/ui_manager.h"

namespace {

using tapwright::GameManager;
using tapwright::LevelContainer;
using tapwright::LevelManager;
using testsupport::GameWorld;
using testsupport::SameLevels;

GameWorld::Setup AtLevel(int level) { return {.levels = SameLevels(tapwright::kLevelCount), .store = {{"level", level}}}; }

LevelManager& Manager() { return *LevelManager::instance; }

// ---- start of a level -----------------------------------------------------------------------

struct StartCase {
  int level;
  int template_;
};

void PrintTo(const StartCase& c, std::ostream* out) {
  *out << "level " << c.level << " builds template " << c.template_;
}

class LevelStartTest : public ::testing::TestWithParam<StartCase> {};

TEST_P(LevelStartTest, BuildsTheLoopedTemplateAndReportsTheStoredLevel) {
  GameWorld game(AtLevel(GetParam().level));
  game.Boot();
  EXPECT_EQ(Manager().templateNumber, GetParam().template_);
  EXPECT_TRUE(Manager().loadError.empty());
  ASSERT_NE(game.Board(), nullptr);
  EXPECT_EQ(game.SdkEvents(), std::vector<std::string>{"level_started " + std::to_string(GetParam().level)});
}

// The shipped cycle: levelCount templates, then the loop from levelLoopFrom.
constexpr int kLast = tapwright::kLevelCount;
constexpr int kFirstLooped = tapwright::kLevelLoopFrom;
// Both ends count: ten templates looping from 3 would give 10 - 3 + 1 = 8, so levels 11 to 18
// would play templates 3 to 10 and level 19 would start again at 3.
constexpr int kLoopLength = kLast - kFirstLooped + 1;
// The edges of the cycle: the first level, the last one before the loop, both ends of the first
// round and the start of the second.
INSTANTIATE_TEST_SUITE_P(Levels, LevelStartTest,
                         ::testing::Values(StartCase{1, 1}, StartCase{kLast, kLast}, StartCase{kLast + 1, kFirstLooped},
                                           StartCase{kLast + kLoopLength, kLast},
                                           StartCase{kLast + kLoopLength + 1, kFirstLooped}),
                         testsupport::CaseName());

// ---- the end of a level ---------------------------------------------------------------------

/// What the end event's listeners saw when it was raised.
struct EndSeen {
  bool success = false;
  bool checkSuccess = false;
  bool checkFail = false;
  int storedLevel = 0;
};

class LevelEndTest : public ::testing::Test {
 protected:
  LevelEndTest() : game_(AtLevel(4)) {
    game_.Boot();
    // Manager() dereferences the instance, so the listener can only be added after Boot.
    Manager().endGameEvent.AddListener([this](bool success) {
      const LevelContainer& board = *game_.Board();
      seen_.push_back({success, board.checkSuccess, board.checkFail, game_.Stored("level").value_or(0)});
    });
  }

  GameWorld game_;
  std::vector<EndSeen> seen_;
};

TEST_F(LevelEndTest, SuccessReportsPlaysStoresTheNextLevelThenRaisesTheEvent) {
  Manager().Success();
  ASSERT_EQ(seen_.size(), 1u);
  EXPECT_TRUE(seen_[0].success);
  EXPECT_TRUE(seen_[0].checkSuccess);
  // The level is already 5 inside the listener, so a listener that reloads the scene would find
  // the next level.
  EXPECT_EQ(seen_[0].storedLevel, 5);
  EXPECT_EQ(GameManager::instance->level, 5);
  EXPECT_EQ(game_.SdkEvents().back(), "level_completed 4");
  EXPECT_EQ(game_.Sounds().back(), "success");
  ASSERT_FALSE(game_.Vibrations().empty());
  EXPECT_EQ(game_.Vibrations().back().milliseconds, 25);
}

TEST_F(LevelEndTest, FailRaisesTheEventBeforeTheBoardCountsAsFailedAndForgetsTheSlotStage) {
  tapwright::GamePanel& panel = *tapwright::UIManager::instance->gamePanel;
  panel.SlotIndex = 3;
  Manager().Fail();
  ASSERT_EQ(seen_.size(), 1u);
  EXPECT_FALSE(seen_[0].success);
  // False inside the listener and true after Fail returns: the flag is set after the event, unlike
  // checkSuccess, which a listener already sees as true.
  EXPECT_FALSE(seen_[0].checkFail);
  EXPECT_TRUE(game_.Board()->checkFail);
  EXPECT_EQ(seen_[0].storedLevel, 4);
  EXPECT_EQ(GameManager::instance->level, 4);
  EXPECT_EQ(panel.SlotIndex, 0);
  EXPECT_EQ(game_.Stored("slotindex"), 0);
  EXPECT_EQ(game_.SdkEvents().back(), "level_failed 4");
  EXPECT_EQ(game_.Sounds().back(), "fail");
  ASSERT_FALSE(game_.Vibrations().empty());
  EXPECT_EQ(game_.Vibrations().back().milliseconds, 75);
}

struct DecideCase {
  std::string calls;  // 'S' Success, 'F' Fail, in order
  bool won;
};

void PrintTo(const DecideCase& c, std::ostream* out) { *out << c.calls; }

class FirstDecidesTest : public LevelEndTest, public ::testing::WithParamInterface<DecideCase> {};

TEST_P(FirstDecidesTest, LaterCallsOfEitherDoNothing) {
  // The first letter decides: SF ends as a win with level 5, FS as a loss with level 4, and the
  // second call raises no event and sends no report.
  for (char call : GetParam().calls) call == 'S' ? Manager().Success() : Manager().Fail();
  ASSERT_EQ(seen_.size(), 1u);
  EXPECT_EQ(seen_[0].success, GetParam().won);
  EXPECT_EQ(GameManager::instance->level, GetParam().won ? 5 : 4);
  EXPECT_EQ(game_.Stored("level"), GetParam().won ? 5 : 4);
  const std::vector<std::string> sdk = game_.SdkEvents();
  EXPECT_EQ(sdk.size(), 2u);  // the start and the one decision
  EXPECT_EQ(game_.Board()->checkFail, !GetParam().won);
  EXPECT_EQ(game_.Board()->checkSuccess, GetParam().won);
}

INSTANTIATE_TEST_SUITE_P(Sequences, FirstDecidesTest,
                         ::testing::Values(DecideCase{"SS", true}, DecideCase{"SF", true}, DecideCase{"FS", false},
                                           DecideCase{"FF", false}),
                         testsupport::CaseName());

TEST(LevelProgressTest, AWinSurvivesQuittingAtTheEndPanel) {
  testsupport::TempDir dir;
  // The store is kept in a file so that it outlasts the relaunch; dir is declared first and so is
  // destroyed after the game that uses it.
  GameWorld game({.levels = SameLevels(3), .storeFile = dir.Path() / "progress.db"});
  game.Boot();
  // H wins the level and continue is never pressed, so level 2 after the relaunch can only come
  // from what the win itself stored.
  game.Key(platform::Key::H);
  game.Wait(0.5);
  game.Relaunch();
  game.Boot();
  EXPECT_EQ(GameManager::instance->level, 2);
  EXPECT_EQ(Manager().templateNumber, 2);
  EXPECT_EQ(game.SdkEvents(), std::vector<std::string>{"level_started 2"});
}

struct ContinueCase {
  bool win;
  int nextTemplate;
};

void PrintTo(const ContinueCase& c, std::ostream* out) { *out << (c.win ? "win" : "loss"); }

class ContinueTest : public ::testing::TestWithParam<ContinueCase> {};

// Both cases start at level 1 of three, below the loop, so level and template number are the same
// and one field serves for both checks.
TEST_P(ContinueTest, BuildsTheNextLevelAfterAWinAndTheSameAfterALoss) {
  GameWorld game({.levels = SameLevels(3)});
  game.Boot();
  GetParam().win ? Manager().Success() : Manager().Fail();
  game.Wait(0.6);
  ASSERT_TRUE(game.Press("continue"));
  game.Boot();
  EXPECT_EQ(Manager().templateNumber, GetParam().nextTemplate);
  EXPECT_EQ(game.SdkEvents().back(), "level_started " + std::to_string(GetParam().nextTemplate));
}

INSTANTIATE_TEST_SUITE_P(Outcomes, ContinueTest, ::testing::Values(ContinueCase{true, 2}, ContinueCase{false, 1}),
                         testsupport::CaseName());

TEST(LevelRestartTest, TheRestartButtonBuildsTheSameLevelAgain) {
  GameWorld game({.levels = SameLevels(3), .store = {{"level", 2}}});
  game.Boot();
  // The Ref turns false once its object is destroyed, which shows that the old board is gone and
  // not reused.
  const platform::Ref<LevelContainer> first(game.Board());
  ASSERT_TRUE(game.Press("restart"));
  game.Boot();
  EXPECT_FALSE(first);
  ASSERT_NE(game.Board(), nullptr);
  EXPECT_EQ(Manager().templateNumber, 2);
  EXPECT_EQ(game.Stored("level"), 2);
  EXPECT_EQ(game.SdkEvents(), (std::vector<std::string>{"level_started 2", "level_started 2"}));
}

// ---- levels that cannot be built ------------------------------------------------------------

/// The level was refused: the reason is kept, logged and on screen, nothing was built or
/// reported, and neither the progress nor the developer keys can change anything.
void ExpectRefused(GameWorld& game, const testsupport::LogCapture& log, const std::string& reasonPart, int level,
                   std::size_t sdkEventsBefore = 0) {
  const std::string& reason = Manager().loadError;
  EXPECT_NE(reason.find(reasonPart), std::string::npos) << reason;
  const std::vector<std::string> logged = log.Messages(platform::LogLevel::Error, "level");
  ASSERT_FALSE(logged.empty());
  EXPECT_NE(logged.back().find(reasonPart), std::string::npos) << logged.back();
  ASSERT_TRUE(Manager().errorPanel);
  EXPECT_TRUE(Manager().errorPanel->ActiveInHierarchy());
  EXPECT_EQ(Manager().errorText->text, reason);
  EXPECT_EQ(game.Board(), nullptr);
  EXPECT_EQ(game.SdkEvents().size(), sdkEventsBefore);
  // H wins a playable level and Fail loses one; here neither may send an event or move the level.
  game.Key(platform::Key::H);
  Manager().Fail();
  EXPECT_EQ(game.SdkEvents().size(), sdkEventsBefore);
  // A test that presets no level has no stored key, which counts as level 1.
  EXPECT_EQ(game.Stored("level").value_or(1), level);
  EXPECT_EQ(GameManager::instance->level, level);
}

TEST(LevelRefusedTest, ALoopStartOutsideTheTemplateListIsRefused) {
  testsupport::LogCapture log;
  GameWorld game(AtLevel(12));
  game.Boot();
  const std::size_t started = game.SdkEvents().size();
  // The game manager outlives the reload, so the value set on it is used for the second build. The
  // first build has to succeed, and its event is counted in started.
  GameManager::instance->levelLoopFrom = 0;
  GameManager::instance->RestartScene();
  game.Boot();
  ExpectRefused(game, log, "levelLoopFrom 0", 12, started);
}

// Level 4 is within the shipped count, so it asks for template 4 though only three are supplied;
// the count does not follow the templates present.
TEST(LevelRefusedTest, AMissingTemplateIsRefused) {
  testsupport::LogCapture log;
  GameWorld game({.levels = SameLevels(3), .store = {{"level", 4}}});
  game.Boot();
  ExpectRefused(game, log, "levels/level-4", 4);
}

// The text breaks off after a comma, so it is not valid JSON, and the message has to name the
// file.
TEST(LevelRefusedTest, ABrokenTemplateIsRefusedWithTheFilesProblem) {
  testsupport::LogCapture log;
  GameWorld game({.levels = {{1, "{ \"cameraSize\": 10, "}}});
  game.Boot();
  ExpectRefused(game, log, "level-1.json", 1);
}

}  // namespace
