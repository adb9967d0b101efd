#include "bootstrap/game_palette.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "frame/utilities.h"

namespace tapwright {
namespace {

using Vec3 = std::array<double, 3>;
using Matrix = std::array<Vec3, 3>;

double ToLinear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

/// CIE L*a*b* of a linear RGB colour (D65).
Vec3 Lab(const Vec3& rgb) {
  const double x = (0.4124 * rgb[0] + 0.3576 * rgb[1] + 0.1805 * rgb[2]) / 0.95047;
  const double y = 0.2126 * rgb[0] + 0.7152 * rgb[1] + 0.0722 * rgb[2];
  const double z = (0.0193 * rgb[0] + 0.1192 * rgb[1] + 0.9505 * rgb[2]) / 1.08883;
  auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116.0; };
  return {116.0 * f(y) - 16.0, 500.0 * (f(x) - f(y)), 200.0 * (f(y) - f(z))};
}

/// How the colour looks with a full colour-vision deficiency (Machado, Oliveira and
/// Fernandes 2009, severity 1), in linear RGB, clipped to the displayable range.
Vec3 Simulate(const Matrix& m, const Vec3& rgb) {
  Vec3 out{};
  for (std::size_t r = 0; r < 3; ++r)
    out[r] = std::clamp(m[r][0] * rgb[0] + m[r][1] * rgb[1] + m[r][2] * rgb[2], 0.0, 1.0);
  return out;
}

// Colours a player must tell apart at a glance: CIE76 distance of 15 is far beyond "just
// noticeable" (about 2.3) and keeps two hammers distinct on a busy board.
constexpr double kAtAGlance = 15.0;

TEST(PaletteVision, TheNineColoursAndTheHiddenGreyStayApartForEveryCommonDeficiency) {
  struct Vision {
    const char* name;
    Matrix matrix;
  };
  const Vision visions[] = {
      {"normal", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}},
      {"protanopia", {{{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}}},
      {"deuteranopia", {{{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}}},
      {"tritanopia", {{{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}}}},
  };
  for (const Vision& vision : visions) {
    std::array<Vec3, kPaletteCodes.size()> seen{};
    for (std::size_t i = 0; i < kPaletteCodes.size(); ++i) {
      const platform::Color c = MaterialUtils::GetColor(kPaletteCodes[i]);
      seen[i] = Lab(Simulate(vision.matrix, {ToLinear(c.r), ToLinear(c.g), ToLinear(c.b)}));
    }
    for (std::size_t a = 0; a < seen.size(); ++a)
      for (std::size_t b = a + 1; b < seen.size(); ++b) {
        const double distance = std::hypot(seen[a][0] - seen[b][0], seen[a][1] - seen[b][1], seen[a][2] - seen[b][2]);
        EXPECT_GE(distance, kAtAGlance) << vision.name << ": palette " << a << " (" << kPaletteCodes[a] << ") and " << b
                                        << " (" << kPaletteCodes[b] << ")";
      }
  }
}

}  // namespace
}  // namespace tapwright
