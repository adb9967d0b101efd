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

bool GlRenderer::Draw(World& world, glm::ivec2 frameSize, bool always) {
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
  lastFrameSize_ = frameSize;
  if (width != frameSize.x || height != frameSize.y) {
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, frameSize.x, frameSize.y);
    glClearColor(kBarColour[0], kBarColour[1], kBarColour[2], 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glViewport(x, y, width, height);
    glEnable(GL_SCISSOR_TEST);
  }
  scene_.Draw();
  ui_.Draw();
  glDisable(GL_SCISSOR_TEST);
  return true;
}

RenderStats GlRenderer::Stats() const {
  RenderStats stats = scene_.Stats();
  stats.drawCalls += ui_.DrawCalls();
  return stats;
}

}  // namespace platform
