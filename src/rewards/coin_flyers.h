#pragma once

#include "game_types.h"
#include "platform/component.h"
#include "platform/engine_object.h"
#include "platform/event.h"

namespace tapwright {

class ObjectPool;
class PooledObject;

/// Launches coin flyers toward the coin counter.
class CoinManager final : public platform::Component {
 public:
  static inline platform::Ref<CoinManager> Instance;

  platform::Event<> OnMoved;           ///< a flyer (coin or wood) has arrived
  platform::Event<> OnCreated;         ///< a flyer (coin or wood) has finished growing
  ObjectRef target;                    ///< designer data: where coins fly (the counter)
  platform::Ref<ObjectPool> objectPool;  ///< designer data

  void Awake() override;
  void Setup(platform::SceneObject& customer);
  void Moved();
  void Created();
};

/// Launches wood flyers toward the wood counter.
class WoodManager final : public platform::Component {
 public:
  static inline platform::Ref<WoodManager> Instance;

  platform::Event<> OnMoved;           ///< never raised: wood flyers raise CoinManager's events
  platform::Event<> OnCreated;         ///< never raised: wood flyers raise CoinManager's events
  ObjectRef target;                    ///< designer data: where wood flies (the counter)
  platform::Ref<ObjectPool> objectPool;  ///< designer data

  void Awake() override;
  void Setup(platform::SceneObject& customer);
  void Moved();
  void Created();
};

}  // namespace tapwright
