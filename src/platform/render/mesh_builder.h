#pragma once

#include <map>
#include <vector>

#include <glm/glm.hpp>

#include "platform/resources/mesh.h"

namespace platform {

/// Collects flat-shaded polygons into per-slot triangle lists, for meshes made in code. Every
/// polygon is given with a point inside the solid it bounds, so the builder can turn it outward
/// whatever order its corners come in.
class MeshBuilder {
 public:
  /// A convex polygon; `inside` is any point inside the solid; `alphas` fade its corners (1
  /// where none is given).
  void Polygon(const std::vector<glm::vec3>& corners, glm::vec3 inside, int slot, const std::vector<float>& alphas = {});
  /// A box between two corners; `bevel` chamfers its edges (0 for sharp ones).
  void Box(glm::vec3 low, glm::vec3 high, int slot, float bevel = 0.0f);
  /// A frustum of a cone around an axis (0 x, 1 y, 2 z) from `from` to `to` along it, with
  /// `sides` flat sides, its caps in `capSlot` (none when negative), turned by `turn` radians.
  /// Smooth sides share the ring's normals, for round-looking parts.
  void Frustum(int axis, glm::vec3 centre, float from, float to, float radiusFrom, float radiusTo, int sides, int slot,
               int capSlot, bool smooth = false, float turn = 0.0f);
  /// An ellipsoid with flat facets.
  void Ellipsoid(glm::vec3 centre, glm::vec3 radii, int rings, int segments, int slot);
  /// The mesh built so far, with its slots in order and its bounding box; the builder is left empty.
  MeshData Build();

 private:
  std::vector<std::uint32_t>& Slot(int slot);
  void SmoothQuad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 inside, int axis, glm::vec3 centre,
                  int slot);

  std::vector<MeshVertex> vertices_;
  std::map<int, std::vector<std::uint32_t>> slots_;
};

}  // namespace platform
