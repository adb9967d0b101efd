#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/color.h"

namespace platform {

/// A picture for UI images. The renderer draws it from the recipe registered under `name`
/// (Resources::RegisterSpriteRecipe).
struct Sprite {
  std::string name;       ///< resource name of its recipe, e.g. "icons/sound-on"
  Color tint;             ///< colour multiplied into the picture
};

/// One drawn layer of a sprite, inside the image's rectangle.
struct SpriteLayer {
  enum class Shape { Rect, Circle, Glyph, Label };
  Shape shape = Shape::Rect;
  /// The layer's box as shares of the image rectangle: min x, min y, max x, max y (y up).
  glm::vec4 box{0.0f, 0.0f, 1.0f, 1.0f};
  float radius = 0.0f;       ///< Rect: corner radius as a share of the box's shorter side (0.5 = pill)
  float softness = 0.0f;     ///< edge blur as a share of the box's shorter side (shadows, glows)
  char32_t glyph = 0;        ///< Glyph: the icon font's code point, fitted into the box
  std::string label;         ///< Label: a line of text in the text font, fitted into the box
  float outline = 0.0f;      ///< Glyph, Label: width of a dark outline, em
  Color color;               ///< multiplied into the image's colour, or used alone when not tinted
  bool tinted = true;        ///< takes the image's colour and the sprite's tint
};

/// How a sprite is drawn: layers from back to front.
struct SpriteRecipe {
  std::vector<SpriteLayer> layers;
  bool keepAspect = false;  ///< drawn as a square in the middle of the rectangle (icons, emoji)
};

}  // namespace platform
