#pragma once

#include "platform/scene/scene_object.h"

namespace tapwright {

/// Puts `element` among the game panel's children right before its first window (the market),
/// so that every window covers it and takes the presses over it; it stays last when the panel
/// has no window.
void PlaceBeneathWindows(platform::SceneObject& element, platform::SceneObject& gamePanel);

}  // namespace tapwright
