#pragma once

#include <string>

#include <gtest/gtest.h>

#include "platform/resources/mesh.h"

namespace testsupport {

/// Every slot of the mesh draws triangles, and every index names a corner it has.
inline void ExpectDrawable(const platform::MeshData& mesh, const std::string& name) {
  ASSERT_FALSE(mesh.slots.empty()) << name;
  for (const platform::SubMesh& slot : mesh.slots) EXPECT_GT(slot.indexCount, 0u) << name;
  for (std::uint32_t index : mesh.indices) ASSERT_LT(index, mesh.vertices.size()) << name;
}

}  // namespace testsupport
