#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/color.h"
#include "platform/scene/component.h"
#include "platform/resources/sprite.h"

namespace platform {

class World;
class SceneObject;

/// The root of a screen-space interface. Its object's local space is the canvas space: canvas
/// pixels, origin at the bottom-left corner, y up; the canvas object's own transform is not
/// applied. The canvas rectangle (0,0)-Size() is scaled uniformly to fit inside the screen and
/// centred, leaving bars along the two sides the screen has too much of (letterboxing); points
/// in the bars lie outside the rectangle but still reach elements placed there. A canvas
/// inside another canvas belongs to the outer one and draws in its order.
class Canvas final : public Component {
 public:
  glm::vec2 referenceResolution{1080.0f, 1920.0f};  ///< canvas pixels
  int sortOrder = 0;                                ///< higher canvases draw and hit-test on top
  /// The rectangle grows from the reference resolution along the side the screen has more of,
  /// so that it fills the screen without bars (the reference is the smallest it gets).
  bool growsWithScreen = false;

  /// The canvas rectangle's size, canvas pixels: the reference resolution, or, when it grows
  /// with the screen, the reference grown to the screen's shape.
  glm::vec2 Size() const;
};

/// The rectangle of a UI element. Its object's position is its pivot: the local position is
/// the pivot's place relative to the parent's pivot (a canvas' pivot is its bottom-left
/// corner), and the anchored position is that place relative to the anchor reference point
/// (the point between the anchors that the pivot divides). The local position is what is
/// kept, so set anchors, pivot and size before the anchored position.
class RectTransform final : public Component {
 public:
  glm::vec2 anchorMin{0.5f, 0.5f};  ///< 0..1 of the parent rectangle
  glm::vec2 anchorMax{0.5f, 0.5f};  ///< 0..1; differs from anchorMin to stretch with the parent
  glm::vec2 pivot{0.5f, 0.5f};      ///< 0..1 of this rectangle
  glm::vec2 sizeDelta{100.0f, 100.0f};  ///< canvas pixels added to the anchors' span

  /// Canvas pixels from the anchor reference point to the pivot.
  glm::vec2 AnchoredPosition() const;
  void SetAnchoredPosition(glm::vec2 position);
  /// Width and height in canvas pixels, before this element's scale (a canvas: its
  /// reference resolution).
  glm::vec2 Size() const;
  void SetPivot(glm::vec2 pivot);  ///< keeps the rectangle where it is on screen
  /// The rectangle in its own local space, relative to the pivot: (min, max).
  std::pair<glm::vec2, glm::vec2> LocalRect() const;
  /// The bounds of the rectangle in canvas pixels, after the transforms (position, rotation,
  /// scale) of this element and every parent up to the canvas: (min, max).
  std::pair<glm::vec2, glm::vec2> CanvasRect() const;

 private:
  /// The parent rectangle's size and pivot (a parent without a rectangle has size 0).
  std::pair<glm::vec2, glm::vec2> ParentFrame() const;
  /// Where the pivot sits with an anchored position of zero, relative to the parent's pivot.
  glm::vec2 AnchorReference() const;
};

/// Alpha of a whole panel; multiplies into every graphic below it. A transparent group still
/// takes presses; only blocksRaycasts false lets them through to what lies beneath.
class CanvasGroup final : public Component {
 public:
  float alpha = 1.0f;          ///< 0..1
  bool interactable = true;    ///< controls below take presses
  bool blocksRaycasts = true;  ///< graphics below can be hit at all
};

/// Base of drawn UI elements. Its rectangle is its object's RectTransform; a graphic without
/// one is drawn nowhere and never hit.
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
  Align align = Align::Center;  ///< where the lines sit within the rectangle
  bool bold = false;            ///< drawn in the bold face
};

/// A pressable control on the element it sits on. A press that goes down and up over it
/// while it is interactable clicks it.
class Button final : public Component {
 public:
  bool interactable = true;  ///< the enabled state of the control

  void AddListener(std::function<void()> listener);
  void RemoveAllListeners();
  /// Whether a press would click it: it is interactable and no enabled canvas group on its
  /// object or above turns presses off.
  bool TakesPresses() const;
  /// Calls every listener, in the order added (does nothing while not interactable). A listener
  /// added or removed meanwhile counts from the next click.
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
///
/// Draw order, bottom to top: canvases by sortOrder, equal ones in the world's depth-first
/// order; within a canvas depth first in child order, so children cover their parent and later
/// siblings cover earlier ones. A press goes to the topmost hit-able graphic: enabled, a
/// raycast target, on an object active in the hierarchy, inside its rectangle, and with no
/// canvas group above it that has blocksRaycasts off. A press over a disabled button still
/// belongs to the UI: it clicks nothing, and nothing beneath gets it.
class UiSystem {
 public:
  explicit UiSystem(World& world);

  /// The topmost hit-able graphic under the point (later siblings and higher canvases on top),
  /// respecting active flags and canvas groups; null when the point is over no UI.
  Graphic* HitTest(glm::vec2 screenPixels) const;
  /// The interactable button that a press at the point would click, or null.
  Button* ButtonAt(glm::vec2 screenPixels) const;

  /// Pointer down at a screen point: the nearest pointer handler on the hit element or its
  /// parents hears it, and the button a release there would click is remembered. Returns true
  /// when the UI took the press (the point is over a hit-able graphic), so the caller does not
  /// pass it to the scene.
  bool PointerDown(glm::vec2 screenPixels);
  /// Pointer up: the handler that heard the down hears the up, then the remembered button is
  /// clicked if the point is still over it. Returns true when the UI took the down or the up
  /// point is over it.
  bool PointerUp(glm::vec2 screenPixels);

  /// Screen pixels (top-left origin, y down) to the canvas' pixels (bottom-left origin, y up).
  glm::vec2 ScreenToCanvas(glm::vec2 screenPixels, const Canvas& canvas) const;
  glm::vec2 CanvasToScreen(glm::vec2 canvasPixels, const Canvas& canvas) const;
  /// Screen pixels per canvas pixel.
  float ScaleFactor(const Canvas& canvas) const;

  /// Runs `resize` (which changes the screen's size) so that every UI element keeps its
  /// anchored position: an element anchored to an edge of a canvas that grows stays on that
  /// edge, one anchored to the middle stays in the middle.
  void KeepAnchorsAcross(const std::function<void()>& resize);

 private:
  struct Hit {
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;
  };
  Hit FindHit(glm::vec2 screenPixels) const;
  PointerEvent MakeEvent(glm::vec2 screenPixels, const Canvas* canvas) const;

  World& world_;
  Ref<Button> pressed_;              // the button the press in progress would click
  Ref<Component> pressedHandler_;    // the pointer handler that heard the down
  Ref<Canvas> pressedCanvas_;        // the canvas the down landed on
  bool pressTaken_ = false;          // the UI took the press in progress
};

}  // namespace platform
