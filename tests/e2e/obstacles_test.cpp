// Ice, the piggy bank and grass in play: a board that ice leaves without a move, a piggy box that
// cracks with every tapped or parked hammer driven into it, but not with the auto merger's, and
// grass that clears once its hammers are in their box.
#include <string>

#include <gtest/gtest.h>

#include "e2e/player_session.h"

namespace e2e {
namespace {

// ---- ice: the dead end --------------------------------------------------------------------------

/// Red box, then blue. Red pins 0 and 1 are free; red pin 2 and blue pins 3 and 4 are iced; blue
/// pin 5 lies under pin 4. Pin 2 is iced or free as asked.
std::string DeadEndLevel(bool redPinTwoIced) {
  return std::string(R"({
  "cameraSize": 10,
  "boxes": [{"color": "Red"}, {"color": "Blue"}],
  "pins": [
    {"x": -3.3, "z": 1, "colors": [{"color": "Red"}]},
    {"x": 0, "z": 1, "colors": [{"color": "Red"}]},
    {"x": 3.3, "z": 1, "colors": [{"color": "Red"}], "ice": )") +
         (redPinTwoIced ? "true" : "false") + R"(},
    {"x": -3.3, "z": -2, "colors": [{"color": "Blue"}], "ice": true},
    {"x": 0.2, "z": -3.5, "layer": 1, "colors": [{"color": "Blue"}], "ice": true},
    {"x": 0, "z": -3.5, "turn": 90, "colors": [{"color": "Blue"}]}
  ]
})";
}

/// Frames until pin k's hammer has left its pin.
int FramesUntilFlown(PlayerSession& player, int pin) {
  return player.FramesUntil([pin](const json& s) { return PlaceOf(s, pin) != "pin"; });
}

TEST(IceSession, WhenOnlyIcedAndCoveredHammersAreLeftTheLevelFailsHalfASecondAfterTheLanding) {
  PlayerSession player({{1, DeadEndLevel(true)}});
  player.StartWith({});
  player.TapAndSettle(0);
  json state = player.State();
  EXPECT_FALSE(state["board"]["checkFail"].get<bool>());
  for (int pin : {2, 3, 4}) EXPECT_EQ(state["pins"][pin]["iceControl"]["iceLevel"], 1) << "pin " << pin;
  EXPECT_TRUE(state["pins"][5]["locked"].get<bool>());

  // The second red leaves two cracked ices and a covered hammer: no move is left. Its flight
  // lands 0.26 s after it starts, and the level is lost 0.5 s after that.
  ASSERT_TRUE(player.Tap(1));
  ASSERT_GE(FramesUntilFlown(player, 1), 0);
  state = player.State();
  for (int pin : {2, 3, 4}) EXPECT_EQ(state["pins"][pin]["iceControl"]["iceLevel"], 2) << "pin " << pin;
  const int frames = player.FramesUntil([](const json& s) { return SdkCount(s, "level_failed") == 1; });
  EXPECT_EQ(frames, 46);  // 0.26 s + 0.5 s, from the frame the flight started
  player.Wait(1.0);
  state = player.State();
  EXPECT_TRUE(state["board"]["checkFail"].get<bool>());
  EXPECT_EQ(state["ui"]["endContainer"], "fail");
  EXPECT_EQ(state["board"]["waitingInt"], 0);  // lost with the waiting area empty
  EXPECT_EQ(SdkCount(state, "level_failed"), 1);
  EXPECT_EQ(state["store"]["level"], nullptr);
}

TEST(IceSession, OneFreeHammerKeepsTheLevelGoing) {
  PlayerSession player({{1, DeadEndLevel(false)}});
  player.StartWith({});
  player.TapAndSettle(0);
  player.TapAndSettle(1);
  player.Wait(2.0);
  json state = player.State();
  EXPECT_FALSE(state["board"]["checkFail"].get<bool>());
  EXPECT_EQ(SdkCount(state, "level_failed"), 0);
  // Its tap breaks the two blue ices with their third crack.
  player.TapAndSettle(2);
  state = player.State();
  for (int pin : {3, 4}) {
    EXPECT_FALSE(state["pins"][pin]["ice"].get<bool>()) << "pin " << pin;
    EXPECT_EQ(state["pins"][pin]["iceControl"]["parts"], json::array({false, false, false})) << "pin " << pin;
  }
  EXPECT_EQ(state["board"]["icedHammer"], json::array());
  for (int pin : {3, 4, 5}) player.TapAndSettle(pin);
  player.Wait(3.0);
  EXPECT_EQ(player.State()["ui"]["endContainer"], "success");
}

// ---- the piggy bank -----------------------------------------------------------------------------

/// A blue box, then a red one, a piggy bank or not. Pins 0-2 blue, 3-5 red.
std::string PiggyLevel(bool piggy) {
  return std::string(R"({
  "cameraSize": 10,
  "boxes": [{"color": "Blue"}, {"color": "Red", "piggy": )") +
         (piggy ? "true" : "false") + R"(}],
  "pins": [
    {"x": -2.5, "z": -1, "colors": [{"color": "Blue"}]},
    {"x": 2.5, "z": -1, "colors": [{"color": "Blue"}]},
    {"x": -2.5, "z": -3, "colors": [{"color": "Blue"}]},
    {"x": 2.5, "z": -3, "colors": [{"color": "Red"}]},
    {"x": -2.5, "z": -5, "colors": [{"color": "Red"}]},
    {"x": 2.5, "z": -5, "colors": [{"color": "Red"}]}
  ]
})";
}

/// The bank on box 1 now.
json Bank(PlayerSession& player) { return player.State()["boxes"][1]["piggy"]; }

/// Whole, cracked once, cracked twice, burst: the looks and the coin at each count.
json BankAt(int piggyLevel) {
  return {{"piggyLevel", piggyLevel},
          {"looks", json::array({piggyLevel == 0, piggyLevel == 1, piggyLevel == 2})},
          {"coin", piggyLevel < 3}};
}

/// Parks red pin 3, then fills the blue box, which opens the piggy box; the parked hammer
/// moves into it.
void OpenThePiggyBoxOverAParkedHammer(PlayerSession& player) {
  player.TapAndSettle(3);
  ASSERT_EQ(PlaceOf(player.State(), 3), "waiting");
  for (int pin : {0, 1, 2}) player.TapAndSettle(pin);
  player.Wait(1.0);
}

TEST(PiggySession, AParkedHammerAndTwoTappedOnesCrackTheBankStepByStepAndTheThirdBurstsIt) {
  PlayerSession player({{1, PiggyLevel(true)}});
  player.StartWith({});
  EXPECT_EQ(Bank(player), BankAt(0));

  OpenThePiggyBoxOverAParkedHammer(player);
  json state = player.State();
  EXPECT_EQ(state["pins"][3]["hammer"]["where"], (json{{"place", "box"}, {"box", 1}, {"slot", 0}}));
  EXPECT_EQ(state["boxes"][1]["piggy"], BankAt(1));

  player.TapAndSettle(4);
  EXPECT_EQ(Bank(player), BankAt(2));
  player.TapAndSettle(5);
  EXPECT_EQ(Bank(player), BankAt(3));
  player.Wait(3.0);
  state = player.State();
  EXPECT_EQ(state["ui"]["endContainer"], "success");
  EXPECT_EQ(state["boxes"][1]["piggy"], BankAt(3));
}

TEST(PiggySession, TheBurstPaysNothingBeyondWhatAPlainBoxPays) {
  json won[2];
  for (bool piggy : {false, true}) {
    PlayerSession player({{1, PiggyLevel(piggy)}});
    player.StartWith({});
    OpenThePiggyBoxOverAParkedHammer(player);
    for (int pin : {4, 5}) player.TapAndSettle(pin);
    player.Wait(4.0);
    won[piggy] = player.State();
    ASSERT_EQ(won[piggy]["ui"]["endContainer"], "success");
  }
  EXPECT_EQ(won[true]["boxes"][1]["piggy"]["piggyLevel"], 3);
  for (const char* counter : {"money", "wood"})
    EXPECT_EQ(won[true]["store"][counter], won[false]["store"][counter]) << counter;
  EXPECT_EQ(won[true]["board"]["levelMoney"], won[false]["board"]["levelMoney"]);
}

TEST(PiggySession, HammersTheAutoMergerPlacesFillThePiggyBoxWithoutCrackingIt) {
  PlayerSession player({{1, PiggyLevel(true)}});
  player.StartWith({{"lockauto", 1}, {"autocount", 1}});
  OpenThePiggyBoxOverAParkedHammer(player);
  ASSERT_EQ(Bank(player), BankAt(1));

  ASSERT_TRUE(player.Press("automerger"));
  player.Frames(1);
  json state = player.State();
  for (int pin : {4, 5}) EXPECT_EQ(PlaceOf(state, pin), "box") << "pin " << pin;
  player.Wait(3.0);
  state = player.State();
  EXPECT_EQ(state["boxes"][1]["piggy"], BankAt(1));  // carried away cracked once
  EXPECT_EQ(state["ui"]["endContainer"], "success");
}

// ---- grass --------------------------------------------------------------------------------------

/// kOpenLevel with a patch of three tufts watching red pins 0 and 2.
std::string GrassLevel() {
  std::string level = kOpenLevel;
  const std::size_t end = level.rfind('}');
  return level.substr(0, end) + R"(, "grass": [{"x": 0, "z": -3, "pins": [0, 2], "pieces": 3, "radius": 0.6}]})";
}

TEST(GrassSession, ThePatchClearsTuftByTuftOnceBothWatchedHammersAreInTheirBox) {
  PlayerSession player({{1, GrassLevel()}});
  player.StartWith({});
  json grass = player.State()["grass"];
  ASSERT_EQ(grass.size(), 1u);
  EXPECT_EQ(grass[0]["over"], false);
  EXPECT_EQ(grass[0]["hooks"], json::array({0, 2}));
  ASSERT_EQ(grass[0]["tufts"].size(), 3u);
  for (const json& tuft : grass[0]["tufts"]) EXPECT_GT(tuft["scale"].get<double>(), 0.0);

  player.TapAndSettle(0);
  EXPECT_EQ(player.State()["grass"][0]["over"], false) << "one watched hammer is not enough";
  player.TapAndSettle(2);
  player.Wait(1.0);
  grass = player.State()["grass"];
  EXPECT_EQ(grass[0]["over"], true);
  for (const json& tuft : grass[0]["tufts"]) EXPECT_EQ(tuft["scale"].get<double>(), 0.0);
}

}  // namespace
}  // namespace e2e
