/*
 * Checks the solver's rules on small hand-built levels, then uses them on the level files 1 to 10.
 * The helpers put hammers at chosen positions, and LevelRules works out from that geometry which
 * ones cover others. A pin's index is its place in the list passed to Level, so the order of the
 * helper calls decides what each tap number means. The level-file tests replay stored taps through
 * Play, and check that always taking the lowest pin is not enough from level 4 on.
 */
#include "board/level_solver.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "board/level_reader.h"

namespace {

using tapwright::BoxData;
using tapwright::LevelData;
using tapwright::PinData;
using tapwright::level_solver::LevelRules;
using Colour = tapwright::Pin::ColorOptions;
using Outcome = LevelRules::Outcome;

// The defaults give an ice-free, unturned hammer on layer 0. The tests lay one hammer across
// another by giving it a higher layer and a turn of 90.
PinData Hammer(float x, float z, Colour colour, int layer = 0, float turn = 0.0f, bool ice = false) {
  PinData pin;
  pin.x = x;
  pin.z = z;
  pin.layer = layer;
  pin.turn = turn;
  pin.colors = {{colour, false}};
  pin.ice = ice;
  return pin;
}

// Boxes open in the order given here.
LevelData Level(std::vector<Colour> boxes, std::vector<PinData> pins) {
  LevelData level;
  for (const Colour colour : boxes) level.boxes.push_back(BoxData{colour, false});
  level.pins = std::move(pins);
  return level;
}

// Three hammers side by side in a row at z, from x = -3 on, 3 apart.
std::vector<PinData> Row(float z, std::initializer_list<Colour> colours) {
  std::vector<PinData> pins;
  float x = -3.0f;
  for (const Colour colour : colours) {
    pins.push_back(Hammer(x, z, colour));
    x += 3.0f;
  }
  return pins;
}

// Pins of b are numbered on from the end of a: three hammers joined with a row make that row pins
// 3, 4 and 5.
std::vector<PinData> Join(std::vector<PinData> a, const std::vector<PinData>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// ---- the rules ----------------------------------------------------------------------------------

TEST(LevelRules, AHammerLyingAcrossAnotherCoversItUntilItGoes) {
  // Pin 1 lies across pin 0; pins 2, 3 lie apart.
  const LevelData level = Level({Colour::Red, Colour::Blue},
                                {Hammer(0, 0, Colour::Red), Hammer(0, 0.2f, Colour::Blue, 1, 90), Hammer(-3, -4, Colour::Red),
                                 Hammer(3, -4, Colour::Red), Hammer(-3, 2, Colour::Blue), Hammer(3, 2, Colour::Blue)});
  const LevelRules rules(level);
  LevelRules::State state = rules.Start();
  EXPECT_EQ(rules.Playable(state), (std::vector<int>{1, 2, 3, 4, 5}));
  // Blue does not match the open Red box, so this hammer waits; one of five slots is taken and
  // play goes on.
  EXPECT_EQ(rules.Tap(state, 1), Outcome::Playing);
  EXPECT_EQ(rules.Playable(state), (std::vector<int>{0, 2, 3, 4, 5}));
}

TEST(LevelRules, ARayStopsAtTheFirstGroupUnderIt) {
  // Pin 2 lies over pin 1, an Empty place, which lies across pin 0: every ray of pin 2 over
  // pin 0 meets the empty group first, and an empty group casts no rays of its own.
  LevelData level = Level({Colour::Red}, {Hammer(0, 0, Colour::Red), Hammer(0.1f, 0.2f, Colour::Empty, 1, 90),
                                          Hammer(0.1f, 0.2f, Colour::Red, 2, 90), Hammer(3.5f, -4, Colour::Red)});
  const LevelRules rules(level);
  // Pin 1 is absent because an Empty place is not playable, while pin 0 is free although two
  // groups lie over it.
  EXPECT_EQ(rules.Playable(rules.Start()), (std::vector<int>{0, 2, 3}));
  level.pins[1].colors[0].color = Colour::Red;
  // The constructor copies the colours, so the changed level needs new rules. As a Red hammer pin
  // 1 casts rays of its own and covers pin 0, while pin 2 still covers pin 1.
  const LevelRules covered(level);
  EXPECT_EQ(covered.Playable(covered.Start()), (std::vector<int>{2, 3}));
}

TEST(LevelRules, IceCracksOncePerTakenHammerWhileNothingCoversIt) {
  // Pin 0 is iced and free, pin 1 iced under pin 2.
  const LevelData level = Level({Colour::Red, Colour::Blue, Colour::Green},
                                Join({Hammer(-3, 2, Colour::Red, 0, 0, true), Hammer(3, 2, Colour::Blue, 0, 0, true),
                                      Hammer(3, 2.2f, Colour::Blue, 1, 90)},
                                     Join(Row(-2, {Colour::Red, Colour::Red, Colour::Blue}),
                                          Row(-5, {Colour::Green, Colour::Green, Colour::Green}))));
  const LevelRules rules(level);
  LevelRules::State state = rules.Start();
  EXPECT_EQ(rules.Tap(state, 2), Outcome::Playing);  // pin 0 cracks; pin 1 is still covered
  EXPECT_EQ(state.iceHits[0], 1);
  // Pin 2 still counted as cover during the tap that took it.
  EXPECT_EQ(state.iceHits[1], 0);
  EXPECT_EQ(rules.Tap(state, 3), Outcome::Playing);
  EXPECT_EQ(state.iceHits[1], 1) << "uncovered now, so it cracks";
  // Only pin 0 matters here, so the list is searched instead of compared whole.
  const std::vector<int> before = rules.Playable(state);
  EXPECT_EQ(std::find(before.begin(), before.end(), 0), before.end()) << "two cracks hold it";
  EXPECT_EQ(rules.Tap(state, 4), Outcome::Playing);
  EXPECT_EQ(state.iceHits[0], 3);
  const std::vector<int> now = rules.Playable(state);
  EXPECT_NE(std::find(now.begin(), now.end(), 0), now.end()) << "three cracks free it";
  // Pin 1 began cracking one tap later and stands at two cracks, so it is still held.
  EXPECT_EQ(std::find(now.begin(), now.end(), 1), now.end());
}

TEST(LevelRules, TheNextBoxTakesUpToThreeWaitingHammersOfItsColour) {
  // Red box, then two Blue boxes: four Blue hammers wait while the Red box fills.
  const LevelData level = Level({Colour::Red, Colour::Blue, Colour::Blue},
                                Join(Join(Row(2, {Colour::Blue, Colour::Blue, Colour::Blue}), Row(-1, {Colour::Blue, Colour::Red, Colour::Red})),
                                     Row(-4, {Colour::Red, Colour::Blue, Colour::Blue})));
  const LevelRules rules(level);
  LevelRules::State state = rules.Start();
  // Four parked hammers stay one short of the default five slots, so none of these taps loses.
  for (const int pin : {0, 1, 2, 3}) EXPECT_EQ(rules.Tap(state, pin), Outcome::Playing);
  EXPECT_EQ(state.waiting.size(), 4u);
  EXPECT_EQ(rules.Tap(state, 4), Outcome::Playing);
  EXPECT_EQ(rules.Tap(state, 5), Outcome::Playing);
  EXPECT_EQ(rules.Tap(state, 6), Outcome::Playing);  // the Red box is full
  EXPECT_EQ(state.order, 2) << "three waiting hammers fill the first Blue box";
  EXPECT_EQ(state.fill, 1) << "the fourth goes on into the second";
  EXPECT_TRUE(state.waiting.empty());
  EXPECT_EQ(rules.Tap(state, 7), Outcome::Playing);
  // Pins 7 and 8 raise the fill from 1 to 3, and no box follows.
  EXPECT_EQ(rules.Tap(state, 8), Outcome::Won);
}

TEST(LevelRules, TheLevelIsLostWhenTheWaitingAreaIsFull) {
  const LevelData level = Level({Colour::Red, Colour::Blue}, Join(Row(2, {Colour::Blue, Colour::Blue, Colour::Blue}), Row(-2, {Colour::Red, Colour::Red, Colour::Red})));
  const LevelRules rules(level, 3);
  LevelRules::State state = rules.Start();
  EXPECT_EQ(rules.Tap(state, 0), Outcome::Playing);
  EXPECT_EQ(rules.Tap(state, 1), Outcome::Playing);
  // The third Blue brings the count to the limit of 3. The three Reds lying free do not help,
  // because the loss is decided as soon as the hammer is parked.
  EXPECT_EQ(rules.Tap(state, 2), Outcome::WaitingFull);
}

TEST(LevelRules, TheLevelIsLostWhenNoHammerCanBeTaken) {
  const LevelData level =
      Level({Colour::Red}, {Hammer(-3, 0, Colour::Red), Hammer(0, -3, Colour::Red, 0, 0, true), Hammer(0, 1, Colour::Red, 0, 0, true)});
  const LevelRules rules(level);
  LevelRules::State state = rules.Start();
  // The tap gives both iced pins their first crack. Two more taps would be needed to free them,
  // but no other hammer can be taken.
  EXPECT_EQ(rules.Tap(state, 0), Outcome::NoPlayableHammer);
}

TEST(LevelSolver, FindsAWinOnlyWhereTheWaitingAreaAllowsOne) {
  // The Blue hammers lie over the Red ones: one of them has to wait.
  const LevelData level =
      Level({Colour::Red, Colour::Blue}, {Hammer(-3, 0, Colour::Red), Hammer(-3, 0.2f, Colour::Blue, 1, 90), Hammer(0, 0, Colour::Red),
                                          Hammer(0, 0.2f, Colour::Blue, 1, 90), Hammer(3, 0, Colour::Red),
                                          Hammer(3, 0.2f, Colour::Blue, 1, 90)});
  // Each Red needs the Blue above it gone, so all three Blues are waiting before the third Red can
  // fill its box. With 3 slots the third Blue loses; with 4 one slot stays spare, and the third
  // Red opens the Blue box, which takes all three at once and wins.
  const auto win = tapwright::level_solver::Solve(level, 5);
  ASSERT_TRUE(win);
  // Replaying the path checks that each tap was allowed and that the win comes on the last one.
  EXPECT_TRUE(tapwright::level_solver::Play(level, *win).won);
  EXPECT_FALSE(tapwright::level_solver::Solve(level, 3)) << "three Blue hammers must wait before the first Red one is free";
  EXPECT_TRUE(tapwright::level_solver::Solve(level, 4));
}

// ---- the shipped levels ----------------------------------------------------------------------

const std::filesystem::path kSource = TAPWRIGHT_SOURCE_DIR;

// Read and parsed again on each call, so the tests share no state. A missing or malformed file
// makes parse throw, which fails the test.
nlohmann::json Solutions() {
  std::ifstream in(kSource / "tests" / "levels" / "solutions.json");
  return nlohmann::json::parse(in);
}

class ShippedLevel : public testing::TestWithParam<int> {
 protected:
  // EXPECT is used because ASSERT cannot return from a function with a result; callers must
  // therefore check the pointer themselves.
  std::shared_ptr<const LevelData> Load() const {
    const tapwright::LevelRead read =
        tapwright::ReadLevelFile(kSource / "assets" / "levels" / ("level-" + std::to_string(GetParam()) + ".json"));
    EXPECT_NE(read.level, nullptr) << read.error;
    return read.level;
  }
  // Levels are keyed by their number as text, such as "7". A level without an entry throws in get
  // instead of yielding an empty list.
  std::vector<int> StoredTaps() const { return Solutions()["levels"][std::to_string(GetParam())]["taps"].get<std::vector<int>>(); }
};

TEST_P(ShippedLevel, IsWonWithFiveWaitingSlotsByItsStoredTaps) {
  const auto level = Load();
  ASSERT_NE(level, nullptr);
  const tapwright::level_solver::Playthrough play = tapwright::level_solver::Play(*level, StoredTaps(), 5);
  std::string hint;
  if (!play.won) {
    // The search may visit millions of positions, so it runs only after a failure, to offer taps
    // that could replace the stored ones.
    if (const auto win = tapwright::level_solver::Solve(*level, 5)) hint = "; a winning sequence: " + nlohmann::json(*win).dump();
  }
  EXPECT_TRUE(play.won) << play.failure << hint;
  // The peak must match exactly, so a level edit that changes how tight the waiting area gets
  // shows up even when the taps still win.
  EXPECT_EQ(play.peakWaiting, Solutions()["levels"][std::to_string(GetParam())]["peakWaiting"].get<int>());
}

TEST_P(ShippedLevel, IsNotWonByTakingTheLowestPinFirstFromLevelFourOn) {
  if (GetParam() < 4) GTEST_SKIP() << "the tutorials may be";
  const auto level = Load();
  ASSERT_NE(level, nullptr);
  // Any other ending passes, be it a full waiting area, no playable hammer or a board that runs
  // out.
  EXPECT_FALSE(tapwright::level_solver::PlayLowestIndexFirst(*level).won);
}

// The end of Range is exclusive, so this runs levels 1 to 10.
INSTANTIATE_TEST_SUITE_P(OneToTen, ShippedLevel, testing::Range(1, 11));

}  // namespace
