// The generator run for some levels of the plan gives the shipped files byte for byte: a change
// to the rules, the solver, the grade or the generator that would alter generated levels shows
// here (then make them again: tapwright-levels generate --plan design/level-plan.json --all).
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "levels/level_generator.h"
#include "levels/level_plan.h"

namespace {

const std::filesystem::path kSource = TAPWRIGHT_SOURCE_DIR;

class GeneratedLevel : public testing::TestWithParam<int> {};

TEST_P(GeneratedLevel, IsTheShippedFileByteForByte) {
  const tapwright::level_plan::PlanRead read = tapwright::level_plan::ReadPlanFile(kSource / "design" / "level-plan.json");
  ASSERT_TRUE(read.plan) << read.error;
  const tapwright::level_plan::PlannedLevel* planned = read.plan->Find(GetParam());
  ASSERT_NE(planned, nullptr);
  const tapwright::level_generator::Generated generated = tapwright::level_generator::Generate(
      planned->target, planned->seed, tapwright::level_plan::CommentFor(*planned, "design/level-plan.json"));
  ASSERT_TRUE(generated.level) << generated.error;
  std::ifstream in(kSource / "assets" / "levels" / ("level-" + std::to_string(GetParam()) + ".json"), std::ios::binary);
  const std::string shipped((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(generated.text, shipped);
}

INSTANTIATE_TEST_SUITE_P(SomeOfThePlan, GeneratedLevel, testing::Values(11, 12, 14, 16),
                         [](const testing::TestParamInfo<int>& info) { return "Level" + std::to_string(info.param); });

}  // namespace
