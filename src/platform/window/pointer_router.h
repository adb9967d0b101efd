#pragma once

#include <functional>

#include <glm/glm.hpp>

#include "platform/services/input.h"

namespace platform {

class World;

/// One input that a host hands to the world between two frames: a press or release of the
/// pointer at a point of the world's screen (after the letterbox), or a key going down. A
/// recording keeps these; handing them back between the same frames gives the same game.
struct HostInput {
  enum class Kind { Press, Release, Key };
  Kind kind = Kind::Press;
  glm::vec2 screen{0.0f};  ///< screen pixels, origin top-left (Press, Release)
  Key key = Key::A;        ///< the key (Key)
};

/// Hands the presses of a window or a browser canvas to a world, in the frame's own units
/// (window or CSS pixels, origin top-left): the world's screen is letterboxed into the frame and
/// each press or release is queued for the next frame's tap phase (World::QueuePointer), which
/// routes every host's taps alike: the interface first, else the collider that the main camera's
/// ray through the point hits. The headless driver and its replays hand over screen points
/// through the same router, and its tap commands queue the same presses and releases.
class PointerRouter {
 public:
  /// The pointer is at `framePoint` (no press or release).
  void Move(World& world, glm::vec2 frameSize, glm::vec2 framePoint);
  /// A press (down) or its release at `framePoint`.
  void Deliver(World& world, glm::vec2 frameSize, glm::vec2 framePoint, bool down);
  /// A press or release at a point of the world's screen, or a key going down.
  void Deliver(World& world, const HostInput& input);

  /// Told of every input just before the world gets it (a recording listens here); a press on
  /// the bars beside the screen touches nothing and is not told.
  void SetListener(std::function<void(const HostInput&)> listener) { listener_ = std::move(listener); }

 private:
  void DeliverOnScreen(World& world, glm::vec2 screen, bool down);

  std::function<void(const HostInput&)> listener_;
};

}  // namespace platform
