#pragma once

#include <memory>

namespace platform {

/// Base of everything the world owns (scene objects and components). It carries a
/// life token so that weak references (Ref<T>) can tell whether the thing is still there:
/// the token ends when the world really frees the object, at the end of the frame of a Destroy.
class EngineObject {
 public:
  EngineObject() = default;
  EngineObject(const EngineObject&) = delete;
  EngineObject& operator=(const EngineObject&) = delete;
  virtual ~EngineObject() { *alive_ = false; }

  /// A watch on this object's life; expired or false once it is freed.
  std::weak_ptr<const bool> Watch() const { return alive_; }

 private:
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

/// A weak reference to a scene object or component: Get() is null once the target is freed.
/// Game code keeps these wherever a target may go away before the holder does.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(T* target) : ptr_(target) {  // NOLINT: implicit by design, like a pointer
    if (target != nullptr) watch_ = static_cast<const EngineObject*>(target)->Watch();
  }
  Ref(T& target) : Ref(&target) {}  // NOLINT

  T* Get() const {
    auto alive = watch_.lock();
    return (alive && *alive) ? ptr_ : nullptr;
  }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  /// True when this reference was set to something, alive or not.
  bool WasSet() const { return ptr_ != nullptr; }
  void Reset() { *this = Ref(); }

  friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

 private:
  T* ptr_ = nullptr;
  std::weak_ptr<const bool> watch_;
};

}  // namespace platform
