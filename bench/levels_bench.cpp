// The level tools: proving every shipped level (the goal: each in at most a second on one core;
// the slowest is reported with its positions) and generating a level of each difficulty band.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "board/level_reader.h"
#include "bootstrap/game_app.h"
#include "bootstrap/game_scene.h"
#include "levels/level_generator.h"
#include "levels/level_solver.h"

namespace {

using tapwright::level_solver::Proof;

std::shared_ptr<const tapwright::LevelData> ShippedLevel(int number) {
  return tapwright::ReadLevelFile(tapwright::AssetsDir() / "levels" / ("level-" + std::to_string(number) + ".json")).level;
}

void BM_ProveShippedLevel(benchmark::State& state) {
  const auto level = ShippedLevel(static_cast<int>(state.range(0)));
  if (level == nullptr) {
    state.SkipWithError("the level cannot be read");
    return;
  }
  long positions = 0;
  for (auto _ : state) {
    const Proof proof = tapwright::level_solver::Prove(*level);
    positions = proof.reachableStates;
    benchmark::DoNotOptimize(proof.line.data());
  }
  state.counters["positions"] = static_cast<double>(positions);
}
BENCHMARK(BM_ProveShippedLevel)->DenseRange(1, tapwright::kLevelCount)->Unit(benchmark::kMillisecond);

// Every shipped level proven once: the slowest, its positions, and all of them together.
void BM_ProveEveryShippedLevel(benchmark::State& state) {
  std::vector<std::shared_ptr<const tapwright::LevelData>> levels;
  for (int number = 1; number <= tapwright::kLevelCount; ++number) levels.push_back(ShippedLevel(number));
  double slowest = 0.0;
  int slowestLevel = 0;
  long slowestPositions = 0;
  for (auto _ : state) {
    for (std::size_t i = 0; i < levels.size(); ++i) {
      if (levels[i] == nullptr) continue;
      const auto start = std::chrono::steady_clock::now();
      const Proof proof = tapwright::level_solver::Prove(*levels[i]);
      const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      if (seconds > slowest) {
        slowest = seconds;
        slowestLevel = static_cast<int>(i) + 1;
        slowestPositions = proof.reachableStates;
      }
    }
  }
  state.counters["slowest_level"] = slowestLevel;
  state.counters["slowest_s"] = slowest;
  state.counters["slowest_positions"] = static_cast<double>(slowestPositions);
}
BENCHMARK(BM_ProveEveryShippedLevel)->Iterations(1)->Unit(benchmark::kSecond);

// A level of each band, of a size that band is made at (the curve's: a short easy level, a long
// expert one); every iteration another seed.
struct BandTarget {
  const char* band;
  int boxes, colours, layers, ice, hidden;
};

void BM_GenerateLevelOfBand(benchmark::State& state, BandTarget wanted) {
  tapwright::level_generator::Target target;
  target.boxes = wanted.boxes;
  target.colours = wanted.colours;
  target.layers = wanted.layers;
  target.ice = wanted.ice;
  target.hidden = wanted.hidden;
  const auto found = tapwright::level_generator::FindBand(wanted.band);
  target.minScore = found->minScore;
  target.maxScore = found->maxScore;
  std::uint64_t seed = 1;
  long attempts = 0;
  long made = 0;
  for (auto _ : state) {
    const tapwright::level_generator::Generated generated = tapwright::level_generator::Generate(target, seed++, "");
    attempts += generated.attempts;
    made += generated.level ? 1 : 0;
  }
  state.counters["colourings"] = benchmark::Counter(static_cast<double>(attempts), benchmark::Counter::kAvgIterations);
  state.counters["made"] = benchmark::Counter(static_cast<double>(made), benchmark::Counter::kAvgIterations);
}
BENCHMARK_CAPTURE(BM_GenerateLevelOfBand, easy, BandTarget{"easy", 5, 3, 2, 0, 1})->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GenerateLevelOfBand, medium, BandTarget{"medium", 9, 4, 3, 1, 2})->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GenerateLevelOfBand, hard, BandTarget{"hard", 14, 6, 4, 1, 4})->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GenerateLevelOfBand, expert, BandTarget{"expert", 18, 7, 5, 1, 6})->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
