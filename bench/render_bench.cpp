// What a player feels of the renderer on a phone-class GPU, measured here on software GL
// (Mesa's llvmpipe) at 720 x 1280: the frame of the largest shipped level against an empty
// frame (target in a window: a frame in play at most 1.5 times an empty one). The level's frame
// is taken twice, each with the game stepped as the window steps it: on a still board waiting
// for a tap, as most frames of a puzzle are, and in play, with hammers flying and the shadow map
// drawn again; each of them once more with the scene anti-aliased by 4 samples a pixel (the
// "Msaa" ones), which the game does on a GPU only. Every measured loop starts after a few frames already drawn, so that the shaders
// are compiled and the still picture kept before the clock runs.
#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include "bench_scenes.h"
#include "support/temp_dir.h"

namespace {

using benchbase::kFrameSize;
using benchbase::Offscreen;
using benchbase::Playthrough;
using benchbase::StillBoard;
using benchbase::Windowed;

/// Frames drawn before a measured loop.
constexpr int kWarmUpFrames = 30;
/// Least time of a measured loop, seconds.
constexpr double kMinSeconds = 2.0;

/// Counts the frames that only copied the scene's picture, and the share of its pixels that
/// frames drew again.
class ReuseCount {
 public:
  void Add(const platform::GlRenderer& renderer) {
    ++frames_;
    reused_ += renderer.Stats().reusedImage ? 1 : 0;
    redrawn_ += renderer.Stats().redrawnShare;
  }
  void Report(benchmark::State& state) const {
    const double frames = frames_ > 0 ? static_cast<double>(frames_) : 1.0;
    state.counters["reused_share"] = static_cast<double>(reused_) / frames;
    state.counters["redrawn_share"] = redrawn_ / frames;
  }

 private:
  long long frames_ = 0;
  long long reused_ = 0;
  double redrawn_ = 0.0;
};

void BM_EmptyFrameOffscreen(benchmark::State& state) {
  Offscreen gl;
  if (!gl.Ok(state)) return;
  gl.Bind();
  glViewport(0, 0, kFrameSize.x, kFrameSize.y);
  const auto frame = [] {
    glClearColor(0.5f, 0.7f, 0.9f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glFinish();
  };
  for (int i = 0; i < kWarmUpFrames; ++i) frame();
  for (auto _ : state) frame();
}
BENCHMARK(BM_EmptyFrameOffscreen)->Unit(benchmark::kMillisecond)->MinTime(kMinSeconds);

// The baseline of a frame in a window: the renderer clears an empty world and presents it.
void BM_EmptyFrameWindowed(benchmark::State& state) {
  Windowed windowed;
  if (!windowed.Ok(state)) return;
  platform::World empty;
  const auto renderer = benchbase::MakeRenderer();
  for (int i = 0; i < kWarmUpFrames; ++i) windowed.Present(empty, *renderer);
  for (auto _ : state) windowed.Present(empty, *renderer);
}
BENCHMARK(BM_EmptyFrameWindowed)->Unit(benchmark::kMillisecond)->MinTime(kMinSeconds);

/// Anti-aliasing of the scene with 4 samples a pixel, even on a software renderer, which the game
/// leaves out there: the benchmarks with it measure what it would cost.
const platform::RendererOptions kFourSamples{.msaaSamples = 4, .msaaOnSoftwareRenderer = true};

/// Frames of a scene (StillBoard, Playthrough) drawn on a target (Offscreen, Windowed) as the
/// game's window draws them (a frame that looks as the last one is not presented again), each
/// with the game stepped first, by a renderer with the given options (the game's own by default).
template <class Target, class Scene>
void MeasureFrames(benchmark::State& state, const platform::RendererOptions& options = {}) {
  Target target;
  testsupport::TempDir dir;
  Scene scene(dir.Path() / "progress.db");
  if (!target.Ok(state) || !scene.Ok(state)) return;
  const auto renderer = benchbase::MakeRenderer(options);
  state.counters["samples"] = renderer->SceneSamples();
  const auto frame = [&] {
    scene.Step();
    target.PresentIfChanged(scene.GetWorld(), *renderer);
  };
  for (int i = 0; i < kWarmUpFrames; ++i) frame();
  ReuseCount reuse;
  for (auto _ : state) {
    frame();
    reuse.Add(*renderer);
  }
  reuse.Report(state);
  scene.Report(state);
}

void BM_LargestLevelFrameOffscreen(benchmark::State& state) { MeasureFrames<Offscreen, StillBoard>(state); }
BENCHMARK(BM_LargestLevelFrameOffscreen)->Unit(benchmark::kMillisecond)->MinTime(kMinSeconds);
void BM_LargestLevelInPlayOffscreen(benchmark::State& state) { MeasureFrames<Offscreen, Playthrough>(state); }
BENCHMARK(BM_LargestLevelInPlayOffscreen)->Unit(benchmark::kMillisecond)->Iterations(Playthrough::kFrames);
void BM_LargestLevelFrameWindowed(benchmark::State& state) { MeasureFrames<Windowed, StillBoard>(state); }
BENCHMARK(BM_LargestLevelFrameWindowed)->Unit(benchmark::kMillisecond)->MinTime(kMinSeconds);
void BM_LargestLevelInPlayWindowed(benchmark::State& state) { MeasureFrames<Windowed, Playthrough>(state); }
BENCHMARK(BM_LargestLevelInPlayWindowed)->Unit(benchmark::kMillisecond)->Iterations(Playthrough::kFrames);
void BM_LargestLevelFrameOffscreenMsaa(benchmark::State& state) {
  MeasureFrames<Offscreen, StillBoard>(state, kFourSamples);
}
BENCHMARK(BM_LargestLevelFrameOffscreenMsaa)->Unit(benchmark::kMillisecond)->MinTime(kMinSeconds);
void BM_LargestLevelInPlayOffscreenMsaa(benchmark::State& state) {
  MeasureFrames<Offscreen, Playthrough>(state, kFourSamples);
}
BENCHMARK(BM_LargestLevelInPlayOffscreenMsaa)->Unit(benchmark::kMillisecond)->Iterations(Playthrough::kFrames);
void BM_LargestLevelFrameWindowedMsaa(benchmark::State& state) {
  MeasureFrames<Windowed, StillBoard>(state, kFourSamples);
}
BENCHMARK(BM_LargestLevelFrameWindowedMsaa)->Unit(benchmark::kMillisecond)->MinTime(kMinSeconds);
void BM_LargestLevelInPlayWindowedMsaa(benchmark::State& state) {
  MeasureFrames<Windowed, Playthrough>(state, kFourSamples);
}
BENCHMARK(BM_LargestLevelInPlayWindowedMsaa)->Unit(benchmark::kMillisecond)->Iterations(Playthrough::kFrames);

}  // namespace
