#pragma once

#include <array>
#include <cstdint>

namespace platform {

/// A seeded pseudo-random source that gives the same sequence for the same seed on
/// every platform and compiler (xoshiro256** seeded through SplitMix64), so that a
/// recorded game replays exactly.
class Random {
 public:
  explicit Random(uint64_t seed = 1);

  /// Restarts the sequence from seed.
  void Seed(uint64_t seed);
  /// Uniform in [min, max], both ends included; the ends may be given in either order.
  float Range(float min, float max);
  /// Uniform in [minInclusive, maxExclusive); minInclusive when the range is empty.
  int Range(int minInclusive, int maxExclusive);
  /// The next raw 64-bit value.
  uint64_t Next();

 private:
  std::array<uint64_t, 4> state_{};
};

}  // namespace platform
