#pragma once

#include <memory>

#include "platform/services/device.h"

namespace platform {

/// Whether the browser offers navigator.vibrate (phones' Chrome does; desktop browsers and
/// Safari do not). Browser build only.
bool NavigatorCanVibrate();

/// Sends "vibrate" requests to navigator.vibrate; where the browser has no vibration the
/// requests do nothing. Browser build only.
class NavigatorVibrationBridge final : public VibrationBridge {
 public:
  void Call(std::string_view method, int64_t milliseconds) override;
};

}  // namespace platform
