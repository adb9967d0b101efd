// A start in a blink and a light footprint, each against the bare program of bench/bare_window.c
// (a GLFW window with an OpenGL ES 3.0 context that is cleared and presented), both started by
// this benchmark in the same run on a virtual display. Start-up: from the fork of the process to
// the return of its first glfwSwapBuffers, as bench/first_frame_probe.c tells it; the fastest of
// ten starts each, taken in turns; target: at most 1.5 times the bare program.
// Memory: peak resident memory over five seconds, the game on its largest level, as each program
// reads it of itself when it exits; target: at most the bare program's and 25 MB.
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "bench_levels.h"
#include "support/temp_dir.h"
#include "support/xvfb.h"

namespace {

constexpr int kStarts = 10;

/// A finished run of a program: its wall time, when it first presented a frame (seconds after
/// its start, negative when it did not) and its peak resident memory, both as the probe
/// loaded into it (bench/first_frame_probe.c) told them.
struct Run {
  double seconds = 0.0;
  double firstFrameSeconds = -1.0;
  double peakMegabytes = 0.0;
  bool ok = false;
};

double MonotonicSeconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

Run RunProgram(const std::string& executable, const std::vector<std::string>& arguments) {
  int probe[2];
  if (pipe(probe) != 0) return {};
  const double start = MonotonicSeconds();
  const pid_t child = fork();
  if (child == 0) {
    close(probe[0]);
    setenv("LD_PRELOAD", TAPWRIGHT_FIRST_FRAME_PROBE, 1);
    setenv("TAPWRIGHT_FIRST_FRAME_FD", std::to_string(probe[1]).c_str(), 1);
    std::vector<std::string> copies = arguments;
    std::vector<char*> argv{const_cast<char*>(executable.c_str())};
    for (std::string& argument : copies) argv.push_back(argument.data());
    argv.push_back(nullptr);
    if (std::freopen("/dev/null", "w", stderr) == nullptr) _exit(126);
    execv(executable.c_str(), argv.data());
    _exit(127);
  }
  close(probe[1]);
  std::string told;
  char c = 0;
  while (read(probe[0], &c, 1) == 1) told += c;
  close(probe[0]);
  int status = 0;
  waitpid(child, &status, 0);
  Run run;
  run.seconds = MonotonicSeconds() - start;
  std::istringstream lines(told);
  std::string what;
  double value = 0.0;
  while (lines >> what >> value) {
    if (what == "frame") run.firstFrameSeconds = value * 1e-9 - start;
    if (what == "peak") run.peakMegabytes = value / 1024.0;  // kilobytes
  }
  run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && run.peakMegabytes > 0.0;
  return run;
}

Run RunGame(const std::vector<std::string>& arguments) { return RunProgram(TAPWRIGHT_EXECUTABLE, arguments); }
Run RunBareWindow(const std::vector<std::string>& arguments) { return RunProgram(TAPWRIGHT_BARE_WINDOW, arguments); }

// The game starts as a player starts it (its title card first), the bare program opens its
// window of the same size; each presents one frame and exits.
void BM_StartToFirstPresentedFrame(benchmark::State& state) {
  testsupport::XvfbDisplay display("720x1280x24");
  if (!display.Ok()) {
    state.SkipWithError("Xvfb does not start");
    return;
  }
  double game = 1e9;
  double bare = 1e9;
  for (auto _ : state) {
    for (int i = 0; i < kStarts; ++i) {
      const Run gameRun = RunGame({"--frames", "1", "--store", ":memory:"});
      const Run bareRun = RunBareWindow({"--frames", "1", "--size", "540x960"});
      if (!gameRun.ok || !bareRun.ok || gameRun.firstFrameSeconds < 0.0 || bareRun.firstFrameSeconds < 0.0) {
        state.SkipWithError(gameRun.ok ? "the bare window did not run" : "the game did not run");
        return;
      }
      game = std::min(game, gameRun.firstFrameSeconds);
      bare = std::min(bare, bareRun.firstFrameSeconds);
    }
    state.SetIterationTime(game);
  }
  state.counters["game_s"] = game;
  state.counters["bare_s"] = bare;
}
BENCHMARK(BM_StartToFirstPresentedFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

/// Points the programs this process starts at caches of their own (XDG_CACHE_HOME, where the
/// game keeps its GL programs and Mesa its shaders) for the life of the object.
class OwnCaches {
 public:
  explicit OwnCaches(const std::filesystem::path& folder) {
    if (const char* previous = std::getenv("XDG_CACHE_HOME")) previous_ = previous;
    setenv("XDG_CACHE_HOME", folder.c_str(), 1);
  }
  ~OwnCaches() {
    if (previous_) {
      setenv("XDG_CACHE_HOME", previous_->c_str(), 1);
    } else {
      unsetenv("XDG_CACHE_HOME");
    }
  }
  OwnCaches(const OwnCaches&) = delete;
  OwnCaches& operator=(const OwnCaches&) = delete;

 private:
  std::optional<std::string> previous_;
};

// Five seconds in a window: the game on its largest level, the bare program clearing its window
// (and, for comparison, drawing one shaded triangle as well).
// The game is measured as a player finds it from the second start on: a first run in the same
// caches (empty at first) builds its GL programs and Mesa's shaders, and its peak is told too.
void BM_ResidentMemory(benchmark::State& state) {
  testsupport::XvfbDisplay display("720x1280x24");
  testsupport::TempDir dir;
  const std::filesystem::path store = dir.Path() / "progress.db";
  benchbase::GameAtLevel(store, {}, benchbase::LargestShippedLevel()).reset();
  const OwnCaches caches(dir.Path() / "cache");
  const Run firstStart = RunGame({"--frames", "300", "--store", store.string()});
  Run game;
  Run bare;
  Run triangle;
  for (auto _ : state) {
    game = RunGame({"--frames", "300", "--store", store.string()});
    bare = RunBareWindow({"--frames", "300", "--size", "540x960"});
    triangle = RunBareWindow({"--frames", "300", "--size", "540x960", "--triangle"});
  }
  if (!display.Ok() || !firstStart.ok || !game.ok || !bare.ok || !triangle.ok) {
    state.SkipWithError("the game or the bare window did not run in a window");
    return;
  }
  state.counters["game_MB"] = game.peakMegabytes;
  state.counters["bare_MB"] = bare.peakMegabytes;
  state.counters["first_start_MB"] = firstStart.peakMegabytes;
  state.counters["bare_triangle_MB"] = triangle.peakMegabytes;
}
BENCHMARK(BM_ResidentMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
