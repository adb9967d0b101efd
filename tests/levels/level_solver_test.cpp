/*
 * Holds the level solver against a plain exhaustive search that shares its play rules but none of
 * its shortcuts. For each level and number of waiting slots, both must agree on whether it can be
 * won, on the lowest peak of parked hammers and on the number of winning first taps. A claimed
 * winning line is then replayed. Small hand-made levels pin the verdicts for a tight waiting area,
 * an ice dead end and a search limit; shipped and generated levels supply the broader comparison.
 */
#include "levels/level_solver.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "board/level_reader.h"
#include "levels/level_fixture.h"
#include "levels/level_generator.h"

namespace {

using namespace tapwright::level_fixture;
using tapwright::LevelData;
using tapwright::level_solver::PlayRules;
using tapwright::level_solver::Proof;
using tapwright::level_solver::Verdict;

// The search in its plainest form, to hold the real one to: every playable tap from every
// position, positions told apart by every pin gone and every crack, nothing left out.
class ReferenceSearch {
 public:
  // Keeps a reference, so the rules must outlive the search.
  explicit ReferenceSearch(const PlayRules& rules) : rules_(rules) {}

  // The fewest hammers a winning line from `state` parks at once (the state included), or -1.
  int Value(const PlayRules::State& state) {
    // Finished positions are answered before the memo is asked, so they are never stored. A won
    // position needs no more than what is parked in it now.
    switch (rules_.Judge(state)) {
      case PlayRules::Outcome::Won: return state.WaitingCount();
      case PlayRules::Outcome::WaitingFull:
      case PlayRules::Outcome::NoPlayableHammer: return -1;
      case PlayRules::Outcome::Playing: break;
    }
    std::vector<int> key(state.GoneBits().begin(), state.GoneBits().end());
    // A pin that is gone gets the fixed value 3, so its earlier cracks cannot split equal
    // positions. The waiting count is not in the key: the memo relies on it following from the
    // pins gone and the cracks.
    for (int pin = 0; pin < rules_.PinCount(); ++pin) key.push_back(state.OnBoard(pin) ? state.IceHits(pin) : 3);
    if (const auto it = memo_.find(key); it != memo_.end()) return it->second;
    int best = -1;
    for (const int pin : rules_.Playable(state)) {
      PlayRules::State next = state;
      rules_.Take(next, pin);
      const int value = Value(next);
      // -1 marks a lost line and must not win the comparison as the smallest number, hence the
      // check for value >= 0.
      if (value >= 0 && (best < 0 || value < best)) best = value;
    }
    // The peak of a line includes this position. If the best continuation peaks at 2 but 3 hammers
    // wait here, the answer is 3. Lost positions are stored as well, so they are searched once.
    const int value = best < 0 ? -1 : std::max(best, state.WaitingCount());
    memo_.emplace(std::move(key), value);
    return value;
  }

 private:
  const PlayRules& rules_;
  std::map<std::vector<int>, int> memo_;
};

struct Expected {
  int peak = -1;  // -1: not winnable
  int winningFirstMoves = 0;
};

Expected Reference(const LevelData& level, int slots) {
  const PlayRules rules(level, slots);
  ReferenceSearch search(rules);
  Expected expected;
  const PlayRules::State start = rules.Start();
  expected.peak = search.Value(start);
  // Counts the first taps after which a win is still possible. The search has already met these
  // positions, so most answers come from its memo.
  for (const int pin : rules.Playable(start)) {
    PlayRules::State next = start;
    rules.Take(next, pin);
    if (search.Value(next) >= 0) ++expected.winningFirstMoves;
  }
  return expected;
}

void ExpectSameAsReference(const LevelData& level, int slots, const std::string& name) {
  const Expected expected = Reference(level, slots);
  const Proof proof = tapwright::level_solver::Prove(level, {slots, 5'000'000});
  // A search that gave up has proved nothing to compare. The assertion leaves only this helper, so
  // the calling loop goes on with the next level.
  ASSERT_NE(proof.verdict, Verdict::GaveUp) << name;
  EXPECT_EQ(proof.verdict == Verdict::Winnable, expected.peak >= 0) << name;
  EXPECT_EQ(proof.peakWaiting, expected.peak) << name;
  EXPECT_EQ(proof.winningFirstMoves, expected.winningFirstMoves) << name;
  if (proof.verdict == Verdict::Winnable) {
    // Agreement on figures does not prove the line itself, so it is played through under the same
    // number of slots, and its real peak has to equal the claimed one.
    const tapwright::level_solver::Playthrough play = tapwright::level_solver::Play(level, proof.line, slots);
    EXPECT_TRUE(play.won) << name << ": " << play.failure;
    EXPECT_EQ(play.peakWaiting, proof.peakWaiting) << name << ": the line parks more than it says";
  }
}

// The Blue hammers lie over the Red ones: all three must wait before the first Red is free.
LevelData BlueOverRed() {
  // The red box comes first and needs all three Red hammers, so no Blue one can leave the waiting
  // area before the Red ones are uncovered.
  return Level({Colour::Red, Colour::Blue}, {Hammer(-3, 0, Colour::Red), Hammer(-3, 0.2f, Colour::Blue, 1, 90), Hammer(0, 0, Colour::Red),
                                             Hammer(0, 0.2f, Colour::Blue, 1, 90), Hammer(3, 0, Colour::Red), Hammer(3, 0.2f, Colour::Blue, 1, 90)});
}

TEST(LevelSolver, ProvesWhetherTheWaitingAreaAllowsAWin) {
  const LevelData level = BlueOverRed();
  const Proof five = tapwright::level_solver::Prove(level);
  ASSERT_EQ(five.verdict, Verdict::Winnable);
  EXPECT_EQ(five.peakWaiting, 3) << "the three Blue hammers wait together";
  EXPECT_EQ(five.firstMoves, 3);
  EXPECT_EQ(five.winningFirstMoves, 3);
  // Four slots are enough for a peak of 3, because the level is lost when the last slot fills.
  // With three slots the third parked hammer already does that.
  EXPECT_EQ(tapwright::level_solver::Prove(level, {4, 1000}).verdict, Verdict::Winnable);
  const Proof three = tapwright::level_solver::Prove(level, {3, 1000});
  EXPECT_EQ(three.verdict, Verdict::Unwinnable) << "the third parked hammer fills three slots";
  EXPECT_TRUE(three.line.empty());
  EXPECT_GT(three.reachableStates, 0);
}

TEST(LevelSolver, ProvesAnIceDeadEndUnwinnable) {
  // Only two hammers are free; the iced one needs three cracks.
  const LevelData level =
      Level({Colour::Red}, {Hammer(-3, 0, Colour::Red), Hammer(0, -3, Colour::Red), Hammer(3, 2, Colour::Red, 0, 0, true)});
  EXPECT_EQ(tapwright::level_solver::Prove(level).verdict, Verdict::Unwinnable);
}

TEST(LevelSolver, GivesUpPastItsLimitOfPositions) {
  // The same board is winnable with five slots, so the verdict here comes from the limit of 3
  // positions alone.
  const Proof proof = tapwright::level_solver::Prove(BlueOverRed(), {5, 3});
  EXPECT_EQ(proof.verdict, Verdict::GaveUp);
  EXPECT_TRUE(proof.line.empty());
}

// What the search leaves out (taps that only park a hammer) and merges (free hammers of one
// colour with nothing under them) must not change a single figure.
TEST(LevelSolver, AgreesWithThePlainSearchOnTheShippedLevels) {
  for (int number = 1; number <= 10; ++number) {
    const tapwright::LevelRead read = tapwright::ReadLevelFile(std::filesystem::path(TAPWRIGHT_SOURCE_DIR) / "assets" / "levels" /
                                                               ("level-" + std::to_string(number) + ".json"));
    ASSERT_NE(read.level, nullptr) << read.error;
    // Two slot counts for each level give 20 comparisons. With 3 slots only two hammers may wait,
    // which brings in positions that are lost with less parked.
    for (const int slots : {3, 5}) ExpectSameAsReference(*read.level, slots, "level " + std::to_string(number) + ", " + std::to_string(slots) + " slots");
  }
}

TEST(LevelSolver, AgreesWithThePlainSearchOnGeneratedLevels) {
  tapwright::level_generator::Target target;
  target.boxes = 5;
  target.colours = 3;
  target.layers = 3;
  target.ice = 1;
  target.hidden = 1;
  tapwright::level_generator::Options options;
  options.player.plays = 10;
  for (std::uint64_t seed = 1; seed <= 6; ++seed) {
    const tapwright::level_generator::Generated generated = tapwright::level_generator::Generate(target, seed, "", options);
    ASSERT_TRUE(generated.level) << generated.error;
    // With 2 slots the second parked hammer already loses, so a winning line may have one waiting
    // at most. Fixed seeds give the same six levels on each run.
    for (const int slots : {2, 5}) ExpectSameAsReference(*generated.level, slots, "seed " + std::to_string(seed) + ", " + std::to_string(slots) + " slots");
  }
}

}  // namespace
