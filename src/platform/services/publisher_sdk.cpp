/*
 * Keeps level notifications in memory and appends them to a JSON-lines file. The three public
 * notify methods differ only in the event name they hand to Notify, which stores, logs and then
 * calls back, all before returning. Readiness runs separately: Initialize only sets a flag, and
 * the next Tick turns it into ready and calls the waiting listeners.
 */
#include "platform/services/publisher_sdk.h"

#include <fstream>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/services/data_dirs.h"
#include "platform/core/log.h"

namespace platform {
namespace {

constexpr const char* kModule = "sdk";

std::string LevelTypeName(LevelType type) {
  switch (type) {
    case LevelType::Regular:
      return "regular";
  }
  return "regular";
}

}  // namespace

LoggingPublisherSdk::LoggingPublisherSdk(std::filesystem::path logFile) : logFile_(std::move(logFile)) {}

std::filesystem::path LoggingPublisherSdk::DefaultLogPath() { return UserDataDir() / kLogName; }

// Empty functions are dropped here because Tick calls the stored ones unchecked.
void LoggingPublisherSdk::AddReadyListener(std::function<void()> listener) {
  if (listener) pendingListeners_.push_back(std::move(listener));
}

void LoggingPublisherSdk::Initialize() { initialized_ = true; }

void LoggingPublisherSdk::Tick() {
  if (!initialized_) return;
  ready_ = true;
  // A listener may add further listeners; those wait for the next Tick.
  std::vector<std::function<void()>> listeners = std::exchange(pendingListeners_, {});
  // Walks a local list, so a listener that calls AddReadyListener can't invalidate this loop.
  for (const auto& listener : listeners) listener();
}

void LoggingPublisherSdk::NotifyLevelStarted(LevelType type, int64_t level, std::function<void()> onComplete,
                                             const std::string& customText) {
  Notify("level_started", type, level, onComplete, customText);
}

void LoggingPublisherSdk::NotifyLevelCompleted(LevelType type, int64_t level, std::function<void()> onComplete,
                                               const std::string& customText) {
  Notify("level_completed", type, level, onComplete, customText);
}

void LoggingPublisherSdk::NotifyLevelFailed(LevelType type, int64_t level, std::function<void()> onComplete,
                                            const std::string& customText) {
  Notify("level_failed", type, level, onComplete, customText);
}

void LoggingPublisherSdk::Notify(std::string event, LevelType type, int64_t level,
                                 const std::function<void()>& onComplete, const std::string& customText) {
  notifications_.push_back({std::move(event), type, level, customText});
  // The reference into the vector stays valid here because AppendToLog adds no notification.
  AppendToLog(notifications_.back());
  // Runs last, so the callback finds its notification already recorded and may send another; a
  // failed log write doesn't hold it back.
  if (onComplete) onComplete();
}

void LoggingPublisherSdk::AppendToLog(const SdkNotification& notification) {
  if (logFile_.empty()) return;
  const nlohmann::json line = {{"event", notification.event},
                               {"type", LevelTypeName(notification.type)},
                               {"level", notification.level},
                               {"customText", notification.customText}};
  // Append mode keeps earlier sessions' lines and creates a missing file, but not a missing
  // folder.
  std::ofstream out(logFile_, std::ios::app);
  // Replace invalid UTF-8 in the custom text rather than failing the whole line.
  out << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
  // Pushes buffered text out now, so that a write error shows in the check below.
  out.flush();
  if (!out) {
    LogError(kModule, "could not append the " + notification.event + " notification to " + logFile_.string());
  }
}

}  // namespace platform
