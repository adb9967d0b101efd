/*
 * Describes the interface's pictures as data and hands them to the resource system by name. Small
 * helpers fill single layers (rectangle, circle, glyph, label), the catalogue stacks them into
 * recipes from back to front, and the registration function passes the finished recipes on. Boxes
 * are left, bottom, right, top as shares of the sprite, with y pointing up, so a shadow shifted by
 * -0.03 in y peeks out below. Nothing is drawn here.
 */
#include "art/interface_art.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/resources/resources.h"
#include "platform/resources/sprite.h"

namespace tapwright {
namespace {

using platform::Color;
using platform::SpriteLayer;
using platform::SpriteRecipe;
using Shape = SpriteLayer::Shape;

SpriteLayer Rect(glm::vec4 box, float radius, Color color = {}, bool tinted = true, float softness = 0.0f) {
  SpriteLayer layer;
  layer.shape = Shape::Rect;
  layer.box = box;
  layer.radius = radius;
  layer.color = color;
  layer.tinted = tinted;
  layer.softness = softness;
  return layer;
}

// Goes through Rect and then switches the shape, so a new field set in Rect reaches circles as
// well. A box with unequal sides makes an ellipse, as the cut end in "icons/wood" does.
SpriteLayer Circle(glm::vec4 box, Color color = {}, bool tinted = true, float softness = 0.0f) {
  SpriteLayer layer = Rect(box, 0.5f, color, tinted, softness);
  layer.shape = Shape::Circle;
  return layer;
}

// `glyph` is a code point of the icon font. The default box fills the sprite; composed icons pass
// smaller boxes to place several glyphs side by side.
SpriteLayer Glyph(char32_t glyph, glm::vec4 box = {0.0f, 0.0f, 1.0f, 1.0f}, Color color = {}, bool tinted = true,
                  float outline = 0.0f) {
  SpriteLayer layer;
  layer.shape = Shape::Glyph;
  layer.glyph = glyph;
  layer.box = box;
  layer.color = color;
  layer.tinted = tinted;
  layer.outline = outline;
  return layer;
}

// Takes the text by value and moves it into the layer. It is never tinted, and its colour stays at
// the layer's default.
SpriteLayer Label(std::string text, glm::vec4 box, float outline) {
  SpriteLayer layer;
  layer.shape = Shape::Label;
  layer.label = std::move(text);
  layer.box = box;
  layer.tinted = false;
  layer.outline = outline;
  return layer;
}

// One tinted glyph over the whole sprite. The trailing true is the flag that the round, slot, icon
// and emoji recipes set, while panels, pills, buttons, ribbons and titles leave it at its default.
SpriteRecipe Icon(char32_t glyph) { return {{Glyph(glyph)}, true}; }

constexpr glm::vec4 kWhole{0.0f, 0.0f, 1.0f, 1.0f};
const Color kShadow{0.0f, 0.0f, 0.0f, 0.28f};
const Color kGold{1.0f, 0.78f, 0.16f, 1.0f};
const Color kGoldDark{0.86f, 0.55f, 0.05f, 1.0f};
const Color kCross{0.92f, 0.2f, 0.22f, 1.0f};
const Color kFace{0.3f, 0.17f, 0.06f, 1.0f};

// Built on the first call and kept for the life of the process, so the returned reference stays
// valid. Names are keys: assigning one twice silently keeps the later recipe.
const std::map<std::string, SpriteRecipe, std::less<>>& Catalogue() {
  static const std::map<std::string, SpriteRecipe, std::less<>> recipes = [] {
    std::map<std::string, SpriteRecipe, std::less<>> m;
    m["ui/panel"] = {{Rect({-0.01f, -0.03f, 1.01f, 0.99f}, 0.09f, kShadow, false, 0.04f), Rect(kWhole, 0.08f)}};
    m["ui/window"] = {{Rect({-0.015f, -0.03f, 1.015f, 0.99f}, 0.07f, kShadow, false, 0.035f), Rect(kWhole, 0.06f),
                       Rect({0.03f, 0.03f, 0.97f, 0.97f}, 0.05f, Color{1.0f, 1.0f, 1.0f, 0.12f}, false)}};
    // The lip starts at 0 and the face at 0.06, so a strip 0.06 high shows under the face and
    // makes the button look raised. Drawn in the other order, the lip would cover the face.
    m["ui/round-button"] = {{Circle({0.0f, 0.0f, 1.0f, 0.94f}, Color{0.68f, 0.68f, 0.7f, 1.0f}),
                             Circle({0.0f, 0.06f, 1.0f, 1.0f}),
                             Rect({0.22f, 0.62f, 0.78f, 0.9f}, 0.5f, Color{1.0f, 1.0f, 1.0f, 0.2f}, false)},
                            true};
    // The two tails come first so that the front ribbon, from 0.05 to 0.95, overlaps their inner
    // ends and leaves 0.05 of each sticking out. The words are part of the recipe, so a different
    // wording needs another entry.
    auto title = [](std::string words, Color ribbon) {
      // The tails are the ribbon's colour at 70 percent: 1.0, 0.7, 0.15 becomes 0.7, 0.49, 0.105.
      // Alpha is set to 1 whatever the ribbon's own is.
      const Color lip{ribbon.r * 0.7f, ribbon.g * 0.7f, ribbon.b * 0.7f, 1.0f};
      return SpriteRecipe{{Rect({0.0f, 0.05f, 0.14f, 0.7f}, 0.12f, lip, false),
                           Rect({0.86f, 0.05f, 1.0f, 0.7f}, 0.12f, lip, false),
                           Rect({0.05f, 0.18f, 0.95f, 1.0f}, 0.2f, ribbon, false),
                           Label(std::move(words), {0.1f, 0.3f, 0.9f, 0.9f}, 0.06f)}};
    };
    m["titles/level-complete"] = title("LEVEL COMPLETE!", Color{1.0f, 0.7f, 0.15f, 1.0f});
    m["titles/level-failed"] = title("LEVEL FAILED", Color{0.9f, 0.3f, 0.35f, 1.0f});
    m["ui/rounded"] = {{Rect(kWhole, 0.22f)}};
    m["ui/pill"] = {{Rect(kWhole, 0.5f)}};
    // Same construction as the round button with a deeper lip of 0.09. The highlight is untinted.
    m["ui/button"] = {{Rect({0.0f, 0.0f, 1.0f, 0.94f}, 0.35f, Color{0.68f, 0.68f, 0.7f, 1.0f}),
                       Rect({0.0f, 0.09f, 1.0f, 1.0f}, 0.35f),
                       Rect({0.07f, 0.58f, 0.93f, 0.9f}, 0.5f, Color{1.0f, 1.0f, 1.0f, 0.22f}, false)}};
    m["ui/circle"] = {{Circle(kWhole)}, true};
    m["ui/glow"] = {{Circle(kWhole, Color{1.0f, 1.0f, 1.0f, 0.8f}, true, 0.35f)}, true};
    m["ui/ribbon"] = {{Rect({0.0f, 0.12f, 0.16f, 0.78f}, 0.1f, Color{0.7f, 0.7f, 0.72f, 1.0f}),
                       Rect({0.84f, 0.12f, 1.0f, 0.78f}, 0.1f, Color{0.7f, 0.7f, 0.72f, 1.0f}),
                       Rect({0.08f, 0.22f, 0.92f, 1.0f}, 0.18f)}};
    m["ui/slot"] = {{Rect(kWhole, 0.25f, Color{1.0f, 1.0f, 1.0f, 0.35f}),
                     Rect({0.08f, 0.08f, 0.92f, 0.92f}, 0.22f, Color{0.0f, 0.0f, 0.0f, 0.18f}, false)},
                    true};
    m["icons/settings"] = Icon(0xF013);
    m["icons/sound-on"] = Icon(0xF028);
    // The first glyph is squeezed into the left 72 percent to make room for the cross, which
    // starts at 0.58 and overlaps it a little.
    m["icons/sound-off"] = {{Glyph(0xF026, {0.0f, 0.0f, 0.72f, 1.0f}), Glyph(0xF00D, {0.58f, 0.25f, 1.0f, 0.75f}, kCross, false)},
                            true};
    m["icons/vibration-on"] = {{Glyph(0xF10B, {0.25f, 0.0f, 0.75f, 1.0f}), Glyph(0xF10C, {0.02f, 0.4f, 0.2f, 0.6f}),
                                Glyph(0xF10C, {0.8f, 0.4f, 0.98f, 0.6f})},
                               true};
    m["icons/vibration-off"] = {{Glyph(0xF10B, {0.25f, 0.0f, 0.75f, 1.0f}), Glyph(0xF05E, {0.15f, 0.1f, 0.85f, 0.9f}, kCross, false)},
                                true};
    // Shapes: a star, a circle, a triangle and a square in a grid; struck through when off.
    const std::vector<SpriteLayer> shapes = {Glyph(0xF005, {0.0f, 0.52f, 0.46f, 0.98f}), Glyph(0xF111, {0.54f, 0.54f, 0.98f, 0.98f}),
                                             Glyph(0xF04B, {0.04f, 0.02f, 0.44f, 0.46f}), Glyph(0xF0C8, {0.54f, 0.02f, 0.98f, 0.46f})};
    m["icons/marks-on"] = {shapes, true};
    // Works on a copy, so "icons/marks-on" stays without the strike. The strike goes in last to
    // lie over the four shapes.
    std::vector<SpriteLayer> struck = shapes;
    struck.push_back(Glyph(0xF05E, {0.1f, 0.1f, 0.9f, 0.9f}, kCross, false));
    m["icons/marks-off"] = {struck, true};
    m["icons/restart"] = Icon(0xF01E);
    m["icons/lock"] = Icon(0xF023);
    m["icons/unlock"] = Icon(0xF09C);
    m["icons/add-slot"] = Icon(0xF0FE);
    m["icons/auto-merger"] = Icon(0xF0D0);
    // The gold disc, the inner disc and the star share the centre 0.5, 0.54, a little above the
    // middle. That leaves 0.1 of dark rim below the gold and only 0.02 above, which reads as
    // thickness.
    m["icons/coin"] = {{Circle(kWhole, kGoldDark, false), Circle({0.06f, 0.1f, 0.94f, 0.98f}, kGold, false),
                        Circle({0.2f, 0.24f, 0.8f, 0.84f}, kGoldDark, false),
                        Glyph(0xF005, {0.3f, 0.34f, 0.7f, 0.74f}, Color{1.0f, 0.93f, 0.55f, 1.0f}, false)},
                       true};
    // A log on its side: the bar, a grain line, then the cut end and its ring, both centred at
    // 0.81, 0.5. Move those two together.
    m["icons/wood"] = {{Rect({0.0f, 0.2f, 1.0f, 0.8f}, 0.5f, Color{0.55f, 0.33f, 0.16f, 1.0f}, false),
                        Rect({0.06f, 0.5f, 0.7f, 0.58f}, 0.5f, Color{0.42f, 0.24f, 0.1f, 1.0f}, false),
                        Circle({0.62f, 0.2f, 1.0f, 0.8f}, Color{0.93f, 0.75f, 0.5f, 1.0f}, false),
                        Circle({0.74f, 0.38f, 0.88f, 0.62f}, Color{0.75f, 0.52f, 0.28f, 1.0f}, false)},
                       true};
    m["icons/hand"] = {{Glyph(0xF25A, kWhole, Color{}, true, 0.08f)}, true};
    m["icons/close"] = Icon(0xF00D);
    m["icons/check"] = Icon(0xF00C);
    m["icons/star"] = Icon(0xF005);
    m["icons/cart"] = Icon(0xF07A);
    m["icons/plus"] = Icon(0xF067);
    m["icons/play"] = Icon(0xF04B);
    m["icons/trophy"] = Icon(0xF091);
    m["icons/fire"] = Icon(0xF06D);
    m["icons/warning"] = Icon(0xF071);
    m["icons/heart"] = Icon(0xF004);
    m["icons/gift"] = Icon(0xF06B);
    m["icons/bolt"] = Icon(0xF0E7);
    m["icons/hammer"] = Icon(0xF0E3);
    m["icons/arrow-right"] = Icon(0xF061);
    // The three faces differ only in glyph and skin colour. The shadow reaches 0.03 below the
    // sprite's own box.
    auto emoji = [](char32_t face, Color skin) {
      return SpriteRecipe{{Circle({0.0f, -0.03f, 1.0f, 0.97f}, kShadow, false, 0.03f), Circle(kWhole, skin, false),
                           Glyph(face, {0.0f, 0.0f, 1.0f, 1.0f}, kFace, false)},
                          true};
    };
    m["emoji/happy"] = emoji(0xF118, Color{1.0f, 0.83f, 0.25f, 1.0f});
    m["emoji/sad"] = emoji(0xF119, Color{0.72f, 0.83f, 1.0f, 1.0f});
    m["emoji/cool"] = emoji(0xF11A, Color{1.0f, 0.7f, 0.3f, 1.0f});
    return m;
  }();
  return recipes;
}

}  // namespace

// Passes the recipes on in the map's sorted order, "emoji/cool" first, so no recipe may depend on
// an earlier one having been registered.
void RegisterInterfaceSprites(platform::Resources& resources) {
  for (const auto& [name, recipe] : Catalogue()) resources.RegisterSpriteRecipe(name, recipe);
}

}  // namespace tapwright
