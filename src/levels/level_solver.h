#pragma once

#include <cstdint>
#include <vector>

#include "board/level_data.h"
#include "levels/play_rules.h"

namespace tapwright::level_solver {

/// What an exhaustive search found out about a level.
enum class Verdict {
  Winnable,    ///< a winning line exists (and is given)
  Unwinnable,  ///< every line of play loses: proven over all reachable positions
  GaveUp,      ///< the positions to look at exceeded the limit; nothing is proven
};

struct ProofOptions {
  int waitingSlots = kUsableWaitingSlots;  ///< usable waiting slots (the fifth parked hammer loses with 5)
  long maxStates = 20'000'000;             ///< positions the search may store before it gives up
};

/// The whole game tree of a level, searched to the end.
struct Proof {
  Verdict verdict = Verdict::GaveUp;
  /// A winning line that parks the fewest hammers at once (pin indices); empty unless Winnable.
  std::vector<int> line;
  /// The most hammers that line parks at once: no winning line parks fewer. -1 unless Winnable.
  int peakWaiting = -1;
  /// Distinct positions reachable from the start (won and lost ones included).
  long reachableStates = 0;
  /// Hammers that can be taken at the start, and how many of them still leave a win.
  int firstMoves = 0;
  int winningFirstMoves = 0;
};

/// Searches every line of play of `level` with a transposition table over canonical positions:
/// which pins are gone and how often each iced pin has cracked. The open box, its fill and the
/// waiting area (a multiset of colours) follow from those: the boxes fill in order, a waiting
/// hammer is never of the open box's colour, and the hammers gone decide how far the row has
/// come. Only the ice depends on the order of taps.
Proof Prove(const LevelData& level, const ProofOptions& options = {});
Proof Prove(const PlayRules& rules, long maxStates);

}  // namespace tapwright::level_solver
