#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/color.h"

namespace platform {

class ParticleEffect;
class TrailRenderer;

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

/// Where the objects of trail renderers have been lately, and the dots of their streaks: newest
/// first, thinning and fading towards the oldest, `spacing` apart along the path.
class TrailPaths {
 public:
  /// The trail's object is at `position` (world units) at game time `now` (seconds), in the
  /// renderer's frame `frame`; adds the dots of its streak to `out`.
  void Track(const TrailRenderer& renderer, glm::vec3 position, double now, std::uint64_t frame,
             std::vector<Particle>& out);
  /// Forgets the trails not tracked in frame `frame`: gone, hidden or disabled.
  void DropUntracked(std::uint64_t frame);

 private:
  struct History {
    std::vector<std::pair<double, glm::vec3>> points;  ///< game seconds and world position, newest last
    std::uint64_t seenInFrame = 0;
  };
  std::map<const TrailRenderer*, History> trails_;
};

}  // namespace platform
