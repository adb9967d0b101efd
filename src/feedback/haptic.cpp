#include "feedback/haptic.h"

#include "frame/progress_store.h"
#include "platform/services/device.h"
#include "platform/world/world.h"

namespace tapwright {

namespace {

constexpr std::int64_t kLightMs = 25;
constexpr std::int64_t kMediumMs = 50;
constexpr std::int64_t kHeavyMs = 75;

}  // namespace

platform::Device* Haptic::AllowedDevice() {
  // The setting lives on the app-wide data manager, which also leads to the running world.
  DataManager* data = DataManager::instance.Get();
  if (data == nullptr) return nullptr;
  platform::Device& device = data->GetWorld().GetDevice();
  if (!device.SupportsVibration() || !data->vibration) return nullptr;
  return &device;
}

void Haptic::Vibrate(std::int64_t milliseconds) {
  if (platform::Device* device = AllowedDevice()) device->Bridge().Call("vibrate", milliseconds);
}

void Haptic::LightTaptic() { Vibrate(kLightMs); }
void Haptic::MediumTaptic() { Vibrate(kMediumMs); }
void Haptic::HeavyTaptic() { Vibrate(kHeavyMs); }
void Haptic::NotificationSuccessTaptic() { Vibrate(kLightMs); }
void Haptic::NotificationWarningTaptic() { Vibrate(kMediumMs); }
void Haptic::NotificationErrorTaptic() { Vibrate(kHeavyMs); }
void Haptic::VibrateWithDuration(std::int64_t duration) { Vibrate(duration); }

void Haptic::VibrateNormal() {
  if (platform::Device* device = AllowedDevice()) device->VibrateDefault();
}

// The engine's bridge reaches the vibrator service without a set-up of its own, so there is
// nothing left for this call to prepare.
void Haptic::SelectionHaptic() {}

}  // namespace tapwright
