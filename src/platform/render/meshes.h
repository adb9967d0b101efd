#pragma once

namespace platform {

class Resources;

/// Registers the engine's primitive meshes in `resources` (every world's resources have them), by
/// name. Sizes are in the object's own units, before its scale; "centred" means the local origin
/// is the middle of the bounding box. Everything else a MeshRenderer names, the game registers.
///
/// | name | shape | slots |
/// |---|---|---|
/// | "cube" | 1 x 1 x 1, centred (the stand-in for a mesh of an unknown name) | 0 |
/// | "rounded-cube" | 1 x 1 x 1 with chamfered edges, centred | 0 |
/// | "sphere" | diameter 1, centred | 0 |
/// | "cylinder" | diameter 1, height 1 along y, centred | 0 |
/// | "quad" | 1 x 1 in the xy plane, seen from both sides | 0 |
/// | "plane" | 10 x 10 in the xz plane, facing +y | 0 |
void RegisterPrimitiveMeshes(Resources& resources);

}  // namespace platform
