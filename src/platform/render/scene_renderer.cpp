#include "platform/render/scene_renderer.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <map>
#include <string>

#include <GLES3/gl3.h>

#include "platform/render/camera.h"
#include "platform/render/render.h"
#include "platform/resources/material.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/ui_canvas.h"
#include "platform/world/world.h"

namespace platform {
namespace {

glm::vec4 ToVec4(const Color& c) { return {c.r, c.g, c.b, c.a}; }

/// Whether points all lie beyond one face of the clip volume, so nothing between them is seen.
bool OutsideClipVolume(const glm::mat4& viewProjection, const std::array<glm::vec3, 8>& points) {
  std::array<int, 6> beyond{};  // per face: -x, +x, -y, +y, -z, +z
  for (const glm::vec3& point : points) {
    const glm::vec4 clip = viewProjection * glm::vec4(point, 1.0f);
    for (int axis = 0; axis < 3; ++axis) {
      beyond[static_cast<std::size_t>(2 * axis)] += clip[axis] < -clip.w;
      beyond[static_cast<std::size_t>(2 * axis + 1)] += clip[axis] > clip.w;
    }
  }
  return std::any_of(beyond.begin(), beyond.end(), [&](int count) { return count == static_cast<int>(points.size()); });
}

const Color* FindColour(const std::map<std::string, Color>& colours, std::initializer_list<const char*> names) {
  for (const char* name : names)
    if (auto it = colours.find(name); it != colours.end()) return &it->second;
  return nullptr;
}

}  // namespace

SceneRenderer::SceneRenderer(int msaaSamples, const ProgramBinaries* binaries)
    : programs_(binaries),
      shadow_(programs_.depth, instances_),
      lit_(programs_, instances_, shadow_),
      pictureCopy_(programs_.picture),
      multisampled_(msaaSamples > 1 ? std::make_unique<Multisampled>(msaaSamples) : nullptr) {
  if (multisampled_ != nullptr && multisampled_->Samples() < 2) multisampled_.reset();
}

SceneRenderer::~SceneRenderer() = default;

void SceneRenderer::Collect(World& world, SceneFrame& frame) {
  frame.camera = Camera::Main(world);
  if (frame.camera == nullptr) return;
  const SceneObject& cameraObject = frame.camera->Object();
  frame.view = frame.camera->ViewMatrix();
  frame.projection = frame.camera->ProjectionMatrix();
  frame.viewProjection = frame.projection * frame.view;
  frame.cameraPosition = cameraObject.Position();
  const glm::quat rotation = cameraObject.Rotation();
  frame.cameraRight = rotation * glm::vec3(1.0f, 0.0f, 0.0f);
  frame.cameraUp = rotation * glm::vec3(0.0f, 1.0f, 0.0f);
  frame.cameraForward = rotation * glm::vec3(0.0f, 0.0f, 1.0f);
  frame.toSun = LitPass::ToSun(rotation);
  frame.background = frame.camera->background;
  if (auto* volume = cameraObject.GetComponent<PostProcessVolume>();
      volume != nullptr && volume->IsActiveAndEnabled() && volume->profile.vignette && volume->profile.vignette->active)
    frame.vignette = volume->profile.vignette->intensity;
  for (SceneObject* root : world.Roots())
    if (root->ActiveSelf()) CollectObject(*root, glm::mat4(1.0f), frame);
}

void SceneRenderer::CollectObject(SceneObject& object, const glm::mat4& parentMatrix, SceneFrame& frame) {
  // Canvases are drawn by the interface renderer, over the scene.
  if (object.GetComponent<Canvas>() != nullptr) return;
  glm::mat4 matrix = parentMatrix * object.LocalMatrix();
  if (const auto* animation = object.GetComponent<Animation>(); animation != nullptr && animation->Enabled())
    matrix = matrix * animation->Pose();
  for (const auto& component : object.Components()) {
    if (!component->Enabled()) continue;
    if (const auto* trail = dynamic_cast<const TrailRenderer*>(component.get())) {
      trails_.Track(*trail, glm::vec3(matrix[3]), now_, frameCount_, particles_);
    } else if (const auto* renderer = dynamic_cast<const MeshRenderer*>(component.get())) {
      GpuMesh& mesh = meshes_.For(renderer->mesh);
      const MeshData& data = *mesh.data;
      const std::array<glm::vec3, 8> corners = WorldCorners(data, matrix);
      for (const glm::vec3& corner : corners) {
        frame.boundsMin = glm::min(frame.boundsMin, corner);
        frame.boundsMax = glm::max(frame.boundsMax, corner);
      }
      // Off screen it still throws its shadow, but its own triangles would only be clipped away.
      const bool seen = !OutsideClipVolume(frame.viewProjection, corners);
      const Color* baseOverride = FindColour(renderer->overrides, {"_BaseColor", "_Color"});
      const Color* emissionOverride = FindColour(renderer->overrides, {"_EmissionColor"});
      bool anyUnlit = false;
      for (std::size_t slot = 0; slot < data.slots.size(); ++slot) {
        if (data.slots[slot].indexCount == 0) continue;
        static const Material kWhite;
        const Material& material = renderer->materials.empty()
                                       ? kWhite
                                       : renderer->materials[std::min(slot, renderer->materials.size() - 1)];
        const Color colour = baseOverride != nullptr ? *baseOverride : material.color;
        if (colour.a <= 0.002f) continue;
        const Color* emission = emissionOverride != nullptr ? emissionOverride : FindColour(material.colors, {"_EmissionColor"});
        const bool unlit = material.shader == "unlit";
        anyUnlit = anyUnlit || unlit;
        float flags = (unlit ? kFlagUnlit : 0.0f) + (renderer->receiveShadows ? 0.0f : kFlagNoShadows);
        DrawItem item{&mesh, static_cast<int>(slot),
                      Instance{matrix, ToVec4(colour), glm::vec4(emission != nullptr ? glm::vec3(emission->r, emission->g, emission->b) : glm::vec3(0.0f), flags)},
                      glm::dot(glm::vec3(matrix[3]) - frame.cameraPosition, frame.cameraForward)};
        if (seen) (colour.a < 0.999f || mesh.vertexAlpha ? frame.transparent : frame.opaque).push_back(item);
      }
      if (renderer->castShadows && !anyUnlit) frame.casters.emplace_back(&mesh, matrix);
    } else if (const auto* effect = dynamic_cast<const ParticleEffect*>(component.get())) {
      AppendBurst(*effect, glm::vec3(matrix[3]), frame.cameraRight, frame.cameraUp, particles_);
    }
  }
  for (int i = 0; i < object.ChildCount(); ++i) {
    SceneObject* child = object.GetChild(i);
    if (child != nullptr && child->ActiveSelf()) CollectObject(*child, matrix, frame);
  }
}

void SceneRenderer::Prepare(World& world) {
  stats_ = {};
  particles_.clear();
  ++frameCount_;
  now_ = world.Clock().Time();
  // Meshes made of another world's resources, or before a mesh was registered, are gone: so is
  // what remembers them by address.
  if (meshes_.Use(world.GetResources())) {
    shadow_.Forget();
    changes_.Forget();
  }
  frame_ = std::make_unique<SceneFrame>();
  SceneFrame& frame = *frame_;
  Collect(world, frame);
  trails_.DropUntracked(frameCount_);
  frame.target = Target::Bound();
  const Target& target = frame.target;
  // A minimised window shows nothing.
  if (frame.camera == nullptr || target.viewport[2] <= 0 || target.viewport[3] <= 0) return;
  if (!frame.opaque.empty() || !frame.transparent.empty()) {
    LitPass::MarkFloors(frame);
    ShadowPass::Fit(frame);
  }
  frame.picture = Picture{target.framebuffer, target.viewport, frame.view,       frame.projection,
                          frame.background,   frame.vignette,  frame.opaque,     frame.transparent,
                          frame.casters,      frame.lightViewProjection};
  if (!particles_.empty()) frame.particles = ChangeTracker::ParticlesRect(frame, particles_);
}

bool SceneRenderer::ShowsAsLastDrawn() const { return frame_ != nullptr && changes_.ShowsAsHeld(*frame_); }

void SceneRenderer::Draw(SceneOverlay* overlay, bool targetKeeps, bool targetHoldsLast) {
  if (frame_ == nullptr) return;
  SceneFrame& frame = *frame_;
  const glm::ivec2 size(frame.target.viewport[2], frame.target.viewport[3]);
  if (!frame.picture) {
    DrawFrame(frame, frame.target);  // it only clears
    if (overlay != nullptr) {
      frame.target.Bind();
      overlay->DrawOver(size);
    }
    changes_.Forget();
    return;
  }
  const bool smoothed = DrawSmoothed(frame, size, overlay);
  // A target that keeps its frame and has a depth buffer of its own is its own picture: the
  // scene is drawn straight into it, only where something changed, and nothing is copied. On a
  // software renderer, going from one framebuffer to the next waits for the first one's drawing,
  // so a picture of its own would cost that wait and the copy every frame.
  const bool direct = !smoothed && targetKeeps && frame.target.HasDepth();
  if (direct) {
    if (!targetHoldsLast || (!changes_.HoldsNothing() && !changes_.HoldsDirect())) changes_.Forget();
    DrawChanges(frame, size, overlay, [&](const PixelRect& region) { return frame.target.Within(region); });
  } else if (!smoothed) {
    if (image_.Fit(size) || changes_.HoldsSmoothed() || changes_.HoldsDirect()) changes_.Forget();
    const std::optional<PixelRect> changed =
        DrawChanges(frame, size, overlay, [&](const PixelRect& region) { return image_.Within(region); });
    // A target that kept the last frame takes only what changed.
    if (!targetHoldsLast) {
      pictureCopy_.Draw(image_.Texture(), frame.target, PixelRect::Whole(size));
    } else if (changed) {
      pictureCopy_.Draw(image_.Texture(), frame.target, *changed);
    }
  }
  changes_.Hold(frame, smoothed, direct);
  frame.target.Bind();
}

template <class Within>
std::optional<PixelRect> SceneRenderer::DrawChanges(SceneFrame& frame, glm::ivec2 size, SceneOverlay* overlay,
                                                    Within within) {
  std::optional<PixelRect> changed = changes_.Region(frame, size);
  if (!changes_.HoldsNothing()) {
    if (const std::optional<PixelRect> over = overlay != nullptr ? overlay->ChangedRegion(size) : std::nullopt)
      changed = changed ? (*changed |= *over) : *over;
  }
  if (!changed) {
    stats_.reusedImage = true;
    return changed;
  }
  const Target target = within(*changed);
  DrawFrame(frame, target);
  if (overlay != nullptr) {
    target.Bind();
    overlay->DrawOver(size);
  }
  stats_.redrawnShare = static_cast<float>(changed->Area()) / static_cast<float>(PixelRect::Whole(size).Area());
  return changed;
}

int SceneRenderer::Samples() const { return multisampled_ != nullptr ? multisampled_->Samples() : 1; }

// Samples are not kept from frame to frame: a frame that changes is drawn whole, as a GPU (the
// only one that smooths by default) does at little cost; a still one copies the last picture.
bool SceneRenderer::DrawSmoothed(SceneFrame& frame, glm::ivec2 size, SceneOverlay* overlay) {
  if (multisampled_ == nullptr) return false;
  const std::optional<Target> samples = multisampled_->Begin(size);
  if (!samples) return false;
  if (ShowsAsLastDrawn() && changes_.HoldsSmoothed() && (overlay == nullptr || overlay->ShowsAsLastDrawn(size))) {
    pictureCopy_.Draw(multisampled_->Resolved().Texture(), frame.target, PixelRect::Whole(size));
    stats_.reusedImage = true;
    return true;
  }
  DrawFrame(frame, *samples);
  const ColourTexture& resolved = multisampled_->Resolve();
  // The overlay draws its own soft edges: it goes over the averaged picture, with one sample.
  if (overlay != nullptr) {
    resolved.AsTarget().Bind();
    overlay->DrawOver(size);
  }
  pictureCopy_.Draw(resolved.Texture(), frame.target, PixelRect::Whole(size));
  stats_.redrawnShare = 1.0f;
  return true;
}

void SceneRenderer::DrawFrame(SceneFrame& frame, const Target& target) {
  target.Bind();
  glClearColor(frame.background.r, frame.background.g, frame.background.b, 1.0f);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (frame.camera == nullptr) return;
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // Outward faces turn clockwise on screen: the world is left-handed and the projection keeps it so.
  glFrontFace(GL_CW);

  if (!frame.opaque.empty() || !frame.transparent.empty()) {
    shadow_.Draw(frame, stats_);
    target.Bind();
  }
  lit_.Draw(frame, target, particles_, stats_);
}

}  // namespace platform
