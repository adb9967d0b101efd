#pragma once

#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "platform/core/color.h"
#include "platform/ui/ui_canvas.h"

namespace platform {
class SceneObject;
class World;
}  // namespace platform

namespace tapwright::ui_builder {

/// Where an element sits: its centre and size in canvas pixels, the centre measured from the
/// bottom-left corner of its parent's rectangle.
struct Place {
  glm::vec2 center{0.0f};  ///< canvas pixels from the parent's bottom-left corner
  glm::vec2 size{100.0f};  ///< canvas pixels
};

/// An element without a look that fills its parent.
platform::SceneObject& Filling(platform::World& world, std::string name, platform::SceneObject& parent);
/// An element without a look.
platform::SceneObject& Element(platform::World& world, std::string name, platform::SceneObject& parent, Place place);
/// Ties an element to a point of its parent (0..1 on each axis: (0.5, 1) the middle of the top
/// edge), where it stays: it does not move now, and it keeps its distance from that point when
/// the parent's size changes (a canvas growing with a taller screen).
void Anchor(platform::SceneObject& element, glm::vec2 anchor);
inline constexpr glm::vec2 kTop{0.5f, 1.0f};
inline constexpr glm::vec2 kMiddle{0.5f, 0.5f};

/// A picture; only one that takesPresses stops presses from reaching what lies beneath.
platform::Image& Picture(platform::World& world, std::string name, platform::SceneObject& parent, Place place,
                         std::string sprite, platform::Color tint, bool takesPresses = false);
/// A text label (it never takes presses).
platform::Text& Label(platform::World& world, std::string name, platform::SceneObject& parent, Place place,
                      std::string text, float fontSize, platform::Color color, bool bold = false);
/// A pressable control with a face and a caption (child 0); pressing it calls onClick.
platform::Button& PressButton(platform::World& world, std::string name, platform::SceneObject& parent, Place place,
                              std::string sprite, platform::Color face, std::string caption, float fontSize,
                              std::function<void()> onClick);

}  // namespace tapwright::ui_builder
