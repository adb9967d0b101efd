/*
 * Places all eight corners of a mesh's local bounding box in the world.
 */
#include "platform/render/scene_frame.h"

namespace platform {

std::array<glm::vec3, 8> WorldCorners(const MeshData& data, const glm::mat4& model) {
  std::array<glm::vec3, 8> corners;
  for (std::size_t corner = 0; corner < corners.size(); ++corner) {
    // Bits 0, 1 and 2 pick the maximum of x, y and z: corner 5 is (max, min, max).
    const glm::vec3 local((corner & 1) ? data.boundsMax.x : data.boundsMin.x, (corner & 2) ? data.boundsMax.y : data.boundsMin.y,
                          (corner & 4) ? data.boundsMax.z : data.boundsMin.z);
    corners[corner] = glm::vec3(model * glm::vec4(local, 1.0f));
  }
  return corners;
}

}  // namespace platform
