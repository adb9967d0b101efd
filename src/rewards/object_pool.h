#pragma once

#include <cstdint>
#include <optional>
#include <stack>
#include <vector>

#include "game_types.h"
#include "platform/scene/component.h"
#include "platform/core/engine_object.h"
#include "platform/resources/resources.h"

namespace tapwright {

class PooledObject;

/// Recycles copies of one template: copies are made once and handed out again, the one
/// returned last first. A copy belongs to its pool for the life of the scene.
class ObjectPool final : public platform::Component {
 public:
  using Stack = std::stack<platform::Ref<PooledObject>, std::vector<platform::Ref<PooledObject>>>;

  ObjectRef parent;                  ///< designer data: where new copies are created (none: at the root)
  std::uint32_t initPoolSize = 0;    ///< designer data: copies made when the pool is set up
  /// Designer data: the template that is copied; its root carries a PooledObject. Empty: the
  /// pool hands out nothing.
  platform::Template objectToPool;
  /// The idle copies, top = returned last. Absent while the pool has no template.
  std::optional<Stack> stack;

  std::uint32_t InitPoolSize() const { return initPoolSize; }

  void Start() override;
  /// Fills the stack with initPoolSize idle copies.
  void SetupPool();
  /// An idle copy, shown, or a new copy when none is idle; null when the pool has no template.
  PooledObject* GetPooledObject();
  /// Takes a copy back: it goes on the stack and is hidden, under whatever parent it has now.
  void ReturnToPool(PooledObject& copy);

 private:
  /// A new copy under `parent`, marked as this pool's; null when the template breaks the rule
  /// that its root carries a PooledObject.
  PooledObject* CreateCopy();
};

/// Marks a pool copy and knows its pool.
class PooledObject final : public platform::Component {
 public:
  platform::Ref<ObjectPool> pool;  ///< the pool that made this copy

  ObjectPool* Pool() const { return pool.Get(); }
  void SetPool(ObjectPool* owner) { pool = owner; }
  /// Back to the pool (only hidden when the pool is gone).
  void Release();
};

}  // namespace tapwright
