#include "platform/render/gl_renderer.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string_view>

#include <GLES3/gl3.h>
#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>
#endif

#include "platform/world/world.h"

namespace platform {
namespace {

/// What software renderers call themselves in GL_RENDERER.
constexpr std::string_view kSoftwareRenderers[] = {"llvmpipe", "softpipe", "SwiftShader", "Software Rasterizer"};

/// The bars beside a letterboxed screen.
constexpr float kBarColour[3] = {0.08f, 0.07f, 0.12f};

/// What the current GL calls its renderer. A browser's WebGL gives a generic name; its debug
/// renderer info, where the browser offers it, the real one (SwiftShader when it draws on the CPU).
std::string_view RendererName() {
#ifdef __EMSCRIPTEN__
  constexpr GLenum kUnmaskedRenderer = 0x9246;  // UNMASKED_RENDERER_WEBGL
  if (emscripten_webgl_enable_extension(emscripten_webgl_get_current_context(), "WEBGL_debug_renderer_info"))
    if (const auto* name = reinterpret_cast<const char*>(glGetString(kUnmaskedRenderer))) return name;
#endif
  const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return name != nullptr ? name : "";
}

/// Whether the current GL draws on the CPU, by the names its renderers give themselves.
bool IsSoftwareRenderer() {
  const std::string_view renderer = RendererName();
  return std::any_of(std::begin(kSoftwareRenderers), std::end(kSoftwareRenderers),
                     [&](std::string_view software) { return renderer.find(software) != std::string_view::npos; });
}

/// Samples a pixel of the scene: what the options ask for, one on a software renderer unless they insist.
int SamplesFor(const RendererOptions& options) {
  return options.msaaOnSoftwareRenderer || !IsSoftwareRenderer() ? options.msaaSamples : 1;
}

}  // namespace

GlRenderer::GlRenderer(const std::filesystem::path& fontsDir, const RendererOptions& options)
    : binaries_(options.programBinaries.empty() ? std::nullopt : std::optional<ProgramBinaries>(options.programBinaries)),
      scene_(SamplesFor(options), binaries_ ? &*binaries_ : nullptr),
      ui_(fontsDir, binaries_ ? &*binaries_ : nullptr) {}

bool GlRenderer::Draw(World& world, glm::ivec2 frameSize, bool always, bool framebufferKept) {
  letterbox_ = Letterbox::Fit(world.ScreenSize(), glm::vec2(frameSize));
  const glm::vec2 size = letterbox_.FrameSize();
  const int x = static_cast<int>(std::lround(letterbox_.offset.x));
  const int width = static_cast<int>(std::lround(size.x));
  const int height = static_cast<int>(std::lround(size.y));
  // GL counts rows from the bottom.
  const int y = frameSize.y - static_cast<int>(std::lround(letterbox_.offset.y)) - height;
  glViewport(x, y, width, height);
  glScissor(x, y, width, height);
  glEnable(GL_SCISSOR_TEST);
  scene_.Prepare(world);
  ui_.Prepare(world);
  if (!always && frameSize == lastFrameSize_ && scene_.ShowsAsLastDrawn() && ui_.ShowsAsLastDrawn({width, height})) {
    glDisable(GL_SCISSOR_TEST);
    return false;
  }
  // A framebuffer that kept the last frame of this size has its bars already.
  const bool kept = framebufferKept && frameSize == lastFrameSize_;
  lastFrameSize_ = frameSize;
  if (!kept && (width != frameSize.x || height != frameSize.y)) {
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, frameSize.x, frameSize.y);
    glClearColor(kBarColour[0], kBarColour[1], kBarColour[2], 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glViewport(x, y, width, height);
    glEnable(GL_SCISSOR_TEST);
  }
  scene_.Draw(&ui_, framebufferKept, kept);
  glDisable(GL_SCISSOR_TEST);
  return true;
}

RenderStats GlRenderer::Stats() const {
  RenderStats stats = scene_.Stats();
  stats.drawCalls += ui_.DrawCalls();
  return stats;
}

}  // namespace platform
