#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/color.h"

namespace platform {

class Resources;

/// One drawn layer of a built-in sprite, inside the image's rectangle.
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

/// How a built-in sprite is drawn: layers from back to front.
struct SpriteRecipe {
  std::vector<SpriteLayer> layers;
  bool keepAspect = false;  ///< drawn as a square in the middle of the rectangle (icons, emoji)
};

/// The recipe of a sprite name, or null. Names:
/// - shapes: "ui/panel" and "ui/window" (rounded cards with a soft shadow), "ui/rounded", "ui/pill",
///   "ui/button" (raised pill with a darker lip), "ui/round-button" (raised round button),
///   "ui/circle", "ui/glow", "ui/ribbon", "ui/slot";
/// - titles (a ribbon with its words): "titles/level-complete", "titles/level-failed";
/// - icons: "icons/settings", "icons/sound-on", "icons/sound-off", "icons/vibration-on",
///   "icons/vibration-off", "icons/marks-on", "icons/marks-off", "icons/restart", "icons/lock", "icons/unlock", "icons/add-slot",
///   "icons/auto-merger", "icons/coin", "icons/wood", "icons/hand", "icons/close", "icons/check",
///   "icons/star", "icons/cart", "icons/plus", "icons/play", "icons/trophy", "icons/fire",
///   "icons/warning", "icons/heart", "icons/gift", "icons/bolt", "icons/hammer", "icons/arrow-right";
/// - pictures: "emoji/happy", "emoji/sad", "emoji/cool".
const SpriteRecipe* FindSpriteRecipe(std::string_view name);

/// Every built-in sprite name, sorted.
std::vector<std::string> BuiltInSpriteNames();

/// Registers every built-in sprite in `resources` under its name (white tint), so that
/// Resources::LoadSprite("icons/lock") finds it.
void RegisterBuiltInSprites(Resources& resources);

}  // namespace platform
