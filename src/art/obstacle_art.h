#pragma once

namespace platform {
class Resources;
}

namespace tapwright {

/// Registers the meshes of the obstacles and what they hold. Sizes are in the object's own
/// units, before its scale; "centred" means the local origin is the middle of the bounding box.
///
/// | name | shape | slots |
/// |---|---|---|
/// | "ice-part-1", "ice-part-2", "ice-part-3" | the three fracture parts of an ice block 1 x 1 x 1: placed at one origin they make the faceted block, centred; 1 the left, 2 the middle, 3 the right third | 0 |
/// | "piggy", "piggy-cracked", "piggy-broken" | piggy bank 1 long (x) by 0.8 high, centred, snout towards -z; the three looks | 0 body, 1 snout, ears, legs, 2 cracks |
/// | "coin" | coin of diameter 1, 0.12 thick along y, centred | 0 faces, 1 rim |
/// | "grass" | tuft of blades on the xz plane at y = 0, 1 high | 0 |
/// | "breakable" | irregular rock chunk about 1 across, centred | 0 |
void RegisterObstacleMeshes(platform::Resources& resources);

}  // namespace tapwright
