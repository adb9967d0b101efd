/*
 * Simulates a level tap by tap. The PlayRules constructor turns the level into fixed tables: the
 * columns of pins that each hammer's rays meet, and for each pin its places in those columns. In a
 * State, head_ marks where a column's ray stops now and cover_ counts the rays of hammers still on
 * the board that stop at a pin. Tap runs Take, which cracks ice, removes the hammer and delivers
 * it, and then Judge. The tables do not change during play, so one PlayRules can serve many
 * States.
 */
#include "levels/play_rules.h"

#include <algorithm>

#include "board/level_geometry.h"

namespace tapwright::level_solver {

namespace {

// Empty becomes -1, which the code tests as "no hammer"; other values are used as indexes into the
// waiting counts.
int ColourIndex(ColorOptions option) {
  return option == ColorOptions::Empty ? -1 : static_cast<int>(option);
}

}  // namespace

PlayRules::PlayRules(const LevelData& level, int waitingSlots) : waitingSlots_(waitingSlots) {
  const int pins = static_cast<int>(level.pins.size());
  ownColumns_.resize(static_cast<std::size_t>(pins));
  places_.resize(static_cast<std::size_t>(pins));
  for (int i = 0; i < pins; ++i) {
    const PinData& pin = level.pins[static_cast<std::size_t>(i)];
    colours_.push_back(ColourIndex(pin.colors[0].color));
    iced_.push_back(pin.ice);
    if (pin.ice) icedPins_.push_back(i);
    // An Empty place's group has no hammer, so it casts no rays.
    if (colours_.back() < 0) continue;
    ++hammerCount_;
    for (level_geometry::RayColumn& ray : level_geometry::RayColumns(level, i)) {
      if (ray.pins.empty()) continue;
      // The id is the position the column is about to get, so it has to be taken before the
      // push_back. The places are recorded first because the move then empties ray.pins.
      const int id = static_cast<int>(columns_.size());
      for (std::size_t depth = 0; depth < ray.pins.size(); ++depth)
        places_[static_cast<std::size_t>(ray.pins[depth])].push_back({id, static_cast<int>(depth)});
      ownColumns_[static_cast<std::size_t>(i)].push_back(id);
      columns_.push_back({i, std::move(ray.pins)});
    }
  }
  for (const BoxData& box : level.boxes) boxColours_.push_back(ColourIndex(box.color));
  above_.resize(static_cast<std::size_t>(pins));
  for (int i = 0; i < pins; ++i) {
    const auto pin = static_cast<std::size_t>(i);
    bool lastInEveryRay = true;
    for (const Place& place : places_[pin]) {
      const Column& column = columns_[static_cast<std::size_t>(place.column)];
      // Several rays of one hammer can meet the same pin; the search keeps each owner in the list
      // once.
      if (std::find(above_[pin].begin(), above_[pin].end(), column.owner) == above_[pin].end()) above_[pin].push_back(column.owner);
      if (place.index + 1 < static_cast<int>(column.pins.size())) lastInEveryRay = false;
    }
    // A leaf is a hammer whose removal lets no ray reach another pin: its own rays meet none, and
    // nothing follows it in the rays that meet it. In a column {4, 7}, pin 4 is not last and pin 7
    // is.
    leaf_.push_back(colours_[pin] >= 0 && ownColumns_[pin].empty() && lastInEveryRay);
  }
}

PlayRules::State PlayRules::Start() const {
  State state;
  // One bit per pin, rounded up to whole 64-bit words: 64 pins take 1 word, 70 take 2.
  state.gone_.assign((colours_.size() + 63) / 64, 0);
  state.iceHits_.assign(colours_.size(), 0);
  state.cover_.assign(colours_.size(), 0);
  state.head_.assign(columns_.size(), 0);
  // front() is valid because the constructor leaves out rays that meet no pin.
  for (const Column& column : columns_) ++state.cover_[static_cast<std::size_t>(column.pins.front())];
  state.hammersLeft_ = hammerCount_;
  return state;
}

// Gives -1 after the last box, which matches no hammer's colour.
int PlayRules::OpenColour(const State& state) const {
  return state.order_ < BoxCount() ? boxColours_[static_cast<std::size_t>(state.order_)] : -1;
}

bool PlayRules::IsPlayable(const State& state, int pin) const {
  const auto i = static_cast<std::size_t>(pin);
  return colours_[i] >= 0 && state.OnBoard(pin) && state.cover_[i] == 0 &&
         (!iced_[i] || state.iceHits_[i] >= kIceCracksToFree);
}

void PlayRules::Playable(const State& state, std::vector<int>& pins) const {
  pins.clear();
  for (int pin = 0; pin < PinCount(); ++pin)
    if (IsPlayable(state, pin)) pins.push_back(pin);
}

std::vector<int> PlayRules::Playable(const State& state) const {
  std::vector<int> pins;
  Playable(state, pins);
  return pins;
}

std::vector<bool> PlayRules::Covered(const State& state) const {
  std::vector<bool> covered(colours_.size(), false);
  for (int pin = 0; pin < PinCount(); ++pin) covered[static_cast<std::size_t>(pin)] = state.OnBoard(pin) && state.cover_[static_cast<std::size_t>(pin)] > 0;
  return covered;
}

bool PlayRules::CracksAtNextTap(const State& state, int pin) const {
  const auto i = static_cast<std::size_t>(pin);
  // Ice under a hammer does not crack, so a covered pin keeps its count until its cover is gone.
  return iced_[i] && state.OnBoard(pin) && state.cover_[i] == 0 && state.iceHits_[i] < kIceCracksToFree;
}

// Tells whether removing this hammer would leave at least one pin without cover. If two of its
// rays stop at a pin whose cover is 2, the answer is yes; with a cover of 3, another hammer's ray
// remains. Ice is not considered.
bool PlayRules::WouldUncover(const State& state, int pin) const {
  const std::vector<int>& own = ownColumns_[static_cast<std::size_t>(pin)];
  for (const int id : own) {
    const Column& column = columns_[static_cast<std::size_t>(id)];
    const int head = state.head_[static_cast<std::size_t>(id)];
    if (head >= static_cast<int>(column.pins.size())) continue;
    const int below = column.pins[static_cast<std::size_t>(head)];
    // How many of this hammer's rays meet that pin first: all of its cover if they are all.
    const auto mine = std::count_if(own.begin(), own.end(), [&](int other) {
      const Column& c = columns_[static_cast<std::size_t>(other)];
      const int h = state.head_[static_cast<std::size_t>(other)];
      return h < static_cast<int>(c.pins.size()) && c.pins[static_cast<std::size_t>(h)] == below;
    });
    if (state.cover_[static_cast<std::size_t>(below)] == mine) return true;
  }
  return false;
}

// Pins further down a ray can leave before those above them, so the next one in line may already
// be gone. A result equal to the column's size means that the ray meets nothing more.
int PlayRules::FirstOnBoard(const State& state, const Column& column, int from) const {
  int depth = from;
  while (depth < static_cast<int>(column.pins.size()) && !state.OnBoard(column.pins[static_cast<std::size_t>(depth)])) ++depth;
  return depth;
}

// The group leaves the board: its own rays stop, and every ray that met it first now goes on
// to the next group under it.
void PlayRules::Remove(State& state, int pin) const {
  state.gone_[State::Word(pin)] |= std::uint64_t{1} << State::Bit(pin);
  for (const int id : ownColumns_[static_cast<std::size_t>(pin)]) {
    const Column& column = columns_[static_cast<std::size_t>(id)];
    const int head = state.head_[static_cast<std::size_t>(id)];
    if (head < static_cast<int>(column.pins.size())) --state.cover_[static_cast<std::size_t>(column.pins[static_cast<std::size_t>(head)])];
  }
  for (const Place& place : places_[static_cast<std::size_t>(pin)]) {
    const auto id = static_cast<std::size_t>(place.column);
    if (state.head_[id] != place.index) continue;  // a group above it still stops this ray
    const Column& column = columns_[id];
    const int next = FirstOnBoard(state, column, place.index + 1);
    state.head_[id] = static_cast<std::uint8_t>(next);
    // The head moves on even for a hammer that has left, but its cover was given back when it went
    // and must not be counted again. For a hammer on the board with column {5, 8}, removing 5
    // moves one unit of cover from 5 to 8.
    if (!state.OnBoard(column.owner)) continue;
    --state.cover_[static_cast<std::size_t>(pin)];
    if (next < static_cast<int>(column.pins.size())) ++state.cover_[static_cast<std::size_t>(column.pins[static_cast<std::size_t>(next)])];
  }
}

// Into the open box when it is of the hammer's colour, else into the waiting area. A full box
// gives way to the next, which takes up to three waiting hammers of its colour.
void PlayRules::Deliver(State& state, int colour) const {
  if (colour != OpenColour(state)) {
    ++state.waiting_[static_cast<std::size_t>(colour)];
    ++state.waitingCount_;
    return;
  }
  ++state.fill_;
  // A loop, because waiting hammers can fill the next box at once. With four waiting in the colour
  // of the next two boxes, the first takes three and gives way, and the second takes one and stays
  // open.
  while (state.fill_ == kHammersPerBox) {
    ++state.order_;
    state.fill_ = 0;
    const int next = OpenColour(state);
    if (next < 0) return;
    const int moved = std::min<int>(kHammersPerBox, state.waiting_[static_cast<std::size_t>(next)]);
    state.waiting_[static_cast<std::size_t>(next)] = static_cast<std::uint8_t>(state.waiting_[static_cast<std::size_t>(next)] - moved);
    state.waitingCount_ -= moved;
    state.fill_ = moved;
  }
}

// The pin must be playable; that is left to the caller, and Play and PlayLowestPinFirst both see
// to it.
void PlayRules::Take(State& state, int pin) const {
  // The tap cracks the ice before the hammer leaves, so the hammer itself still covers.
  for (const int iced : icedPins_)
    if (CracksAtNextTap(state, iced)) ++state.iceHits_[static_cast<std::size_t>(iced)];
  Remove(state, pin);
  --state.hammersLeft_;
  Deliver(state, ColourOf(pin));
}

PlayRules::Outcome PlayRules::Judge(const State& state) const {
  // The win is tested first, so hammers still waiting after the last box do not spoil it. A full
  // waiting area comes next and loses even if a hammer could be taken: with 5 slots, the fifth
  // parked hammer ends the game.
  if (state.order_ >= BoxCount()) return Outcome::Won;
  if (state.waitingCount_ >= waitingSlots_) return Outcome::WaitingFull;
  for (int pin = 0; pin < PinCount(); ++pin)
    if (IsPlayable(state, pin)) return Outcome::Playing;
  return Outcome::NoPlayableHammer;
}

PlayRules::Outcome PlayRules::Tap(State& state, int pin) const {
  Take(state, pin);
  return Judge(state);
}

std::string Describe(PlayRules::Outcome outcome) {
  switch (outcome) {
    case PlayRules::Outcome::Playing: return "still playing";
    case PlayRules::Outcome::Won: return "won";
    case PlayRules::Outcome::WaitingFull: return "the waiting area is full";
    case PlayRules::Outcome::NoPlayableHammer: return "no playable hammer is left";
  }
  return "?";
}

PlayRules::Outcome PlayLowestPinFirst(const PlayRules& rules) {
  PlayRules::State state = rules.Start();
  PlayRules::Outcome outcome = rules.Judge(state);
  while (outcome == PlayRules::Outcome::Playing) {
    // Playing means that Judge found a playable pin, so this scan stops within range. Every tap
    // removes a pin, so the outer loop ends too.
    int pin = 0;
    while (!rules.IsPlayable(state, pin)) ++pin;
    outcome = rules.Tap(state, pin);
  }
  return outcome;
}

Playthrough Play(const LevelData& level, const std::vector<int>& taps, int waitingSlots) {
  const PlayRules rules(level, waitingSlots);
  PlayRules::State state = rules.Start();
  Playthrough result;
  for (std::size_t k = 0; k < taps.size(); ++k) {
    // The range is tested first because IsPlayable uses the pin as an index.
    if (taps[k] < 0 || taps[k] >= rules.PinCount() || !rules.IsPlayable(state, taps[k])) {
      result.failure = "tap " + std::to_string(k) + ": pin " + std::to_string(taps[k]) + " cannot be taken now";
      return result;
    }
    const PlayRules::Outcome outcome = rules.Tap(state, taps[k]);
    result.peakWaiting = std::max(result.peakWaiting, state.WaitingCount());
    if (outcome == PlayRules::Outcome::Won) {
      // A win counts only on the last tap of the sequence; tap numbers in the messages start at 0.
      result.won = k + 1 == taps.size();
      if (!result.won) result.failure = "won at tap " + std::to_string(k) + ", before the sequence ended";
      return result;
    }
    if (outcome != PlayRules::Outcome::Playing) {
      result.failure = "tap " + std::to_string(k) + ": " + Describe(outcome);
      return result;
    }
  }
  result.failure = "the sequence ended before the level was won";
  return result;
}

}  // namespace tapwright::level_solver
