/*
 * Pins the random generator's exact output and the bounds of its integer and float ranges. Fixed
 * seeds make each run draw the same values, so the statistical checks below can't pass one time
 * and fail the next.
 */
#include "platform/services/random.h"
#include "support/case_name.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

namespace {

using platform::Random;

// Takes the generator by reference, so each call goes on where the last one stopped.
std::vector<uint64_t> Draw(Random& random, int count) {
  std::vector<uint64_t> values;
  for (int i = 0; i < count; ++i) values.push_back(random.Next());
  return values;
}

// Pinned from the published xoshiro256** / SplitMix64 definitions: a change of
// generator or of seeding breaks every recorded game, so it must show here.
TEST(RandomTest, SequenceIsPinnedForEveryPlatform) {
  Random one(1);
  EXPECT_EQ(Draw(one, 3), (std::vector<uint64_t>{0xb3f2af6d0fc710c5, 0x853b559647364cea, 0x92f89756082a4514}));
  Random other(0xDEADBEEF);
  EXPECT_EQ(Draw(other, 2), (std::vector<uint64_t>{0xc5555444a74d7e83, 0x65c30d37b4b16e38}));

  Random floats(7);
  // The hex literals give the floats exactly, about 0.8023 and -22.125, and EXPECT_EQ allows no
  // rounding difference between platforms.
  EXPECT_EQ(floats.Range(-2.0f, 2.0f), 0x1.9ac7d8p-1f);
  EXPECT_EQ(floats.Range(-50.0f, 50.0f), -0x1.61ff8p+4f);
}

TEST(RandomTest, SameSeedGivesSameSequenceAndSeedRestartsIt) {
  Random first(42);
  Random second(42);
  const std::vector<uint64_t> sequence = Draw(first, 50);
  EXPECT_EQ(Draw(second, 50), sequence);

  first.Seed(42);
  EXPECT_EQ(Draw(first, 50), sequence);
  // Second has already drawn 50 values, so this compares draws 51 to 100 with the first 50.
  EXPECT_NE(Draw(second, 50), sequence) << "the sequence goes on, it does not repeat";
  Random defaultSeed;
  Random seedOne(1);
  EXPECT_EQ(defaultSeed.Next(), seedOne.Next());
}

struct IntRange {
  int min;
  int maxExclusive;
};

void PrintTo(const IntRange& c, std::ostream* out) { *out << '[' << c.min << ", " << c.maxExclusive << ')'; }

class RandomIntRangeTest : public testing::TestWithParam<IntRange> {};

TEST_P(RandomIntRangeTest, StaysInsideAndReachesBothEnds) {
  const auto [min, maxExclusive] = GetParam();
  Random random(3);
  std::set<int> seen;
  for (int i = 0; i < 4000; ++i) {
    const int value = random.Range(min, maxExclusive);
    ASSERT_GE(value, min);
    ASSERT_LT(value, maxExclusive);
    seen.insert(value);
  }
  // Widened first, because INT_MAX - INT_MIN does not fit in an int. Only widths up to 8 are
  // checked for completeness; 4000 draws could not cover the wide ranges.
  if (static_cast<long long>(maxExclusive) - min <= 8) {
    EXPECT_EQ(seen.size(), static_cast<size_t>(maxExclusive - min)) << "every value comes out";
  }
}

INSTANTIATE_TEST_SUITE_P(Ranges, RandomIntRangeTest,
                         testing::Values(IntRange{0, 1}, IntRange{3, 7}, IntRange{-3, -1}, IntRange{-4, 4},
                                         IntRange{INT_MIN, INT_MAX}, IntRange{0, INT_MAX}),
                         testsupport::CaseName());

// An empty range and a reversed one both return the first argument, unlike the float version,
// which accepts its bounds in either order.
TEST(RandomTest, EmptyIntRangeGivesItsStart) {
  Random random;
  EXPECT_EQ(random.Range(5, 5), 5);
  EXPECT_EQ(random.Range(5, 2), 5);
}

TEST(RandomTest, FloatRangeStaysInsideInEitherOrder) {
  Random random(11);
  float lowest = 100.0f;
  float highest = -100.0f;
  for (int i = 0; i < 20000; ++i) {
    const float value = random.Range(-50.0f, 50.0f);
    ASSERT_GE(value, -50.0f);
    // The upper bound is allowed here, while the integer range excludes it.
    ASSERT_LE(value, 50.0f);
    lowest = std::min(lowest, value);
    highest = std::max(highest, value);
    const float reversed = random.Range(6.0f, 3.0f);
    ASSERT_GE(reversed, 3.0f);
    ASSERT_LE(reversed, 6.0f);
  }
  // About 200 of the 20000 draws should fall in each outer unit of the 100 wide range, so the
  // extremes must come close to both ends.
  EXPECT_LT(lowest, -49.0f);
  EXPECT_GT(highest, 49.0f);
  EXPECT_EQ(random.Range(2.5f, 2.5f), 2.5f);
}

}  // namespace
