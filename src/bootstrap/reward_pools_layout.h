#pragma once

#include "platform/scene/scene_object.h"
#include "platform/world/world.h"

namespace tapwright {

class EndPanel;
class GamePanel;

/// Builds the coin and wood flyers' pools ("CoinPool", "WoodPool", 8 copies each, kept under
/// an element of the canvas), their managers aimed at the counters, the coin sound and the
/// pulse of the coin counter. The coins land on the end panel's coin total, which stands where
/// the game panel's counter is and is the one on screen when a won level pays out.
void BuildRewardPools(platform::World& world, platform::SceneObject& canvas, GamePanel& gamePanel, EndPanel& endPanel);

}  // namespace tapwright
