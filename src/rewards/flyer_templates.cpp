#include "rewards/flyer_templates.h"

#include <memory>
#include <string>

#include "platform/resources/sprite.h"
#include "platform/ui/ui_canvas.h"
#include "rewards/coin_flyers.h"
#include "rewards/object_pool.h"

namespace tapwright::flyer_templates {

namespace {

template <class Flyer>
platform::SceneObject& BuildFlyer(platform::World& world, platform::SceneObject* parent, const std::string& sprite) {
  platform::SceneObject& object = world.CreateObject(sprite + "-flyer", parent);
  object.AddComponent<platform::RectTransform>().sizeDelta = {kFlyerSize, kFlyerSize};
  auto& image = object.AddComponent<platform::Image>();
  image.sprite = std::make_shared<const platform::Sprite>(platform::Sprite{sprite, {}});
  // Flyers cross the whole screen; they must never swallow a tap meant for the board or a button.
  image.raycastTarget = false;
  // The marker comes first: the flyer looks it up when it wakes.
  object.AddComponent<PooledObject>();
  object.AddComponent<Flyer>();
  return object;
}

}  // namespace

platform::SceneObject& CoinFlyer(platform::World& world, platform::SceneObject* parent) {
  return BuildFlyer<Coin>(world, parent, "icons/coin");
}

platform::SceneObject& WoodFlyer(platform::World& world, platform::SceneObject* parent) {
  return BuildFlyer<Wood>(world, parent, "icons/wood");
}

}  // namespace tapwright::flyer_templates
