/*
 * Launches pooled reward pieces that pop up near a customer object, fly to a counter and return to
 * their pool. A manager's Setup picks the panel to fly under and calls Launch, which places a copy
 * and calls its Move; Move fixes the destination and hands over to Fly, which runs the tween
 * sequence. Coins and wood share this path, differing in pool, panel, target and what happens on
 * landing. The static Instance references link pieces to managers, so a manager's Awake must run
 * before its pieces can find a target.
 */
#include "rewards/coin_flyers.h"

#include <functional>
#include <utility>

#include <glm/glm.hpp>

#include "board/level_container.h"
#include "frame/progress_store.h"
#include "platform/tween/ease.h"
#include "platform/scene/scene_object.h"
#include "platform/tween/tween.h"
#include "platform/world/world.h"
#include "rewards/object_pool.h"
#include "ui/end_panel.h"
#include "ui/game_panel.h"
#include "ui/ui_manager.h"

namespace tapwright {

namespace {

// Coins and wood pieces alike raise the coin manager's events: the coin sound and the
// counter pulse listen there.
void RaiseCreatedOnCoinManager() {
  if (CoinManager::Instance) CoinManager::Instance->OnCreated.Invoke();
}

// Without a coin manager the event is skipped, but the landing steps around it still run.
void RaiseMovedOnCoinManager() {
  if (CoinManager::Instance) CoinManager::Instance->OnMoved.Invoke();
}

platform::SceneObject* PanelObject(const platform::Component* panel) {
  return panel != nullptr ? &panel->Object() : nullptr;
}

/// Places one flyer from `pool` around `customer`, hands it to `flyParent` and starts its Move.
template <class Flyer>
void Launch(const platform::Ref<ObjectPool>& pool, platform::SceneObject& customer, platform::SceneObject* flyParent) {
  // A missing pool or a null copy drops this launch quietly; nothing is queued for later.
  if (!pool) return;
  PooledObject* copy = pool->GetPooledObject();
  if (copy == nullptr) return;
  platform::SceneObject& flyer = copy->Object();
  platform::Random& random = flyer.GetWorld().GetRandom();
  const float x = random.Range(-flyer::kSpreadX, flyer::kSpreadX);
  const float y = random.Range(-flyer::kSpreadY, flyer::kSpreadY);
  flyer.SetParent(&customer, true);
  // Set while the customer is the parent, so the offset is measured from it: x within 50 and y
  // within 40 either way. Only then does the piece move under the panel.
  flyer.SetLocalPosition({x, y, 0.0f});
  if (flyParent != nullptr) flyer.SetParent(flyParent, true);
  // Growth starts from zero, so this comes after the last parent change and before the piece is
  // shown.
  flyer.SetLocalScale(glm::vec3(0.0f));
  flyer.SetActive(true);
  if (Flyer* component = flyer.GetComponent<Flyer>()) component->Move();
}

/// Grow, pause, fly to `to` (fixed now, wherever the counter goes later), then back to the pool.
void Fly(platform::SceneObject& flyer, glm::vec3 to, platform::Ref<PooledObject> marker,
         std::function<void()> afterArrival) {
  // Runs 0.35 + 0.005 + 0.4 = 0.755 tween seconds after the start. The piece is hidden before its
  // marker is released, and the moved event fires before afterArrival.
  auto arrive = [object = ObjectRef(flyer), marker = std::move(marker), afterArrival = std::move(afterArrival)] {
    if (object) object->SetActive(false);
    if (marker) marker->Release();
    RaiseMovedOnCoinManager();
    afterArrival();
  };
  platform::tween::NewSequence(flyer)
      .Append(platform::tween::Scale(flyer, 1.0f, flyer::kGrowSeconds)
                  .SetEase(platform::Ease::OutBack)
                  .OnComplete(RaiseCreatedOnCoinManager))
      .AppendInterval(flyer::kPauseSeconds)
      .Append(platform::tween::Move(flyer, to, flyer::kFlightSeconds)
                  .SetEase(platform::Ease::InBack)
                  .OnComplete(std::move(arrive)));
}

// With no target the piece flies to its own position, so the sequence still completes and releases
// it.
glm::vec3 TargetPosition(const ObjectRef& target, const platform::SceneObject& fallback) {
  return target ? target->Position() : fallback.Position();
}

}  // namespace

// ---- flyers -------------------------------------------------------------------------------

void Coin::Awake() { pooledObject = Object().GetComponent<PooledObject>(); }

void Coin::Move() {
  const ObjectRef target = CoinManager::Instance ? CoinManager::Instance->target : ObjectRef();
  Fly(Object(), TargetPosition(target, Object()), pooledObject, [] {});
}

void Wood::Awake() { pooledObject = Object().GetComponent<PooledObject>(); }

void Wood::Move() {
  const ObjectRef target = WoodManager::Instance ? WoodManager::Instance->target : ObjectRef();
  // Wood counts on landing, not at launch: three landed pieces add 30 to each total whose owner
  // exists. Listeners to the moved event run before this addition.
  Fly(Object(), TargetPosition(target, Object()), pooledObject, [] {
    if (GameManager::instance) GameManager::instance->AddWood(kWoodPerPiece);
    if (LevelContainer::instance) LevelContainer::instance->levelWood += kWoodPerPiece;
  });
}

// ---- managers -----------------------------------------------------------------------------

void CoinManager::Awake() { Instance = this; }

void CoinManager::Setup(platform::SceneObject& customer) {
  const platform::Component* panel = UIManager::instance ? UIManager::instance->endPanel.Get() : nullptr;
  Launch<Coin>(objectPool, customer, PanelObject(panel));
}

void CoinManager::Moved() { OnMoved.Invoke(); }

void CoinManager::Created() { OnCreated.Invoke(); }

void WoodManager::Awake() { Instance = this; }

void WoodManager::Setup(platform::SceneObject& customer) {
  // The panel only becomes the parent during flight; the destination comes from target.
  const platform::Component* panel = UIManager::instance ? UIManager::instance->gamePanel.Get() : nullptr;
  Launch<Wood>(objectPool, customer, PanelObject(panel));
}

void WoodManager::Moved() { OnMoved.Invoke(); }

void WoodManager::Created() { OnCreated.Invoke(); }

}  // namespace tapwright
