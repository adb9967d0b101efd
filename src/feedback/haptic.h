#pragma once

#include <cstdint>

namespace platform {
class Device;
}

namespace tapwright {

/// One call per vibration pattern. Every call does nothing unless the device supports
/// vibration and the vibration setting is on.
class Haptic {
 public:
  Haptic() = delete;

  static void LightTaptic();                ///< 25 ms
  static void MediumTaptic();               ///< 50 ms
  static void HeavyTaptic();                ///< 75 ms
  static void NotificationSuccessTaptic();  ///< 25 ms
  static void NotificationWarningTaptic();  ///< 50 ms
  static void NotificationErrorTaptic();    ///< 75 ms
  static void VibrateWithDuration(std::int64_t duration);  ///< duration in ms
  static void VibrateNormal();              ///< the platform's own default vibration
  static void SelectionHaptic();            ///< only makes sure the bridge is set up

 private:
  /// The device of the running game when it can vibrate and the player has vibration on,
  /// else null.
  static platform::Device* AllowedDevice();
  /// One "vibrate" request of that length to the vibrator service.
  static void Vibrate(std::int64_t milliseconds);
};

}  // namespace tapwright
