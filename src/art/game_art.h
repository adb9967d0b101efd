#pragma once

namespace platform {
class Resources;
}

namespace tapwright {

/// Registers every mesh and sprite the game shows (hammer_art.h, board_art.h, obstacle_art.h,
/// interface_art.h) in `resources`: the engine draws only what it is given.
void RegisterGameArt(platform::Resources& resources);

}  // namespace tapwright
