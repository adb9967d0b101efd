#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine_object.h"
#include "platform/frame_clock.h"
#include "platform/task.h"

namespace platform {

/// Runs the tasks of all components. A task is resumed only while its owner is alive and
/// active; otherwise it is ended for good (never resumed later, even if the owner reappears).
class TaskScheduler {
 public:
  explicit TaskScheduler(const FrameClock& clock);
  ~TaskScheduler();

  /// Runs the task at once up to its first wait. owner may be null for engine-owned tasks.
  TaskHandle Start(Task task, Component* owner);

  /// Task phase: resumes every task whose wait (seconds or next frame) is due now.
  void ResumeDue();
  /// End-of-frame phase: resumes every task that waits for the end of this frame.
  void ResumeEndOfFrame();

  bool IsRunning(std::uint64_t id) const;
  void Stop(std::uint64_t id);
  void StopOwnedBy(const Component* owner);
  void StopAll();
  std::size_t RunningCount() const;

  // Used by the awaiters of Task.
  void Suspend(std::uint64_t id, Task::promise_type::Awaiter::Kind kind, double seconds);

 private:
  struct Entry;
  void Resume(Entry& entry);
  bool OwnerCanRun(const Entry& entry) const;

  const FrameClock& clock_;
  std::vector<std::unique_ptr<Entry>> entries_;
  std::uint64_t nextId_ = 1;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace platform
