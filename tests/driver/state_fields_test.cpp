// The parts of the state that the settings menu, the banner, the tutorial panel, the sound
// table, the flyers' pools and the delay service add.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>

#include "driver/headless_driver.h"
#include "support/game_world.h"
#include "support/temp_dir.h"

namespace tapwright {
namespace {

using nlohmann::json;

// Checks single fields of the state answer on an untouched level, then again while the banner and
// the wood pieces are moving. The fixture starts the driver and lets 0.5 s pass before a test body
// runs, so the waits in the tests count from there. Commands and answers are JSON lines, and a
// state is a snapshot that has to be asked for again after each wait.
json Ask(HeadlessDriver& driver, const std::string& line) { return json::parse(driver.Handle(line)); }

/// A driver on the two-box level, flagged hard.
class StateFieldsTest : public ::testing::Test {
 protected:
  StateFieldsTest() : driver_(Options()) { Ask(driver_, R"({"cmd":"wait","seconds":0.5})"); }
  GameOptions Options() const {
    std::string level = testsupport::kTwoBoxLevel;
    // Puts the flag right after the opening brace, so the level begins {"hardLevel": true, and its
    // own first key follows the comma.
    level.insert(level.find('{') + 1, "\"hardLevel\": true,");
    std::ofstream(dir_.Path() / "level-1.json") << level;
    GameOptions options;
    options.storePath = kMemoryStorePath;
    options.levelsDir = dir_.Path();
    return options;
  }
  json State() { return Ask(driver_, R"({"cmd":"state"})"); }

  // Must be declared before driver_, whose construction calls Options() and writes the level here.
  testsupport::TempDir dir_;
  HeadlessDriver driver_;
};

TEST_F(StateFieldsTest, ShowsTheStartingStateOfEachPart) {
  const json state = State();
  EXPECT_EQ(state["scene"], "[Scenes]/Game");
  EXPECT_EQ(state["ui"]["settings"]["isOpen"], false);
  EXPECT_EQ(state["ui"]["settings"]["soundButton"]["scale"], 0.0);
  EXPECT_EQ(state["ui"]["settings"]["vibrationButton"]["iconAlpha"], 0.0);
  // The state is const here, so the key must exist and hold null; const indexing does not insert a
  // missing key.
  EXPECT_EQ(state["ui"]["tutorial"]["sample"], nullptr);
  EXPECT_EQ(state["ui"]["tutorial"]["instruction"], "");
  EXPECT_EQ(state["ui"]["hardLevel"]["active"], true);
  EXPECT_EQ(state["soundTable"][0]["name"], "music");
  EXPECT_EQ(state["soundTable"][0]["playing"], true);
  EXPECT_EQ(state["rewards"]["coinPool"]["idle"], 8);
  EXPECT_EQ(state["rewards"]["woodPool"]["idle"], 8);
  EXPECT_EQ(state["rewards"]["coinsInFlight"], 0);
  EXPECT_EQ(state["delayManager"]["durationPending"], false);
  EXPECT_EQ(state["delayManager"]["frameCountPending"], false);
}

TEST_F(StateFieldsTest, FollowsTheBannerAndTheWoodPiecesOverTime) {
  Ask(driver_, R"({"cmd":"wait","seconds":1})");
  json state = State();
  EXPECT_EQ(state["ui"]["hardLevel"]["scale"], 1.0);
  EXPECT_EQ(state["ui"]["hardLevel"]["imgAnchoredPosition"], json::array({-40.0, -90.0}));
  for (int pin : {0, 2, 4}) {
    Ask(driver_, json{{"cmd", "tap"}, {"pin", pin}}.dump());
    Ask(driver_, R"({"cmd":"wait","seconds":0.2})");
  }
  // With the 0.2 s after the last tap this looks 1.0 s after the third red hammer, while pieces
  // are still in the air.
  Ask(driver_, R"({"cmd":"wait","seconds":0.8})");
  state = State();
  const int flying = state["rewards"]["woodInFlight"].get<int>();
  EXPECT_GT(flying, 0);
  // A flying piece is missing from the pool of 8: with 3 in flight, 5 are idle.
  EXPECT_EQ(state["rewards"]["woodPool"]["idle"].get<int>(), 8 - flying);
}

}  // namespace
}  // namespace tapwright
