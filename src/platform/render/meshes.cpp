/*
 * Makes six primitive shapes, each with its own MeshBuilder, and registers them by name. They are
 * built on the first call and held as shared pointers to const data, so later calls hand out the
 * same meshes again.
 */
#include "platform/render/meshes.h"

#include <array>
#include <memory>
#include <utility>

#include "platform/render/mesh_builder.h"
#include "platform/resources/resources.h"

namespace platform {
namespace {

MeshData Cube() {
  MeshBuilder b;
  b.Box(glm::vec3(-0.5f), glm::vec3(0.5f), 0);
  return b.Build();
}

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
  // Twenty is a multiple of four, so corners fall on both the x and z axes and the shape measures
  // a full 1 across.
  b.Frustum(1, glm::vec3(0.0f), -0.5f, 0.5f, 0.5f, 0.5f, 20, 0, 0, true);
  return b.Build();
}

MeshData Quad() {
  MeshBuilder b;
  // The same corners twice, with the inside point on opposite sides: the first polygon turns to
  // -z, the second to +z, so either side survives culling.
  b.Polygon({{-0.5f, -0.5f, 0.0f}, {0.5f, -0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}, {-0.5f, 0.5f, 0.0f}}, {0.0f, 0.0f, 1.0f}, 0);
  b.Polygon({{-0.5f, -0.5f, 0.0f}, {0.5f, -0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}, {-0.5f, 0.5f, 0.0f}}, {0.0f, 0.0f, -1.0f}, 0);
  return b.Build();
}

MeshData Plane() {
  MeshBuilder b;
  // In this order the corners give a normal along -y; the inside point below turns it to +y.
  b.Polygon({{-5.0f, 0.0f, -5.0f}, {5.0f, 0.0f, -5.0f}, {5.0f, 0.0f, 5.0f}, {-5.0f, 0.0f, 5.0f}}, {0.0f, -1.0f, 0.0f}, 0);
  return b.Build();
}

}  // namespace

void RegisterPrimitiveMeshes(Resources& resources) {
  // Built once for the process: every world shares them.
  static const auto primitives = [] {
    return std::array<std::pair<const char*, std::shared_ptr<const MeshData>>, 6>{{
        {"cube", std::make_shared<const MeshData>(Cube())},
        {"rounded-cube", std::make_shared<const MeshData>(RoundedCube())},
        {"sphere", std::make_shared<const MeshData>(Sphere())},
        {"cylinder", std::make_shared<const MeshData>(Cylinder())},
        {"quad", std::make_shared<const MeshData>(Quad())},
        {"plane", std::make_shared<const MeshData>(Plane())},
    }};
  }();
  for (const auto& [name, mesh] : primitives) resources.RegisterMesh(name, mesh);
}

}  // namespace platform
