#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace platform {

/// An OpenGL ES 3.0 context without a window (EGL, surfaceless where Mesa offers it, else on
/// the default display), current on this thread from creation on. Rendering goes into an
/// OffscreenTarget. Its end makes current again whatever context was current before it.
class OffscreenContext {
 public:
  /// A current context, or null with the reason in `error` (no EGL, no GLES 3 driver).
  static std::unique_ptr<OffscreenContext> Create(std::string& error);
  ~OffscreenContext();
  OffscreenContext(const OffscreenContext&) = delete;
  OffscreenContext& operator=(const OffscreenContext&) = delete;

  /// GL_VERSION and GL_RENDERER, for messages.
  std::string Description() const;

 private:
  OffscreenContext() = default;
  void* display_ = nullptr;
  void* context_ = nullptr;
  // What was current when this context was made.
  void* previousDisplay_ = nullptr;
  void* previousContext_ = nullptr;
  void* previousDraw_ = nullptr;
  void* previousRead_ = nullptr;
};

/// A framebuffer object with a colour and a depth attachment, the size of a frame.
class OffscreenTarget {
 public:
  OffscreenTarget(int width, int height);
  ~OffscreenTarget();
  OffscreenTarget(const OffscreenTarget&) = delete;
  OffscreenTarget& operator=(const OffscreenTarget&) = delete;

  /// Makes it the framebuffer that drawing goes to.
  void Bind() const;
  glm::ivec2 Size() const { return {width_, height_}; }
  /// The frame as RGBA bytes, top row first.
  std::vector<std::uint8_t> ReadPixels() const;

 private:
  int width_;
  int height_;
  unsigned framebuffer_ = 0;
  unsigned colour_ = 0;
  unsigned depth_ = 0;
};

/// Caps Mesa's GLES at 3.0 for contexts created after this call (unless the environment
/// already says otherwise), so that nothing beyond the phone baseline slips in.
void CapGlesVersionAtBaseline();

}  // namespace platform
