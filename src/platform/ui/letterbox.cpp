/*
 * Chooses how large a world's screen is for a frame of a given shape, then scales and centres that
 * screen within the frame.
 */
#include "platform/ui/letterbox.h"

#include <algorithm>

namespace platform {

glm::vec2 ScreenForFrame(glm::vec2 reference, glm::vec2 frameSize, float tallestAspect) {
  if (reference.x <= 0.0f || frameSize.x <= 0.0f || frameSize.y <= 0.0f) return reference;
  // A 1080 x 1920 reference in a 1000 x 2000 frame with tallestAspect 2.2 gives aspect 2, hence
  // 1080 x 2160.
  const float aspect = std::min(frameSize.y / frameSize.x, tallestAspect);
  return {reference.x, std::max(reference.y, reference.x * aspect)};
}

Letterbox Letterbox::Fit(glm::vec2 screenSize, glm::vec2 frameSize) {
  Letterbox box;
  box.screenSize = glm::max(screenSize, glm::vec2(1.0f));
  // The floor keeps scale above zero for an empty frame, since FrameToScreen divides by it.
  box.scale = std::max(std::min(frameSize.x / box.screenSize.x, frameSize.y / box.screenSize.y), 1e-6f);
  box.offset = (frameSize - box.screenSize * box.scale) * 0.5f;
  return box;
}

bool Letterbox::Covers(glm::vec2 framePoint) const {
  const glm::vec2 screen = FrameToScreen(framePoint);
  return screen.x >= 0.0f && screen.y >= 0.0f && screen.x <= screenSize.x && screen.y <= screenSize.y;
}

}  // namespace platform
