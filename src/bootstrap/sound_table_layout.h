#pragma once

#include "platform/scene/scene_object.h"

namespace tapwright {

/// Adds the app-wide sound table to the managers' object: the background music ("music",
/// clip "sounds/music", volume 0.35, looping, playing from the start).
void AddSoundTable(platform::SceneObject& managers);

}  // namespace tapwright
