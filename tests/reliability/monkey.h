#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>

namespace reliability {

/// What the monkey is asked to play.
struct MonkeyPlan {
  std::uint64_t seed = 1;    ///< everything it does follows from the seed
  long long frames = 10000;  ///< frames of play in all
  int shard = 0;             ///< it visits the shipped levels L with (L - 1) % shards == shard...
  int shards = 1;            ///< ...so that shards of one run share the levels out
  /// Where the recording of its play goes (kept when an invariant breaks).
  std::filesystem::path recording;
};

/// What a run did, for its report.
struct MonkeyStats {
  long long frames = 0;
  int launches = 0;
  std::size_t shardLevels = 0;          ///< the shipped levels of its shard
  std::set<int> levelsVisited;          ///< the stored levels it started visits at
  std::set<int> templatesPlayed;        ///< the level templates it has had a board of
  int wins = 0;                         ///< end panels of a won level seen
  int losses = 0;                       ///< end panels of a lost level seen
  std::map<std::string, int> accepted;  ///< commands the game took, by kind (press:NAME for presses)
};

/// The first promise the game broke: what, in which frame, and the recording that leads there
/// (its end line is the failing frame, so `tapwright --replay` reaches the same state).
struct MonkeyFailure {
  std::string what;
  long long frame = 0;
  std::filesystem::path recording;
};

/// A seeded player of the headless game that taps random screen points and free hammers,
/// presses every control, uses boosters, buys, relaunches and waits, over every shipped level
/// (as many as the game's levelCount). It also plays through the window's own input path
/// (pointer presses and releases, some never released), sends two inputs in one frame now and
/// then, plays every third seed with the developer keys off, starts visits with coins, booster
/// counts, the slot index and the settings at the ends of their ranges, and often starts at
/// level 5 or 15 with the booster locked, to close the unlock window. It checks after every frame: every command is
/// answered; no more hammers wait than there are usable slots; every box's emptySlot lies in
/// 0...3; coins, wood, level and the booster counts lie in their ranges (in the game and in the
/// store); no hammer rests off its pin, box and slot while the level is in play; and a level in
/// play always has a move (a free hammer, a booster, an open window) or ends.
class Monkey {
 public:
  explicit Monkey(MonkeyPlan plan) : plan_(std::move(plan)) {}

  /// Plays the plan out; the first broken promise, or nothing.
  std::optional<MonkeyFailure> Run();
  const MonkeyStats& Stats() const { return stats_; }

 private:
  MonkeyPlan plan_;
  MonkeyStats stats_;
};

/// The report of a run: the plan, what it did, and for a failure how to see it again.
std::string Describe(const MonkeyPlan& plan, const MonkeyStats& stats, const std::optional<MonkeyFailure>& failure);

}  // namespace reliability
