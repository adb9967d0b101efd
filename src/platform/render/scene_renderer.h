#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/changed_region.h"
#include "platform/render/gl_shader.h"
#include "platform/render/particles.h"

namespace platform {

class World;
class Camera;
class MeshRenderer;
class SceneObject;
class Resources;
class TrailRenderer;
struct MeshData;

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

/// Counts of the last frame, for benchmarks and tests.
struct RenderStats {
  int drawCalls = 0;   ///< glDraw* calls
  int instances = 0;   ///< mesh slots drawn (an instance per renderer and slot)
  int particles = 0;   ///< particle quads
  bool reusedImage = false;  ///< the scene looked as in the frame before: its picture was only copied
  float redrawnShare = 0.0f;  ///< share of the scene's pixels drawn again (1: all of them)
};

/// Draws the main camera's view of a world's mesh renderers and particle effects, lit by one
/// directional light with a shadow map, and the vignette of the camera's post-process volume.
/// Renderers that share a mesh and slot are drawn in one instanced call; trail renderers draw
/// their streaks of dots with the particles. The scene is drawn into a picture of its own that is kept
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
  struct GpuMesh;
  struct Instance;
  struct DrawItem;
  struct Frame;
  struct Target;
  struct Picture;
  struct Shown;
  class ColourTexture;
  class SceneImage;
  class Multisampled;

  /// Meshes come from `resources` from now on; those made of another world's (or before a mesh
  /// was registered) are dropped, with everything that remembers them.
  void UseMeshesOf(const Resources& resources);
  void ForgetMeshes();
  GpuMesh& MeshFor(const std::string& name);
  void Collect(World& world, Frame& frame);
  /// Draws the frame through the multisampled framebuffer into the target; false when there is
  /// none to draw through.
  bool DrawSmoothed(Frame& frame, glm::ivec2 size, SceneOverlay* overlay);
  /// Draws the scene and the overlay again where they differ from what shown_ holds (all of it
  /// without shown_) into `within(region)`, the place that holds them; returns that region, none
  /// when nothing changed.
  template <class Within>
  std::optional<PixelRect> DrawChanges(Frame& frame, glm::ivec2 size, SceneOverlay* overlay, Within within);
  /// The prepared frame's target has a depth buffer of its own.
  bool TargetHasDepth() const;
  void DrawFrame(Frame& frame, const Target& target);
  /// The part of the picture that differs between what it shows and the frame (none when
  /// nothing does): wherever a drawn slot, a caster's shadow or a particle was or now is.
  std::optional<PixelRect> ChangedRegion(const Shown& shown, const Frame& frame, glm::ivec2 size) const;
  /// Where a caster's shadow may fall, on a viewport `size` large.
  PixelRect ShadowRect(const Frame& frame, const MeshData& mesh, const glm::mat4& model, float floorY,
                       glm::ivec2 size) const;
  PixelRect ParticlesRect(const Frame& frame) const;
  template <std::size_t N>
  static PixelRect ScreenRect(const glm::mat4& viewProjection, const std::array<glm::vec3, N>& points, glm::ivec2 size);
  /// Copies a region of a picture of the scene, as large as the target's viewport, into it.
  void DrawPicture(unsigned texture, const Target& target, const PixelRect& region) const;
  void CollectObject(SceneObject& object, const glm::mat4& parentMatrix, Frame& frame);
  void MarkFloors(Frame& frame) const;
  void FitShadow(Frame& frame) const;
  void DrawShadowPass(const Frame& frame);
  void DrawItems(const Frame& frame, const std::vector<DrawItem>& items, bool transparent);
  void UseLitProgram(const GlProgram& program, const Frame& frame) const;
  void DrawParticles(const Frame& frame);
  void DrawVignette(const Frame& frame);
  void UploadInstances(const std::vector<Instance>& instances);
  /// Points every per-instance attribute (model matrix, colour, emission) at the instances
  /// from `firstInstance` on in the instance buffer.
  void BindInstanceAttributes(std::size_t firstInstance);

  std::unique_ptr<Frame> frame_;  // the prepared frame
  std::unique_ptr<SceneImage> image_;  // the scene's picture, without smoothing
  std::unique_ptr<Shown> shown_;       // what the picture (or the smoothed one) holds
  std::unique_ptr<Multisampled> multisampled_;  // none when the scene is drawn with one sample
  GlProgram picture_;
  unsigned pictureVertexArray_ = 0;
  unsigned pictureReadFramebuffer_ = 0;  // the picture's texture as the source of a blit
  GlProgram lit_;
  GlProgram floor_;
  GlProgram depth_;
  GlProgram particle_;
  GlProgram vignette_;
  std::map<std::string, std::unique_ptr<GpuMesh>, std::less<>> meshes_;
  std::set<std::string, std::less<>> unknownMeshes_;  // names already reported
  const Resources* meshResources_ = nullptr;  // where meshes_ came from
  std::uint64_t meshesStamp_ = 0;             // its meshes' stamp then
  unsigned instanceBuffer_ = 0;
  std::size_t instanceCapacity_ = 0;
  unsigned shadowTexture_ = 0;
  unsigned coverageTexture_ = 0;  // where a caster covers the light's view (1) or not (0)
  unsigned shadowFramebuffer_ = 0;
  unsigned quadVertexArray_ = 0;
  unsigned quadBuffer_ = 0;
  unsigned particleBuffer_ = 0;
  unsigned vignetteVertexArray_ = 0;
  unsigned vignetteBuffer_ = 0;
  int vignetteVertexCount_ = 0;
  std::vector<Particle> particles_;
  /// Where a trail's object has been lately, newest last (game seconds, world position).
  struct TrailHistory {
    std::vector<std::pair<double, glm::vec3>> points;
    std::uint64_t seenInFrame = 0;
  };
  void TrackTrail(const TrailRenderer& renderer, const glm::mat4& matrix);
  void DropStaleTrails();
  std::map<const TrailRenderer*, TrailHistory> trails_;
  std::uint64_t frameCount_ = 0;
  double now_ = 0.0;
  // What the shadow map holds: drawn again only when a caster or the light has moved.
  std::vector<std::pair<const GpuMesh*, glm::mat4>> shadowCasters_;
  glm::mat4 shadowLight_{0.0f};
  RenderStats stats_;
};

}  // namespace platform
