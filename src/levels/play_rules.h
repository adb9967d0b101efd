#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "board/level_data.h"

namespace tapwright::level_solver {

/// The waiting slots a level must be winnable with: the add-slot booster's sixth and seventh
/// slot are a help the player buys, never a need.
inline constexpr int kUsableWaitingSlots = 5;
/// A box takes exactly this many hammers of its colour.
inline constexpr int kHammersPerBox = 3;
/// Cracks that free an iced pin.
inline constexpr int kIceCracksToFree = 3;
/// Colours a hammer or a box can have (the colour options other than Empty).
inline constexpr int kColourCount = 9;

/// The rules of play reduced to what decides a level, for a player who lets the board settle
/// after every tap (the flight has landed, a box change and its waiting-area pass have run):
/// - a hammer can be taken when no hammer on the board covers it (covering as the look-ahead
///   rays decide it: each ray stops at the first group still on the board under it) and its
///   pin is not iced;
/// - every taken hammer first cracks each iced pin that nothing covers once; three cracks free it;
/// - a hammer of the open box's colour goes into it, any other into the waiting area;
/// - three hammers fill a box; the next box opens and takes up to three waiting hammers of its
///   colour, which may fill it in turn;
/// - the level is won when the last box is full, lost when the waiting area holds
///   `waitingSlots` hammers or when hammers are left and none of them can be taken.
/// A hidden hammer is covered at the start (the loader sees to it) and plays by its own colour
/// once uncovered, so hiding changes what the player knows, not the rules.
class PlayRules {
 public:
  explicit PlayRules(const LevelData& level, int waitingSlots = kUsableWaitingSlots);

  enum class Outcome { Playing, Won, WaitingFull, NoPlayableHammer };

  /// A position of play. Everything in it follows from which pins are gone and how often each
  /// iced pin has cracked; the rest is kept to answer quickly.
  class State {
   public:
    bool OnBoard(int pin) const { return (gone_[Word(pin)] >> Bit(pin) & 1u) == 0; }
    int IceHits(int pin) const { return iceHits_[static_cast<std::size_t>(pin)]; }
    /// Index of the open box; the box count once every box is full.
    int OpenBox() const { return order_; }
    /// Hammers in the open box.
    int BoxFill() const { return fill_; }
    int WaitingCount() const { return waitingCount_; }
    /// Parked hammers of one colour (a colour option's index).
    int WaitingOf(int colour) const { return waiting_[static_cast<std::size_t>(colour)]; }
    /// Hammers still on the board (Empty places are not hammers).
    int HammersLeft() const { return hammersLeft_; }
    /// Rays of hammers on the board that meet this pin's group first.
    int CoverCount(int pin) const { return cover_[static_cast<std::size_t>(pin)]; }
    /// Which pins are gone, one bit per pin (pin i: bit i % 64 of word i / 64).
    const std::vector<std::uint64_t>& GoneBits() const { return gone_; }

   private:
    friend class PlayRules;
    static std::size_t Word(int pin) { return static_cast<std::size_t>(pin) / 64; }
    static unsigned Bit(int pin) { return static_cast<unsigned>(pin) % 64; }

    std::vector<std::uint64_t> gone_;
    std::vector<std::uint8_t> iceHits_;
    std::vector<std::int16_t> cover_;
    std::vector<std::uint8_t> head_;  // per ray column: index of its first pin still on the board
    std::array<std::uint8_t, kColourCount> waiting_{};
    int waitingCount_ = 0;
    int order_ = 0;
    int fill_ = 0;
    int hammersLeft_ = 0;
  };

  State Start() const;
  /// Whether the hammer of `pin` can be taken now.
  bool IsPlayable(const State& state, int pin) const;
  /// Pins whose hammer can be taken now, in index order.
  std::vector<int> Playable(const State& state) const;
  void Playable(const State& state, std::vector<int>& pins) const;
  /// Takes the hammer of `pin`, which must be playable, and says how the level stands then.
  Outcome Tap(State& state, int pin) const;
  /// Takes the hammer of `pin` (which must be playable) without judging the level afterwards.
  void Take(State& state, int pin) const;
  Outcome Judge(const State& state) const;
  /// Per pin: its group lies on the board and a hammer's ray meets it first (Empty places too).
  std::vector<bool> Covered(const State& state) const;
  /// The open box's colour, or -1 once every box is full.
  int OpenColour(const State& state) const;
  /// The colour option index of the pin's hammer, -1 for an Empty place.
  int ColourOf(int pin) const { return colours_[static_cast<std::size_t>(pin)]; }
  int PinCount() const { return static_cast<int>(colours_.size()); }
  int BoxCount() const { return static_cast<int>(boxColours_.size()); }
  int WaitingSlots() const { return waitingSlots_; }
  /// Pins that start iced, in index order.
  const std::vector<int>& IcedPins() const { return icedPins_; }
  /// Hammers whose rays pass over `pin` (within their reach, whatever lies between).
  const std::vector<int>& HammersAbove(int pin) const { return above_[static_cast<std::size_t>(pin)]; }
  /// The pin holds a hammer whose rays meet nothing and under which no ray finds anything:
  /// taking it never uncovers nor covers another hammer.
  bool IsLeaf(int pin) const { return leaf_[static_cast<std::size_t>(pin)]; }
  /// Taking the hammer of `pin` would leave some other pin uncovered (its last covering ray gone).
  bool WouldUncover(const State& state, int pin) const;
  /// Whether an iced pin cracks at the next tap: it lies on the board, nothing covers it and
  /// it is not free yet.
  bool CracksAtNextTap(const State& state, int pin) const;

 private:
  struct Column {
    int owner = 0;         // the hammer whose ray this is
    std::vector<int> pins; // pins under the ray within its reach, nearest first
  };
  struct Place {
    int column = 0;  // a column the pin lies in ...
    int index = 0;   // ... at this depth
  };

  void Remove(State& state, int pin) const;
  void Deliver(State& state, int colour) const;
  int FirstOnBoard(const State& state, const Column& column, int from) const;

  std::vector<int> colours_;      // colour option index per pin, -1 for an Empty place
  std::vector<bool> iced_;
  std::vector<int> icedPins_;
  std::vector<Column> columns_;
  std::vector<std::vector<int>> ownColumns_;  // per pin: the columns of its own rays
  std::vector<std::vector<Place>> places_;    // per pin: where it lies in other hammers' rays
  std::vector<std::vector<int>> above_;       // per pin: the owners of those rays, once each
  std::vector<bool> leaf_;
  std::vector<int> boxColours_;
  int waitingSlots_;
  int hammerCount_ = 0;
};

std::string Describe(PlayRules::Outcome outcome);

/// How the level ends for a player who always takes the free hammer of the lowest pin index
/// (the file's order must not give a level away).
PlayRules::Outcome PlayLowestPinFirst(const PlayRules& rules);

/// What became of a sequence of taps.
struct Playthrough {
  bool won = false;
  std::string failure;   ///< why it did not win, naming the tap
  int peakWaiting = 0;   ///< most hammers waiting at once
};
Playthrough Play(const LevelData& level, const std::vector<int>& taps, int waitingSlots = kUsableWaitingSlots);

}  // namespace tapwright::level_solver
