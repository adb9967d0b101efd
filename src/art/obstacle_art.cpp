#include "art/obstacle_art.h"

#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "art/shared_meshes.h"
#include "platform/render/mesh_builder.h"
#include "platform/resources/resources.h"

namespace tapwright {
namespace {

using platform::MeshBuilder;
using platform::MeshData;

/// One of the ice block's three vertical slabs with jagged seams: `part` 1 the left, 2 the
/// middle, 3 the right third.
MeshData IcePart(int part) {
  MeshBuilder b;
  // Seam x positions at the block's front (z -0.5) and back (z 0.5): slanted so the parts look broken.
  const std::array<std::array<float, 2>, 4> seams = {{{-0.5f, -0.5f}, {-0.2f, -0.1f}, {0.12f, 0.2f}, {0.5f, 0.5f}}};
  auto slab = [&](int i) {
    const float bevel = 0.06f;
    const float x0f = seams[i][0], x0b = seams[i][1], x1f = seams[i + 1][0], x1b = seams[i + 1][1];
    const float yLow = -0.5f, yHigh = 0.5f - 0.04f * static_cast<float>(i % 2);
    const glm::vec3 inside((x0f + x1b) * 0.5f, 0.0f, 0.0f);
    const std::array<glm::vec3, 8> c = {glm::vec3{x0f, yLow, -0.5f}, {x1f, yLow, -0.5f}, {x1b, yLow, 0.5f},
                                        {x0b, yLow, 0.5f},           {x0f + bevel * (i == 0), yHigh, -0.5f + bevel},
                                        {x1f - bevel * (i == 2), yHigh, -0.5f + bevel},
                                        {x1b - bevel * (i == 2), yHigh, 0.5f - bevel},
                                        {x0b + bevel * (i == 0), yHigh, 0.5f - bevel}};
    b.Polygon({c[0], c[1], c[2], c[3]}, inside, 0);
    b.Polygon({c[4], c[5], c[6], c[7]}, inside, 0);
    b.Polygon({c[0], c[1], c[5], c[4]}, inside, 0);
    b.Polygon({c[1], c[2], c[6], c[5]}, inside, 0);
    b.Polygon({c[2], c[3], c[7], c[6]}, inside, 0);
    b.Polygon({c[3], c[0], c[4], c[7]}, inside, 0);
  };
  slab(part - 1);
  return b.Build();
}

/// Piggy bank; `cracks` 0, 1 or 2 adds that many crack lines in slot 2.
MeshData Piggy(int cracks) {
  MeshBuilder b;
  b.Ellipsoid({0.0f, 0.05f, 0.0f}, {0.5f, 0.36f, 0.38f}, 8, 12, 0);
  // Snout towards -z, ears on top, four legs, the slot for coins on the back.
  b.Frustum(2, {0.0f, 0.06f, 0.0f}, -0.46f, -0.36f, 0.13f, 0.15f, 10, 1, 1);
  b.Box({-0.3f, 0.28f, -0.2f}, {-0.14f, 0.46f, -0.12f}, 1, 0.03f);
  b.Box({0.14f, 0.28f, -0.2f}, {0.3f, 0.46f, -0.12f}, 1, 0.03f);
  for (float x : {-0.28f, 0.28f})
    for (float z : {-0.18f, 0.18f}) b.Frustum(1, {x, 0.0f, z}, -0.4f, -0.22f, 0.08f, 0.09f, 8, 1, 1);
  b.Box({-0.12f, 0.39f, 0.02f}, {0.12f, 0.42f, 0.08f}, 2);
  const std::array<std::vector<glm::vec2>, 2> crackLines = {{
      {{-0.36f, 0.26f}, {-0.22f, 0.1f}, {-0.3f, -0.02f}, {-0.16f, -0.16f}},
      {{0.34f, 0.24f}, {0.2f, 0.12f}, {0.28f, -0.04f}, {0.12f, -0.18f}},
  }};
  for (int k = 0; k < cracks && k < 2; ++k) {
    const auto& line = crackLines[static_cast<std::size_t>(k)];
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
      // The crack is drawn on the front of the body (towards -z), just outside its surface.
      const glm::vec3 a(line[i].x, line[i].y, -0.37f), c(line[i + 1].x, line[i + 1].y, -0.37f);
      const glm::vec3 side = glm::normalize(glm::cross(c - a, glm::vec3(0.0f, 0.0f, 1.0f))) * 0.025f;
      b.Polygon({a - side, c - side, c + side, a + side}, {0.0f, 0.05f, 0.0f}, 2);
    }
  }
  return b.Build();
}

MeshData Coin() {
  MeshBuilder b;
  b.Frustum(1, glm::vec3(0.0f), -0.06f, 0.06f, 0.5f, 0.5f, 20, 1, 0, true);
  b.Frustum(1, glm::vec3(0.0f), 0.06f, 0.075f, 0.38f, 0.38f, 20, 1, 0, true);
  b.Frustum(1, glm::vec3(0.0f), -0.075f, -0.06f, 0.38f, 0.38f, 20, 1, 0, true);
  return b.Build();
}

MeshData Grass() {
  MeshBuilder b;
  // Blades: thin triangles leaning out from the centre, each with a back face.
  const std::array<glm::vec3, 6> blades = {glm::vec3{0.0f, 1.0f, 0.0f}, {0.35f, 0.8f, 0.1f}, {-0.3f, 0.85f, 0.15f},
                                           {0.15f, 0.7f, -0.3f},        {-0.2f, 0.75f, -0.25f}, {0.3f, 0.6f, 0.32f}};
  for (std::size_t i = 0; i < blades.size(); ++i) {
    const glm::vec3 tip = blades[i];
    const glm::vec3 root(tip.x * 0.3f, 0.0f, tip.z * 0.3f);
    const float angle = static_cast<float>(i) * 1.1f;
    const glm::vec3 across = glm::vec3(std::cos(angle), 0.0f, std::sin(angle)) * 0.09f;
    const glm::vec3 behind = glm::normalize(glm::cross(tip - root, across)) * 0.02f;
    b.Polygon({root - across, root + across, tip}, root + behind, 0);
    b.Polygon({root - across, root + across, tip}, root - behind, 0);
  }
  return b.Build();
}

MeshData Breakable() {
  MeshBuilder b;
  // A rock: an octahedron-like solid with uneven corners.
  const std::array<glm::vec3, 6> tips = {glm::vec3{0.5f, 0.05f, 0.0f}, {-0.45f, -0.05f, 0.05f}, {0.05f, 0.42f, -0.05f},
                                         {-0.05f, -0.4f, 0.0f},        {0.0f, 0.0f, 0.48f},    {0.05f, 0.05f, -0.5f}};
  const glm::vec3 inside(0.0f);
  for (int x : {0, 1})
    for (int y : {2, 3})
      for (int z : {4, 5}) b.Polygon({tips[x], tips[y], tips[z]}, inside, 0);
  return b.Build();
}

}  // namespace

void RegisterObstacleMeshes(platform::Resources& resources) {
  // Built once: every world of the process shares them.
  static const std::vector<SharedMesh> meshes = {
      Shared("ice-part-1", IcePart(1)),
      Shared("ice-part-2", IcePart(2)),
      Shared("ice-part-3", IcePart(3)),
      Shared("piggy", Piggy(0)),
      Shared("piggy-cracked", Piggy(1)),
      Shared("piggy-broken", Piggy(2)),
      Shared("coin", Coin()),
      Shared("grass", Grass()),
      Shared("breakable", Breakable()),
  };
  RegisterMeshes(resources, meshes);
}

}  // namespace tapwright
