#pragma once

#include <glm/glm.hpp>

namespace platform {

class World;

/// Hands the presses of a window or a browser canvas to a world, in the frame's own units
/// (window or CSS pixels, origin top-left): the world's screen is letterboxed into the frame, a
/// press goes to the interface first and otherwise becomes a tap on the collider that the main
/// camera's ray through it hits. One router serves one pointer; a press and its release pair up.
class PointerRouter {
 public:
  /// The pointer is at `framePoint` (no press or release).
  void Move(World& world, glm::vec2 frameSize, glm::vec2 framePoint);
  /// A press (down) or its release at `framePoint`.
  void Deliver(World& world, glm::vec2 frameSize, glm::vec2 framePoint, bool down);

 private:
  bool pointerOnInterface_ = false;  // the press in progress went to the interface
};

}  // namespace platform
