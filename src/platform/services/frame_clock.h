#pragma once

#include <cstdint>

namespace platform {

/// Game time. In fixed mode (headless, tests) every frame lasts exactly 1/framesPerSecond and
/// time is counted in whole frames, so thirty frames at 60 fps are exactly 0.5 s.
/// In variable mode (a window) the frame loop passes the measured frame length.
///
/// Frame 0 is the time before the first World::Step (time 0: the first scene is built then);
/// each Step advances first, so the first Step runs frame 1 at 1/framesPerSecond.
class FrameClock {
 public:
  explicit FrameClock(int framesPerSecond = 60);

  /// Advances to the next frame by exactly one fixed frame.
  void AdvanceFixed();
  /// Advances to the next frame by a measured duration (seconds), clamped to 0 .. 0.1 s.
  void AdvanceBy(double seconds);

  /// Index of the current frame; 0 before the first frame.
  std::int64_t Frame() const { return frame_; }
  /// Game time of the current frame in seconds.
  double Time() const;
  /// Length of the current frame in seconds.
  float DeltaTime() const { return static_cast<float>(deltaTime_); }
  /// True when `time` has been reached; tolerant of the last bit of rounding.
  bool Reached(double time) const { return Time() + 1e-6 >= time; }

  int FramesPerSecond() const { return framesPerSecond_; }

 private:
  int framesPerSecond_;
  std::int64_t frame_ = 0;
  std::int64_t fixedFrames_ = 0;  // frames advanced by AdvanceFixed
  double variableSeconds_ = 0.0;  // time added by AdvanceBy
  double deltaTime_;
};

}  // namespace platform
