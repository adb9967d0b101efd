#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

/// A sound, kept as mono 16-bit samples: what a sound device plays, at half the memory of floats.
struct AudioClip {
  std::string name;                  ///< e.g. "send"
  int sampleRate = 44100;            ///< samples per second
  std::vector<std::int16_t> samples; ///< mono, full scale at +-32767
  /// A sample of -1..1 (clamped) at full scale.
  static std::int16_t FromUnit(float unit) {
    return static_cast<std::int16_t>(std::lround(std::clamp(unit, -1.0f, 1.0f) * 32767.0f));
  }
  /// A sample back in -1..1.
  static float ToUnit(std::int16_t sample) { return static_cast<float>(sample) / 32767.0f; }
  /// Length in seconds at pitch 1.
  double Length() const { return sampleRate > 0 ? static_cast<double>(samples.size()) / sampleRate : 0.0; }
};

}  // namespace platform
