#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "platform/core/color.h"

namespace platform {

class ParticleEffect;

/// One particle of a burst as it is drawn this frame.
struct Particle {
  glm::vec3 position{0.0f};  ///< world units
  float size = 0.0f;         ///< world units across
  Color color;               ///< alpha included
};

/// Adds the particles that a playing effect shows at its current elapsed time. The burst is a
/// pure function of the effect (its style, name, colour, duration and elapsed time) and of where
/// it plays, so the same frame always looks the same. `right` and `up` are
/// the camera's axes: bursts spread in the plane the player sees.
void AppendBurst(const ParticleEffect& effect, glm::vec3 origin, glm::vec3 right, glm::vec3 up,
                 std::vector<Particle>& out);

}  // namespace platform
