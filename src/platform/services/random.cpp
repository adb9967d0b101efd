#include "platform/services/random.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

uint64_t SplitMix64(uint64_t& x) {
  uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

constexpr uint64_t RotateLeft(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

}  // namespace

Random::Random(uint64_t seed) { Seed(seed); }

void Random::Seed(uint64_t seed) {
  // SplitMix64 never yields an all-zero state, which xoshiro could not leave.
  for (uint64_t& word : state_) word = SplitMix64(seed);
}

uint64_t Random::Next() {
  const uint64_t result = RotateLeft(state_[1] * 5, 7) * 9;
  const uint64_t t = state_[1] << 17;
  state_[2] ^= state_[0];
  state_[3] ^= state_[1];
  state_[1] ^= state_[2];
  state_[0] ^= state_[3];
  state_[2] ^= t;
  state_[3] = RotateLeft(state_[3], 45);
  return result;
}

float Random::Range(float min, float max) {
  // 24 bits fill a float's mantissa exactly; dividing by 2^24 - 1 reaches 1.0 so
  // that max itself can come out. fmaf rounds once on every platform, where a
  // separate multiply and add could be fused by one compiler and not by another.
  constexpr float kSteps = 16777215.0f;  // 2^24 - 1
  const float t = static_cast<float>(Next() >> 40) / kSteps;
  const float value = std::fma(max - min, t, min);
  return std::clamp(value, std::min(min, max), std::max(min, max));
}

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  // Rejecting the short tail of the 64-bit range keeps every outcome equally likely.
  const uint64_t limit = UINT64_MAX - (UINT64_MAX % span + 1) % span;
  uint64_t draw;
  do {
    draw = Next();
  } while (draw > limit);
  return static_cast<int>(static_cast<int64_t>(minInclusive) + static_cast<int64_t>(draw % span));
}

}  // namespace platform
