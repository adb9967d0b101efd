// What a window costs the battery: CPU time of the whole process (all its threads, the GL
// driver's included, from the process's CPU clock) per frame, with frames paced at 60 a second in
// a 720 x 1280 window on a virtual display, over 300 frames after 60 unmeasured ones. The
// baseline is the bare window: a clear and a present each frame and nothing else. Targets: a
// frame of a still board waiting for a tap at most 0.2 of the baseline, a frame in play at most
// twice it.
#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <thread>

#define GLFW_INCLUDE_ES3
#include <GLFW/glfw3.h>

#include "bench_scenes.h"
#include "support/temp_dir.h"

namespace {

constexpr int kWarmUpFrames = 60;
constexpr int kMeasuredFrames = 300;

double ProcessCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

/// Frames at 60 a second, as the game's window paces them.
class Pacer {
 public:
  void Wait() {
    next_ += std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(1.0 / 60.0));
    const auto now = std::chrono::steady_clock::now();
    if (next_ < now) next_ = now;
    std::this_thread::sleep_until(next_);
  }

 private:
  std::chrono::steady_clock::time_point next_ = std::chrono::steady_clock::now();
};

/// CPU seconds per frame of `frame`, paced: the benchmark's time.
template <class Frame>
void MeasurePacedFrames(benchmark::State& state, Frame frame) {
  Pacer pacer;
  for (int i = 0; i < kWarmUpFrames; ++i) {
    frame();
    pacer.Wait();
  }
  for (auto _ : state) {
    const double start = ProcessCpuSeconds();
    for (int i = 0; i < kMeasuredFrames; ++i) {
      frame();
      pacer.Wait();
    }
    state.SetIterationTime((ProcessCpuSeconds() - start) / kMeasuredFrames);
  }
}

/// A window made as the bare program makes it, straight through GLFW.
class BareWindow {
 public:
  BareWindow() : display_("720x1280x24") {
    if (!display_.Ok() || !glfwInit()) return;
    started_ = true;
    for (const int api : {GLFW_EGL_CONTEXT_API, GLFW_NATIVE_CONTEXT_API}) {
      glfwDefaultWindowHints();
      glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
      glfwWindowHint(GLFW_CONTEXT_CREATION_API, api);
      glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
      glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
      glfwWindowHint(GLFW_DEPTH_BITS, 24);
      window_ = glfwCreateWindow(benchbase::kFrameSize.x, benchbase::kFrameSize.y, "bare window", nullptr, nullptr);
      if (window_ != nullptr) break;
    }
    if (window_ == nullptr) return;
    glfwMakeContextCurrent(window_);
    glfwSwapInterval(1);
  }
  ~BareWindow() {
    if (window_ != nullptr) glfwDestroyWindow(window_);
    if (started_) glfwTerminate();
  }
  BareWindow(const BareWindow&) = delete;
  BareWindow& operator=(const BareWindow&) = delete;
  bool Ok(benchmark::State& state) const {
    if (window_ == nullptr) state.SkipWithError("no bare GLFW window with OpenGL ES 3.0");
    return window_ != nullptr;
  }
  void ClearAndPresent() {
    glfwPollEvents();
    glClearColor(0.55f, 0.8f, 0.95f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glfwSwapBuffers(window_);
  }

 private:
  testsupport::XvfbDisplay display_;
  bool started_ = false;
  GLFWwindow* window_ = nullptr;
};

void BM_ProcessCpuPerFrameBareWindow(benchmark::State& state) {
  BareWindow window;
  if (!window.Ok(state)) return;
  MeasurePacedFrames(state, [&] { window.ClearAndPresent(); });
}
BENCHMARK(BM_ProcessCpuPerFrameBareWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

/// The game's frames of a scene in its window: input, a step and the frame presented when it
/// looks new, as the window's own loop does.
template <class Scene>
void MeasureGameFrames(benchmark::State& state) {
  benchbase::Windowed window;
  testsupport::TempDir dir;
  Scene scene(dir.Path() / "progress.db");
  if (!window.Ok(state) || !scene.Ok(state)) return;
  const auto renderer = benchbase::MakeRenderer();
  MeasurePacedFrames(state, [&] {
    scene.Step();
    window.PresentIfChanged(scene.GetWorld(), *renderer);
  });
}

void BM_ProcessCpuPerFrameStillBoard(benchmark::State& state) { MeasureGameFrames<benchbase::StillBoard>(state); }
BENCHMARK(BM_ProcessCpuPerFrameStillBoard)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ProcessCpuPerFrameInPlay(benchmark::State& state) { MeasureGameFrames<benchbase::Playthrough>(state); }
BENCHMARK(BM_ProcessCpuPerFrameInPlay)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
