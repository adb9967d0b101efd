/*
 * Builds canvas elements in code, each created in the given world as a child of an existing
 * parent. Picture and Label both start from Element, which sets the rectangle, and then add the
 * component that draws. PressButton stacks the two: a Picture as the face, a Label as its child,
 * and a Button on the face's own object.
 */
#include "bootstrap/ui_builder.h"

#include <memory>
#include <utility>

#include "platform/scene/scene_object.h"
#include "platform/resources/sprite.h"
#include "platform/world/world.h"

namespace tapwright::ui_builder {

namespace {

constexpr platform::Color kCaptionColor{1.0f, 1.0f, 1.0f, 1.0f};

}  // namespace

platform::SceneObject& Filling(platform::World& world, std::string name, platform::SceneObject& parent) {
  platform::SceneObject& object = world.CreateObject(std::move(name), &parent);
  auto& rect = object.AddComponent<platform::RectTransform>();
  // Anchors on opposite corners make the rectangle span the parent, so the zero size below means
  // no difference from the parent's size, not an empty element.
  rect.anchorMin = {0.0f, 0.0f};
  rect.anchorMax = {1.0f, 1.0f};
  rect.sizeDelta = {0.0f, 0.0f};
  rect.SetAnchoredPosition({0.0f, 0.0f});
  return object;
}

platform::SceneObject& Element(platform::World& world, std::string name, platform::SceneObject& parent, Place place) {
  platform::SceneObject& object = world.CreateObject(std::move(name), &parent);
  auto& rect = object.AddComponent<platform::RectTransform>();
  // With both anchors on the parent's bottom-left corner, sizeDelta is the whole size and the
  // position counts from that corner, as Place defines it.
  rect.anchorMin = {0.0f, 0.0f};
  rect.anchorMax = {0.0f, 0.0f};
  rect.sizeDelta = place.size;
  rect.SetAnchoredPosition(place.center);
  return object;
}

// The element must already have a RectTransform, as those made by Element do.
void Anchor(platform::SceneObject& element, glm::vec2 anchor) {
  // The local position is what a rectangle keeps, so moving its anchors does not move it.
  auto* rect = element.GetComponent<platform::RectTransform>();
  rect->anchorMin = anchor;
  rect->anchorMax = anchor;
}

platform::Image& Picture(platform::World& world, std::string name, platform::SceneObject& parent, Place place,
                         std::string sprite, platform::Color tint, bool takesPresses) {
  platform::SceneObject& object = Element(world, std::move(name), parent, place);
  auto& image = object.AddComponent<platform::Image>();
  image.sprite = std::make_shared<const platform::Sprite>(platform::Sprite{std::move(sprite), {}});
  image.color = tint;
  image.raycastTarget = takesPresses;
  return image;
}

platform::Text& Label(platform::World& world, std::string name, platform::SceneObject& parent, Place place,
                      std::string text, float fontSize, platform::Color color, bool bold) {
  platform::SceneObject& object = Element(world, std::move(name), parent, place);
  auto& label = object.AddComponent<platform::Text>();
  label.text = std::move(text);
  label.fontSize = fontSize;
  label.color = color;
  label.bold = bold;
  return label;
}

platform::Button& PressButton(platform::World& world, std::string name, platform::SceneObject& parent, Place place,
                              std::string sprite, platform::Color face, std::string caption, float fontSize,
                              std::function<void()> onClick) {
  // The face takes presses so that the button can be hit.
  platform::Image& image = Picture(world, std::move(name), parent, place, std::move(sprite), face, true);
  platform::SceneObject& object = image.Object();
  // The caption's centre counts from the face's corner, not from the parent's: a 200x80 button
  // gets it at (100, 40), wherever the button sits.
  Label(world, "caption", object, {place.size * 0.5f, place.size}, std::move(caption), fontSize, kCaptionColor, true);
  auto& button = object.AddComponent<platform::Button>();
  // Calling an empty std::function throws, so without onClick no listener is added.
  if (onClick) button.AddListener(std::move(onClick));
  return button;
}

}  // namespace tapwright::ui_builder
