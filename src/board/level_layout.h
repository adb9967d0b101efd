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

/// The game's 9:16 screen in its own pixels; a taller portrait screen keeps its width.
inline constexpr glm::vec2 kScreenPixels{1080.0f, 1920.0f};
/// Screens are laid out kScreenWidth pixels wide whatever their height (a phone's screen is
/// this many of the game's pixels across).
inline constexpr float kScreenWidth = kScreenPixels.x;
/// The tallest screen the game lays itself out on (height / width, about 9:22): a taller window
/// shows bars above and below. Every phone in portrait is shorter than this.
inline constexpr float kTallestScreenAspect = 22.0f / 9.0f;
/// Room the board keeps from the side edges of a screen taller than 9:16, pixels.
inline constexpr float kTallScreenSideMargin = 24.0f;

/// How a level sits on a portrait screen of kScreenWidth pixels and any height. On the 9:16
/// screen it is the level's own camera size, centred on the origin. On a taller one the top rows
/// (the interface, the box row, the waiting bar) keep their place and size under the top edge,
/// the booster band keeps its own over the bottom edge, and the board takes the height between:
/// it grows (the camera closes in) until it meets the side margins, and is centred in what is
/// left. The box row and the waiting bar are drawn smaller in the world by as much as the board
/// grows, so that they keep their size on the screen.
struct ScreenFit {
  float cameraSize = kReferenceCameraSize;  ///< the camera's orthographic size
  float cameraZ = 0.0f;                     ///< world z of the screen's centre
  float frameScale = 1.0f;   ///< the box row and the waiting bar: their scale on the 9:16 screen times this
  float frameShiftZ = 0.0f;  ///< ... and their 9:16 place, so scaled about the origin, moved along z by this
  float pixelsPerUnit = 0.0f;  ///< screen pixels per world unit (of kScreenWidth across)
};
/// `aspect` is the screen's height / width; below 16/9 it counts as 16/9.
ScreenFit FitScreen(float levelCameraSize, float aspect);

/// The camera's fit: the orthographic size the board camera takes for a level's `cameraSize`
/// on a screen of `screenPixels` (FitScreen's). The level's size is half the view's height on
/// the 9:16 screen.
float CameraFit(float cameraSize, glm::vec2 screenPixels);

/// How a level's board shows in a window of `window` pixels (CSS pixels on a phone): the
/// game's screen for that window (as tall as a portrait window, up to kTallestScreenAspect),
/// fitted whole into it as the renderer fits it, the camera at its fit. The level tool measures
/// what a player sees and touches with this, so a change to the picture's fit or the camera's
/// belongs here and the tool's figures follow it.
struct BoardView {
  glm::vec2 picture{0.0f};     ///< the picture on the window, window pixels
  float pixelsPerUnit = 0.0f;  ///< window pixels per world unit of the board
  glm::vec2 boardSize{0.0f};   ///< the board area (BoardAreaFor), window pixels
};
BoardView BoardOnWindow(float cameraSize, glm::vec2 window);

}  // namespace level_layout
}  // namespace tapwright
