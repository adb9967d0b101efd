/*
 * Passes one Resources to four art modules in turn.
 */
#include "art/game_art.h"

#include "art/board_art.h"
#include "art/hammer_art.h"
#include "art/interface_art.h"
#include "art/obstacle_art.h"

namespace tapwright {

void RegisterGameArt(platform::Resources& resources) {
  // Calling again for another Resources rebuilds no hammer or board meshes, as those lists are
  // function statics.
  RegisterHammerMeshes(resources);
  RegisterBoardMeshes(resources);
  RegisterObstacleMeshes(resources);
  RegisterInterfaceSprites(resources);
}

}  // namespace tapwright
