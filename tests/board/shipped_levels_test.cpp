// Plays every shipped level in the real game by its stored taps and checks, tap by tap, that
// the board agrees with the rules the level files are checked against (level_solver.h): which
// groups are covered, how many hammers wait, which box is open. A disagreement means the level
// files' covering (from the geometry) is not what the look-ahead rays do.

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "board/level_reader.h"
#include "board/level_solver.h"
#include "frame/level_lifecycle.h"
#include "hammers/hammer_group.h"
#include "support/game_world.h"

namespace {

using tapwright::level_solver::LevelRules;

const std::filesystem::path kSource = TAPWRIGHT_SOURCE_DIR;

class ShippedLevelInGame : public testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    std::ifstream in(kSource / "tests" / "levels" / "solutions.json");
    const nlohmann::json solutions = nlohmann::json::parse(in);
    taps_ = solutions["levels"][std::to_string(GetParam())]["taps"].get<std::vector<int>>();
    secondsBetweenTaps_ = solutions["secondsBetweenTaps"].get<double>();
    const tapwright::LevelRead read =
        tapwright::ReadLevelFile(kSource / "assets" / "levels" / ("level-" + std::to_string(GetParam()) + ".json"));
    ASSERT_NE(read.level, nullptr) << read.error;
    level_ = read.level;
  }

  // The groups the board has locked, as the rules would have them.
  static std::vector<bool> Locked(const testsupport::GameWorld& game) {
    std::vector<bool> locked;
    for (const tapwright::Pin* pin : game.Pins()) {
      const tapwright::hammergroup* group = pin->pin ? pin->pin->GetComponent<tapwright::hammergroup>() : nullptr;
      locked.push_back(group != nullptr && pin->pin->ActiveInHierarchy() && group->locked);
    }
    return locked;
  }

  std::shared_ptr<const tapwright::LevelData> level_;
  std::vector<int> taps_;
  double secondsBetweenTaps_ = 0.0;
};

TEST_P(ShippedLevelInGame, IsWonByItsStoredTapsAsTheRulesForesee) {
  testsupport::GameSetup setup;
  setup.store = {{"level", GetParam()}};
  testsupport::GameWorld game(setup);
  game.Boot();
  ASSERT_NE(game.Board(), nullptr);
  // Level 5 opens the unlock window first; the board is locked until it closes.
  if (GetParam() == 5) {
    ASSERT_TRUE(game.Press("unlock_close"));
    game.Wait(0.5);
  }
  const LevelRules rules(*level_);
  LevelRules::State state = rules.Start();
  ASSERT_EQ(game.Pins().size(), level_->pins.size());
  EXPECT_EQ(Locked(game), rules.Covered(state)) << "at the start";

  for (std::size_t k = 0; k < taps_.size(); ++k) {
    ASSERT_TRUE(game.TapPin(static_cast<std::size_t>(taps_[k]))) << "tap " << k << ": pin " << taps_[k] << " is gone";
    const LevelRules::Outcome outcome = rules.Tap(state, taps_[k]);
    game.Wait(secondsBetweenTaps_);
    const tapwright::LevelContainer& board = *game.Board();
    ASSERT_FALSE(board.checkFail) << "tap " << k << " lost the level";
    if (outcome == LevelRules::Outcome::Won) break;
    EXPECT_EQ(board.waitingInt, static_cast<int>(state.waiting.size())) << "after tap " << k;
    EXPECT_EQ(board.Order, state.order) << "after tap " << k;
    EXPECT_EQ(board.pipeInt, state.fill) << "after tap " << k;
    EXPECT_EQ(Locked(game), rules.Covered(state)) << "after tap " << k;
  }
  EXPECT_TRUE(game.Board()->checkSuccess);
  EXPECT_EQ(game.Stored("level"), GetParam() + 1);
}

INSTANTIATE_TEST_SUITE_P(OneToTen, ShippedLevelInGame, testing::Range(1, 11));

}  // namespace
