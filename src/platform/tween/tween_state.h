#pragma once

// The running state of tweens and sequences, shared by the tween manager, the handles and the
// factories. Game code uses platform/tween.h instead.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/tween/ease.h"
#include "platform/core/engine_object.h"
#include "platform/tween/tween.h"

namespace platform {

class SequenceState;

/// True when `time` has been reached, with the frame clock's tolerance for rounding.
inline bool TimeReached(double now, double time) { return now + 1e-6 >= time; }

/// One tween's settings and progress. A kind says how it takes its start values and how it
/// shows a point of a loop; the loop and delay arithmetic is here.
class TweenState {
 public:
  TweenState(const EngineObject& target, float duration);
  virtual ~TweenState() = default;
  TweenState(const TweenState&) = delete;
  TweenState& operator=(const TweenState&) = delete;

  // --- settings, chained right after creation ---
  float duration;                         ///< seconds of one loop
  float delay = 0.0f;                     ///< seconds before the first loop
  int loops = 1;                          ///< runs; -1 endless
  LoopType loopType = LoopType::Restart;  ///< how a loop follows the last
  Ease ease = kDefaultEase;               ///< the curve of each loop
  std::function<void()> onComplete;       ///< when every loop has run
  std::function<void()> onUpdate;         ///< after every update that showed a value

  // --- bookkeeping of the manager and of sequences ---
  std::uint64_t id = 0;            ///< the manager's number for it; 0 until added
  std::optional<double> timeBase;  ///< game time at which its elapsed time is 0
  bool advanced = false;           ///< has had an update
  bool dead = false;               ///< completed or killed: does nothing more
  bool finishing = false;          ///< inside Kill(complete): a second kill does nothing
  bool inSequence = false;         ///< driven by a sequence rather than the manager

  const EngineObject* Target() const { return target_; }
  bool TargetAlive() const { return *targetAlive_; }
  bool Started() const { return started_; }

  /// Runs to `elapsed` seconds after the time base: takes the start values once the delay has
  /// passed, shows the point reached and calls OnUpdate. True when it has reached its end now.
  bool AdvanceTo(double elapsed);
  /// Jumps to the end of the last loop (of the current loop when endless). True when that is
  /// the end of every loop, so OnComplete is due.
  bool Finish();
  /// Seconds of one loop (a sequence: its timeline).
  virtual double LoopLength() const { return duration; }
  /// Runs (including the delay) that a sequence lays out for it: delay + loop length x loops.
  double Span() const;
  /// Puts the start values back, for a sequence's restart.
  virtual void Rewind() = 0;
  /// Shows `elapsed` seconds after its start without calling back (a yoyo sequence's way back).
  void Show(double elapsed);
  virtual SequenceState* AsSequence() { return nullptr; }
  virtual const SequenceState* AsSequence() const { return nullptr; }

 protected:
  virtual void CaptureStart() = 0;
  /// Shows loop `loop` at `local` seconds into it, 0 <= local <= LoopLength().
  virtual void PlayTo(std::int64_t loop, double local) = 0;
  /// Loops that end it; 0 when endless. A zero-length tween ends after its first run.
  int EndingLoops() const;

 private:
  const EngineObject* target_;
  std::shared_ptr<const bool> targetAlive_;  // false once the target is freed
  bool started_ = false;
  std::int64_t currentLoop_ = 0;
};

/// A tween of one property: shows eased progress along each way of its loops.
class PropertyTween : public TweenState {
 public:
  using TweenState::TweenState;
  void Rewind() override;

 protected:
  void PlayTo(std::int64_t loop, double local) override;
  /// Shows eased progress (0 start, 1 end, beyond for overshooting eases); `way` is the plain
  /// progress along the way, which a jump's hops follow.
  virtual void Apply(float eased, float way) = 0;
};

/// A timeline of tweens, pauses and callbacks (see Sequence in tween.h).
class SequenceState final : public TweenState {
 public:
  enum class Placement { Append, Join };

  explicit SequenceState(const EngineObject& owner);

  /// False (and logged) when the sequence has started and takes no more steps.
  bool Accepts() const;
  /// The steps; each is ignored unless Accepts().
  void AddTween(std::unique_ptr<TweenState> tween, Placement placement);
  void AddInterval(float seconds);
  void AddCallback(std::function<void()> callback);

  double LoopLength() const override { return length_; }
  void Rewind() override;
  SequenceState* AsSequence() override { return this; }
  const SequenceState* AsSequence() const override { return this; }
  /// Calls `visit` with each tween of the timeline.
  void ForEachTween(const std::function<void(TweenState&)>& visit) const;

 protected:
  void CaptureStart() override {}
  void PlayTo(std::int64_t loop, double local) override;

 private:
  struct Step {
    double start = 0.0;                  // seconds into the timeline
    std::unique_ptr<TweenState> tween;   // a tween step, or
    std::function<void()> callback;      // a callback step (an interval has neither)
    bool done = false;                   // ran to its end in this loop
  };
  void BeginLoop();
  void PlayForward(double local);
  void PlayBackward(double local);
  /// Runs a tween step to `elapsed` seconds after its start, completing it when it gets there.
  void AdvanceStep(Step& step, double elapsed);

  std::vector<Step> steps_;  // by start time, ties in the order added
  double length_ = 0.0;
  double lastStart_ = 0.0;  // where the last appended step starts, for Join
  std::int64_t loop_ = 0;   // the loop being played
};

/// Marks a tween (and every tween of a sequence) as ended.
void MarkDead(TweenState& state);

}  // namespace platform
