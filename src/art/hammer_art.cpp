#include "art/hammer_art.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include <glm/ext/matrix_transform.hpp>
#include <glm/gtc/constants.hpp>

#include "art/shared_meshes.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/render.h"
#include "platform/resources/resources.h"

namespace tapwright {
namespace {

using platform::MeshBuilder;
using platform::MeshData;

constexpr float kPi = glm::pi<float>();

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

/// The strike's angle in degrees over the clip's share played (0..1).
float StrikeAngle(float share) {
  share = std::clamp(share, 0.0f, 1.0f);
  if (share < 0.35f) return -40.0f * std::sin(share / 0.35f * 1.5707963f);
  if (share < 0.55f) return -40.0f + 48.0f * (share - 0.35f) / 0.2f;
  return 8.0f * (1.0f - (share - 0.55f) / 0.45f);
}

}  // namespace

void RegisterHammerMeshes(platform::Resources& resources) {
  // Built once: every world of the process shares them.
  static const std::vector<SharedMesh> meshes = {
      Shared("hammer-body", HammerBody()),
      Shared("hammer-head", HammerHead()),
  };
  RegisterMeshes(resources, meshes);
}

glm::mat4 StrikePose(float share) {
  // The handle's end.
  const glm::vec3 pivot(-1.4f, 0.0f, 0.0f);
  const float angle = glm::radians(StrikeAngle(share));
  return glm::translate(glm::mat4(1.0f), pivot) * glm::rotate(glm::mat4(1.0f), angle, glm::vec3(0.0f, 0.0f, 1.0f)) *
         glm::translate(glm::mat4(1.0f), -pivot);
}

void StyleHammerTrail(platform::TrailRenderer& trail) {
  trail.color = {1.0f, 1.0f, 1.0f, 0.5f};
  trail.seconds = 0.25f;
  trail.spacing = 0.12f;
  trail.width = 0.5f;
}

}  // namespace tapwright
