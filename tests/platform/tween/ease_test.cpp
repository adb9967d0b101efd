/*
 * Checks easing curves against a table of known values: exact 0 and 1 at the two ends, one or two
 * points inside, and clamping beyond the ends. Both tests walk the same table, so a curve added
 * there is covered by all of these checks.
 */
#include "platform/tween/ease.h"

#include <gtest/gtest.h>

namespace {

using platform::Ease;
using platform::EaseValue;

struct EaseCase {
  Ease ease;
  // Shown by SCOPED_TRACE when a check fails, as the loops share their assertions among all rows.
  const char* name;
  float t;         // a point inside the curve
  // For example, OutBounce at 0.5 is 7.5625 x (0.5 - 1.5 / 2.75)^2 + 0.75 = 0.765625; InBounce
  // mirrors it to 0.234375, and InOutBounce at 0.25 is half of that.
  float expected;  // the standard curve's value there
};

// Values worked out by hand from the standard Penner definitions (Back overshoot 1.70158,
// InOutBack 1.70158 x 1.525; Elastic periods 0.3 and 0.45; Bounce 7.5625 / 2.75).
const EaseCase kCases[] = {
    {Ease::Linear, "Linear", 0.3f, 0.3f},
    {Ease::InSine, "InSine", 0.5f, 0.29289322f},
    {Ease::OutSine, "OutSine", 0.5f, 0.70710678f},
    {Ease::InOutSine, "InOutSine", 0.25f, 0.14644661f},
    {Ease::InQuad, "InQuad", 0.5f, 0.25f},
    {Ease::OutQuad, "OutQuad", 0.5f, 0.75f},
    {Ease::InOutQuad, "InOutQuad", 0.25f, 0.125f},
    {Ease::InOutQuad, "InOutQuad late", 0.75f, 0.875f},
    {Ease::InCubic, "InCubic", 0.5f, 0.125f},
    {Ease::OutCubic, "OutCubic", 0.5f, 0.875f},
    {Ease::InOutCubic, "InOutCubic", 0.25f, 0.0625f},
    {Ease::InQuart, "InQuart", 0.5f, 0.0625f},
    {Ease::OutQuart, "OutQuart", 0.5f, 0.9375f},
    {Ease::InOutQuart, "InOutQuart", 0.25f, 0.03125f},
    {Ease::InQuint, "InQuint", 0.5f, 0.03125f},
    {Ease::OutQuint, "OutQuint", 0.5f, 0.96875f},
    {Ease::InOutQuint, "InOutQuint", 0.25f, 0.015625f},
    {Ease::InExpo, "InExpo", 0.5f, 0.03125f},
    {Ease::OutExpo, "OutExpo", 0.5f, 0.96875f},
    {Ease::InOutExpo, "InOutExpo", 0.25f, 0.015625f},
    {Ease::InCirc, "InCirc", 0.5f, 0.13397460f},
    {Ease::OutCirc, "OutCirc", 0.5f, 0.86602540f},
    {Ease::InOutCirc, "InOutCirc", 0.25f, 0.06698730f},
    {Ease::InBack, "InBack", 0.5f, -0.0876975f},
    {Ease::OutBack, "OutBack", 0.5f, 1.0876975f},
    {Ease::InOutBack, "InOutBack", 0.25f, -0.0996818f},
    {Ease::InOutBack, "InOutBack late", 0.75f, 1.0996818f},
    {Ease::InElastic, "InElastic", 0.5f, -0.015625f},
    {Ease::OutElastic, "OutElastic", 0.5f, 1.015625f},
    {Ease::InOutElastic, "InOutElastic", 0.25f, 0.01196944f},
    {Ease::InBounce, "InBounce", 0.5f, 0.234375f},
    {Ease::OutBounce, "OutBounce", 0.5f, 0.765625f},
    {Ease::OutBounce, "OutBounce last hop", 0.95f, 0.98453125f},
    {Ease::InOutBounce, "InOutBounce", 0.25f, 0.1171875f},
};

TEST(EaseTest, EveryCurveEndsExactlyAndFollowsItsFormulaInside) {
  for (const EaseCase& c : kCases) {
    SCOPED_TRACE(c.name);
    // Compared without tolerance: the bare InExpo formula, 2^(10(t - 1)), would give about 0.001
    // here instead of 0.
    EXPECT_EQ(EaseValue(c.ease, 0.0f), 0.0f);
    EXPECT_EQ(EaseValue(c.ease, 1.0f), 1.0f);
    EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 2e-6f);
  }
}

// Without clamping, InQuad at -0.5 would square to 0.25 instead of staying at 0. The t and
// expected columns play no part here.
TEST(EaseTest, ProgressOutsideTheRunIsClampedToItsEnds) {
  for (const EaseCase& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(EaseValue(c.ease, -0.5f), 0.0f);
    EXPECT_EQ(EaseValue(c.ease, 1.5f), 1.0f);
  }
}

}  // namespace
