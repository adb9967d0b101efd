// Plays every shipped level to its win through the headless driver, with the winning tap
// sequences kept beside the tests, exactly as a player's taps would arrive; after every tap the
// game's board must be what the rules the levels are proven over say (levels/play_rules.h):
// the same groups covered, hammers waiting, box open and filled.
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "board/level_reader.h"
#include "bootstrap/game_scene.h"
#include "driver/headless_driver.h"
#include "levels/play_rules.h"
#include "support/temp_dir.h"

namespace tapwright {
namespace {

using nlohmann::json;

json Solutions() {
  std::ifstream in(std::string(TAPWRIGHT_SOURCE_DIR) + "/tests/levels/solutions.json");
  return json::parse(in);
}

class ShippedLevel : public ::testing::TestWithParam<int> {
 protected:
  json Ask(const json& command) { return json::parse(driver_->Handle(command.dump())); }
  json State() { return Ask({{"cmd", "state"}}); }
  void Wait(double seconds) { ASSERT_TRUE(Ask({{"cmd", "wait"}, {"seconds", seconds}}).contains("ok")); }
  /// Waits out the flight and every box change it sets off (a waiting-area pass can fill the
  /// next box at once, which starts another change), so the next tap meets a quiet board; the
  /// state then.
  json Settle() {
    Wait(kFlightSeconds);
    json state = State();
    if (!state["board"]["FailPipe"].get<bool>()) return state;
    Wait(kBoxChangeSeconds);
    for (int i = 0; i < 100 && State()["board"]["FailPipe"].get<bool>(); ++i) Wait(0.1);
    Wait(kLookSeconds);
    return State();
  }

  // A tapped hammer has landed by then, and the looks of the hammers it uncovered are settled.
  static constexpr double kFlightSeconds = 0.5;
  // A box change opens the next box 1.4 s after the box filled; its waiting-area pass follows.
  static constexpr double kBoxChangeSeconds = 1.0;
  static constexpr double kLookSeconds = 0.1;

  void StartAtLevel(int level) {
    GameOptions options;
    options.storePath = (dir_.Path() / "progress.db").string();
    driver_ = std::make_unique<HeadlessDriver>(options);
    ASSERT_TRUE(Ask({{"cmd", "store_set"}, {"key", "level"}, {"value", level}}).contains("ok"));
    Ask({{"cmd", "relaunch"}});
    Wait(1.0);
  }

  // The game's board against the rules' position: which groups on the board are locked, how
  // many hammers wait, which box is open and how full.
  static void ExpectAgrees(const json& state, const level_solver::PlayRules& rules, const level_solver::PlayRules::State& position,
                           const std::string& when) {
    const std::vector<bool> covered = rules.Covered(position);
    for (int pin = 0; pin < rules.PinCount(); ++pin) {
      const json& entry = state["pins"][static_cast<std::size_t>(pin)];
      if (!position.OnBoard(pin) || rules.ColourOf(pin) < 0) continue;
      EXPECT_EQ(entry["locked"].get<bool>(), covered[static_cast<std::size_t>(pin)]) << when << ": pin " << pin;
    }
    EXPECT_EQ(state["board"]["waitingInt"], position.WaitingCount()) << when;
    EXPECT_EQ(state["board"]["Order"], position.OpenBox()) << when;
    EXPECT_EQ(state["board"]["pipeInt"], position.BoxFill()) << when;
  }

  testsupport::TempDir dir_;
  std::unique_ptr<HeadlessDriver> driver_;
};

TEST_P(ShippedLevel, WinningTapsReachTheEndPanelAndStoreTheNextLevel) {
  const int level = GetParam();
  const json solutions = Solutions();
  const json& solution = solutions["levels"][std::to_string(level)];

  const LevelRead read = ReadLevelFile(std::filesystem::path(TAPWRIGHT_SOURCE_DIR) / "assets" / "levels" / ("level-" + std::to_string(level) + ".json"));
  ASSERT_NE(read.level, nullptr) << read.error;
  const level_solver::PlayRules rules(*read.level);
  level_solver::PlayRules::State position = rules.Start();

  StartAtLevel(level);
  json state = State();
  ASSERT_EQ(state["template"], level) << state["loadError"];
  ASSERT_TRUE(state["board"]["onStart"].get<bool>());
  if (state["ui"]["windows"]["unlock"] == true) {  // levels 5 and 15 hand out a booster first
    ASSERT_TRUE(Ask({{"cmd", "press"}, {"control", "unlock_close"}}).contains("ok"));
    Wait(0.1);
  }

  ExpectAgrees(state, rules, position, "at the start");
  for (const json& pin : solution["taps"]) {
    const json answer = Ask({{"cmd", "tap"}, {"pin", pin}});
    ASSERT_TRUE(answer.value("delivered", false)) << "pin " << pin << ": " << answer.dump();
    const level_solver::PlayRules::Outcome outcome = rules.Tap(position, pin.get<int>());
    state = Settle();
    ASSERT_NE(state["pins"][pin.get<std::size_t>()]["hammer"]["where"]["place"], "pin")
        << "level " << level << ": the tap on pin " << pin << " was not taken";
    ASSERT_FALSE(state["board"]["checkFail"].get<bool>())
        << "level " << level << " failed after pin " << pin << ": " << state["board"].dump();
    if (outcome != level_solver::PlayRules::Outcome::Won) ExpectAgrees(state, rules, position, "after pin " + pin.dump());
  }
  Wait(3.0);

  state = State();
  EXPECT_TRUE(state["board"]["checkSuccess"].get<bool>());
  EXPECT_TRUE(state["ui"]["endPanel"]["active"].get<bool>());
  EXPECT_EQ(state["ui"]["endContainer"], "success");
  EXPECT_FALSE(state["ui"]["gamePanel"]["active"].get<bool>());
  EXPECT_EQ(state["store"]["level"], level + 1);
  const int levelMoney = state["board"]["levelMoney"].get<int>();
  EXPECT_GT(levelMoney, 0);
  EXPECT_EQ(state["store"]["money"], levelMoney);  // a fresh player: the win's coins are all there is
  EXPECT_EQ(state["progress"]["GameManager"]["money"], levelMoney);
  EXPECT_EQ(state["ui"]["endTexts"]["money"], std::to_string(levelMoney));
  ASSERT_FALSE(state["sdk"].empty());
  EXPECT_EQ(state["sdk"].back()["event"], "level_completed");
  EXPECT_EQ(state["sdk"].back()["level"], level);

  // Continue builds the next level; after the last template the loop starts again.
  ASSERT_TRUE(Ask({{"cmd", "press"}, {"control", "continue"}}).contains("ok"));
  Wait(1.0);
  state = State();
  EXPECT_EQ(state["template"], level < kLevelCount ? level + 1 : kLevelLoopFrom);
  EXPECT_EQ(state["progress"]["GameManager"]["level"], level + 1);
}

INSTANTIATE_TEST_SUITE_P(AllTemplates, ShippedLevel, ::testing::Range(1, kLevelCount + 1),
                         [](const ::testing::TestParamInfo<int>& info) { return "Level" + std::to_string(info.param); });

}  // namespace
}  // namespace tapwright
