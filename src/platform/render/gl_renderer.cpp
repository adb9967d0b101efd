#include "platform/render/gl_renderer.h"

#include <cmath>

#include <GLES3/gl3.h>

#include "platform/world/world.h"

namespace platform {
namespace {

/// The bars beside a letterboxed screen.
constexpr float kBarColour[3] = {0.08f, 0.07f, 0.12f};

}  // namespace

GlRenderer::GlRenderer(const std::filesystem::path& fontsDir) : ui_(fontsDir) {}

void GlRenderer::Render(World& world, glm::ivec2 frameSize) {
  letterbox_ = Letterbox::Fit(world.ScreenSize(), glm::vec2(frameSize));
  const glm::vec2 size = letterbox_.FrameSize();
  const int x = static_cast<int>(std::lround(letterbox_.offset.x));
  const int width = static_cast<int>(std::lround(size.x));
  const int height = static_cast<int>(std::lround(size.y));
  // GL counts rows from the bottom.
  const int y = frameSize.y - static_cast<int>(std::lround(letterbox_.offset.y)) - height;
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, frameSize.x, frameSize.y);
  if (width != frameSize.x || height != frameSize.y) {
    glClearColor(kBarColour[0], kBarColour[1], kBarColour[2], 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  glViewport(x, y, width, height);
  glScissor(x, y, width, height);
  glEnable(GL_SCISSOR_TEST);
  scene_.Render(world);
  ui_.Render(world);
  glDisable(GL_SCISSOR_TEST);
}

RenderStats GlRenderer::Stats() const {
  RenderStats stats = scene_.Stats();
  stats.drawCalls += ui_.DrawCalls();
  return stats;
}

}  // namespace platform
