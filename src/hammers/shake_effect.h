#pragma once

#include "platform/scene/component.h"

namespace tapwright {

/// A short position shake of its own object, used to refuse a tap.
class ShakeEffect final : public platform::Component {
 public:
  float duration = 0.5f;     ///< seconds
  float strength = 0.2f;     ///< world units on each axis
  int vibrato = 10;          ///< shakes per second
  float randomness = 90.0f;  ///< degrees of direction change between shakes

  void Shake();
};

}  // namespace tapwright
