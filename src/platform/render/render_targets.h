#pragma once

#include <array>
#include <optional>

#include <glm/glm.hpp>

#include "platform/render/changed_region.h"

namespace platform {

class GlProgram;

/// Where a frame is drawn: the bound framebuffer, its viewport and whether the scissor test is on.
struct Target {
  int framebuffer = 0;
  std::array<int, 4> viewport{};
  bool scissor = false;
  std::array<int, 4> scissorBox{};  ///< while the scissor test is on
  /// The framebuffer, viewport and scissor bound now.
  static Target Bound();
  /// The same place, drawing only inside `region` of its viewport.
  Target Within(const PixelRect& region) const;
  /// The part of its viewport it draws into: the scissor's box there, or all of it.
  PixelRect Region() const;
  void Bind() const;
  /// It has a depth buffer of its own (binds it).
  bool HasDepth() const;
};

/// A single-sample RGBA8 colour texture with its framebuffer, as large as the scene's viewport.
class ColourTexture {
 public:
  ColourTexture() = default;
  ColourTexture(const ColourTexture&) = delete;
  ColourTexture& operator=(const ColourTexture&) = delete;
  ~ColourTexture();
  /// Makes it `size` pixels large unless it is already (what it held is then lost); `purpose`
  /// names it in messages.
  void Fit(glm::ivec2 size, const char* purpose);
  unsigned Texture() const { return texture_; }
  /// Its whole area, as a place to draw into or copy from.
  Target AsTarget() const { return Target{static_cast<int>(framebuffer_), {0, 0, size_.x, size_.y}, false}; }

 private:
  unsigned framebuffer_ = 0;
  unsigned texture_ = 0;
  glm::ivec2 size_{0};
};

/// The scene's own picture, colour and depth, kept from frame to frame: a frame draws into it only
/// where something changed, and copies it into the frame. A still scene costs the copy; an object
/// in flight costs the part of the screen it crosses.
class SceneImage {
 public:
  SceneImage() = default;
  SceneImage(const SceneImage&) = delete;
  SceneImage& operator=(const SceneImage&) = delete;
  ~SceneImage();
  /// Makes it `size` pixels large; true when it was made anew (what it held is lost then).
  bool Fit(glm::ivec2 size);
  unsigned Texture() const { return colour_.Texture(); }
  /// The picture as a place to draw into, drawing only inside `region`.
  Target Within(const PixelRect& region) const { return colour_.AsTarget().Within(region); }

 private:
  ColourTexture colour_;
  unsigned depth_ = 0;
  glm::ivec2 size_{0};
};

/// The scene drawn with several samples a pixel, so that its edges are smoothed, then averaged
/// into a texture of the same format and size: the one multisample resolve that OpenGL ES 3.0
/// and WebGL2 allow whatever the frame's own format (a window's may lack alpha, and resolving
/// into it is refused then). From the texture the picture is drawn into the frame, as a kept
/// still picture is, and a still picture is kept from it.
class Multisampled {
 public:
  /// `requested` samples a pixel, capped at what the GL offers; Samples() says how many.
  explicit Multisampled(int requested);
  Multisampled(const Multisampled&) = delete;
  Multisampled& operator=(const Multisampled&) = delete;
  ~Multisampled();
  int Samples() const { return samples_; }
  /// Where a scene `size` pixels large is drawn; none when the GL cannot make it (then the scene
  /// is drawn with one sample a pixel, as the message says).
  std::optional<Target> Begin(glm::ivec2 size);
  /// The texture the samples were last averaged into.
  const ColourTexture& Resolved() const { return resolved_; }
  /// The samples averaged into the texture, whose area holds the picture from then on.
  const ColourTexture& Resolve();

 private:
  void Resize(glm::ivec2 size);

  int samples_ = 1;
  unsigned framebuffer_ = 0;
  unsigned colour_ = 0;
  unsigned depth_ = 0;
  glm::ivec2 size_{0};
  bool complete_ = true;  // until a size is refused
  ColourTexture resolved_;
};

/// Copies a region of a picture of the scene, as large as a target's viewport, into the target.
class PictureCopy {
 public:
  /// Draws with `program` (the picture program of scene_programs.h), which outlives it.
  explicit PictureCopy(const GlProgram& program);
  ~PictureCopy();
  PictureCopy(const PictureCopy&) = delete;
  PictureCopy& operator=(const PictureCopy&) = delete;

  void Draw(unsigned texture, const Target& target, const PixelRect& region) const;

 private:
  const GlProgram& program_;
  unsigned vertexArray_ = 0;
  unsigned readFramebuffer_ = 0;  // the picture's texture as the source of a blit
};

}  // namespace platform
