#include "levels/level_solver.h"

#include <algorithm>
#include <array>
#include <limits>
#include <utility>

#include "levels/state_table.h"

namespace tapwright::level_solver {

namespace {

// Stored per position: the fewest hammers a winning line from there has to park at once,
// counting the position itself, or kLost when every line from there loses.
constexpr std::uint8_t kLost = StateTable::kLargestValue;

// The canonical key of a position: the gone bits, then two bits of cracks per iced pin (a gone
// pin counts as fully cracked, which it was when it was taken).
//
// Hammers that no longer matter apart from their colour are interchangeable: a leaf (taking it
// uncovers nothing) without ice, once every hammer whose rays pass over it has gone, can be
// taken at any time and changes nothing but the boxes and the waiting area. Which of the
// free leaves of one colour are gone makes no difference, only how many; the key marks the
// lowest-numbered ones as gone. (Leaves share no ray and cast none, so exchanging some never
// changes what covers another.)
class KeyMaker {
 public:
  explicit KeyMaker(const PlayRules& rules)
      : rules_(rules), goneWords_((static_cast<std::size_t>(rules.PinCount()) + 63) / 64),
        iceWords_((rules.IcedPins().size() * 2 + 63) / 64) {
    for (int pin = 0; pin < rules.PinCount(); ++pin) {
      if (!rules.IsLeaf(pin) || std::find(rules.IcedPins().begin(), rules.IcedPins().end(), pin) != rules.IcedPins().end()) continue;
      Leaf leaf{pin, std::vector<std::uint64_t>(goneWords_, 0)};
      for (const int above : rules.HammersAbove(pin)) Set(leaf.above.data(), above, true);
      leavesByColour_[static_cast<std::size_t>(rules.ColourOf(pin))].push_back(std::move(leaf));
    }
    std::erase_if(leavesByColour_, [](const std::vector<Leaf>& leaves) { return leaves.size() < 2; });
    // What a tap changes in them: the group of the tapped leaf, or those of the leaves it frees.
    leafGroup_.assign(static_cast<std::size_t>(rules.PinCount()), -1);
    leafIndex_.assign(static_cast<std::size_t>(rules.PinCount()), -1);
    groupsFreedBy_.resize(static_cast<std::size_t>(rules.PinCount()));
    for (std::size_t g = 0; g < leavesByColour_.size(); ++g) {
      for (std::size_t k = 0; k < leavesByColour_[g].size(); ++k) {
        const Leaf& leaf = leavesByColour_[g][k];
        leafGroup_[static_cast<std::size_t>(leaf.pin)] = static_cast<int>(g);
        leafIndex_[static_cast<std::size_t>(leaf.pin)] = static_cast<int>(k);
        for (const int above : rules.HammersAbove(leaf.pin)) {
          std::vector<int>& groups = groupsFreedBy_[static_cast<std::size_t>(above)];
          if (std::find(groups.begin(), groups.end(), static_cast<int>(g)) == groups.end()) groups.push_back(static_cast<int>(g));
        }
      }
    }
  }

  std::size_t Words() const { return goneWords_ + iceWords_; }

  // The ice part of the key of every position one tap after `state`: every tap cracks the
  // same iced pins (the tapped pin itself is free, or it could not be tapped).
  void IceAfterTap(const PlayRules::State& state, std::uint64_t* ice) const {
    std::fill(ice, ice + iceWords_, 0);
    const std::vector<int>& iced = rules_.IcedPins();
    for (std::size_t k = 0; k < iced.size(); ++k) {
      int hits = state.OnBoard(iced[k]) ? state.IceHits(iced[k]) : kIceCracksToFree;
      if (rules_.CracksAtNextTap(state, iced[k])) ++hits;
      ice[k * 2 / 64] |= static_cast<std::uint64_t>(hits) << (k * 2 % 64);
    }
  }

  void Ice(const PlayRules::State& state, std::uint64_t* ice) const {
    std::fill(ice, ice + iceWords_, 0);
    const std::vector<int>& iced = rules_.IcedPins();
    for (std::size_t k = 0; k < iced.size(); ++k) {
      const int hits = state.OnBoard(iced[k]) ? state.IceHits(iced[k]) : kIceCracksToFree;
      ice[k * 2 / 64] |= static_cast<std::uint64_t>(hits) << (k * 2 % 64);
    }
  }

  void OfState(const PlayRules::State& state, std::uint64_t* key) const {
    std::copy(state.GoneBits().begin(), state.GoneBits().end(), key);
    Ice(state, key + goneWords_);
    Canonical(key);
  }

  // The key one tap after a position, from that position's key (which is canonical): only the
  // group of the tapped leaf, or the groups of the leaves the tap frees, can change.
  void AfterTap(const std::uint64_t* positionKey, const std::uint64_t* iceAfter, int pin, std::uint64_t* key) const {
    std::copy(positionKey, positionKey + goneWords_, key);
    std::copy(iceAfter, iceAfter + iceWords_, key + goneWords_);
    const int group = leafGroup_[static_cast<std::size_t>(pin)];
    if (group >= 0 && Free(key, leavesByColour_[static_cast<std::size_t>(group)][static_cast<std::size_t>(leafIndex_[static_cast<std::size_t>(pin)])].above)) {
      // A free leaf: the key may show another of its group on the board; one more is gone.
      CanonicalGroup(key, static_cast<std::size_t>(group), 1);
      return;
    }
    Set(key, pin, true);
    for (const int freed : groupsFreedBy_[static_cast<std::size_t>(pin)]) CanonicalGroup(key, static_cast<std::size_t>(freed), 0);
  }

 private:
  static bool Gone(const std::uint64_t* key, int pin) { return (key[static_cast<std::size_t>(pin) / 64] >> (static_cast<unsigned>(pin) % 64) & 1u) != 0; }
  static void Set(std::uint64_t* key, int pin, bool gone) {
    const std::uint64_t bit = std::uint64_t{1} << (static_cast<unsigned>(pin) % 64);
    std::uint64_t& word = key[static_cast<std::size_t>(pin) / 64];
    word = gone ? word | bit : word & ~bit;
  }

  // Every hammer over the leaf has gone.
  bool Free(const std::uint64_t* key, const std::vector<std::uint64_t>& above) const {
    for (std::size_t w = 0; w < goneWords_; ++w)
      if ((key[w] & above[w]) != above[w]) return false;
    return true;
  }

  // The free leaves of one group, the lowest-numbered `gone` of them (and `extra` more) marked gone.
  void CanonicalGroup(std::uint64_t* key, std::size_t group, int extra) const {
    free_.clear();
    int gone = extra;
    for (const Leaf& leaf : leavesByColour_[group]) {
      if (!Free(key, leaf.above)) continue;
      free_.push_back(leaf.pin);
      gone += Gone(key, leaf.pin) ? 1 : 0;
    }
    for (std::size_t k = 0; k < free_.size(); ++k) Set(key, free_[k], static_cast<int>(k) < gone);
  }

  void Canonical(std::uint64_t* key) const {
    for (std::size_t group = 0; group < leavesByColour_.size(); ++group) CanonicalGroup(key, group, 0);
  }

  const PlayRules& rules_;
  std::size_t goneWords_;
  std::size_t iceWords_;
  struct Leaf {
    int pin = 0;
    std::vector<std::uint64_t> above;  // gone bits of every hammer over it
  };
  std::vector<std::vector<Leaf>> leavesByColour_ = std::vector<std::vector<Leaf>>(kColourCount);  // colours with two leaves or more
  std::vector<int> leafGroup_;                 // per pin: its group of interchangeable leaves, or -1
  std::vector<int> leafIndex_;                 // per pin: its place in that group
  std::vector<std::vector<int>> groupsFreedBy_;  // per pin: groups with a leaf under its rays
  mutable std::vector<int> free_;  // scratch of CanonicalGroup
};

// Depth-first over the positions, each expanded once: a position's value is the best of its
// children's, and a child already stored is not looked into again.
class Search {
 public:
  Search(const PlayRules& rules, long maxStates)
      : rules_(rules), keys_(rules), table_(keys_.Words()), maxStates_(maxStates) {
    const std::size_t depth = static_cast<std::size_t>(rules.PinCount()) + 2;
    states_.resize(depth);
    moves_.resize(depth);
    childKeys_.resize(depth);
    childHashes_.resize(depth);
    iceAfter_.assign(depth * Stride(), 0);
    keyStack_.assign(depth * Stride(), 0);
  }

  Proof Run() {
    Proof proof;
    states_[0] = rules_.Start();
    keys_.OfState(states_[0], KeyAt(0));
    const std::uint8_t root = ValueOf(0);
    if (gaveUp_) return proof;
    proof.verdict = root == kLost ? Verdict::Unwinnable : Verdict::Winnable;

    // Every first move is judged, the pointless ones too (the search left them out).
    const std::vector<int> first = rules_.Playable(states_[0]);
    proof.firstMoves = static_cast<int>(first.size());
    for (const int pin : first) {
      states_[1] = states_[0];
      rules_.Take(states_[1], pin);
      keys_.OfState(states_[1], KeyAt(1));
      const int stored = table_.Find(KeyAt(1));
      const std::uint8_t value = stored != StateTable::kAbsent ? static_cast<std::uint8_t>(stored) : ValueOf(1);
      if (gaveUp_) return Proof{};
      if (value != kLost) ++proof.winningFirstMoves;
    }
    proof.reachableStates = static_cast<long>(table_.Size());
    if (proof.verdict == Verdict::Winnable) {
      proof.peakWaiting = root;
      proof.line = BestLine();
    }
    return proof;
  }

 private:
  std::size_t Stride() const { return std::max<std::size_t>(keys_.Words(), 1); }
  std::uint64_t* KeyAt(std::size_t depth) { return &keyStack_[depth * Stride()]; }

  // The value of the position in states_[depth], whose key is in KeyAt(depth); stores it.
  std::uint8_t ValueOf(std::size_t depth) {
    const PlayRules::State& state = states_[depth];
    std::uint8_t value = kLost;
    switch (rules_.Judge(state)) {
      case PlayRules::Outcome::Won: value = static_cast<std::uint8_t>(state.WaitingCount()); break;
      case PlayRules::Outcome::WaitingFull:
      case PlayRules::Outcome::NoPlayableHammer: break;
      case PlayRules::Outcome::Playing: value = Expand(depth); break;
    }
    if (gaveUp_) return kLost;
    table_.Insert(KeyAt(depth), value);
    if (static_cast<long>(table_.Size()) > maxStates_) gaveUp_ = true;
    return value;
  }

  // A tap that parks a hammer without uncovering anything, while no ray can ever reach that
  // hammer again and no ice would crack, is never better than the same tap later: the hammer
  // stays free and can be taken the moment its going uncovers something or its box opens,
  // and it parks no slot in between (later taps crack the ice at least as often). Such taps
  // are left out; the values stay exact.
  bool Pointless(const PlayRules::State& state, int pin, bool iceCracks) const {
    if (iceCracks || rules_.ColourOf(pin) == rules_.OpenColour(state)) return false;
    const std::vector<int>& above = rules_.HammersAbove(pin);
    if (std::any_of(above.begin(), above.end(), [&state](int other) { return state.OnBoard(other); })) return false;
    return !rules_.WouldUncover(state, pin);
  }

  bool IceCracks(const PlayRules::State& state) const {
    const std::vector<int>& iced = rules_.IcedPins();
    return std::any_of(iced.begin(), iced.end(), [&](int pin) { return rules_.CracksAtNextTap(state, pin); });
  }

  std::uint8_t Expand(std::size_t depth) {
    const PlayRules::State& state = states_[depth];
    std::vector<int>& moves = moves_[depth];
    rules_.Playable(state, moves);
    const bool iceCracks = IceCracks(state);
    std::erase_if(moves, [&](int pin) { return Pointless(state, pin, iceCracks); });
    std::uint64_t* iceAfter = &iceAfter_[depth * Stride()];
    keys_.IceAfterTap(state, iceAfter);
    // The children's keys first, each fetched ahead: the look-ups then wait for memory once.
    std::vector<std::uint64_t>& childKeys = childKeys_[depth];
    std::vector<std::uint64_t>& hashes = childHashes_[depth];
    childKeys.resize(moves.size() * Stride());
    hashes.resize(moves.size());
    for (std::size_t m = 0; m < moves.size(); ++m) {
      keys_.AfterTap(KeyAt(depth), iceAfter, moves[m], &childKeys[m * Stride()]);
      hashes[m] = table_.Hash(&childKeys[m * Stride()]);
      table_.Prefetch(hashes[m]);
    }
    std::uint8_t best = kLost;
    for (std::size_t m = 0; m < moves.size(); ++m) {
      const std::uint64_t* childKey = &childKeys[m * Stride()];
      const int pin = moves[m];
      std::uint8_t child = 0;
      if (const int stored = table_.Find(childKey, hashes[m]); stored != StateTable::kAbsent) {
        child = static_cast<std::uint8_t>(stored);
      } else {
        std::copy(childKey, childKey + Stride(), KeyAt(depth + 1));
        states_[depth + 1] = state;
        rules_.Take(states_[depth + 1], pin);
        child = ValueOf(depth + 1);
        if (gaveUp_) return kLost;
      }
      best = std::min(best, child);
    }
    if (best == kLost) return kLost;
    return static_cast<std::uint8_t>(std::max(best, static_cast<std::uint8_t>(state.WaitingCount())));
  }

  std::uint8_t ChildValue(const PlayRules::State& state, int pin) {
    PlayRules::State child = state;
    rules_.Take(child, pin);
    std::vector<std::uint64_t> key(keys_.Words());
    keys_.OfState(child, key.data());
    const int stored = table_.Find(key.data());
    return stored != StateTable::kAbsent ? static_cast<std::uint8_t>(stored) : kLost;
  }

  // From the start, always a tap whose position keeps the best value: the fewest hammers
  // parked at once, then the fewest parked right after the tap, then the lowest pin.
  std::vector<int> BestLine() {
    std::vector<int> line;
    PlayRules::State state = rules_.Start();
    while (rules_.Judge(state) == PlayRules::Outcome::Playing) {
      int bestPin = -1;
      std::pair<int, int> best{std::numeric_limits<int>::max(), 0};
      for (const int pin : rules_.Playable(state)) {
        const std::uint8_t value = ChildValue(state, pin);
        if (value == kLost) continue;
        PlayRules::State child = state;
        rules_.Take(child, pin);
        const std::pair<int, int> rank{value, child.WaitingCount()};
        if (rank < best) {
          best = rank;
          bestPin = pin;
        }
      }
      line.push_back(bestPin);
      rules_.Take(state, bestPin);
    }
    return line;
  }

  const PlayRules& rules_;
  KeyMaker keys_;
  StateTable table_;
  long maxStates_;
  bool gaveUp_ = false;
  std::vector<PlayRules::State> states_;   // one per depth of the search
  std::vector<std::vector<int>> moves_;    // one per depth
  std::vector<std::vector<std::uint64_t>> childKeys_;  // the keys of the moves, one list per depth
  std::vector<std::vector<std::uint64_t>> childHashes_;  // and their hashes
  std::vector<std::uint64_t> iceAfter_;    // one ice key per depth
  std::vector<std::uint64_t> keyStack_;    // the key of the position searched at each depth
};

}  // namespace

Proof Prove(const PlayRules& rules, long maxStates) { return Search(rules, maxStates).Run(); }

Proof Prove(const LevelData& level, const ProofOptions& options) {
  return Prove(PlayRules(level, options.waitingSlots), options.maxStates);
}

}  // namespace tapwright::level_solver
