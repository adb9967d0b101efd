#pragma once

#include "platform/scene/scene_object.h"
#include "platform/world/world.h"

namespace tapwright {

/// Templates of the two flyers, for the coin and the wood pool (ObjectPool::objectToPool).
/// Each builds one UI element: a RectTransform, an Image with the "coin" or "wood" sprite that
/// lets taps pass through, the flyer component and its PooledObject.
namespace flyer_templates {

/// Canvas pixels of a flyer's square.
inline constexpr float kFlyerSize = 72.0f;

platform::SceneObject& CoinFlyer(platform::World& world, platform::SceneObject* parent);
platform::SceneObject& WoodFlyer(platform::World& world, platform::SceneObject* parent);

}  // namespace flyer_templates

}  // namespace tapwright
