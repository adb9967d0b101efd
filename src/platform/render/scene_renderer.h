#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/changed_region.h"
#include "platform/render/gl_shader.h"
#include "platform/render/lit_pass.h"
#include "platform/render/particles.h"
#include "platform/render/render_targets.h"
#include "platform/render/scene_frame.h"
#include "platform/render/scene_meshes.h"
#include "platform/render/scene_programs.h"
#include "platform/render/shadow_pass.h"

namespace platform {

class World;
class SceneObject;

/// What is drawn over the scene, into the scene's picture (the interface): the scene draws again
/// wherever either changed, the overlay last.
class SceneOverlay {
 public:
  virtual ~SceneOverlay() = default;
  /// The prepared overlay is the one drawn last, into a viewport `size` large.
  virtual bool ShowsAsLastDrawn(glm::ivec2 size) const = 0;
  /// Where the prepared overlay differs from the one drawn last; none when nowhere.
  virtual std::optional<PixelRect> ChangedRegion(glm::ivec2 size) const = 0;
  /// Draws the prepared overlay into the bound framebuffer's viewport, `size` large, with the
  /// scissor as the scene set it.
  virtual void DrawOver(glm::ivec2 size) = 0;
};

/// Draws the main camera's view of a world's mesh renderers, trail renderers and particle
/// effects, lit by one directional light with a shadow map, and the vignette of the camera's
/// post-process volume. It composes its parts: the programs (scene_programs), the meshes on the
/// GPU and the instance buffer (scene_meshes), the frame it works out first (scene_frame), the
/// shadow pass and the lit pass, the targets it draws through (render_targets) and the tracking
/// of what changed (changed_region). The scene is drawn into a picture of its own that is kept
/// from frame to frame and copied into the frame: a frame draws again only the part of the
/// picture where something changed (a slot moved or recoloured, a shadow with its caster,
/// particles), and a still scene only copies it. Needs a current OpenGL ES 3.0 context for its
/// whole life.
class SceneRenderer {
 public:
  /// `msaaSamples` samples a pixel smooth the scene's edges (capped at what the GL offers); 1
  /// draws one. Its programs are kept in `binaries` (none: built from their source every time).
  explicit SceneRenderer(int msaaSamples = 1, const ProgramBinaries* binaries = nullptr);
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  /// Draws into the current viewport of the bound framebuffer, which shows the world's whole
  /// screen; clears it to the camera's background first. Without a main camera it only clears.
  void Render(World& world) {
    Prepare(world);
    Draw(nullptr, false);
  }
  /// Works out what the frame shows and where it goes (the bound framebuffer and viewport),
  /// without drawing.
  void Prepare(World& world);
  /// The prepared frame looks exactly as the one drawn last (nothing in it moves).
  bool ShowsAsLastDrawn() const;
  /// Draws the prepared frame with the overlay (if any) over it. `targetKeeps`: the target keeps
  /// what is drawn into it from frame to frame (a window whose swaps preserve its frame);
  /// `targetHoldsLast`: it holds the frame drawn last now, so only what changed is drawn into it.
  void Draw(SceneOverlay* overlay, bool targetKeeps = false, bool targetHoldsLast = false);
  const RenderStats& Stats() const { return stats_; }
  /// Samples a pixel the scene is drawn with.
  int Samples() const;

 private:
  void Collect(World& world, SceneFrame& frame);
  void CollectObject(SceneObject& object, const glm::mat4& parentMatrix, SceneFrame& frame);
  /// Draws the frame through the multisampled framebuffer into the target; false when there is
  /// none to draw through.
  bool DrawSmoothed(SceneFrame& frame, glm::ivec2 size, SceneOverlay* overlay);
  /// Draws the scene and the overlay again where they differ from what the picture holds (all of
  /// it when it holds nothing) into `within(region)`, the place that holds them; returns that
  /// region, none when nothing changed.
  template <class Within>
  std::optional<PixelRect> DrawChanges(SceneFrame& frame, glm::ivec2 size, SceneOverlay* overlay, Within within);
  void DrawFrame(SceneFrame& frame, const Target& target);

  ScenePrograms programs_;
  SceneMeshes meshes_;
  InstanceBuffer instances_;
  ShadowPass shadow_;
  LitPass lit_;
  PictureCopy pictureCopy_;
  SceneImage image_;                            // the scene's picture, without smoothing
  std::unique_ptr<Multisampled> multisampled_;  // none when the scene is drawn with one sample
  ChangeTracker changes_;                       // what the picture (or the smoothed one) holds
  std::unique_ptr<SceneFrame> frame_;           // the prepared frame
  std::vector<Particle> particles_;             // the prepared frame's particles and trail dots
  TrailPaths trails_;
  std::uint64_t frameCount_ = 0;
  double now_ = 0.0;  // the prepared frame's game time, seconds
  RenderStats stats_;
};

}  // namespace platform
