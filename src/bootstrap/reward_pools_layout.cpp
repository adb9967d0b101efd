/*
 * Wires up the flying rewards: two pools of copies, a manager for each that draws on its pool and
 * aims at a counter, and observers for the coins' sound and counter. The counters are found
 * through the panels' text labels, so both panels should have their labels set before
 * BuildRewardPools runs. Pools come first because the managers keep pointers to them.
 */
#include "bootstrap/reward_pools_layout.h"

#include <string>

#include "bootstrap/ui_builder.h"
#include "platform/ui/ui_canvas.h"
#include "rewards/coin_flyers.h"
#include "rewards/coin_observers.h"
#include "rewards/flyer_templates.h"
#include "rewards/object_pool.h"
#include "ui/end_panel.h"
#include "ui/game_panel.h"

namespace tapwright {

namespace {

using platform::SceneObject;
using platform::World;

constexpr std::uint32_t kFlyersPerPool = 8;

// The pool gets its own object in the world, while its copies are parented to idleParent, apart
// from it.
ObjectPool& MakePool(World& world, std::string name, SceneObject& idleParent, platform::Template flyer) {
  auto& pool = world.CreateObject(std::move(name)).AddComponent<ObjectPool>();
  pool.parent = &idleParent;
  pool.initPoolSize = kFlyersPerPool;
  pool.objectToPool = std::move(flyer);
  return pool;
}

/// The counter that holds `label` (its parent), or the panel itself when the label is missing.
SceneObject& CounterOf(const platform::Ref<platform::Text>& label, const platform::Component& panel) {
  // Either a missing label or a label without a parent leaves counter null, and the panel's own
  // object then becomes the target.
  SceneObject* counter = label ? label->Object().Parent() : nullptr;
  return counter != nullptr ? *counter : panel.Object();
}

}  // namespace

void BuildRewardPools(World& world, SceneObject& canvas, GamePanel& gamePanel, EndPanel& endPanel) {
  // Idle copies wait hidden here; a launch hands each flyer to the panel it crosses.
  SceneObject& idle = ui_builder::Filling(world, "Flyers", canvas);
  ObjectPool& coins = MakePool(world, "CoinPool", idle, flyer_templates::CoinFlyer);
  ObjectPool& wood = MakePool(world, "WoodPool", idle, flyer_templates::WoodFlyer);

  SceneObject& coinCounter = CounterOf(endPanel.mainmoney, endPanel);
  SceneObject& woodCounter = CounterOf(gamePanel.woodText, gamePanel);

  SceneObject& coinManagerObject = world.CreateObject("CoinManager");
  auto& coinManager = coinManagerObject.AddComponent<CoinManager>();
  coinManager.target = &coinCounter;
  coinManager.objectPool = &coins;
  // This observer sits on the manager's object and is given the manager explicitly.
  coinManagerObject.AddComponent<CoinAudioObserver>().coinManager = &coinManager;

  auto& woodManager = world.CreateObject("WoodManager").AddComponent<WoodManager>();
  woodManager.target = &woodCounter;
  woodManager.objectPool = &wood;

  // Added to the same object the coins fly to, so it lands on the end panel itself when CounterOf
  // fell back to that.
  coinCounter.AddComponent<CoinPanelObserver>();
}

}  // namespace tapwright
