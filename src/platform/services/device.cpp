/*
 * Implements the no-op and recording vibration bridges and keeps a Device's bridge non-null, so
 * Bridge() can dereference it unchecked.
 */
#include "platform/services/device.h"

#include <utility>

namespace platform {

void NullVibrationBridge::Call(std::string_view /*method*/, int64_t /*milliseconds*/) {}

void RecordingVibrationBridge::Call(std::string_view method, int64_t milliseconds) {
  // Copies the name, since the view may not outlive the call.
  requests_.push_back({std::string(method), milliseconds});
}

Device::Device() : bridge_(std::make_unique<NullVibrationBridge>()) {}

void Device::VibrateDefault() {
  if (supportsVibration_) ++defaultVibrations_;
}

void Device::SetBridge(std::unique_ptr<VibrationBridge> bridge) {
  bridge_ = bridge ? std::move(bridge) : std::make_unique<NullVibrationBridge>();
}

}  // namespace platform
