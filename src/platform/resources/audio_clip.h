#pragma once

#include <string>
#include <vector>

namespace platform {

/// A sound, kept as mono samples in -1..1.
struct AudioClip {
  std::string name;              ///< e.g. "send"
  int sampleRate = 44100;        ///< samples per second
  std::vector<float> samples;    ///< mono, -1..1
  /// Length in seconds at pitch 1.
  double Length() const { return sampleRate > 0 ? static_cast<double>(samples.size()) / sampleRate : 0.0; }
};

}  // namespace platform
