#include "platform/render/changed_region.h"

#include "platform/render/particles.h"
#include "platform/render/scene_frame.h"
#include "platform/render/scene_programs.h"

namespace platform {

struct ChangeTracker::Shown {
  Picture picture;
  std::optional<PixelRect> particles;  // none when there were none
  float floorY = 0.0f;                 // the lowest point drawn, where shadows end
  bool smoothed = false;               // it is the smoothed picture, not the scene's own
  bool direct = false;                 // it is the target itself, drawn into straight
};

namespace {

using Shown = ChangeTracker::Shown;

// A directional light throws a caster's shadow into the box swept by the caster moving away from
// the sun down to the lowest point of the scene, widened by the softness of the shadow's edge.
PixelRect ShadowRect(const SceneFrame& frame, const MeshData& mesh, const glm::mat4& model, float floorY, glm::ivec2 size) {
  if (frame.toSun.y < 0.05f) return PixelRect::Whole(size);
  const std::array<glm::vec3, 8> corners = WorldCorners(mesh, model);
  std::array<glm::vec3, 16> swept;
  for (std::size_t i = 0; i < corners.size(); ++i) {
    swept[i] = corners[i];
    swept[i + 8] = corners[i] - frame.toSun * (std::max(corners[i].y - floorY, 0.0f) / frame.toSun.y);
  }
  const PixelRect rect = ScreenRect(frame.viewProjection, swept, size);
  // The light's map is a square of kShadowMapSize texels over the light's box; an edge fades over
  // a few of them.
  const glm::vec3 across(frame.lightViewProjection[0][0], frame.lightViewProjection[1][0], frame.lightViewProjection[2][0]);
  const float texel = 2.0f / std::max(glm::length(across), 1e-6f) / static_cast<float>(kShadowMapSize);
  const std::array<glm::vec3, 2> span = {corners[0], corners[0] + frame.cameraRight * texel * (kFloorShadowSpread + 2.0f)};
  const PixelRect spread = ScreenRect(frame.viewProjection, span, size);
  return rect.GrownWithin(spread.x1 - spread.x0 + 1, size);
}

std::optional<PixelRect> ChangedBetween(const Shown& shown, const SceneFrame& frame, glm::ivec2 size) {
  const Picture& before = shown.picture;
  const Picture& now = *frame.picture;
  // Anything that moves every pixel: the camera, the light, the background, the vignette.
  if (before.framebuffer != now.framebuffer || before.viewport != now.viewport || before.view != now.view ||
      before.projection != now.projection || before.background != now.background ||
      before.vignette != now.vignette || before.light != now.light)
    return PixelRect::Whole(size);
  PixelRect changed;
  if (shown.particles) changed |= *shown.particles;
  if (frame.particles) changed |= *frame.particles;
  const auto itemHash = [](const DrawItem& item) {
    return HashBytes(item.instance, HashBytes(item.mesh, HashBytes(item.slot, HashBytes(item.floor))));
  };
  const auto itemRect = [&](const DrawItem& item) {
    changed |= ScreenRect(frame.viewProjection, WorldCorners(*item.mesh->data, item.instance.model), size);
  };
  ForEachUnmatched(before.opaque, now.opaque, itemHash, itemRect);
  ForEachUnmatched(before.transparent, now.transparent, itemHash, itemRect);
  const float floorY = std::min(shown.floorY, frame.boundsMin.y);
  ForEachUnmatched(
      before.casters, now.casters, [](const auto& caster) { return HashBytes(caster.second, HashBytes(caster.first)); },
      [&](const auto& caster) { changed |= ShadowRect(frame, *caster.first->data, caster.second, floorY, size); });
  if (changed.Empty()) return std::nullopt;
  return changed.GrownWithin(2, size);
}

}  // namespace

ChangeTracker::ChangeTracker() = default;
ChangeTracker::~ChangeTracker() = default;

bool ChangeTracker::HoldsSmoothed() const { return shown_ != nullptr && shown_->smoothed; }

bool ChangeTracker::HoldsDirect() const { return shown_ != nullptr && shown_->direct; }

bool ChangeTracker::ShowsAsHeld(const SceneFrame& frame) const {
  return frame.picture && !frame.particles && shown_ != nullptr && !shown_->particles && *frame.picture == shown_->picture;
}

std::optional<PixelRect> ChangeTracker::Region(const SceneFrame& frame, glm::ivec2 size) const {
  if (shown_ == nullptr) return PixelRect::Whole(size);
  return ChangedBetween(*shown_, frame, size);
}

void ChangeTracker::Hold(SceneFrame& frame, bool smoothed, bool direct) {
  shown_ = std::make_unique<Shown>(Shown{std::move(*frame.picture), frame.particles, frame.boundsMin.y, smoothed, direct});
}

void ChangeTracker::Forget() { shown_.reset(); }

PixelRect ChangeTracker::ParticlesRect(const SceneFrame& frame, const std::vector<Particle>& particles) {
  const glm::ivec2 size(frame.target.viewport[2], frame.target.viewport[3]);
  PixelRect rect;
  for (const Particle& particle : particles) {
    const glm::vec3 right = frame.cameraRight * (particle.size * 0.5f);
    const glm::vec3 up = frame.cameraUp * (particle.size * 0.5f);
    const std::array<glm::vec3, 4> corners = {particle.position - right - up, particle.position + right - up,
                                              particle.position - right + up, particle.position + right + up};
    rect |= ScreenRect(frame.viewProjection, corners, size);
  }
  return rect.GrownWithin(2, size);
}

}  // namespace platform
