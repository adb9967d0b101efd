/*
 * Turns raw progress into eased progress. EaseValue settles both ends itself and hands everything
 * between them to Eased, which picks the formula for the curve. The work is done in double and
 * narrowed to float once, at the end. Out curves are their In curves mirrored, 1 - f(1 - t),
 * whether written that way or simplified.
 */
#include "platform/tween/ease.h"

#include <cmath>
#include <numbers>

namespace platform {

namespace {

constexpr double kPi = std::numbers::pi;

double PowerIn(double t, int power) { return std::pow(t, power); }
double PowerOut(double t, int power) { return 1.0 - std::pow(1.0 - t, power); }
// The factor makes the halves meet at 0.5: for power 3, 4 * 0.125 = 0.5 from the left and 1 - 1 /
// 2 = 0.5 from the right.
double PowerInOut(double t, int power) {
  return t < 0.5 ? std::pow(2.0, power - 1) * std::pow(t, power) : 1.0 - std::pow(-2.0 * t + 2.0, power) / 2.0;
}

// Ends at 1 for any overshoot, since (s + 1) - s = 1. It is negative while t < s / (s + 1), about
// 0.63 for kBackOvershoot.
double BackIn(double t, double overshoot) { return (overshoot + 1.0) * t * t * t - overshoot * t * t; }

double BackInOut(double t) {
  const double c = kInOutBackOvershoot;
  return t < 0.5 ? std::pow(2.0 * t, 2) * ((c + 1.0) * 2.0 * t - c) / 2.0
                 : (std::pow(2.0 * t - 2.0, 2) * ((c + 1.0) * (2.0 * t - 2.0) + c) + 2.0) / 2.0;
}

// One period of 0.3 for In/Out, 0.45 for InOut, amplitude 1.
double ElasticIn(double t) { return -std::pow(2.0, 10.0 * t - 10.0) * std::sin((10.0 * t - 10.75) * (2.0 * kPi / 3.0)); }
// At t = 0 the sine is -1, which gives 0. At t = 1 the formula still carries 2^-10 * 0.5, about
// 0.0005 too much.
double ElasticOut(double t) { return std::pow(2.0, -10.0 * t) * std::sin((10.0 * t - 0.75) * (2.0 * kPi / 3.0)) + 1.0; }
double ElasticInOut(double t) {
  // The angle uses 20 * t, so a swing takes 4.5 / 20 = 0.225 of the run, or 0.45 of one half.
  const double c = 2.0 * kPi / 4.5;
  return t < 0.5 ? -(std::pow(2.0, 20.0 * t - 10.0) * std::sin((20.0 * t - 11.125) * c)) / 2.0
                 : std::pow(2.0, -20.0 * t + 10.0) * std::sin((20.0 * t - 11.125) * c) / 2.0 + 1.0;
}

// Four parabolas of equal curvature, each shifted to its own lowest point, meet at the value 1.
// For t = 0.5 the second applies: t becomes -0.125 / 2.75, and the result is 0.015625 + 0.75 =
// 0.765625.
double BounceOut(double t) {
  constexpr double n = 7.5625;
  constexpr double d = 2.75;
  if (t < 1.0 / d) return n * t * t;
  if (t < 2.0 / d) {
    t -= 1.5 / d;
    return n * t * t + 0.75;
  }
  if (t < 2.5 / d) {
    t -= 2.25 / d;
    return n * t * t + 0.9375;
  }
  t -= 2.625 / d;
  return n * t * t + 0.984375;
}

double Eased(Ease ease, double t) {
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InSine: return 1.0 - std::cos(t * kPi / 2.0);
    case Ease::OutSine: return std::sin(t * kPi / 2.0);
    case Ease::InOutSine: return -(std::cos(kPi * t) - 1.0) / 2.0;
    case Ease::InQuad: return PowerIn(t, 2);
    case Ease::OutQuad: return PowerOut(t, 2);
    case Ease::InOutQuad: return PowerInOut(t, 2);
    case Ease::InCubic: return PowerIn(t, 3);
    case Ease::OutCubic: return PowerOut(t, 3);
    case Ease::InOutCubic: return PowerInOut(t, 3);
    case Ease::InQuart: return PowerIn(t, 4);
    case Ease::OutQuart: return PowerOut(t, 4);
    case Ease::InOutQuart: return PowerInOut(t, 4);
    case Ease::InQuint: return PowerIn(t, 5);
    case Ease::OutQuint: return PowerOut(t, 5);
    case Ease::InOutQuint: return PowerInOut(t, 5);
    // Near t = 0 this is still about 2^-10, so the curve begins with a step of 0.001 from the
    // pinned 0.
    case Ease::InExpo: return std::pow(2.0, 10.0 * t - 10.0);
    case Ease::OutExpo: return 1.0 - std::pow(2.0, -10.0 * t);
    case Ease::InOutExpo:
      return t < 0.5 ? std::pow(2.0, 20.0 * t - 10.0) / 2.0 : (2.0 - std::pow(2.0, -20.0 * t + 10.0)) / 2.0;
    case Ease::InCirc: return 1.0 - std::sqrt(1.0 - t * t);
    case Ease::OutCirc: return std::sqrt(1.0 - (t - 1.0) * (t - 1.0));
    case Ease::InOutCirc:
      return t < 0.5 ? (1.0 - std::sqrt(1.0 - 4.0 * t * t)) / 2.0
                     : (std::sqrt(1.0 - std::pow(-2.0 * t + 2.0, 2)) + 1.0) / 2.0;
    case Ease::InBack: return BackIn(t, kBackOvershoot);
    case Ease::OutBack: return 1.0 - BackIn(1.0 - t, kBackOvershoot);
    case Ease::InOutBack: return BackInOut(t);
    case Ease::InElastic: return ElasticIn(t);
    case Ease::OutElastic: return ElasticOut(t);
    case Ease::InOutElastic: return ElasticInOut(t);
    case Ease::InBounce: return 1.0 - BounceOut(1.0 - t);
    case Ease::OutBounce: return BounceOut(t);
    case Ease::InOutBounce: return t < 0.5 ? (1.0 - BounceOut(1.0 - 2.0 * t)) / 2.0 : (1.0 + BounceOut(2.0 * t - 1.0)) / 2.0;
  }
  // Reached only by a value that is no enumerator; it is treated as Linear.
  return t;
}

}  // namespace

// NaN fails t > 0 and gives 0, as negative progress does. Keeping t inside (0, 1) also keeps the
// square roots of the Circ curves real.
float EaseValue(Ease ease, float t) {
  // The ends are pinned rather than computed, so that a tween lands exactly on its end value
  // whatever rounding the curve's formula carries (Expo and Bounce miss 1 by a hair).
  if (!(t > 0.0f)) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  return static_cast<float>(Eased(ease, static_cast<double>(t)));
}

}  // namespace platform
