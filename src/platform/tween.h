#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/color.h"
#include "platform/ease.h"
#include "platform/engine_object.h"

namespace platform {

class TweenManager;
class SceneObject;
class MeshRenderer;
class CanvasGroup;
class Image;
class Text;
class RectTransform;
class Camera;

enum class LoopType {
  Restart,  ///< every loop runs from the start value to the end value
  Yoyo,     ///< loops alternate forward and backward
};

enum class RotateMode {
  Shortest,  ///< to the target orientation the shorter way (at most 180 degrees)
  Literal,   ///< through the Euler angles as given: (0, 0, -360) is one full turn
};

/// A weak handle on a tween or a sequence. Every setter is meant to be chained right after
/// creation, in the same frame; a handle whose tween has ended does nothing.
///
/// Timing: a tween created in a frame takes its start values and elapsed 0 in that frame's
/// tween phase; it completes in the first frame where elapsed >= delay + duration x loops.
/// A tween whose target has been destroyed stops without touching it or calling back.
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
  /// Called once when the tween completes (not when it is killed without completing).
  TweenHandle& OnComplete(std::function<void()> callback);
  /// Called after every update that changed the value.
  TweenHandle& OnUpdate(std::function<void()> callback);

  /// True until it completes or is killed.
  bool IsActive() const;
  /// complete = true jumps to the end values and calls back, as if it had run out.
  void Kill(bool complete = false);
  std::uint64_t Id() const { return id_; }

 private:
  friend class Sequence;
  TweenManager* Manager() const;
  TweenManager* manager_ = nullptr;
  std::uint64_t id_ = 0;
  std::weak_ptr<const bool> managerAlive_;
};

/// A timeline of tweens, pauses and callbacks. Appended tweens stop running by themselves
/// and play in turn inside the sequence.
class Sequence {
 public:
  Sequence() = default;
  explicit Sequence(TweenHandle handle) : handle_(std::move(handle)) {}

  Sequence& Append(TweenHandle tween);
  /// Starts with the last appended item instead of after it.
  Sequence& Join(TweenHandle tween);
  Sequence& AppendInterval(float seconds);
  Sequence& AppendCallback(std::function<void()> callback);
  Sequence& SetLoops(int loops, LoopType type = LoopType::Restart);
  Sequence& OnComplete(std::function<void()> callback);

  TweenHandle& Handle() { return handle_; }
  bool IsActive() const { return handle_.IsActive(); }
  void Kill(bool complete = false) { handle_.Kill(complete); }

 private:
  TweenHandle handle_;
};

/// Every tween of one world. The frame loop calls Update once per frame (tween phase).
class TweenManager {
 public:
  struct Spec;  // defined in tween_manager.cpp / internal header

  explicit TweenManager(const class FrameClock& clock, class Random& random);
  ~TweenManager();

  void Update();
  /// Kills every tween whose target is `target` (an object or a component).
  void KillTweensOf(const EngineObject& target, bool complete = false);
  void KillAll();
  std::size_t ActiveCount() const;

  // Internal to the tween functions below.
  TweenHandle Add(std::unique_ptr<struct TweenState> state);
  struct TweenState* Find(std::uint64_t id);
  const struct TweenState* Find(std::uint64_t id) const;
  void Complete(std::uint64_t id);
  void Remove(std::uint64_t id);
  Random& GetRandom() { return random_; }

 private:
  const FrameClock& clock_;
  Random& random_;
  std::vector<std::unique_ptr<struct TweenState>> tweens_;
  std::uint64_t nextId_ = 1;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

/// Tween factories. Each plays at once on the tween manager of the target's world, with the
/// default ease unless SetEase is called. Durations in seconds; positions in world units
/// (UI: canvas pixels); angles in degrees.
namespace tween {

TweenHandle Move(SceneObject& target, glm::vec3 to, float duration);        ///< world position
TweenHandle LocalMove(SceneObject& target, glm::vec3 to, float duration);   ///< local position
TweenHandle LocalMoveX(SceneObject& target, float to, float duration);
TweenHandle LocalMoveY(SceneObject& target, float to, float duration);
TweenHandle LocalMoveZ(SceneObject& target, float to, float duration);
/// World position along an arc: `jumps` hops of height `power` above the straight path.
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
/// Shakes the local position around where it was: `vibrato` moves per second, `randomness`
/// in degrees (0..180) of direction change between moves, strength per axis; fades toward the
/// end when fadeOut, and returns exactly to the start.
TweenHandle ShakePosition(SceneObject& target, float duration, glm::vec3 strength, int vibrato = 10,
                          float randomness = 90.0f, bool snapping = false, bool fadeOut = true);
/// Kicks the local rotation by `punch` degrees and swings back: `vibrato` swings per second,
/// elasticity 0..1 how far each swing goes past the start.
TweenHandle PunchRotation(SceneObject& target, glm::vec3 punch, float duration, int vibrato = 10,
                          float elasticity = 1.0f);
/// A plain value from `from` to `to`; onUpdate gets the current value. Ends with `owner`.
TweenHandle Value(SceneObject& owner, float from, float to, float duration,
                  std::function<void(float)> onUpdate);
/// An empty sequence that ends with `owner`.
Sequence NewSequence(SceneObject& owner);

}  // namespace tween

}  // namespace platform
