#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace platform {

/// One corner of a mesh.
struct MeshVertex {
  glm::vec3 position{0.0f};  ///< mesh units, the object's local frame (x right, y up, z away)
  glm::vec3 normal{0.0f, 1.0f, 0.0f};  ///< unit, outward
  float alpha = 1.0f;        ///< 0..1, multiplied into the material's alpha (fading edges)
};

/// The triangles drawn with one material slot of a renderer.
struct SubMesh {
  std::uint32_t firstIndex = 0;  ///< into MeshData::indices
  std::uint32_t indexCount = 0;  ///< indices, three per triangle
};

/// A mesh as a MeshRenderer draws it: corners, triangles and the slots its materials colour.
struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<std::uint32_t> indices;  ///< three per triangle
  std::vector<SubMesh> slots;          ///< by material slot; a renderer's slot N draws slots[N]
  glm::vec3 boundsMin{0.0f};           ///< local bounding box, mesh units
  glm::vec3 boundsMax{0.0f};
};

}  // namespace platform
