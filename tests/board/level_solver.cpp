/*
 * Plays a level as bare rules, without scene or timing, and searches for tap sequences that win
 * it. LevelRules turns the level into per-pin colours, ice and ray lists once; after that the
 * position lives in a State the caller owns, and Tap is the one method that advances it. Callers
 * here tap only what Playable offers, because Tap itself does not check the pin. Play judges a
 * given sequence, Solve looks for a winning one depth first, and PlayLowestIndexFirst builds its
 * sequence as it goes and hands it to Play for the verdict.
 */
#include "board/level_solver.h"

#include <algorithm>
#include <unordered_set>

namespace tapwright::level_solver {

namespace {

constexpr int kFreedAfterHits = 3;
constexpr int kHammersPerBox = 3;

}  // namespace

LevelRules::LevelRules(const LevelData& level, int waitingSlots) : waitingSlots_(waitingSlots) {
  for (std::size_t i = 0; i < level.pins.size(); ++i) {
    colours_.push_back(Pin::PaletteIndex(level.pins[i].colors[0].color).value_or(-1));
    iced_.push_back(level.pins[i].ice);
    std::vector<std::vector<int>> rays;
    for (const level_geometry::RayColumn& column : level_geometry::RayColumns(level, static_cast<int>(i)))
      rays.push_back(column.pins);
    rays_.push_back(std::move(rays));
  }
  for (const BoxData& box : level.boxes) boxColours_.push_back(Pin::PaletteIndex(box.color).value_or(-1));
}

LevelRules::State LevelRules::Start() const {
  State state;
  state.onBoard.assign(colours_.size(), true);
  state.iceHits.assign(colours_.size(), 0);
  return state;
}

int LevelRules::OpenColour(const State& state) const {
  return state.order < static_cast<int>(boxColours_.size()) ? boxColours_[static_cast<std::size_t>(state.order)] : -1;
}

// Each ray marks only the nearest group still present. For a ray listing pins 1 then 0, pin 1 is
// marked while it lies on the board, and pin 0 only once pin 1 is gone. The result is worked out
// afresh from onBoard, so no stored cover has to be kept in step.
std::vector<bool> LevelRules::Covered(const State& state) const {
  std::vector<bool> covered(colours_.size(), false);
  for (std::size_t pin = 0; pin < colours_.size(); ++pin) {
    // An Empty place's group has no hammer, so it casts no rays.
    if (!state.onBoard[pin] || colours_[pin] < 0) continue;
    for (const std::vector<int>& ray : rays_[pin]) {
      const auto first = std::find_if(ray.begin(), ray.end(), [&state](int other) { return state.onBoard[static_cast<std::size_t>(other)]; });
      if (first != ray.end()) covered[static_cast<std::size_t>(*first)] = true;
    }
  }
  return covered;
}

std::vector<int> LevelRules::Playable(const State& state) const {
  const std::vector<bool> covered = Covered(state);
  std::vector<int> playable;
  for (std::size_t pin = 0; pin < colours_.size(); ++pin) {
    if (!state.onBoard[pin] || colours_[pin] < 0 || covered[pin]) continue;
    if (iced_[pin] && state.iceHits[pin] < kFreedAfterHits) continue;
    playable.push_back(static_cast<int>(pin));
  }
  return playable;
}

LevelRules::Outcome LevelRules::Tap(State& state, int pin) const {
  // Cover is read before the hammer leaves, so a pin that this tap uncovers gets its first crack
  // from the next tap.
  const std::vector<bool> covered = Covered(state);
  for (std::size_t other = 0; other < colours_.size(); ++other)
    if (iced_[other] && state.onBoard[other] && !covered[other] && state.iceHits[other] < kFreedAfterHits)
      ++state.iceHits[other];
  state.onBoard[static_cast<std::size_t>(pin)] = false;

  const int colour = ColourOf(pin);
  if (colour == OpenColour(state)) {
    ++state.fill;
    // Loops because the pass can fill the new box at once. With boxes Red, Blue, Blue and four
    // Blues waiting, the third Red moves order to 1, three Blues fill that box, order becomes 2,
    // and the fourth Blue leaves fill at 1, which ends the loop.
    while (state.fill == kHammersPerBox) {
      ++state.order;
      state.fill = 0;
      const int next = OpenColour(state);
      // Hammers still waiting or on the board do not hold back the win.
      if (next < 0) return Outcome::Won;
      // The waiting-area pass: up to three waiting hammers of the new colour, in slot order.
      for (auto it = state.waiting.begin(); it != state.waiting.end() && state.fill < kHammersPerBox;) {
        if (*it == next) {
          // The iterator from erase already points at the next waiting hammer, so only the other
          // branch steps forward.
          it = state.waiting.erase(it);
          ++state.fill;
        } else {
          ++it;
        }
      }
    }
  } else {
    state.waiting.push_back(colour);
    // Tested after parking: with 3 slots the third parked hammer loses, even if a playable hammer
    // could still have filled the open box.
    if (static_cast<int>(state.waiting.size()) >= waitingSlots_) return Outcome::WaitingFull;
  }
  bool hammersLeft = false;
  for (std::size_t other = 0; other < colours_.size(); ++other) hammersLeft = hammersLeft || (colours_[other] >= 0 && state.onBoard[other]);
  // A board without hammers is not this loss: if boxes are still open then, the outcome stays
  // Playing.
  if (hammersLeft && Playable(state).empty()) return Outcome::NoPlayableHammer;
  return Outcome::Playing;
}

std::string Describe(LevelRules::Outcome outcome) {
  switch (outcome) {
    case LevelRules::Outcome::Playing: return "still playing";
    case LevelRules::Outcome::Won: return "won";
    case LevelRules::Outcome::WaitingFull: return "the waiting area is full";
    case LevelRules::Outcome::NoPlayableHammer: return "no playable hammer is left";
  }
  return "?";
}

Playthrough Play(const LevelData& level, const std::vector<int>& taps, int waitingSlots) {
  const LevelRules rules(level, waitingSlots);
  LevelRules::State state = rules.Start();
  Playthrough result;
  for (std::size_t k = 0; k < taps.size(); ++k) {
    const std::vector<int> playable = rules.Playable(state);
    // Tap requires a playable pin, so a covered, iced, Empty or already taken one ends the replay
    // here.
    if (std::find(playable.begin(), playable.end(), taps[k]) == playable.end()) {
      result.failure = "tap " + std::to_string(k) + ": pin " + std::to_string(taps[k]) + " cannot be taken now";
      return result;
    }
    const LevelRules::Outcome outcome = rules.Tap(state, taps[k]);
    result.peakWaiting = std::max(result.peakWaiting, static_cast<int>(state.waiting.size()));
    if (outcome == LevelRules::Outcome::Won) {
      // The win must fall on the last tap: of nine taps, winning at k = 8 passes and at k = 7
      // fails.
      result.won = k + 1 == taps.size();
      if (!result.won) result.failure = "won at tap " + std::to_string(k) + ", before the sequence ended";
      return result;
    }
    if (outcome != LevelRules::Outcome::Playing) {
      result.failure = "tap " + std::to_string(k) + ": " + Describe(outcome);
      return result;
    }
  }
  result.failure = "the sequence ended before the level was won";
  return result;
}

namespace {

class Search {
 public:
  Search(const LevelRules& rules, long maxStates) : rules_(rules), maxStates_(maxStates) {}

  bool From(const LevelRules::State& state) {
    // Positions are marked when entered, so one that led nowhere is not explored again by another
    // order of taps. Repeats count towards the limit too, and once it is passed each further call
    // fails at once and the search unwinds.
    if (++states_ > maxStates_ || !seen_.insert(Key(state)).second) return false;
    std::vector<int> moves = rules_.Playable(state);
    // Hammers for the open box first: most winning lines take them.
    const int open = rules_.OpenColour(state);
    std::stable_partition(moves.begin(), moves.end(), [this, open](int pin) { return rules_.ColourOf(pin) == open; });
    for (const int pin : moves) {
      // Each move works on its own copy, so backtracking only has to take the pin off path_; on a
      // win path_ is left whole.
      LevelRules::State next = state;
      const LevelRules::Outcome outcome = rules_.Tap(next, pin);
      path_.push_back(pin);
      if (outcome == LevelRules::Outcome::Won) return true;
      if (outcome == LevelRules::Outcome::Playing && From(next)) return true;
      path_.pop_back();
    }
    return false;
  }

  const std::vector<int>& Path() const { return path_; }

 private:
  // The hammers taken decide the boxes and the waiting area; the ice depends on the order.
  static std::string Key(const LevelRules::State& state) {
    std::string key;
    // Two characters per pin keep the key's positions fixed: "10" is on the board and uncracked,
    // "03" is taken after three cracks.
    for (std::size_t i = 0; i < state.onBoard.size(); ++i) {
      key.push_back(state.onBoard[i] ? '1' : '0');
      key.push_back(static_cast<char>('0' + std::min(state.iceHits[i], kFreedAfterHits)));
    }
    return key;
  }

  const LevelRules& rules_;
  long maxStates_;
  long states_ = 0;
  std::unordered_set<std::string> seen_;
  std::vector<int> path_;
};

}  // namespace

std::optional<std::vector<int>> Solve(const LevelData& level, int waitingSlots, long maxStates) {
  const LevelRules rules(level, waitingSlots);
  // Search keeps a reference to the rules, so they must outlive it.
  Search search(rules, maxStates);
  if (!search.From(rules.Start())) return std::nullopt;
  return search.Path();
}

Playthrough PlayLowestIndexFirst(const LevelData& level, int waitingSlots) {
  const LevelRules rules(level, waitingSlots);
  LevelRules::State state = rules.Start();
  std::vector<int> taps;
  while (true) {
    const std::vector<int> playable = rules.Playable(state);
    if (playable.empty()) break;
    // Playable lists pins in index order, so the front is the lowest. It is recorded before the
    // tap, so the deciding tap is part of the replay.
    taps.push_back(playable.front());
    if (rules.Tap(state, playable.front()) != LevelRules::Outcome::Playing) break;
  }
  return Play(level, taps, waitingSlots);
}

}  // namespace tapwright::level_solver
