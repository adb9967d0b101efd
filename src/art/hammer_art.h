#pragma once

#include <glm/glm.hpp>

namespace platform {
class Resources;
class TrailRenderer;
}  // namespace platform

namespace tapwright {

/// Registers the hammer's meshes, modelled in the group's frame to the sizes of
/// hammers/hammer_template.h:
///
/// | name | shape | slots |
/// |---|---|---|
/// | "hammer-body" | the handle along x from -1.4 to 0.75, about 0.4 across, centred in y and z | 0 handle, 1 shade (grip bands and end cap) |
/// | "hammer-head" | 0.7 (x) by 0.4 (y) by 0.9 (z), centred: at x 1.05 from the body's origin it completes a hammer of kLength | 0 |
void RegisterHammerMeshes(platform::Resources& resources);

/// The strike clip's pose at a share of it played (0..1): the head lifts and comes down on the
/// nail, turning about the handle's end.
glm::mat4 StrikePose(float share);

/// The streak a flying hammer leaves: white at half strength, fading over a quarter second.
void StyleHammerTrail(platform::TrailRenderer& trail);

}  // namespace tapwright
