/*
 * Links a coroutine to its scheduler: each wait reaches Suspend through the awaiter, a Task owns
 * its frame until Release, and a TaskHandle calls the scheduler only while its liveness token
 * exists.
 */
#include "platform/tasks/task.h"

#include "platform/core/log.h"
#include "platform/tasks/task_scheduler.h"

namespace platform {

void Task::promise_type::unhandled_exception() noexcept {
  // A task that throws ends there; the rest of the frame goes on.
  LogError("tasks", "a task ended with an exception");
}

void Task::promise_type::Awaiter::await_suspend(Handle) const noexcept {
  if (scheduler != nullptr) scheduler->Suspend(id, kind, seconds);
}

Task& Task::operator=(Task&& other) noexcept {
  if (this != &other) {
    if (handle_) handle_.destroy();
    handle_ = other.handle_;
    other.handle_ = {};
  }
  return *this;
}

Task::~Task() {
  if (handle_) handle_.destroy();
}

// The expiry test comes first because scheduler_ is a raw pointer that may dangle once the token
// is gone.
bool TaskHandle::IsRunning() const {
  return !schedulerAlive_.expired() && scheduler_ != nullptr && scheduler_->IsRunning(id_);
}

void TaskHandle::Stop() {
  if (!schedulerAlive_.expired() && scheduler_ != nullptr) scheduler_->Stop(id_);
}

}  // namespace platform
