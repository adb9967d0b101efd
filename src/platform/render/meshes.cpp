/*
 * Builds the built-in meshes in code and finds them by name. Each mesh function feeds convex
 * polygons to a MeshBuilder, directly or as boxes, frustums and ellipsoids, and ends with Build,
 * which joins the triangle lists of the slots into one index buffer. Symbols go through Tile,
 * which raises outlines in xz into solids. The first lookup fills the whole catalogue, which is
 * only read from then on. The builder settles winding and normals, so a new shape has to get its
 * inside points right rather than its corner order.
 */
#include "platform/render/meshes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <map>

#include <glm/gtc/constants.hpp>

namespace platform {
namespace {

constexpr float kPi = glm::pi<float>();

/// Collects flat-shaded polygons into per-slot triangle lists. Every polygon is given with a
/// point inside the solid it bounds, so the builder can turn it outward whatever order its
/// corners come in.
class MeshBuilder {
 public:
  /// A convex polygon; `inside` is any point inside the solid.
  void Polygon(const std::vector<glm::vec3>& corners, glm::vec3 inside, int slot, const std::vector<float>& alphas = {}) {
    if (corners.size() < 3) return;
    glm::vec3 normal = glm::cross(corners[1] - corners[0], corners[2] - corners[0]);
    // The first three corners may lie on a line, so later ones are tried against the same first
    // edge until one gives a normal. The limit is on the squared length: the cross product has to
    // be at least 1e-6 long.
    for (std::size_t i = 3; i < corners.size() && glm::dot(normal, normal) < 1e-12f; ++i)
      normal = glm::cross(corners[1] - corners[0], corners[i] - corners[0]);
    // Without a normal nothing is added. That includes a polygon whose first two corners coincide,
    // as its first edge is zero in every try.
    if (glm::dot(normal, normal) < 1e-12f) return;
    normal = glm::normalize(normal);
    glm::vec3 centre(0.0f);
    for (const glm::vec3& c : corners) centre += c;
    centre /= static_cast<float>(corners.size());
    // The normal has to point away from `inside`. A square in the plane z = 0 with normal (0, 0,
    // 1) and `inside` at (0, 0, 1) gives a dot product of -1, so it is turned to face -z.
    const bool flip = glm::dot(normal, centre - inside) < 0.0f;
    if (flip) normal = -normal;
    auto& tris = Slot(slot);
    // Each polygon gets vertices of its own: sharing them with a neighbour would force one normal
    // on two flat faces.
    const std::uint32_t base = static_cast<std::uint32_t>(vertices_.size());
    for (std::size_t i = 0; i < corners.size(); ++i)
      vertices_.push_back({corners[i], normal, i < alphas.size() ? alphas[i] : 1.0f});
    // A fan from the first corner, which is why the outline has to be convex. Four corners give 0
    // 1 2 and 0 2 3, or 0 2 1 and 0 3 2 when flipped, so that the winding agrees with the turned
    // normal.
    for (std::uint32_t i = 1; i + 1 < corners.size(); ++i) {
      if (flip) {
        tris.insert(tris.end(), {base, base + i + 1, base + i});
      } else {
        tris.insert(tris.end(), {base, base + i, base + i + 1});
      }
    }
  }

  /// A box between two corners; `bevel` chamfers its edges (0 for sharp ones).
  void Box(glm::vec3 low, glm::vec3 high, int slot, float bevel = 0.0f) {
    const glm::vec3 centre = (low + high) * 0.5f;
    const glm::vec3 half = (high - low) * 0.5f;
    // A bevel beyond the half size would turn the faces inside out, so a tenth of it stays flat.
    // The rim in Ground asks for 0.25 with a half height of 0.19 and gets 0.171.
    bevel = std::min({bevel, half.x * 0.9f, half.y * 0.9f, half.z * 0.9f});
    // For each corner (signs s), the corner's point on the face of each axis.
    auto facePoint = [&](int axis, glm::vec3 s) {
      // Pulls the corner in by the bevel on all axes, then puts it back out on the face's own.
      // With half 0.5 and bevel 0.1, corner (1, 1, 1) becomes (0.5, 0.4, 0.4) on the x face;
      // without a bevel the three points of a corner are one.
      glm::vec3 p = s * (half - glm::vec3(bevel));
      p[axis] = s[axis] * half[axis];
      return centre + p;
    };
    for (int axis = 0; axis < 3; ++axis) {
      const int u = (axis + 1) % 3;
      const int v = (axis + 2) % 3;
      for (float side : {-1.0f, 1.0f}) {
        std::vector<glm::vec3> quad;
        // The signs go round the face; taken row by row, the quad would cross itself.
        for (auto [su, sv] : {std::pair{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}}) {
          glm::vec3 s;
          s[axis] = side;
          s[u] = su;
          s[v] = sv;
          quad.push_back(facePoint(axis, s));
        }
        Polygon(quad, centre, slot);
      }
    }
    // Without a bevel the chamfers would have no area, and the six faces already close the box.
    if (bevel <= 0.0f) return;
    // Edge chamfers: along axis a, between the faces of the two other axes.
    for (int axis = 0; axis < 3; ++axis) {
      const int u = (axis + 1) % 3;
      const int v = (axis + 2) % 3;
      for (float su : {-1.0f, 1.0f}) {
        for (float sv : {-1.0f, 1.0f}) {
          glm::vec3 lowEnd, highEnd;
          lowEnd[axis] = -1.0f;
          highEnd[axis] = 1.0f;
          lowEnd[u] = highEnd[u] = su;
          lowEnd[v] = highEnd[v] = sv;
          // Two points on one face, then two on the other in reverse, so that the outline doesn't
          // cross itself. Three axes with four sign pairs each make the 12 edges.
          Polygon({facePoint(u, lowEnd), facePoint(u, highEnd), facePoint(v, highEnd), facePoint(v, lowEnd)}, centre,
                  slot);
        }
      }
    }
    // The chamfers leave the eight corners open; a triangle through the three face points closes
    // each.
    for (float sx : {-1.0f, 1.0f})
      for (float sy : {-1.0f, 1.0f})
        for (float sz : {-1.0f, 1.0f}) {
          const glm::vec3 s(sx, sy, sz);
          Polygon({facePoint(0, s), facePoint(1, s), facePoint(2, s)}, centre, slot);
        }
  }

  /// A frustum of a cone around an axis (0 x, 1 y, 2 z) from `from` to `to` along it, with
  /// `sides` flat sides. Smooth sides share the ring's normals, for round-looking parts.
  void Frustum(int axis, glm::vec3 centre, float from, float to, float radiusFrom, float radiusTo, int sides, int slot,
               int capSlot, bool smooth = false, float turn = 0.0f) {
    // Angle 0 lies on the axis after the frustum's own: +y for x, +z for y, +x for z. `turn`
    // counts from there.
    const int u = (axis + 1) % 3;
    const int v = (axis + 2) % 3;
    auto ring = [&](float along, float radius, int i) {
      const float angle = turn + 2.0f * kPi * static_cast<float>(i) / static_cast<float>(sides);
      glm::vec3 p = centre;
      p[axis] += along;
      p[u] += std::cos(angle) * radius;
      p[v] += std::sin(angle) * radius;
      return p;
    };
    // Half way along the axis, this point is inside for the sides and for both caps.
    glm::vec3 inside = centre;
    inside[axis] += (from + to) * 0.5f;
    std::vector<glm::vec3> capFrom, capTo;
    for (int i = 0; i < sides; ++i) {
      const glm::vec3 a = ring(from, radiusFrom, i), b = ring(from, radiusFrom, i + 1);
      const glm::vec3 c = ring(to, radiusTo, i + 1), d = ring(to, radiusTo, i);
      if (smooth) {
        SmoothQuad(a, b, c, d, inside, axis, centre, slot);
      } else {
        Polygon({a, b, c, d}, inside, slot);
      }
      // The caps take the corners of the sides but become polygons of their own, so their normals
      // are flat and the rim stays sharp even on a smooth frustum.
      capFrom.push_back(a);
      capTo.push_back(d);
    }
    // A negative cap slot leaves both ends open, as in Pin and Screw, where the next piece covers
    // the upper one.
    if (capSlot < 0) return;
    if (radiusFrom > 0.0f) Polygon(capFrom, inside, capSlot);
    if (radiusTo > 0.0f) Polygon(capTo, inside, capSlot);
  }

  /// An ellipsoid with flat facets.
  void Ellipsoid(glm::vec3 centre, glm::vec3 radii, int rings, int segments, int slot) {
    // Ring 0 is the pole at +y and ring `rings` the one at -y; segments run round the y axis.
    auto point = [&](int ring, int segment) {
      const float polar = kPi * static_cast<float>(ring) / static_cast<float>(rings);
      const float azimuth = 2.0f * kPi * static_cast<float>(segment) / static_cast<float>(segments);
      return centre + radii * glm::vec3(std::sin(polar) * std::cos(azimuth), std::cos(polar),
                                         std::sin(polar) * std::sin(azimuth));
    };
    for (int r = 0; r < rings; ++r)
      for (int s = 0; s < segments; ++s) {
        std::vector<glm::vec3> face;
        face.push_back(point(r, s));
        // At a pole all segments share one point, so the duplicate is left out and the face is a
        // triangle. With 8 rings and 14 segments, Sphere gets 28 triangles and 84 quads.
        if (r > 0) face.push_back(point(r, s + 1));
        face.push_back(point(r + 1, s + 1));
        if (r + 1 < rings) face.push_back(point(r + 1, s));
        Polygon(face, centre, slot);
      }
  }

  // Moves the vertices out of the builder, so it is to be called once, after the last shape.
  MeshData Build() {
    MeshData mesh;
    mesh.vertices = std::move(vertices_);
    const int slotCount = slots_.empty() ? 0 : slots_.rbegin()->first + 1;
    // Walks all slot numbers up to the highest, so that a submesh's place in the list is its slot.
    // A mesh using slots 0 and 2 gets three, the middle one with an index count of 0.
    for (int slot = 0; slot < slotCount; ++slot) {
      SubMesh sub;
      sub.firstIndex = static_cast<std::uint32_t>(mesh.indices.size());
      if (auto it = slots_.find(slot); it != slots_.end())
        mesh.indices.insert(mesh.indices.end(), it->second.begin(), it->second.end());
      sub.indexCount = static_cast<std::uint32_t>(mesh.indices.size()) - sub.firstIndex;
      mesh.slots.push_back(sub);
    }
    if (!mesh.vertices.empty()) {
      // Starting from a real vertex rather than zero keeps the origin out of the bounds of a mesh
      // that doesn't reach it.
      mesh.boundsMin = mesh.boundsMax = mesh.vertices.front().position;
      for (const MeshVertex& v : mesh.vertices) {
        mesh.boundsMin = glm::min(mesh.boundsMin, v.position);
        mesh.boundsMax = glm::max(mesh.boundsMax, v.position);
      }
    }
    return mesh;
  }

 private:
  // Negative slots count as 0. A slot's list is made at its first use, and the map's order lets
  // Build read the highest slot off its end.
  std::vector<std::uint32_t>& Slot(int slot) { return slots_[std::max(slot, 0)]; }

  // Adds one side with normals pointing straight away from the axis; the slant of a taper is left
  // out of them. Neighbouring quads have separate vertices, yet the normals agree along their
  // common edge, so the light shows no crease. Both radii have to be above 0, as a point on the
  // axis gives no direction to normalise.
  void SmoothQuad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 inside, int axis, glm::vec3 centre,
                  int slot) {
    auto radial = [&](glm::vec3 p) {
      glm::vec3 n = p - centre;
      n[axis] = 0.0f;
      return glm::normalize(n);
    };
    const std::uint32_t base = static_cast<std::uint32_t>(vertices_.size());
    for (const glm::vec3& p : {a, b, c, d}) vertices_.push_back({p, radial(p), 1.0f});
    const glm::vec3 faceNormal = glm::cross(b - a, c - a);
    // The normals point outward already, so this test only settles the winding. It is taken at the
    // middle of the diagonal from a to c.
    const bool flip = glm::dot(faceNormal, (a + c) * 0.5f - inside) < 0.0f;
    auto& tris = Slot(slot);
    if (flip) {
      tris.insert(tris.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
    } else {
      tris.insert(tris.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
  }

  std::vector<MeshVertex> vertices_;
  std::map<int, std::vector<std::uint32_t>> slots_;
};

// ---- the meshes -------------------------------------------------------------------------

MeshData Cube() {
  MeshBuilder b;
  b.Box(glm::vec3(-0.5f), glm::vec3(0.5f), 0);
  return b.Build();
}

// The bevel leaves flat faces 0.8 wide; with 12 chamfers and 8 corners that makes 26 polygons.
MeshData RoundedCube() {
  MeshBuilder b;
  b.Box(glm::vec3(-0.5f), glm::vec3(0.5f), 0, 0.1f);
  return b.Build();
}

MeshData Sphere() {
  MeshBuilder b;
  b.Ellipsoid(glm::vec3(0.0f), glm::vec3(0.5f), 8, 14, 0);
  return b.Build();
}

MeshData Cylinder() {
  MeshBuilder b;
  b.Frustum(1, glm::vec3(0.0f), -0.5f, 0.5f, 0.5f, 0.5f, 20, 0, 0, true);
  return b.Build();
}

MeshData Quad() {
  MeshBuilder b;
  // The same square twice, as a polygon has only one side: the point in front turns the first to
  // -z, the point behind turns the second to +z.
  b.Polygon({{-0.5f, -0.5f, 0.0f}, {0.5f, -0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}, {-0.5f, 0.5f, 0.0f}}, {0.0f, 0.0f, 1.0f}, 0);
  b.Polygon({{-0.5f, -0.5f, 0.0f}, {0.5f, -0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}, {-0.5f, 0.5f, 0.0f}}, {0.0f, 0.0f, -1.0f}, 0);
  return b.Build();
}

// The inside point lies below, so the 10 x 10 square faces up; it has no underside.
MeshData Plane() {
  MeshBuilder b;
  b.Polygon({{-5.0f, 0.0f, -5.0f}, {5.0f, 0.0f, -5.0f}, {5.0f, 0.0f, 5.0f}, {-5.0f, 0.0f, 5.0f}}, {0.0f, -1.0f, 0.0f}, 0);
  return b.Build();
}

// The rim's bevel comes down to 0.171, so its flat top reaches out to 5 - 0.171 = 4.829 and the
// plate, ending at 4.8, stays within it. The gap of 0.02 in height keeps the two from flickering
// through each other.
MeshData Ground() {
  MeshBuilder b;
  // The rim first in slot 1, then a top plate that sits a hair above it in slot 0.
  b.Box({-5.0f, -0.4f, -5.0f}, {5.0f, -0.02f, 5.0f}, 1, 0.25f);
  b.Polygon({{-4.8f, 0.0f, -4.8f}, {4.8f, 0.0f, -4.8f}, {4.8f, 0.0f, 4.8f}, {-4.8f, 0.0f, 4.8f}}, {0.0f, -1.0f, 0.0f}, 0);
  return b.Build();
}

MeshData Board() {
  MeshBuilder b;
  b.Box({-0.5f, -0.1f, -0.5f}, {0.5f, 0.1f, 0.5f}, 0, 0.05f);
  return b.Build();
}

// With eight sides, a turn of kPi / 8 puts corners 22.5 degrees either side of +y, so that a flat
// side and not an edge is on top. The bands' half width of 0.185 exceeds the handle's radius of
// 0.18, so the handle doesn't poke through. The end cap overlaps the handle by 0.06, which leaves
// no gap.
MeshData HammerBody() {
  MeshBuilder b;
  // Handle: an eight-sided bar, so that its top catches the light.
  b.Frustum(0, glm::vec3(0.0f), -1.28f, 0.75f, 0.18f, 0.18f, 8, 0, 0, false, kPi / 8.0f);
  // Grip bands and the end cap in the shade colour, a little wider than the handle.
  for (float x : {-0.98f, -0.74f, -0.5f}) b.Box({x, -0.185f, -0.185f}, {x + 0.12f, 0.185f, 0.185f}, 1);
  b.Frustum(0, glm::vec3(0.0f), -1.4f, -1.22f, 0.21f, 0.21f, 8, 1, 1, false, kPi / 8.0f);
  return b.Build();
}

MeshData HammerHead() {
  MeshBuilder b;
  b.Box({-0.35f, -0.2f, -0.45f}, {0.35f, 0.2f, 0.45f}, 0, 0.09f);
  return b.Build();
}

// The ribbon narrows from 0.5 at x 0 to 0.1 at x -2, while its alpha falls from 0.8 to 0. Alphas
// go by corner, so their order has to match the ribbon's. An inside point below and one above give
// it an upper and a lower face.
MeshData Trail() {
  MeshBuilder b;
  const std::vector<glm::vec3> ribbon = {{0.0f, 0.0f, -0.25f}, {0.0f, 0.0f, 0.25f}, {-2.0f, 0.0f, 0.05f}, {-2.0f, 0.0f, -0.05f}};
  for (float side : {-1.0f, 1.0f}) b.Polygon(ribbon, {-1.0f, side, 0.0f}, 0, {0.8f, 0.8f, 0.0f, 0.0f});
  return b.Build();
}

// The shaft's upper end is covered by the taper. Their normals agree on the common ring because
// the slant is ignored, so no seam shows in the light.
MeshData Pin() {
  MeshBuilder b;
  b.Frustum(1, glm::vec3(0.0f), 0.0f, 0.5f, 0.15f, 0.15f, 8, 0, -1, true);
  b.Frustum(1, glm::vec3(0.0f), 0.5f, 0.6f, 0.15f, 0.09f, 8, 0, 0, true);
  return b.Build();
}

MeshData Screw() {
  MeshBuilder b;
  b.Frustum(1, glm::vec3(0.0f), 0.0f, 0.1f, 0.25f, 0.25f, 12, 0, -1, true);
  b.Frustum(1, glm::vec3(0.0f), 0.1f, 0.14f, 0.25f, 0.19f, 12, 0, 0, true);
  // The cross reaches 0.145, just above the head's 0.14; at the same height or lower it would
  // flicker or be hidden.
  b.Box({-0.17f, 0.1f, -0.035f}, {0.17f, 0.145f, 0.035f}, 1);
  b.Box({-0.035f, 0.1f, -0.17f}, {0.035f, 0.145f, 0.17f}, 1);
  return b.Build();
}

// Two walls run the full depth and the other two fit between them, from -0.43 to 0.43, so that no
// walls overlap at the corners.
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
  // The shank needs no upper cap, as the wider head sits on it at 0.94.
  b.Frustum(1, glm::vec3(0.0f), 0.1f, 0.94f, 0.04f, 0.04f, 6, 0, -1, true);
  b.Frustum(1, glm::vec3(0.0f), 0.94f, 1.0f, 0.13f, 0.13f, 10, 0, 0, true);
  return b.Build();
}

// A frame 0.12 high round a plate 0.06 high, which leaves a recess of half the height. The pieces
// meet at 0.38 without overlapping.
MeshData Slot() {
  MeshBuilder b;
  b.Box({-0.5f, 0.0f, -0.5f}, {0.5f, 0.12f, -0.38f}, 0);
  b.Box({-0.5f, 0.0f, 0.38f}, {0.5f, 0.12f, 0.5f}, 0);
  b.Box({-0.5f, 0.0f, -0.38f}, {-0.38f, 0.12f, 0.38f}, 0);
  b.Box({0.38f, 0.0f, -0.38f}, {0.5f, 0.12f, 0.38f}, 0);
  b.Box({-0.38f, 0.0f, -0.38f}, {0.38f, 0.06f, 0.38f}, 1);
  return b.Build();
}

// The bevel stays under the limit of 0.1 x 0.9 = 0.09 and leaves a flat band 0.04 high round the
// side.
MeshData Bar() {
  MeshBuilder b;
  b.Box({-0.5f, -0.1f, -0.5f}, {0.5f, 0.1f, 0.5f}, 0, 0.08f);
  return b.Build();
}

/// The ice block as three vertical slabs with jagged seams; `part` 0 is the whole block.
MeshData Ice(int part) {
  MeshBuilder b;
  // Seam x positions at the block's front (z -0.5) and back (z 0.5): slanted so the parts look broken.
  const std::array<std::array<float, 2>, 4> seams = {{{-0.5f, -0.5f}, {-0.2f, -0.1f}, {0.12f, 0.2f}, {0.5f, 0.5f}}};
  // One slab between seams i and i + 1. Neighbours read the same seam values, so separate parts
  // fit together as the whole block does.
  auto slab = [&](int i) {
    const float bevel = 0.06f;
    const float x0f = seams[i][0], x0b = seams[i][1], x1f = seams[i + 1][0], x1b = seams[i + 1][1];
    // The middle slab, i = 1, ends 0.04 lower, at 0.46, so the top has a step at each seam.
    const float yLow = -0.5f, yHigh = 0.5f - 0.04f * static_cast<float>(i % 2);
    // Has to lie within the slab for its faces to turn outward: slab 0 gets x = (-0.5 - 0.1) / 2 =
    // -0.3.
    const glm::vec3 inside((x0f + x1b) * 0.5f, 0.0f, 0.0f);
    // Corners 0 to 3 go round the bottom, 4 to 7 stand above them in the same order. The
    // comparisons count as 1 or 0, so the top is drawn in along x only at the block's outer ends;
    // drawn in at a seam as well, it would open a gap between slabs.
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
  // Parts 1 to 3 are slabs 0 to 2; the whole block is all three, with their seam faces.
  if (part == 0) {
    for (int i = 0; i < 3; ++i) slab(i);
  } else {
    slab(part - 1);
  }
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
  // The body's top is at 0.05 + 0.36 = 0.41, so this piece, ending at 0.42, shows just above it.
  b.Box({-0.12f, 0.39f, 0.02f}, {0.12f, 0.42f, 0.08f}, 2);
  const std::array<std::vector<glm::vec2>, 2> crackLines = {{
      {{-0.36f, 0.26f}, {-0.22f, 0.1f}, {-0.3f, -0.02f}, {-0.16f, -0.16f}},
      {{0.34f, 0.24f}, {0.2f, 0.12f}, {0.28f, -0.04f}, {0.12f, -0.18f}},
  }};
  // A count above 2 is held to the two lines there are.
  for (int k = 0; k < cracks && k < 2; ++k) {
    const auto& line = crackLines[static_cast<std::size_t>(k)];
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
      // The crack is drawn on the front of the body (towards -z), just outside its surface.
      const glm::vec3 a(line[i].x, line[i].y, -0.37f), c(line[i + 1].x, line[i + 1].y, -0.37f);
      // Lies in the crack's plane at a right angle to the segment, so that each segment becomes a
      // strip 0.05 wide.
      const glm::vec3 side = glm::normalize(glm::cross(c - a, glm::vec3(0.0f, 0.0f, 1.0f))) * 0.025f;
      b.Polygon({a - side, c - side, c + side, a + side}, {0.0f, 0.05f, 0.0f}, 2);
    }
  }
  return b.Build();
}

// The round sides go to slot 1 and the flat faces to slot 0. A smaller disc on either face stands
// out by 0.015 and leaves a lower border 0.12 wide round it.
MeshData Coin() {
  MeshBuilder b;
  b.Frustum(1, glm::vec3(0.0f), -0.06f, 0.06f, 0.5f, 0.5f, 20, 1, 0, true);
  b.Frustum(1, glm::vec3(0.0f), 0.06f, 0.075f, 0.38f, 0.38f, 20, 1, 0, true);
  b.Frustum(1, glm::vec3(0.0f), -0.075f, -0.06f, 0.38f, 0.38f, 20, 1, 0, true);
  return b.Build();
}

MeshData Wood() {
  MeshBuilder b;
  b.Frustum(0, glm::vec3(0.0f), -0.5f, 0.5f, 0.21f, 0.21f, 9, 0, 1);
  return b.Build();
}

MeshData Grass() {
  MeshBuilder b;
  // Blades: thin triangles leaning out from the centre, each with a back face.
  const std::array<glm::vec3, 6> blades = {glm::vec3{0.0f, 1.0f, 0.0f}, {0.35f, 0.8f, 0.1f}, {-0.3f, 0.85f, 0.15f},
                                           {0.15f, 0.7f, -0.3f},        {-0.2f, 0.75f, -0.25f}, {0.3f, 0.6f, 0.32f}};
  for (std::size_t i = 0; i < blades.size(); ++i) {
    const glm::vec3 tip = blades[i];
    // The root moves out by 30% of the tip's lean, so the blades don't all grow from one point.
    const glm::vec3 root(tip.x * 0.3f, 0.0f, tip.z * 0.3f);
    // Turns each blade about 63 degrees from the last, so that from any side some show their
    // width.
    const float angle = static_cast<float>(i) * 1.1f;
    const glm::vec3 across = glm::vec3(std::cos(angle), 0.0f, std::sin(angle)) * 0.09f;
    // A short step off the blade's plane. Used as the inside point on one side and then the other,
    // it yields two faces back to back.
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
  // One tip from each of three opposite pairs gives 2 x 2 x 2 = 8 faces. If the tips are moved,
  // the origin has to stay inside, or faces turn inward.
  for (int x : {0, 1})
    for (int y : {2, 3})
      for (int z : {4, 5}) b.Polygon({tips[x], tips[y], tips[z]}, inside, 0);
  return b.Build();
}

// ---- symbols: flat tiles that fit a 1 x 1 square in xz, 0.1 high from y = 0 ----------------

constexpr float kSymbolHeight = 0.1f;

/// Points of a regular polygon (or an arc of one) in the xz plane, counter-clockwise from `start`.
std::vector<glm::vec2> Ring(glm::vec2 centre, float radius, int sides, float start = 0.0f, float sweep = 2.0f * kPi) {
  std::vector<glm::vec2> points;
  // A full turn would repeat its first point at the end, so it has as many points as sides, while
  // an open arc has one more. The margin allows for rounding in `sweep`; Band makes the same test,
  // and the two have to agree.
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
  // The average of a convex outline lies inside it, so at half the height it serves all faces as
  // the inside point. A shape that isn't convex has to be split into several tiles.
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
  // Both arcs have the same number of points at the same angles, so point i of one lies opposite
  // point i of the other.
  const std::vector<glm::vec2> in = Ring(centre, inner, sides, start, sweep);
  const std::vector<glm::vec2> out = Ring(centre, outer, sides, start, sweep);
  // A closed ring has a piece for each point, the last one wrapping to the first; an open arc of n
  // points has n - 1.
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
// The centre is shifted so that the tip lands on the square's edge: -0.08 + 0.58 = 0.5. The base
// lies at -0.08 - 0.29 = -0.37.
MeshData SymbolTriangle() {
  return Symbol([](MeshBuilder& b) { Tile(b, Ring({0.0f, -0.08f}, 0.58f, 3, kPi / 2.0f)); });
}
MeshData SymbolSquare() { return Symbol([](MeshBuilder& b) { Tile(b, {{-0.42f, -0.42f}, {0.42f, -0.42f}, {0.42f, 0.42f}, {-0.42f, 0.42f}}); }); }
MeshData SymbolStar() {
  return Symbol([](MeshBuilder& b) {
    // A star isn't convex, so it is a pentagon with five triangles. The inner corners lie 36
    // degrees past the tips: tip 0 at 90 degrees stands between inner 4 at 54 and inner 0 at 126,
    // which is what (i + 4) % 5 picks.
    const std::vector<glm::vec2> inner = Ring({0.0f, 0.04f}, 0.21f, 5, kPi / 2.0f + kPi / 5.0f);
    const std::vector<glm::vec2> tips = Ring({0.0f, 0.04f}, 0.54f, 5, kPi / 2.0f);
    Tile(b, inner);
    for (std::size_t i = 0; i < tips.size(); ++i) Tile(b, {inner[(i + 4) % 5], tips[i], inner[i]});
  });
}
// One long bar and two stubs instead of two crossing bars, so that no top faces lie over each
// other.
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
    // Each lobe reaches 0.25 - 0.2 = 0.05 past the middle, so the two overlap.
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
    // Runs from 57.6 degrees round the left to 302.4 in 14 steps of about 17.5 degrees. Step 7 is
    // at 180 degrees, where the band reaches from -0.5 to 0.18 - 0.38 = -0.2.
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

// Built whole at the first call and kept unchanged until the program ends, so pointers into it
// stay good. std::less<> lets find take a string_view without making a string of it.
const std::map<std::string, MeshData, std::less<>>& Catalogue() {
  static const std::map<std::string, MeshData, std::less<>> meshes = [] {
    std::map<std::string, MeshData, std::less<>> m;
    m["cube"] = Cube();
    m["rounded-cube"] = RoundedCube();
    m["sphere"] = Sphere();
    m["cylinder"] = Cylinder();
    m["quad"] = Quad();
    m["plane"] = Plane();
    m["ground"] = Ground();
    m["board"] = Board();
    m["hammer-body"] = HammerBody();
    m["hammer-head"] = HammerHead();
    m["hammer-trail"] = Trail();
    m["pin"] = Pin();
    m["screw"] = Screw();
    m["box"] = Box();
    m["nail"] = Nail();
    m["slot"] = Slot();
    m["bar"] = Bar();
    m["ice"] = Ice(0);
    m["ice-part-1"] = Ice(1);
    m["ice-part-2"] = Ice(2);
    m["ice-part-3"] = Ice(3);
    m["piggy"] = Piggy(0);
    m["piggy-cracked"] = Piggy(1);
    m["piggy-broken"] = Piggy(2);
    m["coin"] = Coin();
    m["wood"] = Wood();
    m["grass"] = Grass();
    m["breakable"] = Breakable();
    m["symbol-disc"] = SymbolDisc();
    m["symbol-ring"] = SymbolRing();
    m["symbol-triangle"] = SymbolTriangle();
    m["symbol-square"] = SymbolSquare();
    m["symbol-star"] = SymbolStar();
    m["symbol-plus"] = SymbolPlus();
    m["symbol-heart"] = SymbolHeart();
    m["symbol-bar"] = SymbolBar();
    m["symbol-moon"] = SymbolMoon();
    return m;
  }();
  return meshes;
}

}  // namespace

// Null for an unknown name; otherwise a pointer to the shared mesh, which the caller doesn't own.
const MeshData* FindBuiltInMesh(std::string_view name) {
  const auto& meshes = Catalogue();
  auto it = meshes.find(name);
  return it == meshes.end() ? nullptr : &it->second;
}

// The names come in the map's sorted order, starting with bar, board and box.
std::vector<std::string> BuiltInMeshNames() {
  std::vector<std::string> names;
  for (const auto& [name, mesh] : Catalogue()) names.push_back(name);
  return names;
}

}  // namespace platform
