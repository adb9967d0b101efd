/*
 * Runs coroutines in step with the frame loop. Start takes over a task's frame and runs it to its
 * first wait; Suspend notes in the task's entry what it waits for, and the two phase methods
 * resume the entries that are due. Whatever ends a task goes through End, which destroys the frame
 * but leaves the entry in place. DropEnded erases such entries later, once no PhaseGuard is held,
 * together with their raw pointers in byId_.
 */
#include "platform/tasks/task_scheduler.h"

#include <algorithm>
#include <unordered_set>

#include "platform/core/log.h"

namespace platform {

using Kind = Task::promise_type::Awaiter::Kind;

struct TaskScheduler::Entry {
  std::uint64_t id = 0;
  Task::Handle handle;
  const TaskOwner* owner = nullptr;  // identity only; ownerRef says whether it still lives
  Ref<const TaskOwner> ownerRef;
  Kind kind = Kind::NextFrame;
  std::int64_t suspendFrame = 0;
  double wakeTime = 0.0;
  std::uint64_t endOfFrameSerial = 0;  // the end-of-frame phase it waits for
  bool running = false;
  bool stopRequested = false;
  bool ended = false;
};

namespace {

// Keeps entries in place while a phase walks them; a task can start or end tasks meanwhile.
class PhaseGuard {
 public:
  explicit PhaseGuard(int& depth) : depth_(depth) { ++depth_; }
  ~PhaseGuard() { --depth_; }
  PhaseGuard(const PhaseGuard&) = delete;
  PhaseGuard& operator=(const PhaseGuard&) = delete;

 private:
  int& depth_;
};

}  // namespace

TaskScheduler::TaskScheduler(const FrameClock& clock) : clock_(clock) {}

TaskScheduler::~TaskScheduler() {
  *alive_ = false;
  // Handles test whether the token exists, not its value, so a local destroyed here can still use
  // its TaskHandle.
  StopAll();
}

TaskHandle TaskScheduler::Start(Task task, TaskOwner* owner) {
  Task::Handle handle = task.Release();
  if (!handle) return {};
  if (owner != nullptr && !owner->MayRunTasks()) {
    LogError("tasks", "a task cannot start on \"" + owner->TaskOwnerName() +
                          "\": the object is hidden or being destroyed");
    handle.destroy();
    return {};
  }
  auto entry = std::make_unique<Entry>();
  entry->id = nextId_++;
  entry->handle = handle;
  entry->owner = owner;
  entry->ownerRef = owner;
  // Must be set before the first resume, because await_transform copies both into every awaiter.
  handle.promise().scheduler = this;
  handle.promise().id = entry->id;
  // Entries live on the heap, so this reference survives the growth of entries_ when the task
  // starts others.
  Entry& ref = *entry;
  const std::uint64_t id = ref.id;
  byId_[id] = &ref;
  entries_.push_back(std::move(entry));
  {
    PhaseGuard guard(phaseDepth_);
    Resume(ref);
  }
  DropEnded();
  return TaskHandle(this, id, alive_);
}

void TaskScheduler::Resume(Entry& entry) {
  entry.running = true;
  entry.handle.resume();
  entry.running = false;
  // A finished coroutine rests at its final suspend point, so its frame still has to be destroyed
  // by End. A stop requested while it ran is carried out here too.
  if (entry.handle.done() || entry.stopRequested) End(entry);
}

void TaskScheduler::End(Entry& entry) {
  if (entry.ended) return;
  // A frame must not be destroyed while it executes, so the request waits until Resume gets
  // control back.
  if (entry.running) {
    entry.stopRequested = true;
    return;
  }
  // Set before the frame is destroyed, so a destructor that stops this same task again returns
  // early.
  entry.ended = true;
  Task::Handle handle = entry.handle;
  entry.handle = {};
  // Destroying the frame runs the destructors of its locals, which may end other tasks.
  if (handle) handle.destroy();
}

bool TaskScheduler::OwnerCanRun(const Entry& entry) const {
  if (entry.owner == nullptr) return true;
  const TaskOwner* owner = entry.ownerRef.Get();
  return owner != nullptr && owner->MayRunTasks();
}

bool TaskScheduler::IsDue(const Entry& entry) const {
  // A wait never ends in the frame it began: WaitSeconds of 0 in frame 10 has already reached its
  // wake time, but is due in frame 11.
  if (entry.kind == Kind::EndOfFrame || entry.suspendFrame >= clock_.Frame()) return false;
  return entry.kind == Kind::NextFrame || clock_.Reached(entry.wakeTime);
}

template <class Due>
void TaskScheduler::ResumeWhere(Due due) {
  {
    PhaseGuard guard(phaseDepth_);
    // Tasks started during the phase have already run up to their first wait.
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
      Entry& entry = *entries_[i];
      // Entries ended earlier in this phase are still in the list and have no frame left to
      // resume.
      if (entry.ended || entry.running || !due(entry)) continue;
      if (OwnerCanRun(entry)) {
        Resume(entry);
      } else {
        End(entry);
      }
    }
  }
  DropEnded();
}

void TaskScheduler::ResumeDue() {
  ResumeWhere([this](const Entry& entry) { return IsDue(entry); });
}

void TaskScheduler::ResumeEndOfFrame() {
  inEndOfFrame_ = true;
  ResumeWhere([this](const Entry& entry) {
    return entry.kind == Kind::EndOfFrame && entry.endOfFrameSerial <= endOfFrameSerial_;
  });
  inEndOfFrame_ = false;
  // Raised only after the walk. With the serial at 5, a wait begun before the phase gets 5 and
  // resumes in it; one begun inside gets 6 and resumes in the next.
  ++endOfFrameSerial_;
}

void TaskScheduler::Suspend(std::uint64_t id, Kind kind, double seconds) {
  auto it = byId_.find(id);
  if (it == byId_.end()) return;
  Entry& entry = *it->second;
  entry.kind = kind;
  entry.suspendFrame = clock_.Frame();
  // Negative waits count as 0.
  entry.wakeTime = clock_.Time() + std::max(0.0, seconds);
  entry.endOfFrameSerial = inEndOfFrame_ ? endOfFrameSerial_ + 1 : endOfFrameSerial_;
}

bool TaskScheduler::IsRunning(std::uint64_t id) const {
  auto it = byId_.find(id);
  // A task that has stopped itself counts as not running, even while it executes up to its next
  // wait.
  return it != byId_.end() && !it->second->ended && !it->second->stopRequested;
}

void TaskScheduler::Stop(std::uint64_t id) {
  auto it = byId_.find(id);
  if (it == byId_.end()) return;
  {
    // Destructors in the frame may stop further tasks; the guard keeps those nested calls from
    // erasing the entry End is working on.
    PhaseGuard guard(phaseDepth_);
    End(*it->second);
  }
  DropEnded();
}

void TaskScheduler::StopOwnedBy(const TaskOwner* owner) {
  StopOwnedBy(std::span<const TaskOwner* const>(&owner, 1));
}

void TaskScheduler::StopOwnedBy(std::span<const TaskOwner* const> owners) {
  if (owners.empty() || entries_.empty()) return;
  const std::unordered_set<const TaskOwner*> set(owners.begin(), owners.end());
  {
    PhaseGuard guard(phaseDepth_);
    // The size is read again on each pass, so tasks started by a destructor meanwhile are checked
    // as well.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      Entry& entry = *entries_[i];
      if (entry.owner != nullptr && set.contains(entry.owner)) End(entry);
    }
  }
  DropEnded();
}

void TaskScheduler::StopAll() {
  {
    PhaseGuard guard(phaseDepth_);
    for (std::size_t i = 0; i < entries_.size(); ++i) End(*entries_[i]);
  }
  DropEnded();
}

std::size_t TaskScheduler::RunningCount() const {
  return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(), [](const auto& entry) {
    return !entry->ended && !entry->stopRequested;
  }));
}

void TaskScheduler::DropEnded() {
  if (phaseDepth_ > 0) return;
  // The frames are already destroyed, so erasing runs no task code.
  std::erase_if(entries_, [this](const std::unique_ptr<Entry>& entry) {
    if (!entry->ended) return false;
    byId_.erase(entry->id);
    return true;
  });
}

}  // namespace platform
