/*
 * Plays small boards built in code, and some shipped levels, through PlayRules and checks what
 * each tap does to the position. A PlayRules is built from a level and the number of waiting
 * slots; Start gives a State, and Tap changes that State in place and returns the outcome. Pins
 * are named by their index in the level's list, so the order in which a board is put together
 * decides the numbers used in the taps.
 */
#include "levels/play_rules.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "board/level_reader.h"
#include "levels/level_fixture.h"
#include "platform/services/random.h"

namespace {

using namespace tapwright::level_fixture;
using tapwright::LevelData;
using tapwright::level_solver::PlayRules;
using Outcome = PlayRules::Outcome;

// ---- the rules ----------------------------------------------------------------------------------

TEST(PlayRules, AHammerLyingAcrossAnotherCoversItUntilItGoes) {
  // Pin 1 lies across pin 0; pins 2, 3 lie apart.
  const LevelData level = Level({Colour::Red, Colour::Blue},
                                {Hammer(0, 0, Colour::Red), Hammer(0, 0.2f, Colour::Blue, 1, 90), Hammer(-3, -4, Colour::Red),
                                 Hammer(3, -4, Colour::Red), Hammer(-3, 2, Colour::Blue), Hammer(3, 2, Colour::Blue)});
  const PlayRules rules(level);
  PlayRules::State state = rules.Start();
  EXPECT_EQ(rules.Playable(state), (std::vector<int>{1, 2, 3, 4, 5}));
  // The Blue hammer finds a Red box open, so it goes to the waiting area and play goes on.
  EXPECT_EQ(rules.Tap(state, 1), Outcome::Playing);
  EXPECT_EQ(rules.Playable(state), (std::vector<int>{0, 2, 3, 4, 5}));
}

TEST(PlayRules, ARayStopsAtTheFirstGroupUnderIt) {
  // Pin 2 lies over pin 1, an Empty place, which lies across pin 0: every ray of pin 2 over
  // pin 0 meets the empty group first, and an empty group casts no rays of its own.
  LevelData level = Level({Colour::Red}, {Hammer(0, 0, Colour::Red), Hammer(0.1f, 0.2f, Colour::Empty, 1, 90),
                                          Hammer(0.1f, 0.2f, Colour::Red, 2, 90), Hammer(3.5f, -4, Colour::Red)});
  const PlayRules rules(level);
  EXPECT_EQ(rules.Playable(rules.Start()), (std::vector<int>{0, 2, 3}));
  // With a colour, pin 1 casts rays of its own and covers pin 0, which drops out of the playable
  // list. The rules are built anew from the changed level.
  level.pins[1].colors[0].color = Colour::Red;
  const PlayRules covered(level);
  EXPECT_EQ(covered.Playable(covered.Start()), (std::vector<int>{2, 3}));
}

TEST(PlayRules, IceCracksOncePerTakenHammerWhileNothingCoversIt) {
  // Pin 0 is iced and free, pin 1 iced under pin 2.
  const LevelData level = Level({Colour::Red, Colour::Blue, Colour::Green},
                                Join({Hammer(-3, 2, Colour::Red, 0, 0, true), Hammer(3, 2, Colour::Blue, 0, 0, true),
                                      Hammer(3, 2.2f, Colour::Blue, 1, 90)},
                                     Join(Row(-2, {Colour::Red, Colour::Red, Colour::Blue}),
                                          Row(-5, {Colour::Green, Colour::Green, Colour::Green}))));
  const PlayRules rules(level);
  // Pins 0 to 2 are the three single hammers, 3 to 5 the first row and 6 to 8 the Green one. Taps
  // 2, 3 and 4 crack pin 0 three times, but pin 1 only twice, as it misses the first.
  PlayRules::State state = rules.Start();
  EXPECT_EQ(rules.Tap(state, 2), Outcome::Playing);  // pin 0 cracks; pin 1 is still covered
  EXPECT_EQ(state.IceHits(0), 1);
  // Cover is judged as it was before the tap: taking the very hammer that lay over pin 1 does not
  // crack its ice yet.
  EXPECT_EQ(state.IceHits(1), 0);
  EXPECT_EQ(rules.Tap(state, 3), Outcome::Playing);
  EXPECT_EQ(state.IceHits(1), 1) << "uncovered now, so it cracks";
  const std::vector<int> before = rules.Playable(state);
  EXPECT_EQ(std::find(before.begin(), before.end(), 0), before.end()) << "two cracks hold it";
  EXPECT_EQ(rules.Tap(state, 4), Outcome::Playing);
  EXPECT_EQ(state.IceHits(0), 3);
  const std::vector<int> now = rules.Playable(state);
  EXPECT_NE(std::find(now.begin(), now.end(), 0), now.end()) << "three cracks free it";
  // Pin 1 has nothing over it any more but stands at two cracks, so it is still held.
  EXPECT_EQ(std::find(now.begin(), now.end(), 1), now.end());
}

TEST(PlayRules, TheNextBoxTakesUpToThreeWaitingHammersOfItsColour) {
  // Red box, then two Blue boxes: four Blue hammers wait while the Red box fills.
  const LevelData level = Level({Colour::Red, Colour::Blue, Colour::Blue},
                                Join(Join(Row(2, {Colour::Blue, Colour::Blue, Colour::Blue}), Row(-1, {Colour::Blue, Colour::Red, Colour::Red})),
                                     Row(-4, {Colour::Red, Colour::Blue, Colour::Blue})));
  const PlayRules rules(level);
  PlayRules::State state = rules.Start();
  // These are the Blue hammers, the first row and the start of the second. None fits the Red box,
  // so all four wait.
  for (const int pin : {0, 1, 2, 3}) EXPECT_EQ(rules.Tap(state, pin), Outcome::Playing);
  EXPECT_EQ(state.WaitingCount(), 4);
  EXPECT_EQ(rules.Tap(state, 4), Outcome::Playing);
  EXPECT_EQ(rules.Tap(state, 5), Outcome::Playing);
  EXPECT_EQ(rules.Tap(state, 6), Outcome::Playing);  // the Red box is full
  // Boxes count from zero, so 2 is the third box. The tap that fills box 0 sends three waiting
  // hammers into box 1, which closes too, and the fourth into box 2, all before Tap returns.
  EXPECT_EQ(state.OpenBox(), 2) << "three waiting hammers fill the first Blue box";
  EXPECT_EQ(state.BoxFill(), 1) << "the fourth goes on into the second";
  EXPECT_EQ(state.WaitingCount(), 0);
  EXPECT_EQ(rules.Tap(state, 7), Outcome::Playing);
  EXPECT_EQ(rules.Tap(state, 8), Outcome::Won);
}

TEST(PlayRules, TheLevelIsLostWhenTheWaitingAreaIsFull) {
  const LevelData level = Level({Colour::Red, Colour::Blue}, Join(Row(2, {Colour::Blue, Colour::Blue, Colour::Blue}), Row(-2, {Colour::Red, Colour::Red, Colour::Red})));
  // The second argument is the number of waiting slots. Filling the last one already loses: the
  // third Blue hammer ends the play, not a fourth that finds no room, even though the Red hammers
  // are still free.
  const PlayRules rules(level, 3);
  PlayRules::State state = rules.Start();
  EXPECT_EQ(rules.Tap(state, 0), Outcome::Playing);
  EXPECT_EQ(rules.Tap(state, 1), Outcome::Playing);
  EXPECT_EQ(rules.Tap(state, 2), Outcome::WaitingFull);
}

TEST(PlayRules, TheLevelIsLostWhenNoHammerCanBeTaken) {
  const LevelData level =
      Level({Colour::Red}, {Hammer(-3, 0, Colour::Red), Hammer(0, -3, Colour::Red, 0, 0, true), Hammer(0, 1, Colour::Red, 0, 0, true)});
  const PlayRules rules(level);
  PlayRules::State state = rules.Start();
  // The only free hammer cracks each iced one once. Both need three cracks and nothing is left to
  // take, so the level is lost with the box at one of three.
  EXPECT_EQ(rules.Tap(state, 0), Outcome::NoPlayableHammer);
}

TEST(PlayRules, TellsWhichHammersOnlyTheirColourMatters) {
  // Pin 1 lies across pin 0 and alone covers it; pin 2 lies apart.
  const LevelData level = Level({Colour::Red}, {Hammer(0, 0, Colour::Red), Hammer(0, 0.2f, Colour::Red, 1, 90), Hammer(3.5f, -4, Colour::Red)});
  const PlayRules rules(level);
  const PlayRules::State state = rules.Start();
  // IsLeaf and HammersAbove take no state and answer from the layout alone, while WouldUncover is
  // asked about a position.
  EXPECT_TRUE(rules.IsLeaf(0)) << "nothing lies under it";
  EXPECT_FALSE(rules.IsLeaf(1)) << "its rays meet pin 0";
  EXPECT_TRUE(rules.IsLeaf(2));
  EXPECT_EQ(rules.HammersAbove(0), std::vector<int>{1});
  EXPECT_TRUE(rules.HammersAbove(2).empty());
  // Pin 1 is all that covers pin 0, so taking it would free that pin; pin 2 has nothing under it
  // to free.
  EXPECT_TRUE(rules.WouldUncover(state, 1));
  EXPECT_FALSE(rules.WouldUncover(state, 2));
}

// The search keys positions by the pins gone (and the ice) alone: the open box, its fill and the
// waiting area must follow from them, whatever the order of the taps.
TEST(PlayRules, TheBoxesAndTheWaitingAreaFollowFromThePinsGone) {
  for (int number = 4; number <= 10; ++number) {
    const tapwright::LevelRead read = tapwright::ReadLevelFile(std::filesystem::path(TAPWRIGHT_SOURCE_DIR) / "assets" / "levels" /
                                                               ("level-" + std::to_string(number) + ".json"));
    ASSERT_NE(read.level, nullptr) << read.error;
    // Nine slots let random plays run on where fewer would end them, so more positions get
    // compared.
    const PlayRules rules(*read.level, 9);
    // Shared by all plays of one level, so that different plays meeting at the same pins gone are
    // held against each other; a new level starts with an empty map.
    std::map<std::vector<std::uint64_t>, std::vector<int>> seen;
    // Seeded by the level's number, so a failure comes back with the same plays on the next run.
    platform::Random random(static_cast<std::uint64_t>(number));
    for (int play = 0; play < 300; ++play) {
      PlayRules::State state = rules.Start();
      // While Judge says Playing there is at least one hammer to take, so the pick below has a
      // list that is not empty.
      while (rules.Judge(state) == Outcome::Playing) {
        const std::vector<int> free = rules.Playable(state);
        // This counts on Range leaving out its upper bound: with three free hammers it must give
        // 0, 1 or 2.
        rules.Tap(state, free[static_cast<std::size_t>(random.Range(0, static_cast<int>(free.size())))]);
        std::vector<int> board{state.OpenBox(), state.BoxFill()};
        for (int colour = 0; colour < tapwright::level_solver::kColourCount; ++colour) board.push_back(state.WaitingOf(colour));
        // The first board seen for a set of gone pins stays in the map, since emplace does not
        // overwrite. Taking pins 2 and 5 in either order gives the same key, so the later play
        // must match the earlier board. Ice is left out of the key, which makes the check
        // stricter: the board may not depend on it either.
        const auto [it, fresh] = seen.emplace(state.GoneBits(), board);
        ASSERT_TRUE(fresh || it->second == board) << "level " << number << ": two orders of the same taps left different boards";
      }
    }
  }
}

}  // namespace
