#pragma once

#include <filesystem>
#include <memory>
#include <optional>

#include <glm/glm.hpp>

#include "platform/ui/letterbox.h"
#include "platform/render/gl_shader.h"
#include "platform/render/scene_renderer.h"
#include "platform/render/ui_renderer.h"

namespace platform {

class World;

/// How frames are drawn.
struct RendererOptions {
  /// Samples a pixel of the scene on a GPU, which smooth the edges of everything in it (the
  /// interface is drawn sharp over it either way); 1 draws without smoothing. Capped at what
  /// the GL offers.
  int msaaSamples = 4;
  /// Whether a software renderer (Mesa's llvmpipe or softpipe, SwiftShader) smooths the scene
  /// too. It rasterises every sample on the CPU: on llvmpipe at 720 x 1280 a frame in play takes
  /// about 1.7 times as long with 4 samples, which a played game cannot afford there, so it
  /// draws one sample a pixel unless this is set (pictures written to files set it).
  bool msaaOnSoftwareRenderer = false;
  /// Folder where the linked GL programs are kept between runs (see ProgramBinaries); a later
  /// run links them without compiling, which on Mesa saves some 7 MB. Empty: none are kept.
  std::filesystem::path programBinaries{};
};

/// Draws whole frames of a world with OpenGL ES 3.0: the world's screen letterboxed into the
/// frame, the scene through the main camera, then the interface on top. One call is one
/// frame, so a browser's animation callback can drive it as well as a desktop loop. Needs a
/// current OpenGL ES 3.0 context for its whole life.
class GlRenderer {
 public:
  /// `fontsDir` is the folder of the interface's fonts (assets/fonts).
  explicit GlRenderer(const std::filesystem::path& fontsDir, const RendererOptions& options = {});

  /// Draws one frame into the bound framebuffer, `frameSize` pixels large. `framebufferKept`:
  /// the framebuffer keeps what is drawn into it from frame to frame (a window whose swaps
  /// preserve its frame), so once it holds a frame of this size only what changed is drawn into
  /// it, and with a depth buffer of its own it needs no picture of the scene besides.
  void Render(World& world, glm::ivec2 frameSize, bool framebufferKept = false) {
    Draw(world, frameSize, true, framebufferKept);
  }
  /// The same, unless the frame would look exactly as the last one drawn, into a frame of the
  /// same size: then nothing is drawn and it returns false (a window goes on showing that one).
  bool RenderIfChanged(World& world, glm::ivec2 frameSize, bool framebufferKept = false) {
    return Draw(world, frameSize, false, framebufferKept);
  }
  /// Where the last frame put the world's screen.
  const Letterbox& LastLetterbox() const { return letterbox_; }
  /// Counts of the last frame (the scene's and the interface's draw calls together).
  RenderStats Stats() const;
  /// Samples a pixel the scene is drawn with.
  int SceneSamples() const { return scene_.Samples(); }

 private:
  bool Draw(World& world, glm::ivec2 frameSize, bool always, bool framebufferKept);

  std::optional<ProgramBinaries> binaries_;  // before the renderers, whose programs use it
  SceneRenderer scene_;
  UiRenderer ui_;
  Letterbox letterbox_;
  glm::ivec2 lastFrameSize_{0};
};

}  // namespace platform
