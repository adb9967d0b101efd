#pragma once

#include <glm/glm.hpp>

#include "board/hammer_shape.h"

namespace tapwright {

/// Where a level's parts sit on the screen. The camera is orthographic and looks straight down
/// on the world origin (Euler (90, 0, 0)): screen right is world +x, screen up is world +z.
/// The view of a 9:16 portrait screen at orthographic size S spans z from -S to S and x from
/// -9/16 S to 9/16 S. The box row and the waiting bar keep their place on the screen at every
/// camera size (they are modelled at kReferenceCameraSize and scaled by S / that); the hammers
/// keep their size, so a larger camera size gives them more room. docs/level-format.md draws it.
namespace level_layout {

inline constexpr float kScreenAspect = 9.0f / 16.0f;
/// The camera size the box row and the waiting bar are modelled at.
inline constexpr float kReferenceCameraSize = 10.0f;
/// Camera sizes a level may ask for.
inline constexpr float kMinCameraSize = 6.0f;
inline constexpr float kMaxCameraSize = 20.0f;
/// Distance between the posts of a row (a pincreator), world units.
inline constexpr float kPostSpacing = 2.0f;

// Fractions of the camera size S.
/// Hammers lie within x from -kBoardHalfWidth S to +kBoardHalfWidth S ...
inline constexpr float kBoardHalfWidth = 0.5f;
/// ... and z from kBoardBottom S (above the booster buttons) to kBoardTop S (below the waiting bar).
inline constexpr float kBoardBottom = -0.68f;
inline constexpr float kBoardTop = 0.24f;
/// World z of the open box's centre.
inline constexpr float kBoxRowZ = 0.72f;
/// World z of the waiting slots (the parked hammers hang below them, toward the board).
inline constexpr float kWaitingBarZ = 0.42f;

/// The floor of the board (world y).
inline constexpr float kFloorY = 0.0f;
/// Clearance between the floor and the bottom of a layer-0 hammer.
inline constexpr float kFloorClearance = 0.1f;
/// The highest layer a pin may use.
inline constexpr int kMaxLayer = 9;

/// World y of the centre of a hammer on `layer`.
constexpr float LayerY(int layer) {
  return kFloorY + kFloorClearance + hammer_shape::kThickness / 2.0f + hammer_shape::kLayerHeight * static_cast<float>(layer);
}

/// The part of the floor that hammers (and the board's decorations) may use, world units.
struct BoardArea {
  float minX = 0.0f;  ///< left edge
  float maxX = 0.0f;  ///< right edge
  float minZ = 0.0f;  ///< bottom edge (screen)
  float maxZ = 0.0f;  ///< top edge (screen)
  bool Contains(float x, float z) const { return x >= minX && x <= maxX && z >= minZ && z <= maxZ; }
};

constexpr BoardArea BoardAreaFor(float cameraSize) {
  return {-kBoardHalfWidth * cameraSize, kBoardHalfWidth * cameraSize, kBoardBottom * cameraSize,
          kBoardTop * cameraSize};
}

/// Scale of the box row and the waiting bar at a camera size.
constexpr float FrameScale(float cameraSize) { return cameraSize / kReferenceCameraSize; }

/// The game's screen in its own pixels: the 9:16 picture the camera draws.
inline constexpr glm::vec2 kScreenPixels{1080.0f, 1920.0f};

/// The camera's fit: the orthographic size the board camera takes for a level's `cameraSize`
/// on a screen of `screenPixels`. The level's size is half the view's height on the 9:16 screen.
float CameraFit(float cameraSize, glm::vec2 screenPixels);

/// How a level's board shows in a window of `window` pixels (CSS pixels on a phone): the
/// picture fitted whole into the window as the renderer fits it, the camera at its fit. The
/// level tool measures what a player sees and touches with this, so a change to the picture's
/// fit or the camera's belongs here and the tool's figures follow it.
struct BoardView {
  glm::vec2 picture{0.0f};     ///< the picture on the window, window pixels
  float pixelsPerUnit = 0.0f;  ///< window pixels per world unit of the board
  glm::vec2 boardSize{0.0f};   ///< the board area (BoardAreaFor), window pixels
};
BoardView BoardOnWindow(float cameraSize, glm::vec2 window);

}  // namespace level_layout
}  // namespace tapwright
