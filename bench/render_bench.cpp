// What a player feels of the renderer on a phone-class GPU, measured here on software GL
// (Mesa's llvmpipe) at 720 x 1280: the frame of the largest shipped level against an empty
// frame (targets: at most twice as long), the time from process start to the first
// presented frame (target: 300 ms) and the resident memory of the running game (target:
// under 120 MB). The level's frame is taken twice, each with the game stepped as the window
// steps it: on a still board waiting for a tap, as most frames of a puzzle are, and in play,
// with hammers flying and the shadow map drawn again.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <GLES3/gl3.h>
#include <nlohmann/json.hpp>

#include "bench_levels.h"
#include "bootstrap/game_app.h"
#include "driver/headless_driver.h"
#include "platform/window/glfw_window.h"
#include "platform/render/gl_context.h"
#include "platform/render/gl_renderer.h"
#include "support/temp_dir.h"
#include "support/xvfb.h"

namespace {

constexpr glm::ivec2 kFrameSize{720, 1280};

/// Frames of a measured playthrough: the whole largest level, to its win and the start of the
/// next round.
constexpr benchmark::IterationCount kPlayFrames = 3060;

/// The game at its largest level, 1.2 s in (built, coloured, rays cast), headless.
std::unique_ptr<tapwright::HeadlessDriver> GameAtLargestLevel(const std::filesystem::path& store) {
  return benchbase::GameAtLevel(store, {}, benchbase::LargestShippedLevel());
}

/// The largest level waiting for a tap: the game stepped, nothing played.
class StillBoard {
 public:
  explicit StillBoard(const std::filesystem::path& store) : driver_(GameAtLargestLevel(store)) {}
  bool Ok(benchmark::State&) const { return true; }
  void Step() { driver_->GetWorld().Step(); }
  platform::World& GetWorld() { return driver_->GetWorld(); }
  void Report(benchmark::State&) const {}

 private:
  std::unique_ptr<tapwright::HeadlessDriver> driver_;
};

/// The largest level played with its winning taps, one every 1.5 s (quicker than a player, so
/// that something moves in most frames, and still a win), and started again once they have
/// all been made.
class Playthrough {
 public:
  explicit Playthrough(const std::filesystem::path& store) : store_(store), driver_(GameAtLargestLevel(store)) {
    std::ifstream in(std::string(TAPWRIGHT_SOURCE_DIR) + "/tests/levels/solutions.json");
    const nlohmann::json solutions = nlohmann::json::parse(in, nullptr, false);
    const std::string level = std::to_string(benchbase::LargestShippedLevel());
    if (!solutions.is_discarded() && solutions["levels"].contains(level))
      taps_ = solutions["levels"][level]["taps"].get<std::vector<int>>();
  }
  bool Ok(benchmark::State& state) const {
    if (taps_.empty()) state.SkipWithError("no winning taps are recorded for the largest level");
    return !taps_.empty();
  }
  /// One frame of play.
  void Step() {
    if (frame_ % kFramesPerTap == 0) {
      if (next_ == taps_.size()) {
        driver_.reset();  // one game at a time on the store, as on a real relaunch
        driver_ = GameAtLargestLevel(store_);
        next_ = 0;
      }
      driver_->Handle(R"({"cmd":"tap","pin":)" + std::to_string(taps_[next_++]) + "}");
      ++tapsMade_;
    }
    ++frame_;
    driver_->GetWorld().Step();
  }
  platform::World& GetWorld() { return driver_->GetWorld(); }
  void Report(benchmark::State& state) const { state.counters["taps"] = static_cast<double>(tapsMade_); }

 private:
  static constexpr long long kFramesPerTap = 90;
  std::filesystem::path store_;
  std::unique_ptr<tapwright::HeadlessDriver> driver_;
  std::vector<int> taps_;
  std::size_t next_ = 0;
  long long frame_ = 0;
  long long tapsMade_ = 0;
};

/// Counts the frames that only copied the kept picture of a still scene.
class ReuseCount {
 public:
  void Add(const platform::GlRenderer& renderer) {
    ++frames_;
    reused_ += renderer.Stats().reusedImage ? 1 : 0;
  }
  void Report(benchmark::State& state) const {
    state.counters["reused_share"] = frames_ > 0 ? static_cast<double>(reused_) / static_cast<double>(frames_) : 0.0;
  }

 private:
  long long frames_ = 0;
  long long reused_ = 0;
};

/// Offscreen: a frame is done when the GL has finished it.
class Offscreen {
 public:
  Offscreen() {
    platform::CapGlesVersionAtBaseline();
    context_ = platform::OffscreenContext::Create(error_);
    if (context_) target_ = std::make_unique<platform::OffscreenTarget>(kFrameSize.x, kFrameSize.y);
  }
  bool Ok(benchmark::State& state) const {
    if (!context_) state.SkipWithError(("no OpenGL ES 3.0: " + error_).c_str());
    return context_ != nullptr;
  }
  void Bind() { target_->Bind(); }
  void Present(platform::World& world, platform::GlRenderer& renderer) {
    target_->Bind();
    renderer.Render(world, kFrameSize);
    glFinish();
  }

 private:
  std::string error_;
  std::unique_ptr<platform::OffscreenContext> context_;
  std::unique_ptr<platform::OffscreenTarget> target_;
};

void BM_EmptyFrameOffscreen(benchmark::State& state) {
  Offscreen gl;
  if (!gl.Ok(state)) return;
  gl.Bind();
  glViewport(0, 0, kFrameSize.x, kFrameSize.y);
  for (auto _ : state) {
    glClearColor(0.5f, 0.7f, 0.9f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glFinish();
  }
}
BENCHMARK(BM_EmptyFrameOffscreen)->Unit(benchmark::kMillisecond);


/// In a window on a virtual display: a frame is done when it is presented (swapped).
class Windowed {
 public:
  Windowed() : display_("720x1280x24") {
    if (!display_.Ok()) {
      error_ = "Xvfb does not start";
      return;
    }
    platform::CapGlesVersionAtBaseline();
    platform::WindowOptions options;
    options.size = kFrameSize;
    window_ = platform::GlfwWindow::Open(options, error_);
  }
  ~Windowed() {
    window_.reset();
    platform::CloseWindowSystem();
  }
  bool Ok(benchmark::State& state) const {
    if (!window_) state.SkipWithError(("no window: " + error_).c_str());
    return window_ != nullptr;
  }
  void Present(platform::World& world, platform::GlRenderer& renderer) { window_->Present(world, renderer); }

 private:
  testsupport::XvfbDisplay display_;
  std::string error_;
  std::unique_ptr<platform::GlfwWindow> window_;
};

void BM_EmptyFrameWindowed(benchmark::State& state) {
  Windowed windowed;
  if (!windowed.Ok(state)) return;
  platform::World empty;
  platform::GlRenderer renderer(tapwright::AssetsDir() / "fonts");
  for (auto _ : state) windowed.Present(empty, renderer);
}
BENCHMARK(BM_EmptyFrameWindowed)->Unit(benchmark::kMillisecond);

/// Frames of a scene (StillBoard, Playthrough) drawn on a target (Offscreen, Windowed), each
/// with the game stepped first as the window steps it.
template <class Target, class Scene>
void MeasureFrames(benchmark::State& state) {
  Target target;
  testsupport::TempDir dir;
  Scene scene(dir.Path() / "progress.db");
  if (!target.Ok(state) || !scene.Ok(state)) return;
  platform::GlRenderer renderer(tapwright::AssetsDir() / "fonts");
  ReuseCount reuse;
  for (auto _ : state) {
    scene.Step();
    target.Present(scene.GetWorld(), renderer);
    reuse.Add(renderer);
  }
  reuse.Report(state);
  scene.Report(state);
}

void BM_LargestLevelFrameOffscreen(benchmark::State& state) { MeasureFrames<Offscreen, StillBoard>(state); }
BENCHMARK(BM_LargestLevelFrameOffscreen)->Unit(benchmark::kMillisecond);
void BM_LargestLevelInPlayOffscreen(benchmark::State& state) { MeasureFrames<Offscreen, Playthrough>(state); }
BENCHMARK(BM_LargestLevelInPlayOffscreen)->Unit(benchmark::kMillisecond)->Iterations(kPlayFrames);
void BM_LargestLevelFrameWindowed(benchmark::State& state) { MeasureFrames<Windowed, StillBoard>(state); }
BENCHMARK(BM_LargestLevelFrameWindowed)->Unit(benchmark::kMillisecond);
void BM_LargestLevelInPlayWindowed(benchmark::State& state) { MeasureFrames<Windowed, Playthrough>(state); }
BENCHMARK(BM_LargestLevelInPlayWindowed)->Unit(benchmark::kMillisecond)->Iterations(kPlayFrames);


/// Runs the game binary in a window for `frames` frames on the current display; its wall
/// time and peak resident memory.
struct Run {
  double seconds = 0.0;
  double peakMegabytes = 0.0;
  bool ok = false;
};

Run RunGame(const std::vector<std::string>& arguments) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child == 0) {
    std::vector<char*> argv;
    std::string executable = TAPWRIGHT_EXECUTABLE;
    argv.push_back(executable.data());
    std::vector<std::string> copies = arguments;
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    freopen("/dev/null", "w", stderr);
    execv(executable.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  Run run;
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
  run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return run;
}

// Process start to the first presented frame: the game binary opens its window, builds
// level 1, presents one frame and exits (so this is an upper bound: it includes the exit).
void BM_StartToFirstPresentedFrame(benchmark::State& state) {
  testsupport::XvfbDisplay display("720x1280x24");
  if (!display.Ok()) {
    state.SkipWithError("Xvfb does not start");
    return;
  }
  for (auto _ : state) {
    const Run run = RunGame({"--frames", "1", "--store", ":memory:"});
    if (!run.ok) {
      state.SkipWithError("the game did not run");
      return;
    }
    state.SetIterationTime(run.seconds);
  }
}
BENCHMARK(BM_StartToFirstPresentedFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// Resident memory of the game playing its largest level for five seconds in a window.
void BM_ResidentMemoryOfTheLargestLevel(benchmark::State& state) {
  testsupport::XvfbDisplay display("720x1280x24");
  testsupport::TempDir dir;
  const std::filesystem::path store = dir.Path() / "progress.db";
  GameAtLargestLevel(store).reset();
  Run run;
  for (auto _ : state) run = RunGame({"--frames", "300", "--store", store.string()});
  if (!display.Ok() || !run.ok) {
    state.SkipWithError("the game did not run in a window");
    return;
  }
  state.counters["peak_rss_MB"] = run.peakMegabytes;
}
BENCHMARK(BM_ResidentMemoryOfTheLargestLevel)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
