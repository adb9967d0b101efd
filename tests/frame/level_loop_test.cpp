/*
 * Checks LevelManager::TemplateNumber on its own, without a world: the level itself up to count,
 * then a cycle from loopFrom to count, and nullopt for arguments out of range.
 */
#include <gtest/gtest.h>

#include <optional>

#include "frame/level_lifecycle.h"
#include "support/case_name.h"

namespace {

using tapwright::LevelManager;

struct LoopCase {
  int level;
  int count;
  int loopFrom;
  std::optional<int> template_;
};

void PrintTo(const LoopCase& c, std::ostream* out) {
  *out << "level " << c.level << " of " << c.count << " looping from " << c.loopFrom;
}

class LevelLoopTest : public ::testing::TestWithParam<LoopCase> {};

TEST_P(LevelLoopTest, PicksTheTemplate) {
  const LoopCase& c = GetParam();
  EXPECT_EQ(LevelManager::TemplateNumber(c.level, c.count, c.loopFrom), c.template_)
      << "level " << c.level << ", count " << c.count << ", loop from " << c.loopFrom;
}

// The loop is 10 - 3 + 1 = 8 long. Level 100 is 89 steps past level 11, 89 leaves 1 when divided
// by 8, and so it gets template 3 + 1 = 4.
INSTANTIATE_TEST_SUITE_P(DefaultLoop, LevelLoopTest,
                         ::testing::Values(LoopCase{1, 10, 3, 1}, LoopCase{10, 10, 3, 10}, LoopCase{11, 10, 3, 3},
                                           LoopCase{12, 10, 3, 4}, LoopCase{18, 10, 3, 10}, LoopCase{19, 10, 3, 3},
                                           LoopCase{20, 10, 3, 4}, LoopCase{26, 10, 3, 10}, LoopCase{27, 10, 3, 3},
                                           LoopCase{100, 10, 3, 4}),
                         testsupport::CaseName());

// Looping from 1 repeats the whole list; looping from count repeats the last template alone, so
// level 57 gives 10.
INSTANTIATE_TEST_SUITE_P(WholeListAndLastOnly, LevelLoopTest,
                         ::testing::Values(LoopCase{11, 10, 1, 1}, LoopCase{20, 10, 1, 10}, LoopCase{21, 10, 1, 1},
                                           LoopCase{11, 10, 10, 10}, LoopCase{57, 10, 10, 10}, LoopCase{2, 1, 1, 1}),
                         testsupport::CaseName());

// The level and the count have to be at least 1, and loopFrom has to lie from 1 to count: 0, 11
// and -3 all fail against a count of 10.
INSTANTIATE_TEST_SUITE_P(Refused, LevelLoopTest,
                         ::testing::Values(LoopCase{12, 10, 0, std::nullopt}, LoopCase{12, 10, 11, std::nullopt},
                                           LoopCase{12, 10, -3, std::nullopt}, LoopCase{1, 0, 1, std::nullopt},
                                           LoopCase{0, 10, 3, std::nullopt}, LoopCase{-4, 10, 3, std::nullopt},
                                           // refused even while the level itself needs no loop
                                           LoopCase{5, 10, 0, std::nullopt}),
                         testsupport::CaseName());

}  // namespace
