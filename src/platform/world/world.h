#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/audio/audio.h"
#include "platform/services/device.h"
#include "platform/services/frame_clock.h"
#include "platform/services/input.h"
#include "platform/store/key_value_store.h"
#include "platform/physics/physics.h"
#include "platform/services/publisher_sdk.h"
#include "platform/services/random.h"
#include "platform/resources/resources.h"
#include "platform/scene/scene_manager.h"
#include "platform/scene/scene_object.h"
#include "platform/tasks/task_scheduler.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui_canvas.h"

namespace platform {

/// What a world is made with. Every service left empty gets its safe default
/// (memory store, null audio, logging SDK without a file, no vibration bridge).
struct WorldDef {
  int framesPerSecond = 60;                     ///< the fixed clock's rate
  float fixedStep = 0.02f;                      ///< physics step, seconds
  glm::vec2 screenSize{1080.0f, 1920.0f};       ///< pixels
  /// Above the screen's own aspect (height / width): the screen follows a frame's shape up to
  /// this aspect (FollowFrame); at or below it, the screen keeps its size in every frame.
  float tallestScreenAspect = 0.0f;
  std::uint64_t seed = 1;                       ///< the one random source's seed
  std::unique_ptr<KeyValueStore> store{};       ///< the persistent store
  std::unique_ptr<AudioBackend> audio{};        ///< where sound goes
  std::unique_ptr<PublisherSdk> sdk{};          ///< the publisher's SDK
};

/// The engine: the scene tree, the frame loop and every service of the platform layer.
///
/// One frame (Step), in this order — docs/architecture.md tells each phase in full:
///  1. clock advance; input and SDK begin the frame
///  2. Start of every component that has not started (and of those created meanwhile)
///  3. physics steps (FixedUpdate, then contacts), as many as the elapsed time holds
///  4. queued taps (UI first, else the collider's OnTap)
///  5. Update of every active component
///  6. tasks whose wait is due
///  7. tweens
///  8. end-of-frame tasks
///  9. destruction of everything destroyed this frame
/// 10. a requested scene load (a load requested before the first Step is built at its start,
///     in frame 0, so that its Starts run in frame 1)
class World {
 public:
  explicit World(WorldDef def = {});
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // --- objects ---
  SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
  /// Builds a template under parent (or at the root), then wakes its components.
  SceneObject& Instantiate(const Template& tmpl, SceneObject* parent = nullptr);
  /// The same at a world position and rotation.
  SceneObject& Instantiate(const Template& tmpl, glm::vec3 position, glm::quat rotation, SceneObject* parent = nullptr);
  /// Deferred to the end of the frame; the object is unusable for look-ups from now on.
  void Destroy(SceneObject& object);
  void Destroy(Component& component);
  /// The object (a root) survives scene loads.
  void KeepAcrossLoads(SceneObject& object);
  /// An active object with this name, searched depth first over the roots.
  SceneObject* Find(std::string_view name) const;
  std::vector<SceneObject*> Roots() const;
  /// Every live scene object, in creation order (for the driver's state dump and tools).
  std::vector<SceneObject*> Objects() const;
  std::size_t ObjectCount() const;

  // --- frame loop ---
  /// Builds the scene requested before the first frame, as the first Step does at its start
  /// (frame 0, whose Starts run in frame 1), so that it can be shown before frame 1; the first
  /// Step then goes straight on. Nothing once frames have begun.
  void BuildFirstScene();
  /// One frame of exactly 1/framesPerSecond.
  void Step();
  /// One frame of a measured length (windowed mode).
  void StepBy(double seconds);
  /// Sets how many frames per second the windowed loop aims for; headless ignores it.
  void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
  int TargetFrameRate() const { return targetFrameRate_; }
  /// Delivers a tap on a collider's object in the next frame's tap phase.
  void QueueTap(SceneObject& colliderObject);
  /// A press (`down`) or release of the pointer at a screen point, routed in the next frame's tap
  /// phase, the one route of every host's screen input: a press goes to the UI first, and one the
  /// UI does not take becomes a tap on the nearest collider along the main camera's ray through
  /// the point; a release ends a press the UI took (a control clicks when both are on it).
  void QueuePointer(glm::vec2 screenPixels, bool down);
  /// A tap at a screen point: a press and its release there, routed as QueuePointer routes them.
  void QueueScreenTap(glm::vec2 screenPixels);

  // --- services ---
  FrameClock& Clock() { return clock_; }
  const FrameClock& Clock() const { return clock_; }
  TaskScheduler& Tasks() { return tasks_; }
  TweenManager& Tweens() { return tweens_; }
  Physics& GetPhysics() { return physics_; }
  UiSystem& Ui() { return ui_; }
  Resources& GetResources() { return resources_; }
  SceneManager& Scenes() { return scenes_; }
  KeyValueStore& Store() { return *store_; }
  AudioBackend& Audio() { return *audio_; }
  PublisherSdk& Sdk() { return *sdk_; }
  Input& GetInput() { return input_; }
  Random& GetRandom() { return random_; }
  Device& GetDevice() { return device_; }
  glm::vec2 ScreenSize() const { return screenSize_; }
  /// A new screen size; every UI element keeps its anchored position (UiSystem::KeepAnchorsAcross).
  void SetScreenSize(glm::vec2 pixels);
  /// The screen for a window or frame of this size: as made, or, with a tallest aspect, grown
  /// to the frame's height (platform::ScreenForFrame). Called by a window before each frame.
  void FollowFrame(glm::vec2 frameSize);

  // --- used by SceneObject / Component ---
  void OnComponentAttached(Component& component);
  void OnActivityChanged(SceneObject& object, bool nowActive);
  /// A component was enabled or disabled: one waiting to start may start now.
  void OnEnabledChanged();

 private:
  friend class SceneObject;
  struct Impl;
  std::vector<SceneObject*>& RootList();
  void Frame(bool fixed, double seconds);
  void RunStartPhase();
  void RunPhysicsPhase();
  void RunTapPhase();
  /// A press of the pointer: the UI's, else a tap on the collider the main camera's ray meets.
  void RoutePress(glm::vec2 point);
  void RunUpdatePhase();
  void RunDestructionPhase();
  void ApplyPendingSceneLoad();
  void DeliverTap(SceneObject& object);
  void Wake(Component& component);
  void FlushAwake();
  SceneObject& Build(const Template& tmpl, SceneObject* parent, const glm::vec3* position, const glm::quat* rotation);

  std::unique_ptr<Impl> impl_;
  FrameClock clock_;
  Random random_;
  TaskScheduler tasks_;
  TweenManager tweens_;
  Physics physics_;
  UiSystem ui_;
  Resources resources_;
  SceneManager scenes_;
  Input input_;
  Device device_;
  std::unique_ptr<KeyValueStore> store_;
  std::unique_ptr<AudioBackend> audio_;
  std::unique_ptr<PublisherSdk> sdk_;
  glm::vec2 screenSize_;
  glm::vec2 referenceScreenSize_;
  float tallestScreenAspect_;
  int targetFrameRate_ = -1;
};

}  // namespace platform
