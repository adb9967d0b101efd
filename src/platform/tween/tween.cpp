/*
 * Keeps the running tweens and advances them once per frame. A handle holds just an id, looked up
 * again on each call, so calls on an ended tween have no effect. Placing a tween in a Sequence
 * moves its state out of running_ through Adopt, while index_ still knows its id. Ending a tween
 * only marks it dead; Compact frees it at the start or end of an Update, so state pointers stay
 * valid while callbacks run.
 */
#include "platform/tween/tween.h"

#include <algorithm>
#include <utility>

#include "platform/services/frame_clock.h"
#include "platform/core/log.h"
#include "platform/scene/scene_object.h"
#include "platform/tween/tween_state.h"
#include "platform/ui/ui_canvas.h"

namespace platform {

namespace {

constexpr const char* kModule = "tween";

// A UI element's object and its RectTransform are one transform: tweens of either count for both.
const EngineObject* SameTransform(const EngineObject& target) {
  if (const auto* rect = dynamic_cast<const RectTransform*>(&target)) return &rect->Object();
  if (const auto* object = dynamic_cast<const SceneObject*>(&target)) return object->GetComponent<RectTransform>();
  // Any other target has no counterpart and matches only itself.
  return nullptr;
}

}  // namespace

// --- TweenHandle ---

TweenManager* TweenHandle::Manager() const {
  // The token's value matters as well as its existence: the destructor clears it first, so handles
  // used while the members are being destroyed get null.
  const auto alive = managerAlive_.lock();
  return (alive && *alive) ? manager_ : nullptr;
}

TweenState* TweenHandle::State() const {
  TweenManager* manager = Manager();
  return manager != nullptr ? manager->Find(id_) : nullptr;
}

TweenHandle& TweenHandle::SetEase(Ease ease) {
  if (TweenState* state = State()) state->ease = ease;
  return *this;
}

TweenHandle& TweenHandle::SetDelay(float seconds) {
  TweenState* state = State();
  if (state == nullptr) return *this;
  if (state->inSequence) {
    LogError(kModule, "the delay of a tween inside a sequence was set after it was appended; it is ignored");
    return *this;
  }
  state->delay = std::max(0.0f, seconds);
  return *this;
}

TweenHandle& TweenHandle::SetLoops(int loops, LoopType type) {
  TweenState* state = State();
  if (state == nullptr) return *this;
  if (state->inSequence) {
    LogError(kModule, "the loops of a tween inside a sequence were set after it was appended; they are ignored");
    return *this;
  }
  // Any negative count means endless and 0 becomes a single run: -3 gives -1, 0 gives 1, 4 stays
  // 4.
  state->loops = loops < 0 ? -1 : std::max(1, loops);
  state->loopType = type;
  return *this;
}

TweenHandle& TweenHandle::OnComplete(std::function<void()> callback) {
  // Only one callback is kept; a later call replaces it.
  if (TweenState* state = State()) state->onComplete = std::move(callback);
  return *this;
}

TweenHandle& TweenHandle::OnUpdate(std::function<void()> callback) {
  if (TweenState* state = State()) state->onUpdate = std::move(callback);
  return *this;
}

bool TweenHandle::IsActive() const { return State() != nullptr; }

void TweenHandle::Kill(bool complete) {
  if (TweenManager* manager = Manager()) manager->Kill(id_, complete);
}

// --- Sequence ---

Sequence& Sequence::Place(TweenHandle& tween, Placement placement) {
  TweenState* state = handle_.State();
  SequenceState* sequence = state != nullptr ? state->AsSequence() : nullptr;
  if (sequence == nullptr) {
    LogError(kModule, "a tween was added to a sequence that has ended or never existed; it plays by itself");
    return *this;
  }
  if (tween.Manager() != handle_.Manager()) {
    LogError(kModule, "a tween of another world (or an ended tween) was added to a sequence; it is ignored");
    return *this;
  }
  if (!sequence->Accepts()) return *this;
  // Adopt comes last because it takes the tween off the running list; a refusal before this point
  // leaves the tween where it was.
  std::unique_ptr<TweenState> adopted = handle_.Manager()->Adopt(tween.Id());
  if (!adopted) return *this;
  sequence->AddTween(std::move(adopted), placement == Placement::Join ? SequenceState::Placement::Join
                                                                      : SequenceState::Placement::Append);
  return *this;
}

Sequence& Sequence::Append(TweenHandle tween) { return Place(tween, Placement::Append); }

Sequence& Sequence::Join(TweenHandle tween) { return Place(tween, Placement::Join); }

Sequence& Sequence::AppendInterval(float seconds) {
  // On a sequence that has ended, the interval is dropped without a message, unlike a tween in
  // Place.
  TweenState* state = handle_.State();
  if (SequenceState* sequence = state != nullptr ? state->AsSequence() : nullptr) sequence->AddInterval(seconds);
  return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
  TweenState* state = handle_.State();
  if (SequenceState* sequence = state != nullptr ? state->AsSequence() : nullptr)
    sequence->AddCallback(std::move(callback));
  return *this;
}

Sequence& Sequence::SetLoops(int loops, LoopType type) {
  handle_.SetLoops(loops, type);
  return *this;
}

Sequence& Sequence::OnComplete(std::function<void()> callback) {
  handle_.OnComplete(std::move(callback));
  return *this;
}

// --- TweenManager ---

TweenManager::TweenManager(const FrameClock& clock, Random& random) : clock_(clock), random_(random) {}

// Tweens still running are freed with the members, and their onComplete is not called.
TweenManager::~TweenManager() { *alive_ = false; }

TweenHandle TweenManager::Add(std::unique_ptr<TweenState> state) {
  state->id = nextId_++;
  // Made by a tween callback: it counts from this frame, so a chain of tweens keeps its timeline.
  if (updating_) state->timeBase = clock_.Time();
  index_[state->id] = state.get();
  running_.push_back(std::move(state));
  // The id is read back from the list because state is empty after the move.
  return TweenHandle(this, running_.back()->id, alive_);
}

TweenState* TweenManager::Find(std::uint64_t id) {
  const auto found = index_.find(id);
  // A dead tween stays in index_ until Compact, but is hidden here, so its handles report it
  // inactive at once.
  return (found != index_.end() && !found->second->dead) ? found->second : nullptr;
}

const TweenState* TweenManager::Find(std::uint64_t id) const {
  const auto found = index_.find(id);
  return (found != index_.end() && !found->second->dead) ? found->second : nullptr;
}

std::unique_ptr<TweenState> TweenManager::Adopt(std::uint64_t id) {
  TweenState* state = Find(id);
  const char* refusal = nullptr;
  if (state == nullptr) {
    refusal = "an ended tween was appended to a sequence; it is ignored";
  } else if (state->inSequence) {
    refusal = "a tween already in a sequence was appended to another; it stays where it is";
  } else if (state->AsSequence() != nullptr) {
    refusal = "a sequence was appended to a sequence; it plays by itself";
  } else if (state->advanced) {
    refusal = "a tween that has already run was appended to a sequence; it plays by itself";
  }
  if (refusal != nullptr) {
    LogError(kModule, refusal);
    return nullptr;
  }
  // Appended tweens are usually the newest, so the search starts from the end.
  for (auto slot = running_.rbegin(); slot != running_.rend(); ++slot)
    if (slot->get() == state) {
      hasEnded_ = true;  // the empty slot goes at the next compaction
      // index_ is left alone: the state keeps its address when ownership moves, so existing
      // handles still find it.
      return std::move(*slot);
    }
  return nullptr;
}

void TweenManager::Update() {
  if (updating_) {
    LogError(kModule, "Update was called from inside a tween callback; the call is ignored");
    return;
  }
  // Drops tweens ended between frames and slots emptied by Adopt. It has to run before updating_
  // is set, since Compact does nothing during an update.
  Compact();
  updating_ = true;
  const double now = clock_.Time();
  // Tweens made meanwhile wait for the next frame; the list may grow, so it is walked by index.
  const std::size_t count = running_.size();
  for (std::size_t i = 0; i < count; ++i) {
    // The state pointer is taken rather than a reference to the slot, because a callback that adds
    // a tween may reallocate running_. The slot is null if a callback has moved this tween into a
    // sequence.
    TweenState* state = running_[i].get();
    if (state == nullptr || state->dead) continue;
    if (!state->TargetAlive()) {
      // Ends without onComplete, as the target is gone.
      End(*state);
      continue;
    }
    // A tween first seen at 5.0 starts with elapsed 0 and has 0.25 at 5.25. One made in a callback
    // already has its base.
    if (!state->timeBase) state->timeBase = now;
    state->advanced = true;
    // A callback run by AdvanceTo may kill this tween; the dead test then prevents a second
    // ending.
    if (state->AdvanceTo(now - *state->timeBase) && !state->dead) Complete(*state);
  }
  updating_ = false;
  Compact();
}

void TweenManager::End(TweenState& state) {
  MarkDead(state);
  // Tells Compact that there is something to remove; without it the scan is skipped.
  hasEnded_ = true;
}

void TweenManager::Complete(TweenState& state) {
  // Ending comes before the callback, so the callback sees the tween as inactive and cannot kill
  // or complete it again.
  End(state);
  const std::function<void()> callback = std::move(state.onComplete);
  if (callback) callback();
}

void TweenManager::Kill(std::uint64_t id, bool complete) {
  TweenState* state = Find(id);
  // finishing stops a callback run by Finish from entering Kill for the same tween a second time.
  if (state == nullptr || state->finishing) return;
  if (complete && state->TargetAlive()) {
    state->finishing = true;
    const bool ended = state->Finish();
    // The tween may have been ended by other means during Finish, for example by KillAll; nothing
    // is left to do then.
    if (state->dead) return;
    if (ended) {
      Complete(*state);
      return;
    }
  }
  // Also reached when Finish reports that the tween did not end or when the target is gone;
  // onComplete is not called in these cases.
  End(*state);
}

void TweenManager::KillTweensOf(const EngineObject& target, bool complete) {
  const EngineObject* sameTransform = SameTransform(target);
  // Ids are collected first because completing a tween can run callbacks that change running_. An
  // id that ends in the meantime is ignored by Kill.
  std::vector<std::uint64_t> matching;
  for (const auto& state : running_)
    if (state && !state->dead && (state->Target() == &target || (sameTransform && state->Target() == sameTransform)))
      matching.push_back(state->id);
  for (std::uint64_t id : matching) Kill(id, complete);
}

// Matches the exact target only, without the RectTransform pairing of KillTweensOf. The pointers
// are good until the next Compact.
std::vector<TweenState*> TweenManager::RunningOn(const EngineObject& target) const {
  std::vector<TweenState*> found;
  for (const auto& state : running_)
    if (state && !state->dead && state->Target() == &target) found.push_back(state.get());
  return found;
}

// Calls no onComplete. The states stay in the list until the next Compact.
void TweenManager::KillAll() {
  for (const auto& state : running_)
    if (state) End(*state);
}

std::size_t TweenManager::ActiveCount() const {
  return static_cast<std::size_t>(
      std::count_if(running_.begin(), running_.end(), [](const auto& state) { return state && !state->dead; }));
}

void TweenManager::Compact() {
  // Erasing during an update would shift the indexes Update is walking and free states whose
  // callbacks are still running.
  if (updating_ || !hasEnded_) return;
  hasEnded_ = false;
  const auto finished = std::remove_if(running_.begin(), running_.end(), [this](const auto& state) {
    if (!state) return true;
    if (!state->dead) return false;
    // Must happen while the state exists, since Forget reads its id and its nested tweens.
    Forget(*state);
    return true;
  });
  running_.erase(finished, running_.end());
}

// Tweens inside a sequence keep their own ids in index_, so they are forgotten with it; otherwise
// index_ would hold pointers to freed states.
void TweenManager::Forget(const TweenState& state) {
  index_.erase(state.id);
  if (const SequenceState* sequence = state.AsSequence())
    sequence->ForEachTween([this](TweenState& tween) { Forget(tween); });
}

}  // namespace platform
