// Every sound is synthesised at start-up, before the first frame is shown, so making all the
// clips must take only a small part of the start-up budget. The per-clip figures show which one
// to look at when the total grows.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "feedback/sound_clips.h"

namespace {

namespace sound_clips = tapwright::sound_clips;

void BM_SynthesiseEveryClip(benchmark::State& state) {
  std::int64_t samples = 0;
  for (auto _ : state) {
    for (std::string_view name : sound_clips::kNames) {
      const auto clip = sound_clips::Build(name);
      benchmark::DoNotOptimize(clip->samples.data());
      samples += static_cast<std::int64_t>(clip->samples.size());
    }
  }
  state.SetItemsProcessed(samples);  // samples per second
}
BENCHMARK(BM_SynthesiseEveryClip)->Unit(benchmark::kMillisecond);

void BM_SynthesiseOneClip(benchmark::State& state) {
  const std::string_view name = sound_clips::kNames[static_cast<std::size_t>(state.range(0))];
  for (auto _ : state) {
    const auto clip = sound_clips::Build(name);
    benchmark::DoNotOptimize(clip->samples.data());
  }
  state.SetLabel(std::string(name));
}
BENCHMARK(BM_SynthesiseOneClip)->DenseRange(0, sound_clips::kNames.size() - 1)->Unit(benchmark::kMicrosecond);

}  // namespace
