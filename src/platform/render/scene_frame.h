#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/color.h"
#include "platform/render/changed_region.h"
#include "platform/render/render_targets.h"
#include "platform/render/scene_meshes.h"

namespace platform {

class Camera;

/// Counts of the last frame, for benchmarks and tests.
struct RenderStats {
  int drawCalls = 0;   ///< glDraw* calls
  int instances = 0;   ///< mesh slots drawn (an instance per renderer and slot)
  int particles = 0;   ///< particle quads
  bool reusedImage = false;  ///< the scene looked as in the frame before: its picture was only copied
  float redrawnShare = 0.0f;  ///< share of the scene's pixels drawn again (1: all of them)
};

/// One mesh slot of one renderer as a frame draws it.
struct DrawItem {
  GpuMesh* mesh;
  int slot;
  Instance instance;
  float depth;  ///< along the camera's forward axis
  bool floor = false;  ///< shaded from the light's coverage map (lit_pass.h)
  friend bool operator==(const DrawItem&, const DrawItem&) = default;
};

/// Everything a frame of the scene shows, so that two frames can be told to look the same.
struct Picture {
  int framebuffer;
  std::array<int, 4> viewport;
  glm::mat4 view;
  glm::mat4 projection;
  Color background;
  float vignette;
  std::vector<DrawItem> opaque;
  std::vector<DrawItem> transparent;
  std::vector<std::pair<GpuMesh*, glm::mat4>> casters;
  glm::mat4 light;  ///< the shadow map's view and projection
  friend bool operator==(const Picture&, const Picture&) = default;
};

/// What a frame of the scene shows and where it goes, worked out before anything is drawn.
struct SceneFrame {
  Camera* camera = nullptr;
  glm::mat4 view{1.0f};
  glm::mat4 projection{1.0f};
  glm::mat4 viewProjection{1.0f};
  glm::vec3 cameraPosition{0.0f};
  glm::vec3 cameraRight{1.0f, 0.0f, 0.0f};
  glm::vec3 cameraUp{0.0f, 1.0f, 0.0f};
  glm::vec3 cameraForward{0.0f, 0.0f, 1.0f};
  std::vector<DrawItem> opaque;
  std::vector<DrawItem> transparent;
  std::vector<std::pair<GpuMesh*, glm::mat4>> casters;
  glm::vec3 boundsMin{1e30f};
  glm::vec3 boundsMax{-1e30f};
  glm::mat4 lightViewProjection{1.0f};
  glm::vec3 toSun{0.0f, 1.0f, 0.0f};
  Color background{0.1f, 0.1f, 0.12f, 1.0f};
  float vignette = 0.0f;
  Target target;
  /// What it shows; none without a camera or with an empty viewport.
  std::optional<Picture> picture;
  /// Where its particles and trails are drawn: they change every frame they are there.
  std::optional<PixelRect> particles;
};

/// The corners of a mesh's bounding box placed in the world.
std::array<glm::vec3, 8> WorldCorners(const MeshData& data, const glm::mat4& model);

/// The pixels a set of world points covers on screen, as a viewport `size` large shows them; the
/// whole viewport when one of them lies behind a perspective camera.
template <std::size_t N>
PixelRect ScreenRect(const glm::mat4& viewProjection, const std::array<glm::vec3, N>& points, glm::ivec2 size) {
  glm::vec2 low(1e30f), high(-1e30f);
  for (const glm::vec3& point : points) {
    const glm::vec4 clip = viewProjection * glm::vec4(point, 1.0f);
    if (!(clip.w > 1e-6f)) return PixelRect::Whole(size);
    const glm::vec2 device = glm::vec2(clip) / clip.w;
    low = glm::min(low, device);
    high = glm::max(high, device);
  }
  return PixelRect::FromDevice(low, high, size);
}

}  // namespace platform
