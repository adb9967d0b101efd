#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// The way to the phone's vibrator service: one call of a named method with a length.
class VibrationBridge {
 public:
  virtual ~VibrationBridge() = default;
  /// Calls method (e.g. "vibrate") with a length in milliseconds.
  virtual void Call(std::string_view method, int64_t milliseconds) = 0;
};

/// For platforms without a vibrator: every call does nothing.
class NullVibrationBridge final : public VibrationBridge {
 public:
  void Call(std::string_view method, int64_t milliseconds) override;
};

/// Keeps every call, for tests and the headless driver.
class RecordingVibrationBridge final : public VibrationBridge {
 public:
  struct Request {
    std::string method;    ///< the method called, e.g. "vibrate"
    int64_t milliseconds;  ///< the length passed, in milliseconds
  };

  void Call(std::string_view method, int64_t milliseconds) override;
  /// Every call so far, oldest first.
  const std::vector<Request>& Requests() const { return requests_; }

 private:
  std::vector<Request> requests_;
};

/// What the device offers beyond screen and sound: vibration support, the platform's
/// own default vibration, and the bridge to the vibrator service.
class Device {
 public:
  Device();

  bool SupportsVibration() const { return supportsVibration_; }
  void SetSupportsVibration(bool supported) { supportsVibration_ = supported; }

  /// The platform's default vibration (its own length); nothing on a device without
  /// vibration support.
  void VibrateDefault();
  /// How many default vibrations have been played.
  int DefaultVibrations() const { return defaultVibrations_; }

  VibrationBridge& Bridge() { return *bridge_; }
  /// An empty bridge puts the no-op bridge back.
  void SetBridge(std::unique_ptr<VibrationBridge> bridge);

 private:
  bool supportsVibration_ = true;
  int defaultVibrations_ = 0;
  std::unique_ptr<VibrationBridge> bridge_;
};

}  // namespace platform
