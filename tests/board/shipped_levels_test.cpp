// Plays every shipped level in the real game by its stored taps and checks, tap by tap, that
// the board agrees with the rules the solver proves the levels over (levels/play_rules.h):
// which groups are covered, how many hammers wait, which box is open. A disagreement means the
// level files' covering (from the geometry) is not what the look-ahead rays do.

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "board/level_reader.h"
#include "bootstrap/game_scene.h"
#include "frame/level_lifecycle.h"
#include "levels/play_rules.h"
#include "ui/game_panel.h"
#include "ui/ui_manager.h"
#include "hammers/hammer_group.h"
#include "support/game_world.h"

namespace {

using tapwright::level_solver::PlayRules;

const std::filesystem::path kSource = TAPWRIGHT_SOURCE_DIR;

class ShippedLevelInGame : public testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    std::ifstream in(kSource / "tests" / "levels" / "solutions.json");
    const nlohmann::json solutions = nlohmann::json::parse(in);
    taps_ = solutions["levels"][std::to_string(GetParam())]["taps"].get<std::vector<int>>();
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

  // Waits out the flight and every box change it sets off (a waiting-area pass can fill the
  // next box at once, which starts another change), so the next tap meets a quiet board.
  static void Settle(testsupport::GameWorld& game) {
    game.Wait(kFlightSeconds);
    for (int i = 0; i < 100 && game.Board()->FailPipe; ++i) game.Wait(0.1);
    game.Wait(kLookSeconds);
  }

  // A tapped hammer has landed by then, and the looks of the hammers it uncovered are settled.
  static constexpr double kFlightSeconds = 0.4;
  static constexpr double kLookSeconds = 0.1;

  std::shared_ptr<const tapwright::LevelData> level_;
  std::vector<int> taps_;
};

TEST_P(ShippedLevelInGame, IsWonByItsStoredTapsAsTheRulesForesee) {
  testsupport::GameSetup setup;
  setup.store = {{"level", GetParam()}};
  testsupport::GameWorld game(setup);
  game.Boot();
  ASSERT_NE(game.Board(), nullptr);
  // Levels 5 and 15 open the unlock window first; the board is locked until it closes.
  const tapwright::UIManager* ui = tapwright::UIManager::instance.Get();
  if (ui != nullptr && ui->gamePanel && ui->gamePanel->WindowOpen()) {
    ASSERT_TRUE(game.Press("unlock_close"));
    game.Wait(0.5);
  }
  const PlayRules rules(*level_);
  PlayRules::State state = rules.Start();
  ASSERT_EQ(game.Pins().size(), level_->pins.size());
  EXPECT_EQ(Locked(game), rules.Covered(state)) << "at the start";

  for (std::size_t k = 0; k < taps_.size(); ++k) {
    ASSERT_TRUE(game.TapPin(static_cast<std::size_t>(taps_[k]))) << "tap " << k << ": pin " << taps_[k] << " is gone";
    const PlayRules::Outcome outcome = rules.Tap(state, taps_[k]);
    Settle(game);
    const tapwright::LevelContainer& board = *game.Board();
    ASSERT_FALSE(board.checkFail) << "tap " << k << " lost the level";
    if (outcome == PlayRules::Outcome::Won) break;
    EXPECT_EQ(board.waitingInt, state.WaitingCount()) << "after tap " << k;
    EXPECT_EQ(board.Order, state.OpenBox()) << "after tap " << k;
    EXPECT_EQ(board.pipeInt, state.BoxFill()) << "after tap " << k;
    EXPECT_EQ(Locked(game), rules.Covered(state)) << "after tap " << k;
  }
  EXPECT_TRUE(game.Board()->checkSuccess);
  EXPECT_EQ(game.Stored("level"), GetParam() + 1);
}

INSTANTIATE_TEST_SUITE_P(All, ShippedLevelInGame, testing::Range(1, tapwright::kLevelCount + 1),
                         [](const testing::TestParamInfo<int>& info) { return "Level" + std::to_string(info.param); });

}  // namespace
