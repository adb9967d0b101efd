/*
 * Keeps idle copies of a template on a stack: Start fills it, GetPooledObject pops and shows the
 * top one or makes a new copy when none is left, and Release sends a copy back through the pool it
 * remembers.
 */
#include "rewards/object_pool.h"

#include "platform/core/log.h"
#include "platform/scene/scene_object.h"
#include "platform/world/world.h"

namespace tapwright {

void ObjectPool::Start() { SetupPool(); }

void ObjectPool::SetupPool() {
  if (!objectToPool) return;
  stack.emplace();
  for (std::uint32_t made = 0; made < initPoolSize; ++made) {
    PooledObject* copy = CreateCopy();
    // The same template would fail again for each remaining copy, so the first failure ends the
    // filling.
    if (copy == nullptr) return;
    copy->Object().SetActive(false);
    stack->push(copy);
  }
}

PooledObject* ObjectPool::GetPooledObject() {
  if (!objectToPool) return nullptr;
  while (stack && !stack->empty()) {
    PooledObject* copy = stack->top().Get();
    stack->pop();
    // Copies are never destroyed by the game; one that went with its parent is skipped.
    if (copy == nullptr) continue;
    copy->Object().SetActive(true);
    return copy;
  }
  return CreateCopy();
}

void ObjectPool::ReturnToPool(PooledObject& copy) {
  if (!stack) stack.emplace();
  stack->push(&copy);
  copy.Object().SetActive(false);
}

PooledObject* ObjectPool::CreateCopy() {
  platform::SceneObject& root = GetWorld().Instantiate(objectToPool, parent.Get());
  PooledObject* copy = root.GetComponent<PooledObject>();
  if (copy == nullptr) {
    platform::LogError("rewards", "pool template '" + root.Name() + "' has no PooledObject on its root");
    GetWorld().Destroy(root);
    return nullptr;
  }
  // Release finds its way back through this link, so it is set before the copy is handed out.
  copy->SetPool(this);
  return copy;
}

void PooledObject::Release() {
  if (ObjectPool* owner = pool.Get())
    owner->ReturnToPool(*this);
  else
    Object().SetActive(false);
}

}  // namespace tapwright
