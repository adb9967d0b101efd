#include "board/level_layout.h"

#include <algorithm>

#include "platform/ui/letterbox.h"

namespace tapwright::level_layout {

namespace {

// Half the 9:16 screen's height, pixels: there, at camera size S, a world point at z lies
// (1 - z / S) times this below the top edge.
constexpr float kReferenceHalfHeight = kScreenWidth / kScreenAspect / 2.0f;
// Above the board: the interface, the box row and the waiting bar; below it: the booster band.
constexpr float kTopBand = (1.0f - kBoardTop) * kReferenceHalfHeight;
constexpr float kBottomBand = (1.0f + kBoardBottom) * kReferenceHalfHeight;

}  // namespace

ScreenFit FitScreen(float levelCameraSize, float aspect) {
  const float size = std::max(levelCameraSize, 1e-3f);
  const float height = kScreenWidth * std::max(aspect, 1.0f / kScreenAspect);
  const float referencePixelsPerUnit = kReferenceHalfHeight / size;
  const float boardRoom = height - kTopBand - kBottomBand;
  const float widest = (kScreenWidth - 2.0f * kTallScreenSideMargin) / (2.0f * kBoardHalfWidth * size);
  const float tallest = boardRoom / ((kBoardTop - kBoardBottom) * size);
  // Never smaller than on the 9:16 screen, where the board meets its room exactly.
  const float pixelsPerUnit = std::max(referencePixelsPerUnit, std::min(widest, tallest));

  ScreenFit fit;
  fit.pixelsPerUnit = pixelsPerUnit;
  fit.cameraSize = height / 2.0f / pixelsPerUnit;
  // The board's centre goes to the middle of its room.
  const float boardCentreZ = (kBoardTop + kBoardBottom) / 2.0f * size;
  fit.cameraZ = boardCentreZ - (height / 2.0f - kTopBand - boardRoom / 2.0f) / pixelsPerUnit;
  // A frame point at z on the 9:16 screen lies (kReferenceHalfHeight - z ppu0) below the top;
  // here the same point is at cameraZ + (height / 2 - that) / ppu.
  fit.frameScale = referencePixelsPerUnit / pixelsPerUnit;
  fit.frameShiftZ = fit.cameraZ + (height / 2.0f - kReferenceHalfHeight) / pixelsPerUnit;
  return fit;
}

float CameraFit(float cameraSize, glm::vec2 screenPixels) {
  return FitScreen(cameraSize, screenPixels.x > 0.0f ? screenPixels.y / screenPixels.x : 0.0f).cameraSize;
}

BoardView BoardOnWindow(float cameraSize, glm::vec2 window) {
  const glm::vec2 screen = platform::ScreenForFrame(kScreenPixels, window, kTallestScreenAspect);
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
