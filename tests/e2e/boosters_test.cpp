// The two boosters and the market, played as a player plays them: a level won by the auto
// merger alone, a level saved by an extra slot while it was about to be lost, and purchases.
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "e2e/player_session.h"

namespace e2e {
namespace {

/// Red box, then blue. The three red hammers are as hard to reach as a board makes them: pin 0
/// lies under blue pin 1, pin 2 is hidden under blue pin 3, pin 4 is iced.
constexpr const char* kBuriedRedLevel = R"({
  "cameraSize": 10,
  "boxes": [{"color": "Red"}, {"color": "Blue"}],
  "pins": [
    {"x": -2.3, "z": -1, "turn": 90, "colors": [{"color": "Red"}]},
    {"x": -2.5, "z": -1, "layer": 1, "colors": [{"color": "Blue"}]},
    {"x": 2.3, "z": -1, "turn": 90, "colors": [{"color": "Red", "hidden": true}]},
    {"x": 2.5, "z": -1, "layer": 1, "colors": [{"color": "Blue"}]},
    {"x": -2.5, "z": -4, "colors": [{"color": "Red"}], "ice": true},
    {"x": 2.5, "z": -4, "colors": [{"color": "Blue"}]}
  ]
})";

TEST(AutoMergerSession, TwoUsesWinALevelWithoutATapOnTheBoard) {
  PlayerSession player({{1, kBuriedRedLevel}});
  player.StartWith({{"lockauto", 1}, {"autocount", 2}});
  json state = player.State();
  ASSERT_FALSE(state["ui"]["boosters"]["lockedAuto"].get<bool>());
  ASSERT_EQ(state["ui"]["hud"]["autoMergeCount"], "2");
  ASSERT_TRUE(state["pins"][0]["locked"].get<bool>());
  ASSERT_TRUE(state["pins"][2]["locked"].get<bool>());
  ASSERT_TRUE(state["pins"][2]["hidden"].get<bool>());
  ASSERT_TRUE(state["pins"][4]["ice"].get<bool>());
  const json playableRed = state["pins"][4]["hammer"]["body"];  // free, only iced
  ASSERT_NE(state["pins"][0]["hammer"]["body"], playableRed);   // dark under pin 1
  ASSERT_NE(state["pins"][2]["hammer"]["body"], playableRed);   // grey, hidden

  // The covered, the hidden and the iced red hammer all go, in board order.
  ASSERT_TRUE(player.Press("automerger"));
  player.Frames(1);
  state = player.State();
  EXPECT_TRUE(state["ui"]["boosters"]["onAutoMerger"].get<bool>());
  EXPECT_EQ(state["store"]["autocount"], 1);
  for (int slot = 0; slot < 3; ++slot) {
    const json& where = state["pins"][2 * slot]["hammer"]["where"];
    EXPECT_EQ(where, (json{{"place", "box"}, {"box", 0}, {"slot", slot}})) << "pin " << 2 * slot;
  }
  EXPECT_FALSE(state["pins"][4]["ice"].get<bool>());
  EXPECT_FALSE(state["pins"][4]["iceControl"]["shown"].get<bool>());
  EXPECT_EQ(state["board"]["icedHammer"], json::array());
  EXPECT_EQ(state["board"]["pipeInt"], 3);
  // Each flies in its own colours, the covered and the hidden one too.
  player.Wait(0.1);
  state = player.State();
  for (int pin : {0, 2, 4}) EXPECT_EQ(state["pins"][pin]["hammer"]["body"], playableRed) << "pin " << pin;
  EXPECT_FALSE(state["pins"][2]["hidden"].get<bool>());

  // The box change opens the blue box at 1.4 s; the booster is busy until 1.5 s.
  player.Wait(1.35);
  state = player.State();
  EXPECT_EQ(state["board"]["Order"], 1);
  EXPECT_TRUE(state["ui"]["boosters"]["onAutoMerger"].get<bool>());
  player.Wait(0.1);
  ASSERT_FALSE(player.State()["ui"]["boosters"]["onAutoMerger"].get<bool>());

  ASSERT_TRUE(player.Press("automerger"));
  player.Wait(3.0);
  state = player.State();
  for (int pin : {1, 3, 5}) EXPECT_EQ(PlaceOf(state, pin), "box") << "pin " << pin;
  EXPECT_EQ(state["ui"]["endContainer"], "success");
  EXPECT_TRUE(state["ui"]["endPanel"]["active"].get<bool>());
  EXPECT_EQ(state["store"]["level"], 2);
  EXPECT_EQ(state["store"]["autocount"], 0);
  EXPECT_EQ(SdkCount(state, "level_completed"), 1);
  EXPECT_EQ(state["store"]["money"], state["board"]["levelMoney"]);
}

/// Red, blue, red again: pins 0, 2, 4 red for the first box, 1, 3, 5 blue, 6, 7, 8 red for the
/// last box.
constexpr const char* kRedBlueRedLevel = R"({
  "cameraSize": 10,
  "boxes": [{"color": "Red"}, {"color": "Blue"}, {"color": "Red"}],
  "pins": [
    {"x": -3.3, "z": 1, "colors": [{"color": "Red"}]},
    {"x": 0, "z": 1, "colors": [{"color": "Blue"}]},
    {"x": 3.3, "z": 1, "colors": [{"color": "Red"}]},
    {"x": -3.3, "z": -2, "colors": [{"color": "Blue"}]},
    {"x": 0, "z": -2, "colors": [{"color": "Red"}]},
    {"x": 3.3, "z": -2, "colors": [{"color": "Blue"}]},
    {"x": -3.3, "z": -5, "colors": [{"color": "Red"}]},
    {"x": 0, "z": -5, "colors": [{"color": "Red"}]},
    {"x": 3.3, "z": -5, "colors": [{"color": "Red"}]}
  ]
})";

/// Seconds after the third red hammer was tapped: 0.2 the box is full and waits for its change,
/// 0.6 the blue box has come up but the open colour is still red, 0.9 and 1.3 it is blue but
/// the box has not opened yet.
class AutoMergerDuringABoxChange : public ::testing::TestWithParam<double> {};

TEST_P(AutoMergerDuringABoxChange, LeavesEveryHammerOnItsPinAndTheNextPressFillsTheNewBox) {
  PlayerSession player({{1, kRedBlueRedLevel}});
  player.StartWith({{"lockauto", 1}, {"autocount", 2}});
  for (int pin : {0, 2}) player.TapAndSettle(pin);
  ASSERT_TRUE(player.Tap(4));
  player.Wait(GetParam());
  ASSERT_TRUE(player.State()["board"]["FailPipe"].get<bool>());

  // Like a press on a full box: the use is gone, and nothing is sent.
  ASSERT_TRUE(player.Press("automerger"));
  player.Frames(1);
  json state = player.State();
  EXPECT_EQ(state["store"]["autocount"], 1);
  EXPECT_EQ(state["board"]["AllHammers"], json::array({1, 3, 5, 6, 7, 8}));
  for (int pin : {1, 3, 5, 6, 7, 8}) EXPECT_EQ(PlaceOf(state, pin), "pin") << "pin " << pin;

  // Once the blue box has opened, the booster sends the blue hammers; the level goes on.
  player.Wait(2.0);
  ASSERT_FALSE(player.State()["board"]["FailPipe"].get<bool>());
  ASSERT_TRUE(player.Press("automerger"));
  player.Wait(3.0);
  state = player.State();
  for (int pin : {1, 3, 5}) EXPECT_EQ(PlaceOf(state, pin), "box") << "pin " << pin;
  for (int pin : {6, 7, 8}) player.TapAndSettle(pin);
  player.Wait(3.0);
  EXPECT_EQ(player.State()["ui"]["endContainer"], "success");
}

INSTANTIATE_TEST_SUITE_P(Moments, AutoMergerDuringABoxChange, ::testing::Values(0.2, 0.6, 0.9, 1.3),
                         [](const ::testing::TestParamInfo<double>& info) {
                           return std::to_string(static_cast<int>(info.param * 1000)) + "ms";
                         });

/// Red, blue and green boxes with three hammers each, nothing covered: pins 0-2 red, 3-5 blue,
/// 6-8 green. Taking blue and green first parks them all.
constexpr const char* kThreeColourLevel = R"({
  "cameraSize": 10,
  "boxes": [{"color": "Red"}, {"color": "Blue"}, {"color": "Green"}],
  "pins": [
    {"x": -3.3, "z": 1, "colors": [{"color": "Red"}]},
    {"x": 0, "z": 1, "colors": [{"color": "Red"}]},
    {"x": 3.3, "z": 1, "colors": [{"color": "Red"}]},
    {"x": -3.3, "z": -2, "colors": [{"color": "Blue"}]},
    {"x": 0, "z": -2, "colors": [{"color": "Blue"}]},
    {"x": 3.3, "z": -2, "colors": [{"color": "Blue"}]},
    {"x": -3.3, "z": -5, "colors": [{"color": "Green"}]},
    {"x": 0, "z": -5, "colors": [{"color": "Green"}]},
    {"x": 3.3, "z": -5, "colors": [{"color": "Green"}]}
  ]
})";

TEST(AddSlotSession, AnExtraSlotDuringThePendingFailSavesTheLevel) {
  PlayerSession player({{1, kThreeColourLevel}});
  player.StartWith({{"lockslot", 1}, {"slotcount", 1}});
  for (int pin : {3, 4, 5, 6}) player.TapAndSettle(pin);

  // The fifth parked hammer starts the 0.7 s fail delay; the player adds a slot 0.3 s into it.
  ASSERT_TRUE(player.Tap(7));
  ASSERT_GE(player.FramesUntil([](const json& s) { return s["board"]["checkFail"].get<bool>(); }), 0);
  json state = player.State();
  ASSERT_EQ(state["board"]["waitingInt"], 5);
  ASSERT_EQ(state["board"]["totalPin"], 5);
  player.Wait(0.3);
  ASSERT_TRUE(player.Press("addslot"));
  player.Frames(1);
  state = player.State();
  EXPECT_EQ(state["board"]["totalPin"], 6);
  EXPECT_EQ(state["ui"]["boosters"]["SlotIndex"], 2);
  EXPECT_EQ(state["waiting"].size(), 7u);
  EXPECT_EQ(state["store"]["slotcount"], 0);

  player.Wait(0.5);
  state = player.State();
  EXPECT_FALSE(state["board"]["checkFail"].get<bool>());
  EXPECT_EQ(SdkCount(state, "level_failed"), 0);
  EXPECT_FALSE(state["ui"]["endPanel"]["active"].get<bool>());

  // Five of six slots are taken now; the level is won from there.
  for (int pin : {0, 1, 2}) player.TapAndSettle(pin);
  state = player.State();
  EXPECT_EQ(state["board"]["Order"], 2);
  EXPECT_EQ(state["board"]["waitingInt"], 0);
  EXPECT_EQ(state["board"]["totalPin"], 6);
  player.TapAndSettle(8);
  player.Wait(3.0);
  state = player.State();
  EXPECT_EQ(state["ui"]["endContainer"], "success");
  EXPECT_EQ(state["store"]["level"], 2);
  EXPECT_EQ(SdkCount(state, "level_failed"), 0);

  // The extra slot was for that level only.
  ASSERT_TRUE(player.Press("continue"));
  player.Wait(0.5);
  state = player.State();
  EXPECT_EQ(state["board"]["totalPin"], 5);
  EXPECT_EQ(state["ui"]["boosters"]["SlotIndex"], 1);
}

TEST(AddSlotSession, WithoutTheExtraSlotTheLevelIsLostSevenTenthsOfASecondAfterTheFifthParks) {
  PlayerSession player({{1, kThreeColourLevel}});
  player.StartWith({{"lockslot", 1}, {"slotcount", 1}});
  for (int pin : {3, 4, 5, 6}) player.TapAndSettle(pin);
  ASSERT_TRUE(player.Tap(7));
  ASSERT_GE(player.FramesUntil([](const json& s) { return s["board"]["checkFail"].get<bool>(); }), 0);

  const int frames = player.FramesUntil([](const json& s) { return SdkCount(s, "level_failed") == 1; });
  EXPECT_EQ(frames, 42);  // 0.7 s
  player.Wait(1.0);
  const json state = player.State();
  EXPECT_EQ(state["ui"]["endContainer"], "fail");
  EXPECT_EQ(state["store"]["level"], nullptr);  // a loss stores no level
  EXPECT_EQ(state["store"]["slotcount"], 1);
  // The extra slot cannot bring a lost level back.
  EXPECT_FALSE(player.Press("addslot"));
}

/// A booster's market: the button that opens it, its page, its buy control, price and key.
struct MarketCase {
  const char* booster;
  const char* page;
  const char* otherPage;
  const char* buy;
  const char* price;
  const char* countKey;
  const char* countField;
};

const MarketCase kMarkets[] = {
    {"addslot", "slotPanel", "autoPanel", "market_buy_slot", "SlotPrice", "slotcount", "addSlotCount"},
    {"automerger", "autoPanel", "slotPanel", "market_buy_auto", "AutoMergerPrice", "autocount", "autoMergeCount"},
};

void PrintTo(const MarketCase& market, std::ostream* out) { *out << market.booster; }

class MarketSession : public ::testing::TestWithParam<MarketCase> {
 protected:
  /// Both boosters unlocked, none owned, and `coins` in the purse; the market opened by
  /// pressing the booster.
  void OpenMarketWith(int coinsOverPrice) {
    player_.StartWith({{"lockslot", 1}, {"lockauto", 1}});
    price_ = player_.State()["ui"]["boosters"][GetParam().price].get<int>();
    player_.StartWith({{"money", price_ + coinsOverPrice}});
    ASSERT_TRUE(player_.Press(GetParam().booster));
    player_.Frames(1);
    const json state = player_.State();
    ASSERT_TRUE(state["ui"]["windows"]["market"].get<bool>());
    ASSERT_TRUE(state["ui"]["windows"][GetParam().page].get<bool>());
    ASSERT_FALSE(state["ui"]["windows"][GetParam().otherPage].get<bool>());
    ASSERT_TRUE(state["board"]["locker"].get<bool>());
  }

  PlayerSession player_;
  int price_ = 0;
};

TEST_P(MarketSession, ExactlyThePriceBuysThreeUsesClosesTheMarketAndFreesTheBoard) {
  const MarketCase& market = GetParam();
  OpenMarketWith(0);
  ASSERT_TRUE(player_.Press(market.buy));
  player_.Frames(1);
  json state = player_.State();
  EXPECT_EQ(state["progress"]["GameManager"]["money"], 0);
  EXPECT_EQ(state["store"]["money"], 0);
  EXPECT_EQ(state["ui"]["boosters"][market.countField], 3);
  EXPECT_EQ(state["store"][market.countKey], 3);
  EXPECT_FALSE(state["ui"]["windows"]["market"].get<bool>());
  EXPECT_FALSE(state["ui"]["windows"][market.page].get<bool>());
  EXPECT_FALSE(state["board"]["locker"].get<bool>());
  EXPECT_EQ(state["ui"]["boosters"]["SlotIndex"], 1);  // bought, not used
  EXPECT_EQ(state["board"]["pipeInt"], 0);
  player_.Wait(0.5);
  EXPECT_EQ(player_.State()["ui"]["hud"]["coins"], "0");

  // The board takes taps again.
  player_.TapAndSettle(0);
  EXPECT_EQ(PlaceOf(player_.State(), 0), "box");

  // What was paid for is kept, also when the player quits right after buying.
  player_.Relaunch();
  state = player_.State();
  EXPECT_EQ(state["store"]["money"], 0);
  EXPECT_EQ(state["ui"]["boosters"][market.countField], 3);
}

TEST_P(MarketSession, OneCoinShortShowsTheNoticeForTwoAndAHalfSecondsAndKeepsTheBoardLocked) {
  const MarketCase& market = GetParam();
  OpenMarketWith(-1);
  ASSERT_TRUE(player_.Press(market.buy));
  player_.Frames(1);
  json state = player_.State();
  EXPECT_TRUE(state["ui"]["windows"]["notenoughmoney"].get<bool>());

  player_.Wait(2.5 - kFrame);
  EXPECT_TRUE(player_.State()["ui"]["windows"]["notenoughmoney"].get<bool>());
  player_.Frames(1);
  state = player_.State();
  EXPECT_FALSE(state["ui"]["windows"]["notenoughmoney"].get<bool>());
  EXPECT_TRUE(state["ui"]["windows"]["market"].get<bool>());
  EXPECT_TRUE(state["ui"]["windows"][market.page].get<bool>());
  EXPECT_TRUE(state["board"]["locker"].get<bool>());
  EXPECT_EQ(state["progress"]["GameManager"]["money"], price_ - 1);
  EXPECT_EQ(state["store"]["money"], price_ - 1);
  EXPECT_EQ(state["ui"]["boosters"][market.countField], 0);
  EXPECT_NE(state["store"][market.countKey], 3);

  // A tap on the board behind the market does nothing.
  ASSERT_TRUE(player_.Tap(0));
  player_.Wait(0.5);
  EXPECT_EQ(PlaceOf(player_.State(), 0), "pin");
}

INSTANTIATE_TEST_SUITE_P(BothBoosters, MarketSession, ::testing::ValuesIn(kMarkets),
                         [](const ::testing::TestParamInfo<MarketCase>& info) {
                           return std::string(info.param.countKey);
                         });

}  // namespace
}  // namespace e2e
