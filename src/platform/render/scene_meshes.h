#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/resources/mesh.h"

namespace platform {

class Resources;

/// A mesh's corners and triangles on the GPU, in a vertex array whose attributes 3 to 8 read
/// the instance buffer.
struct GpuMesh {
  std::shared_ptr<const MeshData> data;
  unsigned vertexArray = 0;
  unsigned vertexBuffer = 0;
  unsigned indexBuffer = 0;
  bool vertexAlpha = false;  ///< some corner fades: always drawn blended
};

/// What one drawn copy of a mesh slot reads per instance.
struct Instance {
  glm::mat4 model;
  glm::vec4 color;
  glm::vec4 emission;  ///< rgb added after lighting; w holds the flags (scene_programs.h)
  friend bool operator==(const Instance&, const Instance&) = default;
};

/// The meshes of a world's resources as the GPU draws them, made when first drawn.
class SceneMeshes {
 public:
  SceneMeshes() = default;
  ~SceneMeshes();
  SceneMeshes(const SceneMeshes&) = delete;
  SceneMeshes& operator=(const SceneMeshes&) = delete;

  /// Meshes come from `resources` from now on; true when those made before were dropped (they
  /// came from another world's, or a mesh was registered since), and with them every address
  /// of one that a caller remembers.
  bool Use(const Resources& resources);
  /// The mesh of that name; an unknown name is reported once and a cube stands in for it.
  GpuMesh& For(const std::string& name);

 private:
  void Forget();

  std::map<std::string, std::unique_ptr<GpuMesh>, std::less<>> meshes_;
  std::set<std::string, std::less<>> unknown_;  // names already reported
  const Resources* resources_ = nullptr;       // where meshes_ came from
  std::uint64_t stamp_ = 0;                    // its meshes' stamp then
};

/// The per-instance attributes of a draw call: every instance of a frame's pass goes into the
/// buffer at once, and each instanced call reads its run of them.
class InstanceBuffer {
 public:
  InstanceBuffer();
  ~InstanceBuffer();
  InstanceBuffer(const InstanceBuffer&) = delete;
  InstanceBuffer& operator=(const InstanceBuffer&) = delete;

  void Upload(const std::vector<Instance>& instances);
  /// Points every per-instance attribute (model matrix, colour, emission) of the bound vertex
  /// array at the instances from `firstInstance` on.
  void BindAttributes(std::size_t firstInstance);

 private:
  unsigned buffer_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace platform
