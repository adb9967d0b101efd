#pragma once

namespace platform {
class World;
}

namespace tapwright {

/// The game's icon as a scene of its own pieces: a hammer lying across an open box of its
/// colour, seen from above at an angle, on the game's sky colour. Rendered square by
/// `tapwright --icon FILE` for the desktop entry. Registers the game's art in the world first.
void BuildIconScene(platform::World& world);

}  // namespace tapwright
