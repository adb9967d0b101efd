// The game's logic per frame, headless (no drawing): a still board waiting for a tap, as most
// frames of a puzzle are, stepped as the game steps it. On the largest shipped level (target: at
// least 1,000 times faster than real time, a frame being 1/60 s) and on the scaling boards of
// bench/make_boards.py, 30, 60 and 120 hammers alike (target: the 120-hammer frame at most 4.5
// times the 30-hammer one, i.e. linear in the hammers). Each board is built and played for 1.2 s
// (its hammers placed, coloured and casting their rays) before the measured frames.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bench_levels.h"
#include "driver/headless_driver.h"
#include "support/temp_dir.h"

namespace {

/// The scaling boards, written once per run by the script beside this file.
const std::filesystem::path& ScalingBoards() {
  static const testsupport::TempDir dir;
  static const bool written = [] {
    const std::string command = "python3 '" + std::string(TAPWRIGHT_SOURCE_DIR) + "/bench/make_boards.py' '" +
                                dir.Path().string() + "'";
    return std::system(command.c_str()) == 0;
  }();
  static const std::filesystem::path none;
  return written ? dir.Path() : none;
}

void MeasureStillFrames(benchmark::State& state, tapwright::HeadlessDriver& driver) {
  platform::World& world = driver.GetWorld();
  for (auto _ : state) world.Step();
  state.counters["times_real_time"] =
      benchmark::Counter(static_cast<double>(state.iterations()) / 60.0, benchmark::Counter::kIsRate);
}

void BM_GameLogicFrameOfTheLargestLevel(benchmark::State& state) {
  const testsupport::TempDir dir;
  auto driver = benchbase::GameAtLevel(dir.Path() / "progress.db", {}, benchbase::LargestShippedLevel());
  MeasureStillFrames(state, *driver);
}
BENCHMARK(BM_GameLogicFrameOfTheLargestLevel)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

/// Argument: the board's hammers (30, 60 or 120).
void BM_GameLogicFrameOfAScalingBoard(benchmark::State& state) {
  if (ScalingBoards().empty()) {
    state.SkipWithError("bench/make_boards.py did not run (python3 missing?)");
    return;
  }
  const int level = state.range(0) == 30 ? 1 : state.range(0) == 60 ? 2 : 3;
  const testsupport::TempDir dir;
  auto driver = benchbase::GameAtLevel(dir.Path() / "progress.db", ScalingBoards(), level);
  MeasureStillFrames(state, *driver);
}
BENCHMARK(BM_GameLogicFrameOfAScalingBoard)->Arg(30)->Arg(60)->Arg(120)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

}  // namespace
