// Every shipped level, proven winnable with five waiting slots by the solver, its stored winning
// line checked over the rules (the real game plays it in tests/driver) and its grade as stored.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "board/level_reader.h"
#include "bootstrap/game_scene.h"
#include "levels/level_grade.h"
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
  // The stored score is the one the curve was laid with.
  EXPECT_NEAR(Stored()["score"].get<double>(), figures.difficulty, 0.05);
}

TEST_P(ShippedLevel, IsNotWonByTakingTheLowestPinFirstFromLevelFourOn) {
  if (GetParam() < 4) GTEST_SKIP() << "the tutorials may be";
  const auto level = Load();
  ASSERT_NE(level, nullptr);
  EXPECT_NE(tapwright::level_solver::PlayLowestPinFirst(PlayRules(*level)), PlayRules::Outcome::Won);
}

INSTANTIATE_TEST_SUITE_P(All, ShippedLevel, testing::Range(1, tapwright::kLevelCount + 1),
                         [](const testing::TestParamInfo<int>& info) { return "Level" + std::to_string(info.param); });

}  // namespace
