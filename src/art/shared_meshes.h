#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "platform/resources/mesh.h"
#include "platform/resources/resources.h"

namespace tapwright {

/// A mesh under its name, made once and shared by every world that registers it.
using SharedMesh = std::pair<const char*, std::shared_ptr<const platform::MeshData>>;

inline SharedMesh Shared(const char* name, platform::MeshData mesh) {
  return {name, std::make_shared<const platform::MeshData>(std::move(mesh))};
}

inline void RegisterMeshes(platform::Resources& resources, const std::vector<SharedMesh>& meshes) {
  for (const auto& [name, mesh] : meshes) resources.RegisterMesh(name, mesh);
}

}  // namespace tapwright
