// What a player reads off the board at a glance: the colour marks, switched on from the
// settings menu and kept across a relaunch, and how full the open box is.
#include <string>

#include <gtest/gtest.h>

#include "e2e/player_session.h"

namespace e2e {
namespace {

/// Red pin 0 hidden under blue pin 1; a red box then a blue one.
constexpr const char* kHiddenUnderCover = R"({
  "cameraSize": 10,
  "boxes": [{"color": "Red"}, {"color": "Blue"}],
  "pins": [
    {"x": -2.5, "z": -1, "colors": [{"color": "Red", "hidden": true}]},
    {"x": -2.5, "z": -0.8, "layer": 1, "turn": 90, "colors": [{"color": "Blue"}]},
    {"x": 2.5, "z": -3, "colors": [{"color": "Red"}]},
    {"x": 2.5, "z": -1, "colors": [{"color": "Blue"}]},
    {"x": -2.5, "z": -5, "colors": [{"color": "Red"}]},
    {"x": 2.5, "z": -5, "colors": [{"color": "Blue"}]}
  ]
})";

// Returns a copy that isn't const, so a "mark" key that is missing reads as null just like one
// stored as null; the nullptr checks below hold for both. The pin index must exist in the level,
// since the lookup through the const state doesn't create entries.
json Hammer(const json& state, int pin) { return state["pins"][pin]["hammer"]; }

TEST(ColourMarks, OffAtFirstThenSwitchedOnStoredAtOnceAndKeptAcrossARelaunch) {
  PlayerSession player;
  player.StartWith({});
  json state = player.State();
  EXPECT_FALSE(state["ui"]["settings"]["colorMarks"].get<bool>());
  // Null means the key was never written, which differs from the 0 stored once the marks have been
  // switched on and off again.
  EXPECT_EQ(state["store"]["colormarks"], nullptr);
  EXPECT_EQ(Hammer(state, 0)["mark"], nullptr);
  EXPECT_EQ(state["boxes"][0]["mark"], nullptr);
  EXPECT_EQ(state["ui"]["settings"]["marksButton"]["icon"], "icons/marks-off");

  ASSERT_TRUE(player.Press("settings"));
  // Press answers false for a control that is not on screen, so the menu gets time to open before
  // its marks button is pressed.
  player.Wait(0.3);
  ASSERT_TRUE(player.Press("marks"));
  // A press is only queued for the next frame; reading the state without advancing would still
  // show the old setting.
  player.Frames(2);
  state = player.State();
  EXPECT_TRUE(state["ui"]["settings"]["colorMarks"].get<bool>());
  EXPECT_EQ(state["store"]["colormarks"], 1) << "stored at once";
  EXPECT_EQ(state["ui"]["settings"]["marksButton"]["icon"], "icons/marks-on");
  // kOpenLevel: red pins 0, 2, 4 and blue pins 1, 3, 5; a red box then a blue one.
  EXPECT_EQ(Hammer(state, 0)["mark"], "symbol-heart");
  EXPECT_EQ(Hammer(state, 1)["mark"], "symbol-disc");
  EXPECT_EQ(state["boxes"][0]["mark"], "symbol-heart");
  EXPECT_EQ(state["boxes"][1]["mark"], "symbol-disc");

  // The store file outlives the relaunch, so the marks checked next can only come from the stored
  // 1, as no button is pressed in between.
  player.Relaunch();
  state = player.State();
  EXPECT_TRUE(state["ui"]["settings"]["colorMarks"].get<bool>());
  EXPECT_EQ(state["ui"]["settings"]["marksButton"]["icon"], "icons/marks-on");
  EXPECT_EQ(Hammer(state, 2)["mark"], "symbol-heart");

  ASSERT_TRUE(player.Press("settings"));
  player.Wait(0.3);
  ASSERT_TRUE(player.Press("marks"));
  player.Frames(2);
  state = player.State();
  // Switching off writes 0 and keeps the key.
  EXPECT_EQ(state["store"]["colormarks"], 0);
  EXPECT_EQ(Hammer(state, 2)["mark"], nullptr);
  EXPECT_EQ(state["boxes"][0]["mark"], nullptr);
}

TEST(ColourMarks, AHiddenHammerShowsNoMarkUntilItsColourShows) {
  PlayerSession player({{1, kHiddenUnderCover}});
  // The setting is written to the store before the relaunch inside StartWith, so the level starts
  // with marks on and no menu is needed.
  player.StartWith({{"colormarks", 1}});
  json state = player.State();
  EXPECT_TRUE(state["pins"][0]["hidden"].get<bool>());
  EXPECT_EQ(Hammer(state, 0)["mark"], nullptr) << "the mark would give the hidden colour away";
  EXPECT_EQ(Hammer(state, 1)["mark"], "symbol-disc");
  // Pin 1 is the cover over pin 0. It is blue while the red box is open, so its hammer goes to the
  // waiting area, and its leaving uncovers the red one.
  player.TapAndSettle(1);
  state = player.State();
  EXPECT_FALSE(state["pins"][0]["hidden"].get<bool>());
  EXPECT_EQ(Hammer(state, 0)["mark"], "symbol-heart");
  EXPECT_EQ(Hammer(state, 1)["mark"], "symbol-disc") << "a parked hammer keeps its mark";
}

/// Taps pin k and waits until its hammer has struck its nail and the peg has lit.
void Deliver(PlayerSession& player, int pin) {
  player.TapAndSettle(pin);
  // TapAndSettle watches the board's FailPipe flag and not the pegs, so the peg gets a little time
  // of its own.
  player.Wait(0.2);
}

TEST(BoxProgress, EveryHammerInTheOpenBoxLightsAPegUntilTheBoxLeaves) {
  PlayerSession player;
  player.StartWith({});
  EXPECT_EQ(player.State()["boxes"][0]["pegsLit"], json::array({false, false, false}));
  Deliver(player, 0);
  json state = player.State();
  EXPECT_EQ(state["boxes"][0]["filled"], 1);
  EXPECT_EQ(state["boxes"][0]["pegsLit"], json::array({true, false, false}));
  Deliver(player, 2);
  EXPECT_EQ(player.State()["boxes"][0]["pegsLit"], json::array({true, true, false})) << "one short of full";
  Deliver(player, 4);
  state = player.State();
  EXPECT_EQ(state["boxes"][0]["pegsLit"], json::array({true, true, true})) << "still lit as it slides away";
  EXPECT_EQ(state["boxes"][1]["pegsLit"], json::array({false, false, false})) << "the next box starts empty";
  // The three red hammers filled box 0, so blue pin 1 now finds box 1 open and lights its first
  // peg instead of being parked.
  Deliver(player, 1);
  EXPECT_EQ(player.State()["boxes"][1]["pegsLit"], json::array({true, false, false}));
}

// Three hammers fill a box. Reds 0, 2 and 4 take the count from two to one; blues 1 and 3 fill two
// of the last box's three places and change nothing; blue 5 completes it.
TEST(BoxesLeft, CountsTheOpenBoxAndThoseBehindItDownToTheLast) {
  PlayerSession player;
  player.StartWith({});
  EXPECT_EQ(player.State()["ui"]["hud"]["boxesLeft"], "2 BOXES LEFT");
  for (int pin : {0, 2, 4}) player.TapAndSettle(pin);
  EXPECT_EQ(player.State()["ui"]["hud"]["boxesLeft"], "LAST BOX");
  for (int pin : {1, 3}) player.TapAndSettle(pin);
  EXPECT_EQ(player.State()["ui"]["hud"]["boxesLeft"], "LAST BOX") << "until the last box is full";
  player.TapAndSettle(5);
  EXPECT_EQ(player.State()["ui"]["hud"]["boxesLeft"], "ALL BOXES FILLED");
}

// The level text is spliced together: kOpenLevel + 1 skips the opening brace, because the prefix
// with the tutorial flag already brings one.
TEST(LockedBoosters, HideUnderTheFirstLevelsTutorialPlateAndShowOnceItHasGone) {
  // The open level with the first tutorial's plate, which lies over the booster band.
  PlayerSession player({{1, std::string(R"({"tutorialLevel1": true, )") + (kOpenLevel + 1)}});
  player.StartWith({});
  // Press reports a covered control as false without failing the test, which is why the refusal
  // can be expected here; Ask would record a failure.
  EXPECT_FALSE(player.Press("addslot_locked")) << "the tutorial plate lies over it";
  player.TapAndSettle(0);
  player.Wait(5.0);
  EXPECT_TRUE(player.Press("addslot_locked")) << "the plate has gone with the first flights";
}

TEST(LockedBoosters, ATapShakesTheButtonAndANoteSaysWhenItUnlocksThenFades) {
  PlayerSession player;
  player.StartWith({});
  EXPECT_EQ(player.State()["ui"]["boosters"]["lockedNotes"]["addslot"], nullptr);
  struct Case {
    const char* lock;
    const char* booster;
    const char* text;
  };
  // Both cases run in one session at the first level, below both unlock levels. The numbers in the
  // texts must match the levels in unlock_test.cpp, 5 for addslot and 15 for automerger.
  for (const Case& c : {Case{"addslot_locked", "addslot", "Unlocks at level 5"},
                        Case{"automerger_locked", "automerger", "Unlocks at level 15"}}) {
    ASSERT_TRUE(player.Press(c.lock)) << c.lock;
    player.Frames(2);
    json state = player.State();
    EXPECT_EQ(state["ui"]["boosters"]["lockedNotes"][c.booster]["text"], c.text);
    EXPECT_TRUE(state["ui"]["boosters"]["lockedSlot"].get<bool>()) << "the tap unlocks nothing";
    // A tap on a locked booster must not open the market window either.
    EXPECT_FALSE(state["ui"]["windows"]["market"].get<bool>());
    // Long enough for the note to go without another tap, so the next case starts with this one's
    // note cleared.
    player.Wait(2.0);
    EXPECT_EQ(player.State()["ui"]["boosters"]["lockedNotes"][c.booster], nullptr) << "faded by itself";
  }
}

}  // namespace
}  // namespace e2e
