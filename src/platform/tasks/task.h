#pragma once

#include <coroutine>
#include <cstdint>
#include <memory>

namespace platform {

class TaskScheduler;

/// Awaitable: resume in the first frame whose game time is at least `seconds` after now
/// (a wait of 0 resumes in the next frame). Resumes in the task phase of the frame.
struct WaitSeconds {
  double seconds = 0.0;  ///< game-time seconds
};
/// Awaitable: resume at the end of the current frame (after tweens, before destruction).
struct WaitEndOfFrame {};
/// Awaitable: resume in the task phase of the next frame.
struct WaitNextFrame {};

/// A coroutine run by the world's task scheduler. Write a member function returning Task
/// and start it with Component::StartTask. Tasks never run on another thread.
/// A coroutine lambda keeps its captures in the closure, not in the coroutine frame: start
/// member functions (their parameters are copied into the frame), not temporary lambdas.
class Task {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct promise_type {
    TaskScheduler* scheduler = nullptr;
    std::uint64_t id = 0;

    Task get_return_object() { return Task(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept;

    struct Awaiter {
      TaskScheduler* scheduler;
      std::uint64_t id;
      enum class Kind { Seconds, EndOfFrame, NextFrame } kind;
      double seconds;
      bool await_ready() const noexcept { return false; }
      void await_suspend(Handle) const noexcept;
      void await_resume() const noexcept {}
    };
    Awaiter await_transform(WaitSeconds w) { return {scheduler, id, Awaiter::Kind::Seconds, w.seconds}; }
    Awaiter await_transform(WaitEndOfFrame) { return {scheduler, id, Awaiter::Kind::EndOfFrame, 0.0}; }
    Awaiter await_transform(WaitNextFrame) { return {scheduler, id, Awaiter::Kind::NextFrame, 0.0}; }
  };

  Task() = default;
  Task(Task&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
  Task& operator=(Task&& other) noexcept;
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task();

  /// Gives the coroutine frame to the scheduler.
  Handle Release() {
    Handle h = handle_;
    handle_ = {};
    return h;
  }

 private:
  explicit Task(Handle h) : handle_(h) {}
  Handle handle_{};
};

/// A weak handle on a started task.
class TaskHandle {
 public:
  TaskHandle() = default;
  TaskHandle(TaskScheduler* scheduler, std::uint64_t id, std::weak_ptr<const bool> schedulerAlive)
      : scheduler_(scheduler), id_(id), schedulerAlive_(std::move(schedulerAlive)) {}
  bool IsRunning() const;
  void Stop();

 private:
  TaskScheduler* scheduler_ = nullptr;
  std::uint64_t id_ = 0;
  std::weak_ptr<const bool> schedulerAlive_;
};

}  // namespace platform
