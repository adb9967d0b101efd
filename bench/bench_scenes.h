#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <glm/glm.hpp>

#include "driver/headless_driver.h"
#include "platform/render/gl_context.h"
#include "platform/render/gl_renderer.h"
#include "platform/window/glfw_window.h"
#include "support/xvfb.h"

/// What the render, window and start-up benchmarks play and where they draw it.
namespace benchbase {

/// The frame every render benchmark draws: a 720 x 1280 portrait phone screen.
inline constexpr glm::ivec2 kFrameSize{720, 1280};

/// The largest shipped level waiting for a tap: the game stepped, nothing played.
class StillBoard {
 public:
  explicit StillBoard(const std::filesystem::path& store);
  bool Ok(benchmark::State&) const { return true; }
  void Step();
  platform::World& GetWorld();
  void Report(benchmark::State&) const {}

 private:
  std::unique_ptr<tapwright::HeadlessDriver> driver_;
};

/// The largest shipped level played with its winning taps, one every 1.5 s (quicker than a
/// player, so that something moves in most frames, and still a win), and started again once
/// they have all been made.
class Playthrough {
 public:
  /// Frames of the whole level, to its win and the start of the next round.
  static constexpr benchmark::IterationCount kFrames = 3060;

  explicit Playthrough(const std::filesystem::path& store);
  bool Ok(benchmark::State& state) const;
  /// One frame of play.
  void Step();
  platform::World& GetWorld();
  void Report(benchmark::State& state) const;

 private:
  static constexpr long long kFramesPerTap = 90;
  std::filesystem::path store_;
  std::unique_ptr<tapwright::HeadlessDriver> driver_;
  std::vector<int> taps_;
  std::size_t next_ = 0;
  long long frame_ = 0;
  long long tapsMade_ = 0;
};

/// Offscreen: a frame is done when the GL has finished it.
class Offscreen {
 public:
  Offscreen();
  bool Ok(benchmark::State& state) const;
  void Bind();
  /// Draws the frame and waits for the GL to finish it.
  void Present(platform::World& world, platform::GlRenderer& renderer);
  void PresentIfChanged(platform::World& world, platform::GlRenderer& renderer) { Present(world, renderer); }

 private:
  std::string error_;
  std::unique_ptr<platform::OffscreenContext> context_;
  std::unique_ptr<platform::OffscreenTarget> target_;
};

/// In a game window on a virtual display of its own: a frame is done when it is presented.
class Windowed {
 public:
  Windowed();
  ~Windowed();
  bool Ok(benchmark::State& state) const;
  /// Draws and presents the frame, whatever it shows.
  void Present(platform::World& world, platform::GlRenderer& renderer) { window_->Present(world, renderer); }
  /// As the game's window does: draws and presents only a frame that looks new.
  void PresentIfChanged(platform::World& world, platform::GlRenderer& renderer) {
    window_->PresentIfChanged(world, renderer);
  }

 private:
  testsupport::XvfbDisplay display_;
  std::string error_;
  std::unique_ptr<platform::GlfwWindow> window_;
};

/// Draws through the game's renderer (fonts from the shipped assets), with the game's options unless told otherwise.
std::unique_ptr<platform::GlRenderer> MakeRenderer(const platform::RendererOptions& options = {});

}  // namespace benchbase
