#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace platform {

enum class LevelType { Regular };

/// One level notification as the publisher receives it.
struct SdkNotification {
  std::string event;       ///< "level_started", "level_completed" or "level_failed"
  LevelType type;          ///< the kind of level
  int64_t level;           ///< the level number the player sees, from 1
  std::string customText;  ///< free text passed with the notification, usually empty
};

/// The publisher's SDK: it reports readiness after initialisation and takes the
/// level notifications.
class PublisherSdk {
 public:
  virtual ~PublisherSdk() = default;

  /// listener is called once, when the SDK is ready (on the next Tick if it already is).
  virtual void AddReadyListener(std::function<void()> listener) = 0;
  virtual void Initialize() = 0;
  virtual bool IsReady() const = 0;
  /// Each notification calls onComplete (when given) once it has been taken.
  virtual void NotifyLevelStarted(LevelType type, int64_t level, std::function<void()> onComplete,
                                  const std::string& customText) = 0;
  virtual void NotifyLevelCompleted(LevelType type, int64_t level, std::function<void()> onComplete,
                                    const std::string& customText) = 0;
  virtual void NotifyLevelFailed(LevelType type, int64_t level, std::function<void()> onComplete,
                                 const std::string& customText) = 0;
  /// Once per frame, called by the frame loop.
  virtual void Tick() = 0;
  /// Every notification so far, oldest first.
  virtual const std::vector<SdkNotification>& Notifications() const = 0;
};

/// The SDK of a desktop or headless build: it keeps the notifications and appends
/// each as one JSON line to a log file, so that a play session can be checked
/// afterwards. It becomes ready on the first Tick after Initialize.
class LoggingPublisherSdk final : public PublisherSdk {
 public:
  /// An empty logFile keeps the notifications in memory only.
  explicit LoggingPublisherSdk(std::filesystem::path logFile);
  /// UserDataDir() / "sdk-events.jsonl".
  static std::filesystem::path DefaultLogPath();
  /// The log's file name, in whichever folder it is kept.
  static constexpr const char* kLogName = "sdk-events.jsonl";

  void AddReadyListener(std::function<void()> listener) override;
  void Initialize() override;
  bool IsReady() const override { return ready_; }
  void NotifyLevelStarted(LevelType type, int64_t level, std::function<void()> onComplete,
                          const std::string& customText) override;
  void NotifyLevelCompleted(LevelType type, int64_t level, std::function<void()> onComplete,
                            const std::string& customText) override;
  void NotifyLevelFailed(LevelType type, int64_t level, std::function<void()> onComplete,
                         const std::string& customText) override;
  void Tick() override;
  const std::vector<SdkNotification>& Notifications() const override { return notifications_; }

 private:
  void Notify(std::string event, LevelType type, int64_t level, const std::function<void()>& onComplete,
              const std::string& customText);
  void AppendToLog(const SdkNotification& notification);

  std::filesystem::path logFile_;
  bool initialized_ = false;
  bool ready_ = false;
  std::vector<std::function<void()>> pendingListeners_;
  std::vector<SdkNotification> notifications_;
};

}  // namespace platform
