#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include "platform/services/frame_clock.h"
#include "platform/tasks/task.h"
#include "platform/tasks/task_owner.h"

namespace platform {

/// Runs the tasks of all components. A task is resumed only while its owner is alive and
/// active; otherwise it is ended for good (never resumed later, even if the owner reappears).
///
/// Ending a task destroys its coroutine frame exactly once: at once when the task is
/// suspended, or right after it next suspends when the task is the one running (a task may
/// hide its own object or stop itself).
class TaskScheduler {
 public:
  explicit TaskScheduler(const FrameClock& clock);
  ~TaskScheduler();
  TaskScheduler(const TaskScheduler&) = delete;
  TaskScheduler& operator=(const TaskScheduler&) = delete;

  /// Runs the task at once up to its first wait. owner may be null for engine-owned tasks.
  /// A task offered for an owner that is hidden or being destroyed is refused (logged).
  TaskHandle Start(Task task, TaskOwner* owner);

  /// Task phase: resumes every task whose wait (seconds or next frame) is due now.
  void ResumeDue();
  /// End-of-frame phase: resumes every task that waits for the end of this frame.
  void ResumeEndOfFrame();

  bool IsRunning(std::uint64_t id) const;
  void Stop(std::uint64_t id);
  void StopOwnedBy(const TaskOwner* owner);
  /// Ends the tasks of every owner listed, in one pass over the tasks.
  void StopOwnedBy(std::span<const TaskOwner* const> owners);
  void StopAll();
  std::size_t RunningCount() const;

  // Used by the awaiters of Task.
  void Suspend(std::uint64_t id, Task::promise_type::Awaiter::Kind kind, double seconds);

 private:
  struct Entry;
  void Resume(Entry& entry);
  void End(Entry& entry);
  bool OwnerCanRun(const Entry& entry) const;
  bool IsDue(const Entry& entry) const;
  /// Resumes the entries that existed when the phase began and pass `due`.
  template <class Due>
  void ResumeWhere(Due due);
  void DropEnded();

  const FrameClock& clock_;
  std::vector<std::unique_ptr<Entry>> entries_;
  std::unordered_map<std::uint64_t, Entry*> byId_;
  std::uint64_t nextId_ = 1;
  std::uint64_t endOfFrameSerial_ = 0;  // end-of-frame phases run so far
  bool inEndOfFrame_ = false;
  int phaseDepth_ = 0;  // entries are only erased outside a phase
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace platform
