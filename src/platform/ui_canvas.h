#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/color.h"
#include "platform/component.h"
#include "platform/sprite.h"

namespace platform {

class World;
class SceneObject;

/// The root of a screen-space interface. Its children are laid out in canvas pixels of the
/// reference resolution (origin bottom-left, y up), scaled to fit the real screen.
class Canvas final : public Component {
 public:
  glm::vec2 referenceResolution{1080.0f, 1920.0f};  ///< canvas pixels
  int sortOrder = 0;                                ///< higher canvases draw and hit-test on top
};

/// The rectangle of a UI element. Its object's local position is the pivot's place relative
/// to the parent's pivot; the anchored position is that place relative to the anchor point.
class RectTransform final : public Component {
 public:
  glm::vec2 anchorMin{0.5f, 0.5f};  ///< 0..1 of the parent rectangle
  glm::vec2 anchorMax{0.5f, 0.5f};  ///< 0..1; differs from anchorMin to stretch with the parent
  glm::vec2 pivot{0.5f, 0.5f};      ///< 0..1 of this rectangle
  glm::vec2 sizeDelta{100.0f, 100.0f};  ///< canvas pixels added to the anchors' span

  glm::vec2 AnchoredPosition() const;
  void SetAnchoredPosition(glm::vec2 position);
  /// Width and height in canvas pixels.
  glm::vec2 Size() const;
  void SetPivot(glm::vec2 pivot);  ///< keeps the rectangle where it is on screen
  /// The rectangle's corners in canvas pixels, after every parent's transform: (min, max).
  std::pair<glm::vec2, glm::vec2> CanvasRect() const;
};

/// Alpha of a whole panel; multiplies into every graphic below it.
class CanvasGroup final : public Component {
 public:
  float alpha = 1.0f;          ///< 0..1
  bool interactable = true;    ///< controls below take presses
  bool blocksRaycasts = true;  ///< graphics below can be hit at all
};

/// Base of drawn UI elements.
class Graphic : public Component {
 public:
  Color color;                ///< tint, alpha included
  bool raycastTarget = true;  ///< can be hit by a pointer
};

class Image final : public Graphic {
 public:
  std::shared_ptr<const Sprite> sprite;  ///< null draws a plain rectangle
};

class Text final : public Graphic {
 public:
  enum class Align { Left, Center, Right };
  Text() { raycastTarget = false; }
  std::string text;         ///< UTF-8
  float fontSize = 48.0f;   ///< canvas pixels
  Align align = Align::Center;
  bool bold = false;
};

/// A pressable control on the element it sits on. A press that goes down and up over it
/// while it is interactable clicks it.
class Button final : public Component {
 public:
  bool interactable = true;  ///< the enabled state of the control

  void AddListener(std::function<void()> listener);
  void RemoveAllListeners();
  /// Calls every listener, in the order added (does nothing while not interactable).
  void Click();

 private:
  std::vector<std::function<void()>> listeners_;
};

struct PointerEvent {
  glm::vec2 screenPosition{0.0f};  ///< screen pixels, origin top-left
  glm::vec2 canvasPosition{0.0f};  ///< canvas pixels, origin bottom-left
};

/// Mix into a component to hear pointer presses on its element (or on a child element that
/// has no handler of its own).
class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  virtual void OnPointerDown(const PointerEvent& /*event*/) {}
  virtual void OnPointerUp(const PointerEvent& /*event*/) {}
};

/// Pointer routing for every canvas of a world.
class UiSystem {
 public:
  explicit UiSystem(World& world);

  /// The topmost hit-able graphic under the point (later siblings and higher canvases on top),
  /// respecting active flags and canvas groups; null when the point is over no UI.
  Graphic* HitTest(glm::vec2 screenPixels) const;
  /// The interactable button that a press at the point would click, or null.
  Button* ButtonAt(glm::vec2 screenPixels) const;

  /// Pointer down / up at a screen point. Returns true when the UI took the press (the point
  /// is over a hit-able graphic), so the caller does not pass it to the board.
  bool PointerDown(glm::vec2 screenPixels);
  bool PointerUp(glm::vec2 screenPixels);

  glm::vec2 ScreenToCanvas(glm::vec2 screenPixels, const Canvas& canvas) const;
  glm::vec2 CanvasToScreen(glm::vec2 canvasPixels, const Canvas& canvas) const;

 private:
  World& world_;
  Ref<Button> pressed_;
  std::vector<Ref<Component>> downHandlers_;
};

}  // namespace platform
