/*
 * Turns elapsed seconds into a point on a tween's loops and shows it, for single tweens and for
 * timelines of steps. AdvanceTo and Show work out a loop number and a time within it and hand both
 * to the virtual PlayTo, which a property tween maps to eased progress and a sequence maps to its
 * steps, calling AdvanceTo or Show on their tweens. Start values are taken once, when a tween
 * first runs, so Show and Rewind have no effect on a property tween before that. Callbacks may end
 * a tween in the middle of an update, which is why `dead` is tested again after they could have
 * run.
 */
#include "platform/tween/tween_state.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/log.h"

namespace platform {

namespace {

constexpr const char* kModule = "tween";
// Equal to the tolerance inside TimeReached, so both agree on which side of a loop boundary a time
// falls.
constexpr double kTolerance = 1e-6;

// Callbacks are called through a copy, so that one that replaces or drops itself (through a
// handle, or by ending its tween) does not pull the function out from under its own call.
void Call(const std::function<void()>& callback) {
  if (!callback) return;
  auto copy = callback;
  copy();
}

struct LoopPoint {
  std::int64_t loop;
  double local;
};

// Where `run` seconds of loops of length `unit` fall; a loop boundary belongs to the next loop.
LoopPoint Locate(double run, double unit) {
  // `unit` must be above 0. With a unit of 2, a run of 3.9999999 already counts as loop 2, and the
  // clamp turns the tiny negative remainder into 0.
  const auto loop = static_cast<std::int64_t>(std::floor((run + kTolerance) / unit));
  return {loop, std::clamp(run - static_cast<double>(loop) * unit, 0.0, unit)};
}

}  // namespace

// --- TweenState ---

TweenState::TweenState(const EngineObject& target, float duration)
    : duration(std::max(0.0f, duration)), target_(&target), targetAlive_(target.Life()) {
}

// The length is tested first, so even an endless tween ends after one run when its loops take no
// time. That also keeps a zero unit away from the division in Locate.
int TweenState::EndingLoops() const {
  if (LoopLength() <= 0.0) return 1;
  if (loops < 0) return 0;
  return std::max(1, loops);
}

// An endless tween counts as one loop here. A delay of 0.5 and three loops of 2 seconds give 6.5.
double TweenState::Span() const { return delay + LoopLength() * std::max(1, EndingLoops()); }

bool TweenState::AdvanceTo(double elapsed) {
  if (!TimeReached(elapsed, delay)) return false;
  if (!started_) {
    started_ = true;
    CaptureStart();
  }
  const double run = std::max(0.0, elapsed - delay);
  const double unit = LoopLength();
  const int ending = EndingLoops();
  const bool ends = ending > 0 && TimeReached(run, unit * ending);
  // The end is handled apart because Locate would give it to a loop that does not exist: with two
  // loops of 3 seconds, a run of 6 must show loop 1 at 3, not loop 2 at 0.
  const LoopPoint point = ends ? LoopPoint{ending - 1, unit} : Locate(run, unit);
  currentLoop_ = point.loop;
  PlayTo(point.loop, point.local);
  if (!dead) Call(onUpdate);
  return ends;
}

bool TweenState::Finish() {
  if (!started_) {
    started_ = true;
    CaptureStart();
  }
  const int ending = EndingLoops();
  // An endless tween stays in the loop that AdvanceTo reached last and returns false, so its
  // completion is not reported.
  if (ending > 0) currentLoop_ = ending - 1;
  PlayTo(currentLoop_, LoopLength());
  if (!dead) Call(onUpdate);
  return ending > 0;
}

void TweenState::Show(double elapsed) {
  if (!started_) return;
  const double run = std::min(std::max(0.0, elapsed - delay), Span() - delay);
  const int ending = EndingLoops();
  const bool ends = ending > 0 && TimeReached(run, LoopLength() * ending);
  const LoopPoint point = ends ? LoopPoint{ending - 1, LoopLength()} : Locate(run, LoopLength());
  PlayTo(point.loop, point.local);
}

// --- PropertyTween ---

void PropertyTween::PlayTo(std::int64_t loop, double local) {
  const double unit = LoopLength();
  // local == unit gives exactly 1, so the last frame shows the exact end value.
  const float progress = unit > 0.0 ? static_cast<float>(local / unit) : 1.0f;
  const bool backward = loopType == LoopType::Yoyo && loop % 2 != 0;
  // Progress is mirrored before easing, so the way back retraces the same curve: at 0.25 of loop 1
  // the value is that of 0.75 in loop 0.
  const float way = backward ? 1.0f - progress : progress;
  Apply(EaseValue(ease, way), way);
}

void PropertyTween::Rewind() {
  if (Started()) Apply(0.0f, 0.0f);
}

// --- SequenceState ---

SequenceState::SequenceState(const EngineObject& owner) : TweenState(owner, 0.0f) {}

bool SequenceState::Accepts() const {
  if (Started() || dead) {
    LogError(kModule, "a step was added to a sequence that has already started or ended; it is ignored");
    return false;
  }
  return true;
}

void SequenceState::AddTween(std::unique_ptr<TweenState> tween, Placement placement) {
  if (!Accepts()) return;
  if (tween->loops < 0) {
    LogError(kModule, "an endless tween cannot play inside a sequence; it plays once");
    tween->loops = 1;
  }
  tween->inSequence = true;
  // After a 2-second tween appended at 1, length_ is 3. A joined 4-second tween also starts at 1
  // and stretches length_ to 5; an appended one would start at 3.
  const double start = placement == Placement::Join ? lastStart_ : length_;
  lastStart_ = start;
  length_ = std::max(length_, start + tween->Span());
  steps_.push_back(Step{start, std::move(tween), {}, false});
}

void SequenceState::AddInterval(float seconds) {
  if (!Accepts()) return;
  // A tween joined after a pause starts together with the pause, not after it.
  lastStart_ = length_;
  length_ += std::max(0.0f, seconds);
}

void SequenceState::AddCallback(std::function<void()> callback) {
  if (!Accepts()) return;
  lastStart_ = length_;
  steps_.push_back(Step{length_, nullptr, std::move(callback), false});
}

void SequenceState::Rewind() {
  // Goes from last to first, so that when two tweens change the same property, the earlier one's
  // start value is the one left standing.
  for (auto step = steps_.rbegin(); step != steps_.rend(); ++step)
    if (step->tween && !step->tween->dead && step->tween->TargetAlive()) step->tween->Rewind();
}

void SequenceState::ForEachTween(const std::function<void(TweenState&)>& visit) const {
  for (const Step& step : steps_)
    if (step.tween) visit(*step.tween);
}

void SequenceState::PlayTo(std::int64_t loop, double local) {
  // Loops passed over in one update (a long frame, or Kill with complete) still run every step.
  while (loop_ < loop) {
    const bool forward = loopType == LoopType::Restart || loop_ % 2 == 0;
    forward ? PlayForward(LoopLength()) : PlayBackward(LoopLength());
    if (dead) return;
    ++loop_;
    BeginLoop();
  }
  const bool forward = loopType == LoopType::Restart || loop_ % 2 == 0;
  forward ? PlayForward(local) : PlayBackward(local);
}

void SequenceState::BeginLoop() {
  for (Step& step : steps_) step.done = false;
  // A yoyo loop carries on from the values where the last one ended. After a rewind the tweens
  // still count as started, so they replay from the start values first taken.
  if (loopType == LoopType::Restart) Rewind();
}

void SequenceState::PlayForward(double local) {
  for (Step& step : steps_) {
    // Steps are ordered by start time, so the first one not yet reached ends the pass.
    if (dead || !TimeReached(local, step.start)) return;
    if (step.done) continue;
    if (step.tween) {
      AdvanceStep(step, local - step.start);
    } else {
      // Marked before the call, so a callback that makes this sequence play on does not run itself
      // again in the same loop.
      step.done = true;
      Call(step.callback);
    }
  }
}

void SequenceState::PlayBackward(double local) {
  // In a timeline of 10 seconds, 3 seconds into the way back stand at 7: a tween lying from 2 to 6
  // is not reached yet, and one from 5 to 8 is shown at 2.
  const double back = LoopLength() - local;  // the timeline's time on the way back
  for (auto step = steps_.rbegin(); step != steps_.rend(); ++step) {
    if (dead) return;
    if (step->done) continue;
    const double end = step->start + (step->tween ? step->tween->Span() : 0.0);
    if (back > end + kTolerance) continue;  // not reached yet on the way back
    const bool passed = back <= step->start + kTolerance;
    if (passed) step->done = true;
    if (!step->tween) {
      // A callback has no length, so reaching it also means passing it; it is marked done above
      // and runs once on each way back.
      Call(step->callback);
    } else if (!step->tween->dead && step->tween->TargetAlive()) {
      step->tween->Show(passed ? 0.0 : back - step->start);
    }
  }
}

void SequenceState::AdvanceStep(Step& step, double elapsed) {
  TweenState& tween = *step.tween;
  // A tween that was killed or lost its target is closed without OnComplete, and the rest of the
  // timeline plays on.
  if (tween.dead || !tween.TargetAlive()) {
    step.done = true;
    MarkDead(tween);
    return;
  }
  tween.advanced = true;
  if (!tween.AdvanceTo(elapsed)) return;
  step.done = true;
  // OnUpdate, called inside AdvanceTo, may have killed the tween, and a killed tween does not
  // report completion.
  if (!tween.dead) Call(tween.onComplete);
}

void MarkDead(TweenState& state) {
  state.dead = true;
  if (SequenceState* sequence = state.AsSequence()) sequence->ForEachTween(MarkDead);
}

}  // namespace platform
