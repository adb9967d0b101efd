#pragma once

#include "platform/core/color.h"
#include "platform/world/world.h"

namespace tapwright {

/// Canvas pixels of the screens the game lays out.
inline constexpr glm::vec2 kScreenCanvasSize{1080.0f, 1920.0f};

/// A screen without a board: a camera that clears to `background` and an empty canvas of
/// kScreenCanvasSize, which it returns.
platform::SceneObject& BuildPlainScreen(platform::World& world, platform::Color background);

}  // namespace tapwright
