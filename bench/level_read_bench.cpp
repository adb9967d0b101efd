// Reading a level file into level data, for files of growing length: the time must grow in
// proportion to the file (a start-up must never freeze on a long file), up to the size cap.
#include <benchmark/benchmark.h>

#include <string>

#include "board/level_reader.h"

namespace {

/// A level file with `pins` pins in a list (laid out in a grid; reading checks no rule).
std::string LevelText(int pins) {
  std::string text = R"({"cameraSize": 10, "boxes": [{"color": "Red"}], "pins": [)";
  for (int i = 0; i < pins; ++i) {
    if (i > 0) text += ",";
    text += R"({"x": )" + std::to_string(i % 100) + R"(, "z": )" + std::to_string(i / 100) +
            R"(, "layer": 1, "colors": [{"color": "Red"}]})";
  }
  return text + "]}";
}

void BM_ReadLevel(benchmark::State& state) {
  const std::string text = LevelText(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(tapwright::ReadUncheckedLevelText(text, "level-1.json"));
  state.SetComplexityN(state.range(0));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadLevel)->RangeMultiplier(2)->Range(1024, 16384)->Complexity()->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

/// A level file whose pins list nests `depth` lists deep around an object that gives one key
/// twice: the message must name the place (shortened) in time in proportion to the file.
std::string DeeplyNestedDuplicate(int depth) {
  return R"({"cameraSize": 10, "pins": )" + std::string(static_cast<std::size_t>(depth), '[') + R"({"x": 1, "x": 1})" +
         std::string(static_cast<std::size_t>(depth), ']') + "}";
}

void BM_ReadDeeplyNestedDuplicate(benchmark::State& state) {
  const std::string text = DeeplyNestedDuplicate(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(tapwright::ReadUncheckedLevelText(text, "level-1.json"));
  state.SetComplexityN(state.range(0));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadDeeplyNestedDuplicate)->RangeMultiplier(4)->Range(4096, 262144)->Complexity()->Unit(benchmark::kMillisecond);

}  // namespace
