#pragma once

#include <optional>
#include <string>
#include <vector>

#include "board/level_data.h"
#include "board/level_geometry.h"

namespace tapwright::level_solver {

/// The rules of play reduced to what decides a level, for a player who lets the board settle
/// after every tap (the box change and its waiting-area pass have run):
/// - a hammer can be taken when no hammer on the board covers it (covering as the look-ahead
///   rays decide it: each ray stops at the first group still on the board under it) and its
///   pin is not iced;
/// - every taken hammer cracks each iced pin that nothing covers once; three cracks free it;
/// - a hammer of the open box's colour goes into it, any other into the waiting area;
/// - three hammers fill a box; the next box opens and takes up to three waiting hammers of its
///   colour, which may fill it in turn;
/// - the level is won when the last box is full, lost when the waiting area holds
///   `waitingSlots` hammers or when hammers are left and none of them can be taken.
class LevelRules {
 public:
  explicit LevelRules(const LevelData& level, int waitingSlots = 5);

  struct State {
    std::vector<bool> onBoard;   ///< per pin: its group still lies on the board (Empty places always do)
    std::vector<int> iceHits;    ///< per pin: cracks taken (3 frees an iced pin)
    int order = 0;               ///< index of the open box
    int fill = 0;                ///< hammers in the open box
    std::vector<int> waiting;    ///< palette colours of the parked hammers
  };
  enum class Outcome { Playing, Won, WaitingFull, NoPlayableHammer };

  State Start() const;
  /// Pins whose hammer can be taken now, in index order.
  std::vector<int> Playable(const State& state) const;
  /// Takes the hammer of `pin`, which must be playable.
  Outcome Tap(State& state, int pin) const;
  /// The open box's palette colour, or -1 once every box is full.
  int OpenColour(const State& state) const;
  int ColourOf(int pin) const { return colours_[static_cast<std::size_t>(pin)]; }
  /// Per pin: its group lies on the board and a hammer's ray meets it first (Empty places too).
  std::vector<bool> Covered(const State& state) const;

 private:
  std::vector<int> colours_;  // palette index per pin, -1 for an Empty place
  std::vector<bool> iced_;
  std::vector<std::vector<std::vector<int>>> rays_;  // per pin, per ray: pins under it, nearest first
  std::vector<int> boxColours_;
  int waitingSlots_;
};

/// What became of a sequence of taps.
struct Playthrough {
  bool won = false;
  std::string failure;   ///< why it did not win, naming the tap
  int peakWaiting = 0;   ///< most hammers waiting at once
};
Playthrough Play(const LevelData& level, const std::vector<int>& taps, int waitingSlots = 5);

/// A winning sequence of taps, or nullopt when there is none (or the search gave up after
/// `maxStates` positions).
std::optional<std::vector<int>> Solve(const LevelData& level, int waitingSlots = 5, long maxStates = 5'000'000);

/// Plays by always taking the playable hammer of the lowest pin index.
Playthrough PlayLowestIndexFirst(const LevelData& level, int waitingSlots = 5);

std::string Describe(LevelRules::Outcome outcome);

}  // namespace tapwright::level_solver
