/*
 * Supplies the two halves of a frame benchmark: scenes that step a headless game on the largest
 * shipped level, and targets that draw its world offscreen or in a window. Setting up may fail
 * without throwing; the failure is kept and Ok passes it to the benchmark, so a caller asks Ok
 * before it steps or draws.
 */
#include "bench_scenes.h"

#include <fstream>

#include <GLES3/gl3.h>
#include <nlohmann/json.hpp>

#include "bench_levels.h"

namespace benchbase {

namespace {

std::unique_ptr<tapwright::HeadlessDriver> GameAtLargestLevel(const std::filesystem::path& store) {
  return GameAtLevel(store, {}, LargestShippedLevel());
}

}  // namespace

StillBoard::StillBoard(const std::filesystem::path& store) : driver_(GameAtLargestLevel(store)) {}

void StillBoard::Step() { driver_->GetWorld().Step(); }

platform::World& StillBoard::GetWorld() { return driver_->GetWorld(); }

// Unreadable solutions, or none for this level, leave the taps empty, which Ok reports.
Playthrough::Playthrough(const std::filesystem::path& store) : store_(store), driver_(GameAtLargestLevel(store)) {
  std::ifstream in(std::string(TAPWRIGHT_SOURCE_DIR) + "/tests/levels/solutions.json");
  const nlohmann::json solutions = nlohmann::json::parse(in, nullptr, false);
  const std::string level = std::to_string(LargestShippedLevel());
  if (!solutions.is_discarded() && solutions["levels"].contains(level))
    taps_ = solutions["levels"][level]["taps"].get<std::vector<int>>();
}

bool Playthrough::Ok(benchmark::State& state) const {
  if (taps_.empty()) state.SkipWithError("no winning taps are recorded for the largest level");
  return !taps_.empty();
}

void Playthrough::Step() {
  // Frame 0 taps at once, then frames 90, 180 and so on.
  if (frame_ % kFramesPerTap == 0) {
    // Checked only when the next tap is due, so the last tap also gets its 90 frames before the
    // restart.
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

platform::World& Playthrough::GetWorld() { return driver_->GetWorld(); }

// Counts taps over all rounds, unlike next_, which starts again with each one.
void Playthrough::Report(benchmark::State& state) const { state.counters["taps"] = static_cast<double>(tapsMade_); }

Offscreen::Offscreen() {
  platform::CapGlesVersionAtBaseline();
  context_ = platform::OffscreenContext::Create(error_);
  // Without a context the target stays null, and Bind and Present would dereference it.
  if (context_) target_ = std::make_unique<platform::OffscreenTarget>(kFrameSize.x, kFrameSize.y);
}

bool Offscreen::Ok(benchmark::State& state) const {
  if (!context_) state.SkipWithError(("no OpenGL ES 3.0: " + error_).c_str());
  return context_ != nullptr;
}

void Offscreen::Bind() { target_->Bind(); }

void Offscreen::Present(platform::World& world, platform::GlRenderer& renderer) {
  target_->Bind();
  renderer.Render(world, kFrameSize);
  // Blocks until drawing is complete, so the measured time includes the rendering and not just the
  // queuing of commands.
  glFinish();
}

// The display is started first, since the window opens on it.
Windowed::Windowed() : display_("720x1280x24") {
  if (!display_.Ok()) {
    error_ = "Xvfb does not start";
    return;
  }
  platform::CapGlesVersionAtBaseline();
  platform::WindowOptions options;
  options.size = kFrameSize;
  window_ = platform::GlfwWindow::Open(options, error_);
}

Windowed::~Windowed() {
  // The window goes before the window system that owns it. The virtual display, a member, is
  // destroyed after this body and so outlasts both.
  window_.reset();
  platform::CloseWindowSystem();
}

bool Windowed::Ok(benchmark::State& state) const {
  if (!window_) state.SkipWithError(("no window: " + error_).c_str());
  return window_ != nullptr;
}

std::unique_ptr<platform::GlRenderer> MakeRenderer(const platform::RendererOptions& options) {
  return std::make_unique<platform::GlRenderer>(tapwright::AssetsDir() / "fonts", options);
}

}  // namespace benchbase
