#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/camera.h"
#include "platform/render/gl_context.h"
#include "platform/render/gl_renderer.h"
#include "platform/world/world.h"

namespace testsupport {

/// One process-wide OpenGL ES 3.0 context without a window, capped at ES 3.0 as phones are;
/// null (with the reason) when this machine has no GL at all.
inline platform::OffscreenContext* SharedGlContext(std::string* reason = nullptr) {
  static std::string error;
  static std::unique_ptr<platform::OffscreenContext> context = [] {
    platform::CapGlesVersionAtBaseline();
    return platform::OffscreenContext::Create(error);
  }();
  if (reason != nullptr) *reason = error;
  return context.get();
}

/// Skips the test, saying why, when no GL context can be made here.
#define REQUIRE_GL()                                                                         \
  do {                                                                                       \
    std::string glReason;                                                                    \
    if (testsupport::SharedGlContext(&glReason) == nullptr) GTEST_SKIP() << "no OpenGL ES 3.0: " << glReason; \
  } while (false)

struct Rgb {
  float r = 0.0f, g = 0.0f, b = 0.0f;
  float Brightness() const { return (r + g + b) / 3.0f; }
};

/// A rendered frame: RGBA bytes, top row first.
class Frame {
 public:
  Frame(glm::ivec2 size, std::vector<std::uint8_t> pixels) : size_(size), pixels_(std::move(pixels)) {}
  glm::ivec2 Size() const { return size_; }
  /// The colour at a frame pixel, 0..1.
  Rgb At(glm::ivec2 p) const {
    p = glm::clamp(p, glm::ivec2(0), size_ - 1);
    const std::size_t i = (static_cast<std::size_t>(p.y) * static_cast<std::size_t>(size_.x) + static_cast<std::size_t>(p.x)) * 4;
    return {pixels_[i] / 255.0f, pixels_[i + 1] / 255.0f, pixels_[i + 2] / 255.0f};
  }
  /// The mean colour of a square of pixels around p.
  Rgb Around(glm::ivec2 p, int radius) const {
    Rgb sum;
    int count = 0;
    for (int dy = -radius; dy <= radius; ++dy)
      for (int dx = -radius; dx <= radius; ++dx) {
        const Rgb c = At(p + glm::ivec2(dx, dy));
        sum.r += c.r;
        sum.g += c.g;
        sum.b += c.b;
        ++count;
      }
    return {sum.r / count, sum.g / count, sum.b / count};
  }
  const std::vector<std::uint8_t>& Pixels() const { return pixels_; }

 private:
  glm::ivec2 size_;
  std::vector<std::uint8_t> pixels_;
};

/// Renders worlds into an offscreen frame of one size with one renderer.
class FrameGrabber {
 public:
  explicit FrameGrabber(glm::ivec2 size, const std::string& fontsDir, const platform::RendererOptions& options = {})
      : size_(size), renderer_(fontsDir, options), target_(size.x, size.y) {}
  Frame Grab(platform::World& world) {
    target_.Bind();
    renderer_.Render(world, size_);
    return Frame(size_, target_.ReadPixels());
  }
  /// The frame pixel where a world point shows through the main camera.
  glm::ivec2 Project(platform::World& world, glm::vec3 point) const {
    const platform::Camera* camera = platform::Camera::Main(world);
    const glm::vec2 screen = camera->WorldToScreenPoint(point);
    return glm::ivec2(renderer_.LastLetterbox().ScreenToFrame(screen));
  }
  platform::GlRenderer& Renderer() { return renderer_; }

 private:
  glm::ivec2 size_;
  platform::GlRenderer renderer_;
  platform::OffscreenTarget target_;
};

}  // namespace testsupport
