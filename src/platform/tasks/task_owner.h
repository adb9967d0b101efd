#pragma once

#include <string>

#include "platform/core/engine_object.h"

namespace platform {

/// What the scheduler runs tasks on behalf of (in the game, always a component). Its tasks start
/// and resume only while it may run them, and end when it is freed: each object owns its tasks.
class TaskOwner : public EngineObject {
 public:
  /// False while the owner is hidden, being destroyed or about to be: its tasks are not resumed.
  virtual bool MayRunTasks() const = 0;
  /// Names the owner in the scheduler's messages.
  virtual std::string TaskOwnerName() const = 0;
};

}  // namespace platform
