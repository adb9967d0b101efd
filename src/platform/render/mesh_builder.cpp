/*
 * Turns polygons, boxes, frustums and ellipsoids into one vertex array and a triangle index list
 * per slot. Flat faces go through Polygon, which gives each its own corners and a single normal;
 * the smooth sides of a frustum go through SmoothQuad. Both use a point inside the solid to turn
 * the face outward, so callers only have to list corners in order round the outline. Build then
 * joins the lists in slot order and empties the builder.
 */
#include "platform/render/mesh_builder.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

#include <glm/gtc/constants.hpp>

namespace platform {

void MeshBuilder::Polygon(const std::vector<glm::vec3>& corners, glm::vec3 inside, int slot,
                          const std::vector<float>& alphas) {
  if (corners.size() < 3) return;
  // The first three corners may lie on one line, so later ones are tried until the cross product
  // has a usable length. Corners 0 and 1 must differ: if they coincide, every product is zero and
  // the face is dropped.
  glm::vec3 normal = glm::cross(corners[1] - corners[0], corners[2] - corners[0]);
  for (std::size_t i = 3; i < corners.size() && glm::dot(normal, normal) < 1e-12f; ++i)
    normal = glm::cross(corners[1] - corners[0], corners[i] - corners[0]);
  if (glm::dot(normal, normal) < 1e-12f) return;
  normal = glm::normalize(normal);
  glm::vec3 centre(0.0f);
  for (const glm::vec3& c : corners) centre += c;
  centre /= static_cast<float>(corners.size());
  // The corners' average lies on the face, so a normal that agrees with the direction from
  // `inside` to it points out of the solid.
  const bool flip = glm::dot(normal, centre - inside) < 0.0f;
  if (flip) normal = -normal;
  auto& tris = Slot(slot);
  const std::uint32_t base = static_cast<std::uint32_t>(vertices_.size());
  for (std::size_t i = 0; i < corners.size(); ++i)
    vertices_.push_back({corners[i], normal, i < alphas.size() ? alphas[i] : 1.0f});
  // A fan from corner 0, which is why the outline must be convex: five corners give (0,1,2),
  // (0,2,3) and (0,3,4). A flipped face swaps the last two of each, so the winding stays in step
  // with the turned normal.
  for (std::uint32_t i = 1; i + 1 < corners.size(); ++i) {
    if (flip) {
      tris.insert(tris.end(), {base, base + i + 1, base + i});
    } else {
      tris.insert(tris.end(), {base, base + i, base + i + 1});
    }
  }
}

void MeshBuilder::Box(glm::vec3 low, glm::vec3 high, int slot, float bevel) {
  const glm::vec3 centre = (low + high) * 0.5f;
  const glm::vec3 half = (high - low) * 0.5f;
  // Held below half of each side so that the faces keep some width: a box 0.1 high asked for a
  // bevel of 0.1 gets 0.045.
  bevel = std::min({bevel, half.x * 0.9f, half.y * 0.9f, half.z * 0.9f});
  // For each corner (signs s), the corner's point on the face of each axis.
  auto facePoint = [&](int axis, glm::vec3 s) {
    // For the unit cube with bevel 0.1, signs (1, 1, 1) give (0.5, 0.4, 0.4) on the x face. With
    // no bevel a corner's three face points coincide.
    glm::vec3 p = s * (half - glm::vec3(bevel));
    p[axis] = s[axis] * half[axis];
    return centre + p;
  };
  for (int axis = 0; axis < 3; ++axis) {
    const int u = (axis + 1) % 3;
    const int v = (axis + 2) % 3;
    for (float side : {-1.0f, 1.0f}) {
      std::vector<glm::vec3> quad;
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
        // Runs along the edge of one face and back along the edge of the other, so the outline
        // does not cross itself.
        Polygon({facePoint(u, lowEnd), facePoint(u, highEnd), facePoint(v, highEnd), facePoint(v, lowEnd)}, centre,
                slot);
      }
    }
  }
  // The chamfers leave a triangular hole at each of the eight corners, closed by that corner's
  // three face points.
  for (float sx : {-1.0f, 1.0f})
    for (float sy : {-1.0f, 1.0f})
      for (float sz : {-1.0f, 1.0f}) {
        const glm::vec3 s(sx, sy, sz);
        Polygon({facePoint(0, s), facePoint(1, s), facePoint(2, s)}, centre, slot);
      }
}

void MeshBuilder::Frustum(int axis, glm::vec3 centre, float from, float to, float radiusFrom, float radiusTo, int sides,
                          int slot, int capSlot, bool smooth, float turn) {
  const int u = (axis + 1) % 3;
  const int v = (axis + 2) % 3;
  auto ring = [&](float along, float radius, int i) {
    const float angle = turn + 2.0f * glm::pi<float>() * static_cast<float>(i) / static_cast<float>(sides);
    glm::vec3 p = centre;
    p[axis] += along;
    p[u] += std::cos(angle) * radius;
    p[v] += std::sin(angle) * radius;
    return p;
  };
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
    capFrom.push_back(a);
    capTo.push_back(d);
  }
  if (capSlot < 0) return;
  // A ring of radius zero is a single point, such as the tip of a cone, and has no area to cap.
  if (radiusFrom > 0.0f) Polygon(capFrom, inside, capSlot);
  if (radiusTo > 0.0f) Polygon(capTo, inside, capSlot);
}

void MeshBuilder::Ellipsoid(glm::vec3 centre, glm::vec3 radii, int rings, int segments, int slot) {
  constexpr float kPi = glm::pi<float>();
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
      // On the first ring both upper points are the pole. Adding the second would give Polygon two
      // equal first corners and lose the face; the last ring likewise adds its pole once.
      if (r > 0) face.push_back(point(r, s + 1));
      face.push_back(point(r + 1, s + 1));
      if (r + 1 < rings) face.push_back(point(r + 1, s));
      Polygon(face, centre, slot);
    }
}

MeshData MeshBuilder::Build() {
  MeshData mesh;
  mesh.vertices = std::move(vertices_);
  vertices_.clear();
  const int slotCount = slots_.empty() ? 0 : slots_.rbegin()->first + 1;
  // An unused number below the highest still gets an entry, so the position in the list equals the
  // slot number: slots 0 and 2 give three entries, the middle one with no indices.
  for (int slot = 0; slot < slotCount; ++slot) {
    SubMesh sub;
    sub.firstIndex = static_cast<std::uint32_t>(mesh.indices.size());
    if (auto it = slots_.find(slot); it != slots_.end())
      mesh.indices.insert(mesh.indices.end(), it->second.begin(), it->second.end());
    sub.indexCount = static_cast<std::uint32_t>(mesh.indices.size()) - sub.firstIndex;
    mesh.slots.push_back(sub);
  }
  slots_.clear();
  if (!mesh.vertices.empty()) {
    mesh.boundsMin = mesh.boundsMax = mesh.vertices.front().position;
    for (const MeshVertex& v : mesh.vertices) {
      mesh.boundsMin = glm::min(mesh.boundsMin, v.position);
      mesh.boundsMax = glm::max(mesh.boundsMax, v.position);
    }
  }
  return mesh;
}

// Creates the list on first use; a negative slot lands in slot 0.
std::vector<std::uint32_t>& MeshBuilder::Slot(int slot) { return slots_[std::max(slot, 0)]; }

// The normals point straight away from the axis and ignore any taper. Neighbouring quads have
// separate vertices but equal normals along their shared edge, so the shading shows no crease
// there.
void MeshBuilder::SmoothQuad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 inside, int axis,
                             glm::vec3 centre, int slot) {
  auto radial = [&](glm::vec3 p) {
    glm::vec3 n = p - centre;
    n[axis] = 0.0f;
    return glm::normalize(n);
  };
  const std::uint32_t base = static_cast<std::uint32_t>(vertices_.size());
  for (const glm::vec3& p : {a, b, c, d}) vertices_.push_back({p, radial(p), 1.0f});
  const glm::vec3 faceNormal = glm::cross(b - a, c - a);
  const bool flip = glm::dot(faceNormal, (a + c) * 0.5f - inside) < 0.0f;
  auto& tris = Slot(slot);
  if (flip) {
    tris.insert(tris.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
  } else {
    tris.insert(tris.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
}

}  // namespace platform
