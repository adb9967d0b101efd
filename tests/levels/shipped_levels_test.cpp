// Every shipped level, proven winnable with five waiting slots by the solver, its stored winning
// line checked over the rules (the real game plays it in tests/driver), its grade as stored, and
// the curve of all of them as docs/levels.md lays it out.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "board/level_reader.h"
#include "bootstrap/game_scene.h"
#include "levels/level_grade.h"
#include "levels/level_report.h"
#include "levels/level_sight.h"
#include "levels/level_solver.h"

namespace {

using tapwright::LevelData;
using tapwright::level_solver::PlayRules;
using tapwright::level_solver::Proof;
using tapwright::level_solver::Verdict;

const std::filesystem::path kSource = TAPWRIGHT_SOURCE_DIR;

nlohmann::json Solutions() {
  std::ifstream in(kSource / "tests" / "levels" / "solutions.json");
  return nlohmann::json::parse(in);
}

class ShippedLevel : public testing::TestWithParam<int> {
 protected:
  std::shared_ptr<const LevelData> Load() const {
    const tapwright::LevelRead read = tapwright::ReadLevelFile(kSource / "assets" / "levels" / ("level-" + std::to_string(GetParam()) + ".json"));
    EXPECT_NE(read.level, nullptr) << read.error;
    return read.level;
  }
  nlohmann::json Stored() const { return Solutions()["levels"][std::to_string(GetParam())]; }
};

TEST_P(ShippedLevel, IsProvenWinnableWithFiveWaitingSlotsAndItsStoredLineParksTheFewest) {
  const auto level = Load();
  ASSERT_NE(level, nullptr);
  const tapwright::level_solver::LevelFigures figures = tapwright::level_solver::Grade(*level);
  const Proof& proof = figures.proof;
  ASSERT_EQ(proof.verdict, Verdict::Winnable) << "level " << GetParam() << " cannot be won with five waiting slots";
  const std::vector<int> taps = Stored()["taps"].get<std::vector<int>>();
  const tapwright::level_solver::Playthrough play = tapwright::level_solver::Play(*level, taps);
  nlohmann::json line(proof.line);
  EXPECT_TRUE(play.won) << play.failure << "; a winning line: " << line.dump();
  EXPECT_EQ(play.peakWaiting, proof.peakWaiting) << "a line parking fewer at once: " << line.dump();
  EXPECT_EQ(Stored()["peakWaiting"].get<int>(), play.peakWaiting);
  // The stored score is the one the curve was laid with; hard levels are the ones it calls hard.
  EXPECT_NEAR(Stored()["score"].get<double>(), figures.difficulty, 0.05);
  EXPECT_EQ(level->hardLevel, figures.difficulty >= tapwright::level_solver::kHardLevelScore) << "score " << figures.difficulty;
}

TEST_P(ShippedLevel, DrawsEveryCoverAndKeepsEveryHammerBigEnoughOnAPhone) {
  const auto level = Load();
  ASSERT_NE(level, nullptr);
  const tapwright::level_sight::LevelSight sight = tapwright::level_sight::Survey(*level);
  for (const std::string& problem : sight.Problems()) ADD_FAILURE() << "level " << GetParam() << ": " << problem;
}

TEST_P(ShippedLevel, IsNotWonByTakingTheLowestPinFirstFromLevelFourOn) {
  if (GetParam() < 4) GTEST_SKIP() << "the tutorials may be";
  const auto level = Load();
  ASSERT_NE(level, nullptr);
  EXPECT_NE(tapwright::level_solver::PlayLowestPinFirst(PlayRules(*level)), PlayRules::Outcome::Won);
}

// The curve over the stored scores (each checked against its level above).
TEST(ShippedLevels, RiseWithABreatherAfterEveryHardLevelAndGrowToLargeBoards) {
  const nlohmann::json levels = Solutions()["levels"];
  std::vector<double> scores;
  std::vector<tapwright::level_report::BoardCounts> boards;
  for (int number = 1; number <= tapwright::kLevelCount; ++number) {
    scores.push_back(levels[std::to_string(number)]["score"].get<double>());
    const tapwright::LevelRead read = tapwright::ReadLevelFile(kSource / "assets" / "levels" / ("level-" + std::to_string(number) + ".json"));
    ASSERT_NE(read.level, nullptr) << read.error;
    boards.push_back(tapwright::level_report::Count(*read.level));
  }
  const auto hard = [&](std::size_t i) { return scores[i] >= tapwright::level_solver::kHardLevelScore; };
  for (std::size_t i = 0; i + 1 < scores.size(); ++i) {
    if (!hard(i)) continue;
    EXPECT_FALSE(hard(i + 1)) << "level " << i + 2 << " follows the hard level " << i + 1;
    EXPECT_LT(scores[i + 1], scores[i] - 10.0) << "level " << i + 2 << " is no breather after level " << i + 1;
  }
  // Rising: every block of ten levels is harder on average than the one before it.
  const auto average = [&](std::size_t from) {
    double sum = 0.0;
    for (std::size_t i = from; i < from + 10 && i < scores.size(); ++i) sum += scores[i];
    return sum / 10.0;
  };
  for (std::size_t from = 10; from + 10 <= scores.size(); from += 10)
    EXPECT_GE(average(from), average(from - 10) - 1.0) << "levels " << from + 1 << " to " << from + 10;
  int large = 0;
  // As large as a board can be with every hammer big enough to tap on a phone (docs/levels.md).
  for (std::size_t i = scores.size() - 10; i < scores.size(); ++i) large += boards[i].hammers >= 57 ? 1 : 0;
  EXPECT_GE(large, 5) << "the last ten levels: boards of at least 57 hammers";
  // Every obstacle comes back among the new levels, and the rows of posts are new there.
  tapwright::level_report::BoardCounts seen;
  for (std::size_t i = 10; i < boards.size(); ++i) {
    seen.ice += boards[i].ice;
    seen.hidden += boards[i].hidden;
    seen.piggy += boards[i].piggy;
    seen.grass += boards[i].grass;
    seen.breakables += boards[i].breakables;
    seen.rows += boards[i].rows;
  }
  for (const int count : {seen.ice, seen.hidden, seen.piggy, seen.grass, seen.breakables, seen.rows}) EXPECT_GT(count, 0);
}

INSTANTIATE_TEST_SUITE_P(All, ShippedLevel, testing::Range(1, tapwright::kLevelCount + 1),
                         [](const testing::TestParamInfo<int>& info) { return "Level" + std::to_string(info.param); });

}  // namespace
