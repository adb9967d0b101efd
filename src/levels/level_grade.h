#pragma once

#include <cstdint>
#include <vector>

#include "board/level_data.h"
#include "levels/level_solver.h"

namespace tapwright::level_solver {

/// A player who taps a free hammer picked at random, again and again, until the level ends.
struct RandomPlayer {
  int plays = 10'000;      ///< levels played from the start
  std::uint64_t seed = 1;  ///< the same seed gives the same plays
};
/// What the random player achieved.
struct RandomResults {
  int plays = 0;           ///< levels played
  int wins = 0;            ///< of which it won
  long boxesFilled = 0;    ///< boxes it filled over all plays, the won ones included
  /// The share of its tries at a box that ended the level instead: every lost play failed at
  /// one box and got past the boxes it filled. 0 when it never loses, 1 when it always loses
  /// at the first box.
  double LossPerBox() const;
};
RandomResults PlayRandomly(const PlayRules& rules, const RandomPlayer& player = {});

/// Everything the grade of a level rests on.
struct LevelFigures {
  Proof proof;                 ///< the search with five waiting slots
  /// The fewest usable waiting slots with which the level can be won: 1 to 5, or 6 or 7 when it
  /// needs the add-slot booster; 0 when not even 7 suffice or the search gave up.
  int fewestSlots = 0;
  RandomResults random;        ///< the random player's plays
  double difficulty = 0.0;     ///< DifficultyScore of the above, 0 (easiest) to 100
};

struct GradeOptions {
  long maxStates = 20'000'000;  ///< passed on to the search
  RandomPlayer player;          ///< the random player's plays and seed
};

LevelFigures Grade(const LevelData& level, const GradeOptions& options = {});

/// One number for how hard a level plays, from 0 to 100 (docs/levels.md gives the reasons):
///   35 × risk       the random player's losses per box tried (RandomResults::LossPerBox);
///   15 × luck       how rarely it wins the whole level: −log10 of its smoothed win rate over 4
///                   (always wins: 0; one win in ten thousand or fewer: 1);
///   30 × tightness  how close the best play runs to a full waiting area: (fewest slots − 1) / 4;
///   10 × traps      the share of first moves after which the level can no longer be won;
///   10 × breadth    how many positions the player can reach: log10(positions) / 7, at most 1.
/// A level that cannot be won with five slots scores 100.
double DifficultyScore(const LevelFigures& figures);

/// Scores from this on make a hard level (the hard-level banner shows).
inline constexpr double kHardLevelScore = 65.0;

}  // namespace tapwright::level_solver
