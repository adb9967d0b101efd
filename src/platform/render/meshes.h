#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace platform {

/// One corner of a built-in mesh.
struct MeshVertex {
  glm::vec3 position{0.0f};  ///< mesh units, the object's local frame (x right, y up, z away)
  glm::vec3 normal{0.0f, 1.0f, 0.0f};  ///< unit, outward
  float alpha = 1.0f;        ///< 0..1, multiplied into the material's alpha (fading trails)
};

/// The triangles drawn with one material slot of a renderer.
struct SubMesh {
  std::uint32_t firstIndex = 0;  ///< into MeshData::indices
  std::uint32_t indexCount = 0;
};

/// A low-poly mesh built in code.
struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<std::uint32_t> indices;  ///< three per triangle
  std::vector<SubMesh> slots;          ///< by material slot; a renderer's slot N draws slots[N]
  glm::vec3 boundsMin{0.0f};           ///< local bounding box
  glm::vec3 boundsMax{0.0f};
};

/// The built-in meshes a MeshRenderer names in `mesh`. Sizes are in the object's own units,
/// before its scale; "centred" means the local origin is the middle of the bounding box.
///
/// | name | shape | slots |
/// |---|---|---|
/// | "cube" | 1 x 1 x 1, centred | 0 |
/// | "rounded-cube" | 1 x 1 x 1 with chamfered edges, centred | 0 |
/// | "sphere" | diameter 1, centred | 0 |
/// | "cylinder" | diameter 1, height 1 along y, centred | 0 |
/// | "quad" | 1 x 1 in the xy plane, seen from both sides | 0 |
/// | "plane" | 10 x 10 in the xz plane, facing +y | 0 |
/// | "ground" | floor plate: 10 x 10 in xz, top face at y = 0, 0.4 thick, bevelled rim | 0 top, 1 rim |
/// | "board" | 1 x 0.2 x 1 rounded slab, centred (the board the pins stand on) | 0 |
/// | "hammer-body" | the handle along x from -1.4 to 0.75, about 0.4 across, centred in y and z | 0 handle, 1 shade (grip bands and end cap) |
/// | "hammer-head" | 0.7 (x) by 0.4 (y) by 0.9 (z), centred: at x 1.05 from the body's origin it completes a hammer of hammer_shape::kLength | 0 |
/// | "hammer-trail" | ribbon from x 0 back to x -2, 0.5 wide in z, flat in xz, seen from both sides, fading to the tail (draw it "unlit") | 0 |
/// | "pin" | peg of diameter 0.3 along y from 0 to 0.6, rounded cap | 0 |
/// | "screw" | screw head of diameter 0.5 and 0.14 high along y from 0, with a cross slot (a pin's vida) | 0 head, 1 slot |
/// | "box" | open crate 1 x 0.4 x 1, floor at y = 0, centred in x and z | 0 walls, 1 floor |
/// | "nail" | nail along y from 0 (tip) to 1 (head), shaft diameter 0.08, head diameter 0.26 | 0 |
/// | "slot" | waiting slot pad 1 x 0.12 x 1, bottom at y = 0, with a sunken middle | 0 rim, 1 middle |
/// | "bar" | the waiting bar (and its extensions): 1 x 0.2 x 1 rounded plank, centred | 0 |
/// | "ice" | ice block 1 x 1 x 1, faceted, centred | 0 |
/// | "ice-part-1", "ice-part-2", "ice-part-3" | the three fracture parts of "ice": placed at one origin they make the block, 1 the left, 2 the middle, 3 the right third | 0 |
/// | "piggy", "piggy-cracked", "piggy-broken" | piggy bank 1 long (x) by 0.8 high, centred, snout towards -z; the three looks | 0 body, 1 snout, ears, legs, 2 cracks |
/// | "coin" | coin of diameter 1, 0.12 thick along y, centred | 0 faces, 1 rim |
/// | "wood" | log piece 1 long along x, diameter 0.42, centred | 0 bark, 1 end faces |
/// | "grass" | tuft of blades on the xz plane at y = 0, 1 high | 0 |
/// | "breakable" | irregular rock chunk about 1 across, centred | 0 |
/// | "symbol-disc", "symbol-ring", "symbol-triangle", "symbol-square", "symbol-star", "symbol-plus", "symbol-heart", "symbol-bar", "symbol-moon" | flat tiles of those shapes within 1 x 1 in xz, centred there, 0.1 high from y = 0 (their top faces +y); "up" of the triangle, star and heart is +z | 0 |
const MeshData* FindBuiltInMesh(std::string_view name);

/// The names of every built-in mesh, sorted.
std::vector<std::string> BuiltInMeshNames();

}  // namespace platform
