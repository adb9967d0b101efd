// Moments where a careless game would let a player through or count a move twice: a box change
// that ends behind an open market, a second tap while the hammer is still turning, the win key
// after a win.
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "e2e/player_session.h"

namespace e2e {
namespace {

TEST(OpenWindowSession, TheBoardStaysLockedWhenABoxChangeEndsBehindTheOpenMarket) {
  PlayerSession player;
  player.StartWith({{"lockslot", 1}});
  for (int pin : {0, 2, 1}) player.TapAndSettle(pin);  // red box holds two, blue pin 1 parked
  ASSERT_EQ(PlaceOf(player.State(), 1), "waiting");

  // The third red fills the box; while the change runs the player opens the market.
  ASSERT_TRUE(player.Tap(4));
  player.Wait(0.5);
  ASSERT_TRUE(player.State()["board"]["FailPipe"].get<bool>());
  ASSERT_TRUE(player.Press("addslot"));
  player.Frames(1);
  ASSERT_TRUE(player.State()["ui"]["windows"]["market"].get<bool>());

  // The waiting-area pass at 1.4 s moves pin 1 into the blue box and ends; the market is
  // still open, so the board stays locked.
  player.Wait(1.5);
  json state = player.State();
  ASSERT_FALSE(state["board"]["FailPipe"].get<bool>());
  EXPECT_EQ(state["pins"][1]["hammer"]["where"], (json{{"place", "box"}, {"box", 1}, {"slot", 0}}));
  EXPECT_TRUE(state["board"]["locker"].get<bool>());
  ASSERT_TRUE(player.Tap(3));
  player.Wait(0.5);
  EXPECT_EQ(PlaceOf(player.State(), 3), "pin");

  ASSERT_TRUE(player.Press("market_close"));
  player.Frames(1);
  EXPECT_FALSE(player.State()["board"]["locker"].get<bool>());
  player.TapAndSettle(3);
  EXPECT_EQ(PlaceOf(player.State(), 3), "box");
}

/// Frames between a first and a second tap on the same group, all within its 0.04 s turn.
class TurningTapSession : public ::testing::TestWithParam<int> {};

TEST_P(TurningTapSession, ASecondTapDuringTheTurnCracksTheIceOnlyOnce) {
  PlayerSession player({{1, kIcedLevel}});
  player.StartWith({});
  ASSERT_TRUE(player.Tap(0));
  if (GetParam() > 0) player.Frames(GetParam());
  ASSERT_TRUE(player.Tap(0)) << "the group flew before the second tap";
  player.Wait(1.0);
  json state = player.State();
  EXPECT_EQ(state["pins"][5]["iceControl"]["iceLevel"], 1);
  EXPECT_EQ(state["pins"][5]["iceControl"]["parts"], json::array({false, true, true}));
  EXPECT_EQ(state["board"]["pipeInt"], 1);
  EXPECT_EQ(state["board"]["waitingInt"], 0);
  int iceSounds = 0;
  for (const json& played : state["sounds"]) iceSounds += played["clip"] == "ice-one";
  EXPECT_EQ(iceSounds, 1);

  // The ice still takes exactly three moves to break.
  player.TapAndSettle(2);
  EXPECT_TRUE(player.State()["pins"][5]["ice"].get<bool>());
  player.TapAndSettle(4);
  state = player.State();
  EXPECT_FALSE(state["pins"][5]["ice"].get<bool>());
  EXPECT_EQ(state["pins"][5]["iceControl"]["iceLevel"], 3);
}

INSTANTIATE_TEST_SUITE_P(FramesApart, TurningTapSession, ::testing::Values(0, 1, 2),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::to_string(info.param) + "FramesApart";
                         });

/// Frames between a tap on a red hammer and a press of the auto merger, within the hammer's
/// 0.04 s turn.
class TurningTapAndAutoMergerSession : public ::testing::TestWithParam<int> {};

TEST_P(TurningTapAndAutoMergerSession, TheTappedHammerGoesIntoTheBoxOnceAndNothingIsParked) {
  PlayerSession player;
  player.StartWith({{"lockauto", 1}, {"autocount", 1}});
  ASSERT_TRUE(player.Tap(0));
  if (GetParam() > 0) player.Frames(GetParam());
  ASSERT_TRUE(player.Press("automerger"));
  player.Wait(3.0);
  json state = player.State();
  for (int pin : {0, 2, 4}) EXPECT_EQ(state["pins"][pin]["hammer"]["where"]["box"], 0) << "pin " << pin;
  EXPECT_EQ(state["board"]["waitingInt"], 0);
  EXPECT_EQ(state["board"]["WaitingElements"], json::array());
  EXPECT_EQ(state["board"]["Order"], 1);

  for (int pin : {1, 3, 5}) player.TapAndSettle(pin);
  player.Wait(3.0);
  state = player.State();
  EXPECT_EQ(state["ui"]["endContainer"], "success");
  EXPECT_EQ(state["board"]["waitingInt"], 0);
}

INSTANTIATE_TEST_SUITE_P(FramesApart, TurningTapAndAutoMergerSession, ::testing::Values(0, 1, 2),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::to_string(info.param) + "FramesApart";
                         });

/// A blue box, then two red ones. Pins 0-2 blue, 3-8 red.
constexpr const char* kBlueRedRedLevel = R"({
  "cameraSize": 10,
  "boxes": [{"color": "Blue"}, {"color": "Red"}, {"color": "Red"}],
  "pins": [
    {"x": -3.3, "z": 1, "colors": [{"color": "Blue"}]},
    {"x": 0, "z": 1, "colors": [{"color": "Blue"}]},
    {"x": 3.3, "z": 1, "colors": [{"color": "Blue"}]},
    {"x": -3.3, "z": -2, "colors": [{"color": "Red"}]},
    {"x": 0, "z": -2, "colors": [{"color": "Red"}]},
    {"x": 3.3, "z": -2, "colors": [{"color": "Red"}]},
    {"x": -3.3, "z": -5, "colors": [{"color": "Red"}]},
    {"x": 0, "z": -5, "colors": [{"color": "Red"}]},
    {"x": 3.3, "z": -5, "colors": [{"color": "Red"}]}
  ]
})";

/// Frames between two taps on red hammers, both within the first one's 0.04 s turn.
class TwoTapsOnTheLastSlotSession : public ::testing::TestWithParam<int> {};

TEST_P(TwoTapsOnTheLastSlotSession, TheSecondHammerIsParkedForTheNextRedBox) {
  PlayerSession player({{1, kBlueRedRedLevel}});
  player.StartWith({});
  // Two reds parked, then the blue box filled: the first red box opens and takes both.
  for (int pin : {3, 4, 0, 1, 2}) player.TapAndSettle(pin);
  json state = player.State();
  ASSERT_EQ(state["board"]["Order"], 1);
  ASSERT_EQ(state["board"]["pipeInt"], 2);

  // One slot left, two reds on their way: the second finds the box full and waits.
  ASSERT_TRUE(player.Tap(5));
  if (GetParam() > 0) player.Frames(GetParam());
  ASSERT_TRUE(player.Tap(6));
  player.Wait(0.5);
  state = player.State();
  EXPECT_EQ(state["pins"][5]["hammer"]["where"]["box"], 1);
  EXPECT_EQ(state["pins"][6]["hammer"]["where"], (json{{"place", "waiting"}, {"slot", 0}}));

  // The last red box takes it from the waiting area, and the level is won.
  player.Wait(2.0);
  EXPECT_EQ(player.State()["pins"][6]["hammer"]["where"]["box"], 2);
  for (int pin : {7, 8}) player.TapAndSettle(pin);
  player.Wait(3.0);
  EXPECT_EQ(player.State()["ui"]["endContainer"], "success");
}

INSTANTIATE_TEST_SUITE_P(FramesApart, TwoTapsOnTheLastSlotSession, ::testing::Values(0, 1, 2),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::to_string(info.param) + "FramesApart";
                         });

TEST(TurningTapAndAutoMergerSession, TheAutoMergerFillingTheBoxDuringTheTurnParksTheTappedHammer) {
  PlayerSession player({{1, kBlueRedRedLevel}});
  player.StartWith({{"lockauto", 1}, {"autocount", 1}});
  for (int pin : {3, 0, 1, 2}) player.TapAndSettle(pin);  // the first red box opens with pin 3
  ASSERT_EQ(player.State()["board"]["pipeInt"], 1);

  // Pin 8 turns; the booster takes the first two reds on the board, 4 and 5, and fills the box.
  ASSERT_TRUE(player.Tap(8));
  player.Frames(1);
  ASSERT_TRUE(player.Press("automerger"));
  player.Wait(0.5);
  json state = player.State();
  for (int pin : {3, 4, 5}) EXPECT_EQ(state["pins"][pin]["hammer"]["where"]["box"], 1) << "pin " << pin;
  EXPECT_EQ(state["pins"][8]["hammer"]["where"], (json{{"place", "waiting"}, {"slot", 0}}));

  player.Wait(2.0);
  EXPECT_EQ(player.State()["pins"][8]["hammer"]["where"]["box"], 2);
  for (int pin : {6, 7}) player.TapAndSettle(pin);
  player.Wait(3.0);
  EXPECT_EQ(player.State()["ui"]["endContainer"], "success");
}

/// Four boxes, red, blue, green, yellow, three hammers each in rows: pins 0-2 red, 3-5 blue,
/// 6-8 green, 9-11 yellow.
constexpr const char* kFourRowLevel = R"({
  "cameraSize": 10,
  "boxes": [{"color": "Red"}, {"color": "Blue"}, {"color": "Green"}, {"color": "Yellow"}],
  "pins": [
    {"x": -3.3, "z": 1.5, "colors": [{"color": "Red"}]},
    {"x": 0, "z": 1.5, "colors": [{"color": "Red"}]},
    {"x": 3.3, "z": 1.5, "colors": [{"color": "Red"}]},
    {"x": -3.3, "z": -0.9, "colors": [{"color": "Blue"}]},
    {"x": 0, "z": -0.9, "colors": [{"color": "Blue"}]},
    {"x": 3.3, "z": -0.9, "colors": [{"color": "Blue"}]},
    {"x": -3.3, "z": -3.3, "colors": [{"color": "Green"}]},
    {"x": 0, "z": -3.3, "colors": [{"color": "Green"}]},
    {"x": 3.3, "z": -3.3, "colors": [{"color": "Green"}]},
    {"x": -3.3, "z": -5.7, "colors": [{"color": "Yellow"}]},
    {"x": 0, "z": -5.7, "colors": [{"color": "Yellow"}]},
    {"x": 3.3, "z": -5.7, "colors": [{"color": "Yellow"}]}
  ]
})";

TEST(TwoTapsOnTheLastSlotSession, TheSecondOfTwoQuickTapsForTheLastSlotLiesBackDown) {
  PlayerSession player({{1, kFourRowLevel}});
  player.StartWith({});
  for (int pin : {6, 7, 8, 9, 0, 1}) player.TapAndSettle(pin);  // four parked, none blue
  ASSERT_TRUE(player.Tap(2));                                    // the red box fills
  player.Wait(0.6);

  // The new box has come up but takes no hammer yet. Both taps come while the fifth slot is
  // free; the first yellow takes it, the second finds no room when its turn ends and lies
  // back down on its pin instead of parking past the last usable slot.
  ASSERT_TRUE(player.Tap(10));
  player.Frames(1);
  ASSERT_TRUE(player.Tap(11));
  player.Wait(0.5);
  json state = player.State();
  ASSERT_EQ(state["board"]["WaitingElements"], json::array({6, 7, 8, 9, 10}));
  EXPECT_EQ(state["pins"][11]["hammer"]["where"]["place"], "pin");
  EXPECT_FALSE(state["pins"][11]["hammer"]["rayOver"].get<bool>());

  // The blue box takes none of the parked ones: the level is lost, not left refusing every tap.
  player.Wait(2.5);
  state = player.State();
  EXPECT_EQ(SdkCount(state, "level_failed"), 1);
  EXPECT_EQ(state["ui"]["endContainer"], "fail");
}

/// When the player presses the win key H: during the last box change, before the win is
/// registered, or a while after it.
struct WinKeyCase {
  const char* name;
  bool beforeTheWin;
  double seconds;  ///< after the last tap when before the win, else after the win
};

void PrintTo(const WinKeyCase& moment, std::ostream* out) { *out << moment.name; }

const WinKeyCase kWinKeyMoments[] = {
    {"DuringTheLastBoxChange", true, 1.0},
    {"TheFrameAfterTheWin", false, 0.0},
    {"WhileTheGamePanelFadesOut", false, 0.3},
    {"OverTheEndPanel", false, 2.0},
};

class WinKeySession : public ::testing::TestWithParam<WinKeyCase> {};

TEST_P(WinKeySession, TheLevelIsWonOnceStoredOnceAndPaidOnce) {
  const WinKeyCase& moment = GetParam();
  PlayerSession player;
  player.StartWith({});
  for (int pin : {0, 2, 4, 1, 3}) player.TapAndSettle(pin);
  ASSERT_TRUE(player.Tap(5));
  if (moment.beforeTheWin) {
    player.Wait(moment.seconds);
    ASSERT_TRUE(player.State()["board"]["FailPipe"].get<bool>());
    ASSERT_EQ(SdkCount(player.State(), "level_completed"), 0);
  } else {
    ASSERT_GE(player.FramesUntil([](const json& s) { return SdkCount(s, "level_completed") == 1; }), 0);
    player.Wait(moment.seconds);
  }
  player.Key("H");
  player.Wait(3.0);
  player.Key("H");
  player.Wait(1.0);

  json state = player.State();
  EXPECT_EQ(SdkCount(state, "level_completed"), 1);
  EXPECT_EQ(state["store"]["level"], 2);
  EXPECT_EQ(state["progress"]["GameManager"]["level"], 2);
  const int levelMoney = state["board"]["levelMoney"].get<int>();
  EXPECT_GT(levelMoney, 0);
  EXPECT_EQ(state["store"]["money"], levelMoney);
  EXPECT_EQ(state["ui"]["endContainer"], "success");
  int winSounds = 0;
  for (const json& played : state["sounds"]) winSounds += played["clip"] == "success";
  EXPECT_EQ(winSounds, 1);

  // Continue builds level 2, not 3.
  ASSERT_TRUE(player.Press("continue"));
  player.Wait(0.5);
  state = player.State();
  EXPECT_EQ(state["ui"]["hud"]["level"], "LEVEL 2");
  EXPECT_EQ(state["store"]["level"], 2);
}

INSTANTIATE_TEST_SUITE_P(Moments, WinKeySession, ::testing::ValuesIn(kWinKeyMoments),
                         [](const ::testing::TestParamInfo<WinKeyCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
