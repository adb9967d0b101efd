#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "board/level_data.h"

namespace tapwright::level_sight {

/// What a player sees and touches of a level's hammers, measured from the level file with the
/// game's own geometry: the colliders that take the taps (level_geometry::HammerFootprint), the
/// drawn hammers (level_geometry::HammerDrawnOutline) and the board on a phone's screen
/// (level_layout::BoardOnWindow). docs/levels.md says why the floors are where they are.

/// The phone every level is held to: 390 x 844 CSS pixels, portrait.
inline constexpr glm::vec2 kReferencePhone{390.0f, 844.0f};

/// Floors on that phone, CSS pixels. A free hammer's tap target: the widest touch that lands on
/// its collider and on no other (the collider's short side where nothing lies over it) ...
inline constexpr float kTapTargetFloor = 26.0f;
/// ... what the eye sees of a free hammer (the widest patch of it in sight: its head) ...
inline constexpr float kFreeSightFloor = 20.0f;
/// ... and of a covered one, enough to tell its colour (about its handle's width).
inline constexpr float kCoveredSightFloor = 9.0f;
/// Figures are compared with the floors to a tenth of a pixel, as they are reported.
inline constexpr float kPixelTolerance = 0.05f;

/// A cover is drawn when the covering hammer lies on the covered one, as drawn, over a patch at
/// least this wide (world units; over a third of the handle's width, 3.5 px and more on the phone):
/// the player sees which hammer waits for which.
inline constexpr float kCoverSightWidth = 0.12f;

/// The widest patch (the diameter of the largest disc, world units) on which the drawn bodies
/// of the two hammers lie one over the other; 0 when they do not meet.
float DrawnOverlap(const PinData& upper, const PinData& lower);

/// A cover the player cannot see: `coverer`'s rays meet `pin` (at the start, or once the
/// hammers between have gone), but the two drawn hammers overlap by less than kCoverSightWidth.
struct UnseenCover {
  int pin = 0;
  int coverer = 0;
  float overlap = 0.0f;  ///< DrawnOverlap, world units
};
/// Every such cover of the level, by covered pin, then coverer.
std::vector<UnseenCover> UnseenCovers(const LevelData& level);
/// The covers `pin`'s rays make (now or once the hammers between have gone) that are not drawn.
std::vector<UnseenCover> UnseenCoversBy(const LevelData& level, int pin);

/// Sizes of one hammer, world units.
struct HammerSight {
  bool hammer = false;         ///< the pin holds a hammer (not an Empty place)
  bool coveredAtStart = false;
  /// The widest disc on its collider that no collider staying above it (an Empty place's, or
  /// one whose rays never meet it) takes taps from: what a touch can land on once it is free.
  float tapTarget = 0.0f;
  /// The widest disc of its drawn body that no drawn hammer above it hides at the start.
  float inSight = 0.0f;
};
std::vector<HammerSight> MeasureHammers(const LevelData& level);
/// The inSight of one hammer.
float InSight(const LevelData& level, int pin);

/// A level's smallest figures on a window, window pixels (CSS pixels on a phone).
struct LevelSight {
  glm::vec2 window{0.0f};
  float pixelsPerUnit = 0.0f;
  glm::vec2 boardSize{0.0f};    ///< the board area on the window
  float tapTarget = 0.0f;       ///< the smallest tap target of any hammer
  int tapTargetPin = -1;
  float freeSight = 0.0f;       ///< the smallest in sight of a hammer free at the start
  int freeSightPin = -1;
  float coveredSight = 0.0f;    ///< the smallest in sight of a hammer covered at the start
  int coveredSightPin = -1;     ///< -1: nothing is covered
  std::vector<UnseenCover> unseenCovers;

  /// Every floor broken and every cover not drawn, one line each; empty for a fair level.
  std::vector<std::string> Problems() const;
  /// The figures in a line: "tap target 26.0 px (pin 4), ...".
  std::string Summary() const;
};
LevelSight Survey(const LevelData& level, glm::vec2 window = kReferencePhone);

/// The largest camera size, in steps of half a unit, at which an unhindered hammer meets the
/// tap-target and free-sight floors on the window.
float LargestFairCamera(glm::vec2 window = kReferencePhone);

}  // namespace tapwright::level_sight
