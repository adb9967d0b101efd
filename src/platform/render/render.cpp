/*
 * Holds the run-time behaviour of the render components: material slots, clip playback with timed
 * events, the life of a burst, and limits on screen effects. Animation is the intricate part:
 * Update advances the time and calls FireEventsUpTo, whose actions may stop or restart the very
 * clip being updated, which `run_` and `playing_` reveal.
 */
#include "platform/render/render.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/log.h"
#include "platform/scene/scene_object.h"
#include "platform/world/world.h"

namespace platform {

namespace {

/// Frame lengths add up with rounding: thirty frames of 1/60 s must reach a time of 0.5 s.
constexpr float kTimeTolerance = 1e-5f;

constexpr float kMinFocusDistance = 0.1f;

}  // namespace

MeshRenderer& AddMeshRenderer(SceneObject& object, std::string mesh, std::initializer_list<Color> slotColours,
                              std::string shader) {
  auto& renderer = object.AddComponent<MeshRenderer>();
  for (const Color& colour : slotColours) {
    Material material;
    // Copied for each material, so `mesh` may be moved from only after the loop.
    material.name = mesh;
    material.color = colour;
    material.shader = shader;
    renderer.materials.push_back(material);
  }
  renderer.mesh = std::move(mesh);
  return renderer;
}

Material& MeshRenderer::MaterialAt(int slot) {
  if (slot < 0) {
    LogError("render", "material slot " + std::to_string(slot) + " of renderer on '" + Object().Name() +
                           "' is negative; slot 0 is used");
    slot = 0;
  }
  // Growing the list can move the materials, so a reference from an earlier call may no longer be
  // valid.
  if (materials.size() <= static_cast<std::size_t>(slot)) materials.resize(static_cast<std::size_t>(slot) + 1);
  return materials[static_cast<std::size_t>(slot)];
}

void Animation::Play() {
  ++run_;
  time_ = 0.0f;
  playing_ = true;
  firedUpTo_ = 0.0f;
  firedAny_ = false;
  if (!(length > 0.0f))
    LogError("render", "clip '" + clip + "' on '" + Object().Name() + "' has no length; it ends at once");
}

glm::mat4 Animation::Pose() const {
  // A clip that has ended gives no transform, so the object returns to its own placement.
  if (!playing_ || !pose || !(length > 0.0f)) return glm::mat4(1.0f);
  return pose(time_ / length);
}

void Animation::OnEnable() { Play(); }

void Animation::OnDisable() {
  ++run_;
  playing_ = false;
}

bool Animation::FireEventsUpTo(float until) {
  std::vector<const Event*> due;
  for (const Event& event : events) {
    // The same tolerance as in the test below: an event fired slightly early counts as fired next
    // time and does not repeat.
    const bool alreadyFired = firedAny_ && event.time <= firedUpTo_ + kTimeTolerance;
    if (!alreadyFired && event.time <= until + kTimeTolerance) due.push_back(&event);
  }
  std::stable_sort(due.begin(), due.end(), [](const Event* a, const Event* b) { return a->time < b->time; });
  // Copies, because an action may change the event list.
  std::vector<std::function<void()>> actions;
  for (const Event* event : due) actions.push_back(event->action);
  // Recorded before the actions run, because one may call Play(), whose reset would otherwise be
  // overwritten.
  firedUpTo_ = until;
  firedAny_ = true;
  const std::uint64_t run = run_;
  for (const auto& action : actions) {
    if (action) action();
    if (run_ != run || !playing_) return false;
  }
  return true;
}

void Animation::Update(float deltaTime) {
  if (!playing_) return;
  time_ += deltaTime;
  // One long step can pass several loops: with a length of 0.5 and a step of 1.2, the whole clip
  // fires twice and 0.2 remains.
  while (time_ + kTimeTolerance >= length) {
    if (!FireEventsUpTo(length)) return;
    if (!loop || !(length > 0.0f)) {
      time_ = std::max(length, 0.0f);
      playing_ = false;
      return;
    }
    // The tolerance can end a loop slightly early, which would leave a negative time.
    time_ = std::max(time_ - length, 0.0f);
    firedAny_ = false;
  }
  FireEventsUpTo(time_);
}

void ParticleEffect::Awake() {
  if (playOnAwake) Play();
}

void ParticleEffect::Play() {
  playing_ = true;
  elapsed_ = 0.0f;
}

void ParticleEffect::Stop() {
  if (playing_) End();
}

void ParticleEffect::End() {
  playing_ = false;
  if (removeWhenDone) GetWorld().Destroy(Object());
}

void ParticleEffect::Update(float deltaTime) {
  if (!playing_) return;
  elapsed_ += deltaTime;
  // End comes last because it may have the object destroyed.
  if (elapsed_ + kTimeTolerance >= duration) End();
}

void PostProcessVolume::DepthOfField::SetFocusDistance(float value) {
  // Tested first, since std::max would quietly turn NaN into the minimum distance.
  if (std::isnan(value)) {
    LogError("render", "depth of field focus distance is not a number; it stays " + std::to_string(focusDistance));
    return;
  }
  focusDistance = std::max(kMinFocusDistance, value);
}

void PostProcessVolume::Vignette::SetIntensity(float value) {
  // Comparisons with NaN are false, so the clamp would let it through.
  if (std::isnan(value)) {
    LogError("render", "vignette intensity is not a number; it stays " + std::to_string(intensity));
    return;
  }
  intensity = std::clamp(value, 0.0f, 1.0f);
}

}  // namespace platform
