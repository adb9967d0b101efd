/*
 * Uploads a mesh to the GPU when it is first asked for, and streams the per-instance data that
 * draws read. Use must come before For, which looks names up in the resources Use remembered. When
 * those resources or their stamp change, the cached meshes are deleted and references handed out
 * earlier dangle. The two classes meet in the vertex array: For enables attributes 3 to 8, and
 * BindAttributes must point them into the instance buffer before a draw.
 */
#include "platform/render/scene_meshes.h"

#include <algorithm>
#include <utility>

#include <GLES3/gl3.h>

#include "platform/core/log.h"
#include "platform/resources/resources.h"

namespace platform {
namespace {

/// What a renderer of an unknown mesh draws; every world's resources hold it.
constexpr const char* kStandInMesh = "cube";

}  // namespace

SceneMeshes::~SceneMeshes() { Forget(); }

void SceneMeshes::Forget() {
  for (auto& [name, mesh] : meshes_) {
    glDeleteVertexArrays(1, &mesh->vertexArray);
    glDeleteBuffers(1, &mesh->vertexBuffer);
    glDeleteBuffers(1, &mesh->indexBuffer);
  }
  meshes_.clear();
  // Names are reported afresh after a change, since the new resources may hold them.
  unknown_.clear();
}

bool SceneMeshes::Use(const Resources& resources) {
  if (&resources == resources_ && resources.MeshesStamp() == stamp_) return false;
  Forget();
  resources_ = &resources;
  stamp_ = resources.MeshesStamp();
  return true;
}

GpuMesh& SceneMeshes::For(const std::string& name) {
  if (auto it = meshes_.find(name); it != meshes_.end()) return *it->second;
  std::shared_ptr<const MeshData> found = resources_->FindMesh(name);
  if (found == nullptr) {
    if (unknown_.insert(name).second)
      LogWarning("render", "no mesh is named '" + name + "'; a cube stands in for it");
    if (name != kStandInMesh) return For(kStandInMesh);
    // With the cube itself missing, an empty mesh ends the recursion and draws nothing.
    found = std::make_shared<const MeshData>();
  }
  auto mesh = std::make_unique<GpuMesh>();
  mesh->data = std::move(found);
  const MeshData* const data = mesh->data.get();
  mesh->vertexAlpha = std::any_of(data->vertices.begin(), data->vertices.end(),
                                  [](const MeshVertex& v) { return v.alpha < 1.0f; });
  glGenVertexArrays(1, &mesh->vertexArray);
  glBindVertexArray(mesh->vertexArray);
  glGenBuffers(1, &mesh->vertexBuffer);
  glBindBuffer(GL_ARRAY_BUFFER, mesh->vertexBuffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data->vertices.size() * sizeof(MeshVertex)),
               data->vertices.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, alpha)));
  glGenBuffers(1, &mesh->indexBuffer);
  // The index buffer's binding is part of the vertex array's state, so it is made while that array
  // is bound.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh->indexBuffer);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data->indices.size() * sizeof(std::uint32_t)),
               data->indices.data(), GL_STATIC_DRAW);
  for (GLuint location = 3; location <= 8; ++location) {
    glEnableVertexAttribArray(location);
    // A divisor of 1 advances these attributes once per instance instead of once per vertex.
    glVertexAttribDivisor(location, 1);
  }
  glBindVertexArray(0);
  // The map owns the mesh through a pointer, so this reference survives the move and later
  // insertions, until Forget.
  GpuMesh& result = *mesh;
  meshes_.emplace(name, std::move(mesh));
  return result;
}

InstanceBuffer::InstanceBuffer() { glGenBuffers(1, &buffer_); }

InstanceBuffer::~InstanceBuffer() { glDeleteBuffers(1, &buffer_); }

void InstanceBuffer::Upload(const std::vector<Instance>& instances) {
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  const std::size_t bytes = instances.size() * sizeof(Instance);
  if (bytes > capacity_) {
    // At least doubling keeps reallocations rare: from 1000 bytes, a need of 1200 allocates 2000
    // and a need of 5000 allocates 5000.
    capacity_ = std::max(bytes, capacity_ * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_), nullptr, GL_STREAM_DRAW);
  }
  if (bytes > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances.data());
}

void InstanceBuffer::BindAttributes(std::size_t firstInstance) {
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  // OpenGL ES 3.0 draws have no first-instance argument, so the run's start goes into the pointers
  // as a byte offset.
  const std::size_t base = firstInstance * sizeof(Instance);
  // A mat4 attribute fills four vec4 locations: column 2 is location 5, 32 bytes into the model
  // matrix.
  for (GLuint column = 0; column < 4; ++column)
    glVertexAttribPointer(3 + column, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          reinterpret_cast<void*>(base + offsetof(Instance, model) + column * sizeof(glm::vec4)));
  // The colour and emission go to the depth pass as well, which reads neither: an enabled
  // attribute with no buffer behind it fails the draw in WebGL (and is undefined in GLES).
  glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), reinterpret_cast<void*>(base + offsetof(Instance, color)));
  glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                        reinterpret_cast<void*>(base + offsetof(Instance, emission)));
}

}  // namespace platform
