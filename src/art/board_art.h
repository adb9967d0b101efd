#pragma once

namespace platform {
class Resources;
}

namespace tapwright {

/// Registers the meshes of the board's pieces and of the colour marks. Sizes are in the object's
/// own units, before its scale; "centred" means the local origin is the middle of the bounding box.
///
/// | name | shape | slots |
/// |---|---|---|
/// | "box" | open crate 1 x 0.4 x 1, floor at y = 0, centred in x and z | 0 walls, 1 floor |
/// | "slot" | waiting slot pad 1 x 0.12 x 1, bottom at y = 0, with a sunken middle | 0 rim, 1 middle |
/// | "bar" | the waiting bar (and its extensions): 1 x 0.2 x 1 rounded plank, centred | 0 |
/// | "nail" | nail along y from 0 (tip) to 1 (head), shaft diameter 0.08, head diameter 0.26 | 0 |
/// | "pin" | peg of diameter 0.3 along y from 0 to 0.6, rounded cap | 0 |
/// | "symbol-disc", "symbol-ring", "symbol-triangle", "symbol-square", "symbol-star", "symbol-plus", "symbol-heart", "symbol-bar", "symbol-moon" | flat tiles of those shapes within 1 x 1 in xz, centred there, 0.1 high from y = 0 (their top faces +y); "up" of the triangle, star and heart is +z | 0 |
void RegisterBoardMeshes(platform::Resources& resources);

}  // namespace tapwright
