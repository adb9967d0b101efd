#include "platform/services/navigator_vibration.h"

#include <emscripten.h>

namespace platform {
namespace {

EM_JS(int, TapwrightCanVibrate, (), { return typeof navigator.vibrate === "function" ? 1 : 0; });

// A browser may refuse a vibration (no user gesture yet, a background tab): it answers false,
// which is nothing the game needs to act on.
EM_JS(void, TapwrightVibrate, (double milliseconds), {
  if (typeof navigator.vibrate === "function") navigator.vibrate(milliseconds);
});

}  // namespace

bool NavigatorCanVibrate() { return TapwrightCanVibrate() != 0; }

void NavigatorVibrationBridge::Call(std::string_view method, int64_t milliseconds) {
  if (method == "vibrate") TapwrightVibrate(static_cast<double>(milliseconds));
}

}  // namespace platform
