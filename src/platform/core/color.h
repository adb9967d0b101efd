#pragma once

namespace platform {

/// A linear RGBA colour, each channel 0..1.
struct Color {
  float r = 1.0f;  ///< red, 0..1
  float g = 1.0f;  ///< green, 0..1
  float b = 1.0f;  ///< blue, 0..1
  float a = 1.0f;  ///< alpha, 0 transparent .. 1 opaque

  friend bool operator==(const Color&, const Color&) = default;
  Color operator*(float k) const { return {r * k, g * k, b * k, a * k}; }
  static Color Lerp(const Color& from, const Color& to, float t) {
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
            from.a + (to.a - from.a) * t};
  }
};

}  // namespace platform
