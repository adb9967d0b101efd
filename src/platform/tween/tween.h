#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/color.h"
#include "platform/tween/ease.h"
#include "platform/core/engine_object.h"

namespace platform {

class TweenManager;
class TweenState;
class FrameClock;
class Random;
class SceneObject;
class MeshRenderer;
class CanvasGroup;
class Image;
class Text;
class RectTransform;

enum class LoopType {
  Restart,  ///< every loop runs from the start value to the end value
  Yoyo,     ///< loops alternate forward and backward; each way counts as one loop
};

enum class RotateMode {
  Shortest,  ///< to the target orientation the shorter way (at most 180 degrees)
  Literal,   ///< through the Euler angles as given: (0, 0, -360) from (0, 0, 0) is one full turn
};

/// A weak handle on a tween or a sequence. Every setter is meant to be chained right after
/// creation, in the same frame; a handle whose tween has ended does nothing.
///
/// Timing, all in game time of the frame clock:
/// - A tween counts its elapsed time from its first update: the tween phase of the frame it was
///   created in, or of the next frame when it was created after that phase. A tween created by
///   a tween callback counts from the frame of that callback, so chained tweens keep an exact
///   timeline (0.26 s then 0.26 s end 0.52 s after the first began).
/// - Start values are taken at the first update at which the start delay has passed.
/// - It completes at the first update where elapsed >= delay + duration x loops: the exact end
///   value is applied, then OnComplete is called. A zero-duration tween completes at its first
///   update, whatever its loops.
/// - The ease (kDefaultEase unless SetEase) shapes every loop; a yoyo's backward way plays the
///   forward way's curve in reverse time.
/// - A tween whose target has been destroyed stops without touching it or calling back.
class TweenHandle {
 public:
  TweenHandle() = default;
  TweenHandle(TweenManager* manager, std::uint64_t id, std::weak_ptr<const bool> managerAlive)
      : manager_(manager), id_(id), managerAlive_(std::move(managerAlive)) {}

  TweenHandle& SetEase(Ease ease);
  /// Start delay in seconds; start values are taken when the delay has passed.
  TweenHandle& SetDelay(float seconds);
  /// loops: number of runs, -1 for endless. Yoyo counts each way as one run.
  TweenHandle& SetLoops(int loops, LoopType type = LoopType::Restart);
  /// Called once when the tween completes (not when it is killed without completing; never
  /// for endless loops). Inside a sequence: each time the sequence's loop completes it.
  TweenHandle& OnComplete(std::function<void()> callback);
  /// Called after every update that changed the value.
  TweenHandle& OnUpdate(std::function<void()> callback);

  /// True until it completes or is killed.
  bool IsActive() const;
  /// complete = true jumps to the end values and calls back, as if it had run out. An endless
  /// tween jumps to the end of its current loop and does not call back.
  void Kill(bool complete = false);
  std::uint64_t Id() const { return id_; }

 private:
  friend class Sequence;
  TweenManager* Manager() const;
  TweenState* State() const;
  TweenManager* manager_ = nullptr;
  std::uint64_t id_ = 0;
  std::weak_ptr<const bool> managerAlive_;
};

/// A timeline of tweens, pauses and callbacks, played as one tween (delay, loops, OnComplete and
/// Kill work on it through its handle). Its steps are laid out as they are added:
/// - Append puts a tween after everything added so far; the tween stops running by itself and
///   is driven by the sequence. Only a tween that has not had an update yet can be appended,
///   and not a sequence.
/// - Join starts a tween with the last appended item instead of after it.
/// - AppendInterval adds a pause; AppendCallback a call, made once per loop when the timeline
///   reaches it (a call at 0 is made in the sequence's first update).
/// Steps due in the same update run in the order they were added. Steps are added right after
/// creation; a sequence that has started takes no more.
class Sequence {
 public:
  Sequence() = default;
  explicit Sequence(TweenHandle handle) : handle_(std::move(handle)) {}

  Sequence& Append(TweenHandle tween);
  Sequence& Join(TweenHandle tween);
  Sequence& AppendInterval(float seconds);
  Sequence& AppendCallback(std::function<void()> callback);
  /// Restart loops rewind the tweens to their start values at each new loop.
  Sequence& SetLoops(int loops, LoopType type = LoopType::Restart);
  Sequence& OnComplete(std::function<void()> callback);

  TweenHandle& Handle() { return handle_; }
  bool IsActive() const { return handle_.IsActive(); }
  /// complete = true runs at once every step not yet run (end values applied, callbacks made,
  /// in order), then OnComplete.
  void Kill(bool complete = false) { handle_.Kill(complete); }

 private:
  enum class Placement { Append, Join };
  Sequence& Place(TweenHandle& tween, Placement placement);
  TweenHandle handle_;
};

/// Every tween of one world. The frame loop calls Update once per frame (tween phase).
/// Callbacks may create and kill tweens, this one included: an update runs over the tweens that
/// existed when it began and checks each one's life after every callback.
class TweenManager {
 public:
  TweenManager(const FrameClock& clock, Random& random);
  ~TweenManager();
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  void Update();
  /// Kills every tween whose target is `target`: an object or a component; a sequence counts
  /// for its owner. A UI element's object and its RectTransform count as one target, the
  /// element's transform.
  void KillTweensOf(const EngineObject& target, bool complete = false);
  /// Kills every tween without completing any.
  void KillAll();
  /// Running tweens and sequences (a tween inside a sequence counts as part of it).
  std::size_t ActiveCount() const;

  // --- used by the tween factories, handles and sequences (platform/tween_state.h) ---
  TweenHandle Add(std::unique_ptr<TweenState> state);
  /// The live tween with this id (a tween inside a sequence too), or null.
  TweenState* Find(std::uint64_t id);
  const TweenState* Find(std::uint64_t id) const;
  void Kill(std::uint64_t id, bool complete);
  /// Takes a running tween out of the manager's own list for a sequence to drive; null (and
  /// logged) when it cannot go into a sequence.
  std::unique_ptr<TweenState> Adopt(std::uint64_t id);
  Random& GetRandom() { return random_; }
  /// The running tweens (not those inside sequences) whose target is `target`.
  std::vector<TweenState*> RunningOn(const EngineObject& target) const;

 private:
  /// Marks it ended; it is freed at the next compaction.
  void End(TweenState& state);
  void Complete(TweenState& state);
  /// Frees killed and finished tweens; only between updates, never under a running callback.
  void Compact();
  void Forget(const TweenState& state);

  const FrameClock& clock_;
  Random& random_;
  std::vector<std::unique_ptr<TweenState>> running_;      // top level, in creation order
  std::unordered_map<std::uint64_t, TweenState*> index_;  // every tween in memory, nested too
  std::uint64_t nextId_ = 1;
  bool updating_ = false;
  bool hasEnded_ = false;  // something awaits compaction
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

/// Tween factories. Each plays at once on the tween manager of the target's world, with
/// kDefaultEase unless SetEase is called. Durations in seconds; positions in world units
/// (UI: canvas pixels); angles in degrees.
namespace tween {

TweenHandle Move(SceneObject& target, glm::vec3 to, float duration);        ///< world position
TweenHandle LocalMove(SceneObject& target, glm::vec3 to, float duration);   ///< local position
TweenHandle LocalMoveX(SceneObject& target, float to, float duration);
TweenHandle LocalMoveY(SceneObject& target, float to, float duration);
TweenHandle LocalMoveZ(SceneObject& target, float to, float duration);
/// World position along `jumps` hops of height `power` above the straight path. The progress
/// along the straight path follows the ease; each hop is a parabola in plain time, so the
/// height peaks halfway through each hop whatever the ease.
TweenHandle Jump(SceneObject& target, glm::vec3 to, float power, int jumps, float duration);
TweenHandle Rotate(SceneObject& target, glm::vec3 eulerDegrees, float duration,
                   RotateMode mode = RotateMode::Shortest);                  ///< world rotation
TweenHandle LocalRotate(SceneObject& target, glm::vec3 eulerDegrees, float duration,
                        RotateMode mode = RotateMode::Shortest);
TweenHandle Scale(SceneObject& target, glm::vec3 to, float duration);       ///< local scale
TweenHandle Scale(SceneObject& target, float uniform, float duration);
/// Main colour of the renderer's own material in `slot`.
TweenHandle Color(MeshRenderer& target, int slot, platform::Color to, float duration);
TweenHandle Fade(CanvasGroup& target, float alpha, float duration);
TweenHandle Fade(Image& target, float alpha, float duration);
TweenHandle Fade(Text& target, float alpha, float duration);
TweenHandle AnchorPos(RectTransform& target, glm::vec2 to, float duration);
/// Shakes the local position around where it was: round(vibrato x duration) moves (at least
/// two), each to a new offset of up to `strength` per axis whose direction turns from the
/// opposite of the last one by up to `randomness` degrees (0..180); offsets shrink toward the
/// end when fadeOut; snapping rounds positions to whole units. The ease spreads the moves over
/// the duration. Ends exactly at the start position. The directions are drawn from the world's
/// random source when the shake is created, so a seed replays the same shake.
TweenHandle ShakePosition(SceneObject& target, float duration, glm::vec3 strength, int vibrato = 10,
                          float randomness = 90.0f, bool snapping = false, bool fadeOut = true);
/// Kicks the local rotation by `punch` degrees and swings back: round(vibrato x duration) swings
/// (at least two), each past the start by `elasticity` (0..1) of the kick, shrinking to rest.
/// Ends exactly at the start rotation; overlapping punches of one object share it, as shakes do.
TweenHandle PunchRotation(SceneObject& target, glm::vec3 punch, float duration, int vibrato = 10,
                          float elasticity = 1.0f);
/// A plain value from `from` to `to`; onUpdate gets the current value. Ends with `owner`.
TweenHandle Value(SceneObject& owner, float from, float to, float duration,
                  std::function<void(float)> onUpdate);
/// An empty sequence that ends with `owner`.
Sequence NewSequence(SceneObject& owner);

}  // namespace tween

}  // namespace platform
