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

  /// This object's life flag, shared: it outlives the object and reads false once it is freed.
  std::shared_ptr<const bool> Life() const { return alive_; }

 private:
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

/// A weak reference to a scene object or component: Get() is null once the target is freed.
/// Game code keeps these wherever a target may go away before the holder does. It shares the
/// target's life flag (a few bytes that outlive the target), so that Get() is a plain read.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(T* target) : ptr_(target) {  // NOLINT: implicit by design, like a pointer
    if (target != nullptr) life_ = static_cast<const EngineObject*>(target)->Life();
  }
  Ref(T& target) : Ref(&target) {}  // NOLINT

  T* Get() const { return (life_ && *life_) ? ptr_ : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  /// True when this reference was set to something, alive or not.
  bool WasSet() const { return ptr_ != nullptr; }
  void Reset() { *this = Ref(); }

  friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
  /// The same as a.Get() == b, looking at the life flag only when the pointers match.
  friend bool operator==(const Ref& a, const T* b) {
    if (b == nullptr) return a.Get() == nullptr;
    return a.ptr_ == b && *a.life_;
  }

 private:
  T* ptr_ = nullptr;
  std::shared_ptr<const bool> life_;
};

}  // namespace platform
