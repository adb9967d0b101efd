#include "board/level_layout.h"

#include "platform/ui/letterbox.h"

namespace tapwright::level_layout {

float CameraFit(float cameraSize, glm::vec2 /*screenPixels*/) { return cameraSize; }

BoardView BoardOnWindow(float cameraSize, glm::vec2 window) {
  const glm::vec2 screen = kScreenPixels;
  const platform::Letterbox fit = platform::Letterbox::Fit(screen, window);
  BoardView view;
  view.picture = fit.FrameSize();
  // An orthographic camera shows twice its size from the bottom of the screen to the top.
  view.pixelsPerUnit = view.picture.y / (2.0f * CameraFit(cameraSize, screen));
  const BoardArea area = BoardAreaFor(cameraSize);
  view.boardSize = glm::vec2(area.maxX - area.minX, area.maxZ - area.minZ) * view.pixelsPerUnit;
  return view;
}

}  // namespace tapwright::level_layout
