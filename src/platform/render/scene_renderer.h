#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/gl_shader.h"
#include "platform/render/particles.h"

namespace platform {

class World;
class Camera;
class MeshRenderer;
class SceneObject;
struct MeshData;

/// Counts of the last frame, for benchmarks and tests.
struct RenderStats {
  int drawCalls = 0;   ///< glDraw* calls
  int instances = 0;   ///< mesh slots drawn (an instance per renderer and slot)
  int particles = 0;   ///< particle quads
  bool reusedImage = false;  ///< the scene looked as in the frames before: its kept image was copied
};

/// Draws the main camera's view of a world's mesh renderers and particle effects, lit by one
/// directional light with a shadow map, and the vignette of the camera's post-process volume.
/// Renderers that share a mesh and slot are drawn in one instanced call. A "hammer-trail"
/// renderer draws a fading streak along the path its object took in the last quarter second,
/// so a standing hammer shows none. Most frames of a puzzle show a still board: once a
/// picture has been drawn twice in a row it is kept, and frames that show it again copy it
/// instead of drawing it. Needs a current OpenGL ES 3.0 context for its whole life.
class SceneRenderer {
 public:
  /// `msaaSamples` samples a pixel smooth the scene's edges (capped at what the GL offers); 1
  /// draws one.
  explicit SceneRenderer(int msaaSamples = 1);
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  /// Draws into the current viewport of the bound framebuffer, which shows the world's whole
  /// screen; clears it to the camera's background first. Without a main camera it only clears.
  void Render(World& world) {
    Prepare(world);
    Draw();
  }
  /// Works out what the frame shows and where it goes (the bound framebuffer and viewport),
  /// without drawing.
  void Prepare(World& world);
  /// The prepared frame looks exactly as the one drawn last (nothing in it moves).
  bool ShowsAsLastDrawn() const;
  /// Draws the prepared frame.
  void Draw();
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
  class ColourTexture;
  class KeptImage;
  class Multisampled;

  GpuMesh& MeshFor(const std::string& name);
  void Collect(World& world, Frame& frame);
  /// Draws the frame into the target, through the multisampled framebuffer when there is one;
  /// returns where the drawn picture can be copied from.
  Target DrawScene(Frame& frame, const Target& target);
  void DrawFrame(Frame& frame, const Target& target);
  /// Draws a picture of the scene, as large as the target's viewport, over it.
  void DrawPicture(unsigned texture, const Target& target) const;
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
  std::unique_ptr<KeptImage> kept_;
  std::unique_ptr<Picture> lastPicture_;  // what the last frame showed, unless it was moving
  std::unique_ptr<Multisampled> multisampled_;  // none when the scene is drawn with one sample
  GlProgram picture_;
  unsigned pictureVertexArray_ = 0;
  GlProgram lit_;
  GlProgram floor_;
  GlProgram depth_;
  GlProgram particle_;
  GlProgram vignette_;
  std::map<std::string, std::unique_ptr<GpuMesh>, std::less<>> meshes_;
  std::set<std::string, std::less<>> unknownMeshes_;  // names already reported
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
  void TrackTrail(const MeshRenderer& renderer, const glm::mat4& matrix);
  void DropStaleTrails();
  std::map<const MeshRenderer*, TrailHistory> trails_;
  std::uint64_t frameCount_ = 0;
  double now_ = 0.0;
  // What the shadow map holds: drawn again only when a caster or the light has moved.
  std::vector<std::pair<const GpuMesh*, glm::mat4>> shadowCasters_;
  glm::mat4 shadowLight_{0.0f};
  RenderStats stats_;
};

}  // namespace platform
