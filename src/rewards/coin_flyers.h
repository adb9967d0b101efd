#pragma once

#include "game_types.h"
#include "platform/scene/component.h"
#include "platform/core/engine_object.h"
#include "platform/core/event.h"

namespace tapwright {

class ObjectPool;
class PooledObject;

/// One coin flyer: grows in place, then flies to the coin counter and goes back to its pool.
/// The flyer's object also carries a PooledObject.
class Coin final : public platform::Component {
 public:
  platform::Ref<PooledObject> pooledObject;  ///< the pool marker on the same object

  void Awake() override;
  /// Runs the flight to where the coin counter is now.
  void Move();
};

/// One wood flyer: flies like a coin, to the wood counter, and adds 10 wood when it lands.
class Wood final : public platform::Component {
 public:
  platform::Ref<PooledObject> pooledObject;  ///< the pool marker on the same object

  /// Wood added by each piece that lands.
  static constexpr int kWoodPerPiece = 10;

  void Awake() override;
  /// Runs the flight to where the wood counter is now.
  void Move();
};

/// Launches coin flyers toward the coin counter.
class CoinManager final : public platform::Component {
 public:
  static inline platform::Ref<CoinManager> Instance;

  platform::Event<> OnMoved;           ///< a flyer (coin or wood) has arrived
  platform::Event<> OnCreated;         ///< a flyer (coin or wood) has finished growing
  ObjectRef target;                    ///< designer data: where coins fly (the counter)
  platform::Ref<ObjectPool> objectPool;  ///< designer data: the pool the coin pieces are taken from and go back to

  void Awake() override;
  /// Launches one flyer around `customer` (a point of the heads-up display).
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
  platform::Ref<ObjectPool> objectPool;  ///< designer data: the pool the wood pieces are taken from and go back to

  void Awake() override;
  /// Launches one flyer around `customer` (a point of the heads-up display).
  void Setup(platform::SceneObject& customer);
  void Moved();
  void Created();
};

/// Timings and spread of one flyer.
namespace flyer {
inline constexpr float kGrowSeconds = 0.35f;    ///< scale 0 -> 1, OutBack
inline constexpr float kPauseSeconds = 0.005f;  ///< between growing and flying
inline constexpr float kFlightSeconds = 0.4f;   ///< to the counter, InBack
inline constexpr float kSpreadX = 50.0f;        ///< canvas pixels either side of the start point
inline constexpr float kSpreadY = 40.0f;        ///< canvas pixels above and below the start point
}  // namespace flyer

}  // namespace tapwright
