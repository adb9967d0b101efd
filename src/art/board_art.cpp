#include "art/board_art.h"

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <glm/gtc/constants.hpp>

#include "art/shared_meshes.h"
#include "platform/render/mesh_builder.h"
#include "platform/resources/resources.h"

namespace tapwright {
namespace {

using platform::MeshBuilder;
using platform::MeshData;

constexpr float kPi = glm::pi<float>();

MeshData Pin() {
  MeshBuilder b;
  b.Frustum(1, glm::vec3(0.0f), 0.0f, 0.5f, 0.15f, 0.15f, 8, 0, -1, true);
  b.Frustum(1, glm::vec3(0.0f), 0.5f, 0.6f, 0.15f, 0.09f, 8, 0, 0, true);
  return b.Build();
}

MeshData Box() {
  MeshBuilder b;
  const float wall = 0.07f, height = 0.4f;
  b.Box({-0.5f, 0.0f, -0.5f}, {0.5f, 0.06f, 0.5f}, 1);
  b.Box({-0.5f, 0.0f, -0.5f}, {-0.5f + wall, height, 0.5f}, 0);
  b.Box({0.5f - wall, 0.0f, -0.5f}, {0.5f, height, 0.5f}, 0);
  b.Box({-0.5f + wall, 0.0f, -0.5f}, {0.5f - wall, height, -0.5f + wall}, 0);
  b.Box({-0.5f + wall, 0.0f, 0.5f - wall}, {0.5f - wall, height, 0.5f}, 0);
  return b.Build();
}

MeshData Nail() {
  MeshBuilder b;
  b.Frustum(1, glm::vec3(0.0f), 0.0f, 0.1f, 0.0f, 0.04f, 8, 0, 0);
  b.Frustum(1, glm::vec3(0.0f), 0.1f, 0.94f, 0.04f, 0.04f, 6, 0, -1, true);
  b.Frustum(1, glm::vec3(0.0f), 0.94f, 1.0f, 0.13f, 0.13f, 10, 0, 0, true);
  return b.Build();
}

MeshData Slot() {
  MeshBuilder b;
  b.Box({-0.5f, 0.0f, -0.5f}, {0.5f, 0.12f, -0.38f}, 0);
  b.Box({-0.5f, 0.0f, 0.38f}, {0.5f, 0.12f, 0.5f}, 0);
  b.Box({-0.5f, 0.0f, -0.38f}, {-0.38f, 0.12f, 0.38f}, 0);
  b.Box({0.38f, 0.0f, -0.38f}, {0.5f, 0.12f, 0.38f}, 0);
  b.Box({-0.38f, 0.0f, -0.38f}, {0.38f, 0.06f, 0.38f}, 1);
  return b.Build();
}

MeshData Bar() {
  MeshBuilder b;
  b.Box({-0.5f, -0.1f, -0.5f}, {0.5f, 0.1f, 0.5f}, 0, 0.08f);
  return b.Build();
}

// ---- symbols: flat tiles that fit a 1 x 1 square in xz, 0.1 high from y = 0 ----------------

constexpr float kSymbolHeight = 0.1f;

/// Points of a regular polygon (or an arc of one) in the xz plane, counter-clockwise from `start`.
std::vector<glm::vec2> Ring(glm::vec2 centre, float radius, int sides, float start = 0.0f, float sweep = 2.0f * kPi) {
  std::vector<glm::vec2> points;
  const bool closed = sweep >= 2.0f * kPi - 1e-4f;
  const int count = closed ? sides : sides + 1;
  for (int i = 0; i < count; ++i) {
    const float angle = start + sweep * static_cast<float>(i) / static_cast<float>(sides);
    points.push_back(centre + radius * glm::vec2(std::cos(angle), std::sin(angle)));
  }
  return points;
}

/// A convex outline in xz raised into a flat tile: top, bottom and sides.
void Tile(MeshBuilder& b, const std::vector<glm::vec2>& outline) {
  glm::vec2 middle(0.0f);
  for (const glm::vec2& p : outline) middle += p;
  middle /= static_cast<float>(outline.size());
  const glm::vec3 inside(middle.x, kSymbolHeight * 0.5f, middle.y);
  std::vector<glm::vec3> top, bottom;
  for (const glm::vec2& p : outline) {
    top.emplace_back(p.x, kSymbolHeight, p.y);
    bottom.emplace_back(p.x, 0.0f, p.y);
  }
  b.Polygon(top, inside, 0);
  b.Polygon(bottom, inside, 0);
  for (std::size_t i = 0; i < outline.size(); ++i) {
    const std::size_t j = (i + 1) % outline.size();
    b.Polygon({bottom[i], bottom[j], top[j], top[i]}, inside, 0);
  }
}

/// A band between two arcs of one centre, as convex pieces.
void Band(MeshBuilder& b, glm::vec2 centre, float inner, float outer, int sides, float start = 0.0f,
          float sweep = 2.0f * kPi) {
  const std::vector<glm::vec2> in = Ring(centre, inner, sides, start, sweep);
  const std::vector<glm::vec2> out = Ring(centre, outer, sides, start, sweep);
  const std::size_t pieces = sweep >= 2.0f * kPi - 1e-4f ? in.size() : in.size() - 1;
  for (std::size_t i = 0; i < pieces; ++i) {
    const std::size_t j = (i + 1) % in.size();
    Tile(b, {in[i], out[i], out[j], in[j]});
  }
}

MeshData Symbol(const std::function<void(MeshBuilder&)>& draw) {
  MeshBuilder b;
  draw(b);
  return b.Build();
}

// Each reads as itself at any turn (a square turned by 45 degrees would read as a diamond, so
// there is no diamond).
MeshData SymbolDisc() { return Symbol([](MeshBuilder& b) { Tile(b, Ring({0.0f, 0.0f}, 0.5f, 20)); }); }
MeshData SymbolRing() { return Symbol([](MeshBuilder& b) { Band(b, {0.0f, 0.0f}, 0.3f, 0.5f, 20); }); }
MeshData SymbolTriangle() {
  return Symbol([](MeshBuilder& b) { Tile(b, Ring({0.0f, -0.08f}, 0.58f, 3, kPi / 2.0f)); });
}
MeshData SymbolSquare() { return Symbol([](MeshBuilder& b) { Tile(b, {{-0.42f, -0.42f}, {0.42f, -0.42f}, {0.42f, 0.42f}, {-0.42f, 0.42f}}); }); }
MeshData SymbolStar() {
  return Symbol([](MeshBuilder& b) {
    const std::vector<glm::vec2> inner = Ring({0.0f, 0.04f}, 0.21f, 5, kPi / 2.0f + kPi / 5.0f);
    const std::vector<glm::vec2> tips = Ring({0.0f, 0.04f}, 0.54f, 5, kPi / 2.0f);
    Tile(b, inner);
    for (std::size_t i = 0; i < tips.size(); ++i) Tile(b, {inner[(i + 4) % 5], tips[i], inner[i]});
  });
}
MeshData SymbolPlus() {
  return Symbol([](MeshBuilder& b) {
    Tile(b, {{-0.5f, -0.16f}, {0.5f, -0.16f}, {0.5f, 0.16f}, {-0.5f, 0.16f}});
    Tile(b, {{-0.16f, -0.5f}, {0.16f, -0.5f}, {0.16f, -0.16f}, {-0.16f, -0.16f}});
    Tile(b, {{-0.16f, 0.16f}, {0.16f, 0.16f}, {0.16f, 0.5f}, {-0.16f, 0.5f}});
  });
}
MeshData SymbolHeart() {
  return Symbol([](MeshBuilder& b) {
    // Two round lobes over a point: a square on its corner with a disc on each upper side.
    const float r = 0.25f;
    Tile(b, Ring({-0.2f, 0.2f}, r, 16));
    Tile(b, Ring({0.2f, 0.2f}, r, 16));
    Tile(b, {{0.0f, -0.5f}, {0.38f, 0.04f}, {0.0f, 0.3f}, {-0.38f, 0.04f}});
  });
}
MeshData SymbolBar() { return Symbol([](MeshBuilder& b) { Tile(b, {{-0.5f, -0.15f}, {0.5f, -0.15f}, {0.5f, 0.15f}, {-0.5f, 0.15f}}); }); }
MeshData SymbolMoon() {
  return Symbol([](MeshBuilder& b) {
    // A crescent: what a disc leaves of another one, pushed towards its right; the two circles
    // meet at 57.6 degrees either side of the right, where the horns end.
    const glm::vec2 hole{0.18f, 0.0f};
    const float meet = glm::radians(57.6f);
    const int pieces = 14;
    auto at = [&](int i) { return meet + (2.0f * kPi - 2.0f * meet) * static_cast<float>(i) / pieces; };
    for (int i = 0; i < pieces; ++i) {
      const float a0 = at(i), a1 = at(i + 1);
      const glm::vec2 o0 = 0.5f * glm::vec2(std::cos(a0), std::sin(a0)), o1 = 0.5f * glm::vec2(std::cos(a1), std::sin(a1));
      const glm::vec2 i0 = hole + 0.38f * glm::vec2(std::cos(a0), std::sin(a0));
      const glm::vec2 i1 = hole + 0.38f * glm::vec2(std::cos(a1), std::sin(a1));
      Tile(b, {i0, o0, o1, i1});
    }
  });
}

}  // namespace

void RegisterBoardMeshes(platform::Resources& resources) {
  // Built once: every world of the process shares them.
  static const std::vector<SharedMesh> meshes = {
      Shared("box", Box()),
      Shared("slot", Slot()),
      Shared("bar", Bar()),
      Shared("nail", Nail()),
      Shared("pin", Pin()),
      Shared("symbol-disc", SymbolDisc()),
      Shared("symbol-ring", SymbolRing()),
      Shared("symbol-triangle", SymbolTriangle()),
      Shared("symbol-square", SymbolSquare()),
      Shared("symbol-star", SymbolStar()),
      Shared("symbol-plus", SymbolPlus()),
      Shared("symbol-heart", SymbolHeart()),
      Shared("symbol-bar", SymbolBar()),
      Shared("symbol-moon", SymbolMoon()),
  };
  RegisterMeshes(resources, meshes);
}

}  // namespace tapwright
