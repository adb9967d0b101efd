/*
 * Lays out UI rectangles inside canvases and turns screen presses into pointer events and button
 * clicks. An element's size and place are worked out on demand from its parent chain, up to the
 * canvas that sets the size. A press is converted to each canvas's space, topmost canvas first,
 * and tested against the object tree until a graphic is hit; the button and pointer handler are
 * then searched upward from that graphic. PointerDown stores what it found, and PointerUp uses it
 * to finish the press and decide on a click.
 */
#include "platform/ui/ui_canvas.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/scene/scene_object.h"
#include "platform/world/world.h"

namespace platform {

namespace {

/// The nearest enabled component of type T on the object, or null.
template <class T>
T* EnabledComponent(const SceneObject& object) {
  for (T* component : object.GetComponents<T>())
    if (component->Enabled()) return component;
  return nullptr;
}

/// Maps an element's local space to its canvas' space: every local matrix from the element up
/// to, but not including, the object that carries the canvas.
glm::mat4 CanvasFromLocal(const SceneObject& element) {
  glm::mat4 matrix(1.0f);
  // Parents multiply on the left, so the element's own matrix acts first. An object that carries a
  // canvas itself gets the identity.
  for (const SceneObject* o = &element; o != nullptr && o->GetComponent<Canvas>() == nullptr; o = o->Parent())
    matrix = o->LocalMatrix() * matrix;
  return matrix;
}

/// Whether a canvas point lies inside an element's rectangle, given the element's
/// canvas-from-local matrix. Only the canvas plane counts; an element scaled to nothing is
/// never hit.
bool RectContains(const RectTransform& rect, const glm::mat4& canvasFromLocal, glm::vec2 canvasPoint) {
  const float a = canvasFromLocal[0][0], b = canvasFromLocal[1][0];
  const float c = canvasFromLocal[0][1], d = canvasFromLocal[1][1];
  const float determinant = a * d - b * c;
  if (std::abs(determinant) < 1e-12f) return false;
  const glm::vec2 offset = canvasPoint - glm::vec2(canvasFromLocal[3]);
  // Applies the inverse of the matrix's 2 x 2 part. With a plain scale of 2 the determinant is 4,
  // so an offset of (10, 6) becomes local (5, 3).
  const glm::vec2 local((d * offset.x - b * offset.y) / determinant, (a * offset.y - c * offset.x) / determinant);
  const auto [low, high] = rect.LocalRect();
  return local.x >= low.x && local.x <= high.x && local.y >= low.y && local.y <= high.y;
}

/// The topmost hit-able graphic of the subtree under `object`, whose canvas-from-local matrix
/// is `canvasFromLocal`: children cover their parent, later children earlier ones.
Graphic* TopmostIn(const SceneObject& object, const glm::mat4& canvasFromLocal, glm::vec2 canvasPoint) {
  if (!object.ActiveSelf() || object.IsBeingDestroyed()) return nullptr;
  // A group that lets rays through removes its whole subtree from the search; a group deeper down
  // cannot bring its part back.
  if (const CanvasGroup* group = EnabledComponent<CanvasGroup>(object); group != nullptr && !group->blocksRaycasts)
    return nullptr;
  // Children are searched before this object's rectangle is looked at, so a child that sticks out
  // of its parent can still be hit.
  for (int i = object.ChildCount() - 1; i >= 0; --i) {
    const SceneObject& child = *object.GetChild(i);
    if (Graphic* hit = TopmostIn(child, canvasFromLocal * child.LocalMatrix(), canvasPoint)) return hit;
  }
  const RectTransform* rect = object.GetComponent<RectTransform>();
  if (rect == nullptr) return nullptr;
  const std::vector<Graphic*> graphics = object.GetComponents<Graphic>();
  // Later components on the same object are tried first, as later children are.
  for (auto it = graphics.rbegin(); it != graphics.rend(); ++it) {
    Graphic* graphic = *it;
    if (graphic->Enabled() && graphic->raycastTarget && RectContains(*rect, canvasFromLocal, canvasPoint)) return graphic;
  }
  return nullptr;
}

/// The button a press on `graphic` belongs to: the nearest enabled one on it or its parents,
/// provided it and every canvas group above it are interactable.
Button* ButtonFor(const Graphic* graphic) {
  if (graphic == nullptr) return nullptr;
  Button* button = nullptr;
  for (const SceneObject* o = &graphic->Object(); o != nullptr && button == nullptr; o = o->Parent())
    button = EnabledComponent<Button>(*o);
  // The search has already stopped at the nearest enabled button. If that one refuses presses the
  // result is null, and a button further up does not get the press instead.
  return button != nullptr && button->TakesPresses() ? button : nullptr;
}

/// The nearest enabled component that hears pointer presses, on the object or its parents.
Component* PointerHandlerFor(const SceneObject& object) {
  for (const SceneObject* o = &object; o != nullptr; o = o->Parent())
    for (const auto& component : o->Components())
      if (component->Enabled() && dynamic_cast<PointerHandler*>(component.get()) != nullptr) return component.get();
  return nullptr;
}

bool IsInsideCanvas(const SceneObject& object) {
  // Starts at the parent so that a canvas does not count as inside itself. A disabled canvas
  // further up still counts, so the canvases nested in it are not listed on their own.
  for (const SceneObject* o = object.Parent(); o != nullptr; o = o->Parent())
    if (o->GetComponent<Canvas>() != nullptr) return true;
  return false;
}

/// Canvases that start a canvas space, topmost first.
std::vector<Canvas*> CanvasesTopFirst(const World& world) {
  std::vector<Canvas*> canvases;
  for (const SceneObject* root : world.Roots()) {
    for (Canvas* canvas : root->GetComponentsInChildren<Canvas>())
      if (canvas->Enabled() && !IsInsideCanvas(canvas->Object())) canvases.push_back(canvas);
  }
  // Later canvases of equal sortOrder draw over earlier ones.
  std::reverse(canvases.begin(), canvases.end());
  // The sort must be stable to keep the reversed order among equals: A(0), B(1), C(0) reverse to
  // C, B, A and sort to B, C, A.
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortOrder > b->sortOrder; });
  return canvases;
}

}  // namespace

// ---- Canvas -------------------------------------------------------------------

glm::vec2 Canvas::Size() const {
  const glm::vec2 screen = Object().GetWorld().ScreenSize();
  if (!growsWithScreen || referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f || screen.x <= 0.0f ||
      screen.y <= 0.0f)
    return referenceResolution;
  const float screenAspect = screen.y / screen.x;
  const float referenceAspect = referenceResolution.y / referenceResolution.x;
  // One side keeps its reference length and the other grows. From 1080 x 1920, a 1080 x 2400
  // screen gives 1080 x 2400, and a 1200 x 1600 screen gives 1440 x 1920.
  if (screenAspect > referenceAspect) return {referenceResolution.x, referenceResolution.x * screenAspect};
  return {referenceResolution.y / screenAspect, referenceResolution.y};
}

// ---- RectTransform ------------------------------------------------------------

std::pair<glm::vec2, glm::vec2> RectTransform::ParentFrame() const {
  const SceneObject* parent = Object().Parent();
  if (parent == nullptr) return {glm::vec2(0.0f), glm::vec2(0.0f)};
  // A canvas has its origin at its lower-left corner, hence the zero pivot. It is checked before
  // RectTransform because the canvas decides the size when an object has both.
  if (const Canvas* canvas = parent->GetComponent<Canvas>()) return {canvas->Size(), glm::vec2(0.0f)};
  if (const RectTransform* rect = parent->GetComponent<RectTransform>()) return {rect->Size(), rect->pivot};
  return {glm::vec2(0.0f), glm::vec2(0.0f)};
}

glm::vec2 RectTransform::AnchorReference() const {
  const auto [parentSize, parentPivot] = ParentFrame();
  // Local positions are measured from the parent's pivot, so its lower-left corner is at minus
  // pivot times size. A 400 x 200 parent with pivot 0.5 starts at (-200, -100), and anchors at (1,
  // 1) give the reference (200, 100).
  const glm::vec2 parentMin = -parentPivot * parentSize;
  const glm::vec2 lowAnchor = parentMin + anchorMin * parentSize;
  const glm::vec2 highAnchor = parentMin + anchorMax * parentSize;
  return lowAnchor + (highAnchor - lowAnchor) * pivot;
}

glm::vec2 RectTransform::AnchoredPosition() const { return glm::vec2(Object().LocalPosition()) - AnchorReference(); }

void RectTransform::SetAnchoredPosition(glm::vec2 position) {
  const glm::vec2 place = AnchorReference() + position;
  Object().SetLocalPosition({place, Object().LocalPosition().z});
}

glm::vec2 RectTransform::Size() const {
  if (const Canvas* canvas = Object().GetComponent<Canvas>()) return canvas->Size();
  // With equal anchors the size is sizeDelta alone. Anchors 0 and 1 across a 400 wide parent with
  // sizeDelta -40 give 360. Nothing is cached, so a change in a parent's size shows at the next
  // call.
  return (anchorMax - anchorMin) * ParentFrame().first + sizeDelta;
}

std::pair<glm::vec2, glm::vec2> RectTransform::LocalRect() const {
  const glm::vec2 size = Size();
  if (Object().GetComponent<Canvas>() != nullptr) return {glm::vec2(0.0f), size};
  return {-pivot * size, (glm::vec2(1.0f) - pivot) * size};
}

void RectTransform::SetPivot(glm::vec2 newPivot) {
  if (Object().GetComponent<Canvas>() == nullptr) {
    SceneObject& object = Object();
    // Moves the position along with the pivot so the rectangle stays where it is. For a width of
    // 100, going from pivot 0.5 to 0 shifts by -50, scaled and rotated into the parent's space.
    // Size() does not depend on the pivot.
    const glm::vec2 shift = (newPivot - pivot) * Size();
    object.SetLocalPosition(object.LocalPosition() + object.LocalRotation() * (object.LocalScale() * glm::vec3(shift, 0.0f)));
  }
  pivot = newPivot;
}

std::pair<glm::vec2, glm::vec2> RectTransform::CanvasRect() const {
  const glm::mat4 toCanvas = CanvasFromLocal(Object());
  const auto [low, high] = LocalRect();
  // All four corners are needed because a rotated element's extremes can lie at any of them; the
  // result is the upright box around it.
  const std::array<glm::vec2, 4> corners{low, glm::vec2(high.x, low.y), high, glm::vec2(low.x, high.y)};
  glm::vec2 boundsMin(INFINITY), boundsMax(-INFINITY);
  for (const glm::vec2& corner : corners) {
    const glm::vec2 placed(toCanvas * glm::vec4(corner, 0.0f, 1.0f));
    boundsMin = glm::min(boundsMin, placed);
    boundsMax = glm::max(boundsMax, placed);
  }
  return {boundsMin, boundsMax};
}

// ---- Button -------------------------------------------------------------------

void Button::AddListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }

void Button::RemoveAllListeners() { listeners_.clear(); }

bool Button::TakesPresses() const {
  if (!interactable) return false;
  // One enabled group that is not interactable, at any level above or on the button itself, is
  // enough to refuse.
  for (const SceneObject* o = &Object(); o != nullptr; o = o->Parent())
    for (const CanvasGroup* group : o->GetComponents<CanvasGroup>())
      if (group->Enabled() && !group->interactable) return false;
  return true;
}

void Button::Click() {
  // Checks the button's own flag but not its groups; for pointer presses ButtonFor has already
  // asked TakesPresses.
  if (!interactable) return;
  // Listeners run from a copy, so one may add or clear listeners without disturbing the loop; the
  // change counts from the next click. Empty functions are skipped because calling one throws.
  const std::vector<std::function<void()>> snapshot = listeners_;
  for (const auto& listener : snapshot)
    if (listener) listener();
}

// ---- UiSystem -----------------------------------------------------------------

UiSystem::UiSystem(World& world) : world_(world) {}

float UiSystem::ScaleFactor(const Canvas& canvas) const {
  const glm::vec2 screen = world_.ScreenSize();
  const glm::vec2 reference = canvas.Size();
  if (reference.x <= 0.0f || reference.y <= 0.0f) return 1.0f;
  // The smaller ratio makes the whole canvas fit; what is left over on the other axis becomes two
  // equal bars.
  return std::min(screen.x / reference.x, screen.y / reference.y);
}

glm::vec2 UiSystem::ScreenToCanvas(glm::vec2 screenPixels, const Canvas& canvas) const {
  const float scale = ScaleFactor(canvas);
  // Written as a negation so that a NaN scale is turned away as well as zero.
  if (!(scale > 0.0f)) return glm::vec2(0.0f);
  const glm::vec2 screen = world_.ScreenSize();
  const glm::vec2 bars = (screen - canvas.Size() * scale) * 0.5f;
  // Screen y runs down and canvas y runs up. On a 1080 x 2400 screen a fixed 1080 x 1920 canvas
  // has scale 1 and bars of 240, so screen y 300 becomes 2400 - 300 - 240 = 1860.
  return {(screenPixels.x - bars.x) / scale, (screen.y - screenPixels.y - bars.y) / scale};
}

glm::vec2 UiSystem::CanvasToScreen(glm::vec2 canvasPixels, const Canvas& canvas) const {
  const float scale = ScaleFactor(canvas);
  const glm::vec2 screen = world_.ScreenSize();
  const glm::vec2 bars = (screen - canvas.Size() * scale) * 0.5f;
  return {canvasPixels.x * scale + bars.x, screen.y - (canvasPixels.y * scale + bars.y)};
}

void UiSystem::KeepAnchorsAcross(const std::function<void()>& resize) {
  // An element's local position is what it keeps; its anchor reference moves with its
  // parent's size. Each is taken before and after, and the element follows its reference.
  std::vector<std::pair<RectTransform*, glm::vec2>> before;
  for (Canvas* canvas : CanvasesTopFirst(world_))
    for (RectTransform* rect : canvas->Object().GetComponentsInChildren<RectTransform>(true))
      if (rect->Object().GetComponent<Canvas>() == nullptr) before.emplace_back(rect, rect->AnchoredPosition());
  resize();
  // The order of elements does not matter, as a reference depends on the parent's size and pivot,
  // not its position. The stored pointers must outlive `resize`, so it must not destroy elements.
  for (auto& [rect, anchored] : before) rect->SetAnchoredPosition(anchored);
}

UiSystem::Hit UiSystem::FindHit(glm::vec2 screenPixels) const {
  for (Canvas* canvas : CanvasesTopFirst(world_)) {
    // The walk starts from the identity because the canvas object's own transform is not part of
    // canvas space.
    if (Graphic* graphic = TopmostIn(canvas->Object(), glm::mat4(1.0f), ScreenToCanvas(screenPixels, *canvas)))
      return {graphic, canvas};
  }
  return {};
}

Graphic* UiSystem::HitTest(glm::vec2 screenPixels) const { return FindHit(screenPixels).graphic; }

Button* UiSystem::ButtonAt(glm::vec2 screenPixels) const { return ButtonFor(HitTest(screenPixels)); }

PointerEvent UiSystem::MakeEvent(glm::vec2 screenPixels, const Canvas* canvas) const {
  return {screenPixels, canvas != nullptr ? ScreenToCanvas(screenPixels, *canvas) : glm::vec2(0.0f)};
}

bool UiSystem::PointerDown(glm::vec2 screenPixels) {
  const Hit hit = FindHit(screenPixels);
  // Button and handler are looked up separately, so one press can serve both. A graphic with
  // neither still takes the press.
  pressed_ = ButtonFor(hit.graphic);
  pressedCanvas_ = hit.canvas;
  pressTaken_ = hit.graphic != nullptr;
  pressedHandler_ = hit.graphic != nullptr ? PointerHandlerFor(hit.graphic->Object()) : nullptr;
  if (Component* handler = pressedHandler_.Get())
    dynamic_cast<PointerHandler*>(handler)->OnPointerDown(MakeEvent(screenPixels, hit.canvas));
  return pressTaken_;
}

bool UiSystem::PointerUp(glm::vec2 screenPixels) {
  const Hit hit = FindHit(screenPixels);
  // A release belongs to the UI if its press began there, even when the pointer has since left
  // every graphic.
  const bool taken = pressTaken_ || hit.graphic != nullptr;
  Button* const releasedOn = ButtonFor(hit.graphic);
  const Ref<Button> pressed = pressed_;
  const Ref<Component> handler = pressedHandler_;
  const Ref<Canvas> canvas = pressedCanvas_;
  // Cleared first: a handler or a click may start the next press.
  pressed_.Reset();
  pressedHandler_.Reset();
  pressedCanvas_.Reset();
  pressTaken_ = false;
  // The release goes to the handler that got the press, in that press's canvas, wherever the
  // pointer is now.
  if (handler) dynamic_cast<PointerHandler*>(handler.Get())->OnPointerUp(MakeEvent(screenPixels, canvas.Get()));
  // A click needs press and release on the same button. The handler has run by now, so `pressed`
  // is tested again, while `releasedOn` is compared but not dereferenced.
  if (pressed && pressed.Get() == releasedOn) pressed->Click();
  return taken;
}

}  // namespace platform
