// The seeded monkey over every shipped level, checked after every frame. The suite's run is
// 200,000 frames in four shards (so that a two-core machine runs two at once); scripts/soak.sh
// runs longer ones, in as many shards as asked, through MonkeySoak with TAPWRIGHT_MONKEY_SEED,
// TAPWRIGHT_MONKEY_FRAMES, TAPWRIGHT_MONKEY_SHARDS and TAPWRIGHT_MONKEY_SHARD.
#include <cstdlib>
#include <iostream>
#include <string>

#include <gtest/gtest.h>

#include "reliability/monkey.h"
#include "support/scoped_env.h"

namespace reliability {
namespace {

constexpr long long kSuiteFrames = 200000;
constexpr int kShards = 4;

using testsupport::FromEnvironment;

/// Plays one shard of a run and checks what it did.
void PlayShard(int shard, int shards) {
  MonkeyPlan plan;
  const long long seed = FromEnvironment("TAPWRIGHT_MONKEY_SEED", 1);
  const long long frames = FromEnvironment("TAPWRIGHT_MONKEY_FRAMES", kSuiteFrames);
  plan.seed = static_cast<std::uint64_t>(seed + shard);
  plan.frames = frames / shards;
  plan.shard = shard;
  plan.shards = shards;
  plan.recording = std::filesystem::absolute("monkey-seed-" + std::to_string(plan.seed) + ".jsonl");
  Monkey monkey(plan);
  const std::optional<MonkeyFailure> failure = monkey.Run();
  std::cout << Describe(plan, monkey.Stats(), failure);
  ASSERT_FALSE(failure) << failure->what << "\nthe same run again: TAPWRIGHT_MONKEY_SEED=" << seed
                        << " TAPWRIGHT_MONKEY_FRAMES=" << frames << " TAPWRIGHT_MONKEY_SHARDS=" << shards
                        << " TAPWRIGHT_MONKEY_SHARD=" << shard << " tests_reliability --gtest_filter='MonkeySoak.*'";
  std::filesystem::remove(plan.recording);  // kept only when it shows a failure
  EXPECT_EQ(monkey.Stats().frames, plan.frames);
  EXPECT_GT(monkey.Stats().wins + monkey.Stats().losses, 0) << "no level ever ended";
  EXPECT_EQ(monkey.Stats().levelsVisited.size(), monkey.Stats().shardLevels) << "a shipped level was left out";
}

class MonkeyShard : public testing::TestWithParam<int> {};

TEST_P(MonkeyShard, BreaksNoPromiseOverEveryShippedLevel) { PlayShard(GetParam(), kShards); }

INSTANTIATE_TEST_SUITE_P(Suite, MonkeyShard, testing::Range(0, kShards),
                         [](const testing::TestParamInfo<int>& info) { return "Shard" + std::to_string(info.param); });

// The long runs of scripts/soak.sh: any number of shards, one process each, the shard and the
// count from the environment.
TEST(MonkeySoak, BreaksNoPromiseInTheShardItIsGiven) {
  const long long shards = FromEnvironment("TAPWRIGHT_MONKEY_SHARDS", 0);
  const long long shard = FromEnvironment("TAPWRIGHT_MONKEY_SHARD", -1);
  if (shards < 1 || shard < 0) GTEST_SKIP() << "scripts/soak.sh sets TAPWRIGHT_MONKEY_SHARD and TAPWRIGHT_MONKEY_SHARDS";
  ASSERT_LT(shard, shards) << "shard " << shard << " of " << shards;
  PlayShard(static_cast<int>(shard), static_cast<int>(shards));
}

}  // namespace
}  // namespace reliability
