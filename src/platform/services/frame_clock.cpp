#include "platform/services/frame_clock.h"

#include <algorithm>

namespace platform {

namespace {
// A window that stalls (dragged, debugger) must not make the game jump ahead by seconds.
constexpr double kMaxFrameSeconds = 0.1;
}  // namespace

FrameClock::FrameClock(int framesPerSecond)
    : framesPerSecond_(std::max(1, framesPerSecond)), deltaTime_(1.0 / framesPerSecond_) {}

void FrameClock::AdvanceFixed() {
  ++frame_;
  ++fixedFrames_;
  deltaTime_ = 1.0 / framesPerSecond_;
}

void FrameClock::AdvanceBy(double seconds) {
  const double length = std::clamp(seconds, 0.0, kMaxFrameSeconds);
  ++frame_;
  variableSeconds_ += length;
  deltaTime_ = length;
}

double FrameClock::Time() const {
  return static_cast<double>(fixedFrames_) / framesPerSecond_ + variableSeconds_;
}

}  // namespace platform
