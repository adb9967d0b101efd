#pragma once

#include <glm/glm.hpp>

namespace platform {

/// The screen a world shows in a frame when its screen follows the frame's shape: the reference
/// width, and the frame's height for that width, from the reference's own height (a wider frame
/// letterboxes the reference) up to `tallestAspect` (height / width; a taller frame letterboxes
/// that). A `tallestAspect` at or below the reference's keeps the reference.
glm::vec2 ScreenForFrame(glm::vec2 reference, glm::vec2 frameSize, float tallestAspect);

/// Where a world's screen (its logical pixels, e.g. 1080 x 1920) lies in a window or frame of
/// another size: scaled to fit whole and centred, with bars on the two sides that are too long.
struct Letterbox {
  glm::vec2 offset{0.0f};  ///< frame pixels from the frame's top-left corner to the screen's
  float scale = 1.0f;      ///< frame pixels per screen pixel
  glm::vec2 screenSize{1.0f};  ///< the world's screen, pixels

  static Letterbox Fit(glm::vec2 screenSize, glm::vec2 frameSize);

  /// A frame point (top-left origin) as a point of the world's screen (top-left origin).
  glm::vec2 FrameToScreen(glm::vec2 framePoint) const { return (framePoint - offset) / scale; }
  glm::vec2 ScreenToFrame(glm::vec2 screenPoint) const { return screenPoint * scale + offset; }
  /// The frame point lies on the screen, not on a bar.
  bool Covers(glm::vec2 framePoint) const;
  /// The screen's size in frame pixels.
  glm::vec2 FrameSize() const { return screenSize * scale; }
};

}  // namespace platform
