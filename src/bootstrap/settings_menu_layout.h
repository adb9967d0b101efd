#pragma once

#include "platform/scene/scene_object.h"
#include "platform/world/world.h"

namespace tapwright {

class SettingsPanel;

/// Builds the fold-out settings menu on the game panel, beneath its windows: the gear button
/// "settings" and, hidden behind it until the menu opens, the toggles "sound", "vibration" and
/// "marks" (the colour marks).
SettingsPanel& BuildSettingsMenu(platform::World& world, platform::SceneObject& gamePanel);

}  // namespace tapwright
