/*
 * Runs a world on a page's WebGL2 canvas, driven by the browser's callbacks. Touch and mouse
 * handlers only record the latest pointer position and queue presses and releases; nothing reaches
 * the world until the next animation frame. Each frame then refreshes the canvas size, hands over
 * the queued input, steps the world by the measured time and draws if the picture would differ.
 * The handlers and the main loop hold raw pointers to the window or its loop record, so both must
 * stay in place until the destructor has detached them.
 */
#include "platform/window/browser_window.h"

#include <algorithm>
#include <cmath>

#include <GLES3/gl3.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include "platform/render/gl_renderer.h"
#include "platform/world/world.h"

namespace platform {
namespace {

constexpr double kLongestStepSeconds = 0.1;
// After a touch the browser may still send the mouse events it makes up from it (when the touch
// handler could not cancel them); mouse presses this soon after a touch are those and are dropped.
constexpr double kEmulatedMouseMillis = 800.0;

// The target coordinates are CSS pixels relative to the canvas, the same unit as cssSize_, so
// input needs no scaling by the device pixel ratio.
glm::vec2 TouchPoint(const EmscriptenTouchPoint& touch) {
  return {static_cast<float>(touch.targetX), static_cast<float>(touch.targetY)};
}

glm::vec2 MousePoint(const EmscriptenMouseEvent& mouse) {
  return {static_cast<float>(mouse.targetX), static_cast<float>(mouse.targetY)};
}

}  // namespace

// What the main loop callback needs, reached through its single void pointer. The window owns it
// in loop_, so it outlives the call to Run that fills it.
struct BrowserWindow::Loop {
  BrowserWindow* window;
  World* world;
  GlRenderer* renderer;
  std::function<void()> afterFirstFrame;
};

std::unique_ptr<BrowserWindow> BrowserWindow::Open(const BrowserWindowOptions& options, std::string& error) {
  EmscriptenWebGLContextAttributes attributes;
  emscripten_webgl_init_context_attributes(&attributes);
  attributes.majorVersion = 2;
  attributes.minorVersion = 0;
  attributes.alpha = EM_FALSE;
  attributes.depth = EM_TRUE;
  attributes.stencil = EM_FALSE;
  attributes.antialias = EM_FALSE;
  attributes.preserveDrawingBuffer = EM_FALSE;
  const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(options.canvas.c_str(), &attributes);
  // Emscripten returns a positive handle on success and zero or a negative result code on failure,
  // which goes into the message.
  if (context <= 0) {
    error = "this browser cannot draw WebGL2 on the canvas " + options.canvas + " (error " + std::to_string(context) + ")";
    return nullptr;
  }
  emscripten_webgl_make_context_current(context);
  std::unique_ptr<BrowserWindow> window(new BrowserWindow(options, static_cast<int>(context)));
  window->ListenToInput();
  window->FollowCanvasSize();
  return window;
}

BrowserWindow::BrowserWindow(BrowserWindowOptions options, int context)
    : options_(std::move(options)), context_(context) {}

// The loop and the listeners go first, since both would call into this window; the context goes
// last, when no frame can draw with it any more. The listener call clears everything registered
// through Emscripten's HTML5 API, not just this window's handlers.
BrowserWindow::~BrowserWindow() {
  emscripten_cancel_main_loop();
  emscripten_html5_remove_all_event_listeners();
  emscripten_webgl_destroy_context(context_);
}

// Together with Release, keeps the queue strictly alternating between down and up. A second down
// during a press is dropped, and so is an up without one, such as a mouse button released after
// leaving the canvas has already ended the press.
void BrowserWindow::Press(glm::vec2 cssPoint) {
  if (pressed_) return;
  pressed_ = true;
  pointerEvents_.push_back({cssPoint, true});
}

void BrowserWindow::Release(glm::vec2 cssPoint) {
  if (!pressed_) return;
  pressed_ = false;
  pointerEvents_.push_back({cssPoint, false});
}

void BrowserWindow::ListenToInput() {
  const char* canvas = options_.canvas.c_str();
  // Every touch handler answers true: the browser then neither scrolls, zooms nor opens its
  // long-press menu, and makes up no mouse events from the touch.
  emscripten_set_touchstart_callback(canvas, this, EM_TRUE, [](int, const EmscriptenTouchEvent* event, void* self) -> EM_BOOL {
    BrowserWindow& window = *static_cast<BrowserWindow*>(self);
    window.lastTouchMillis_ = emscripten_get_now();
    for (int i = 0; i < event->numTouches; ++i) {
      const EmscriptenTouchPoint& touch = event->touches[i];
      // The event also lists fingers that did not change, so only a changed one may become the
      // pointer, and only while no other finger holds that role.
      if (!touch.isChanged || window.touchInPlay_ >= 0) continue;
      window.touchInPlay_ = touch.identifier;
      window.pointerPosition_ = TouchPoint(touch);
      window.Press(window.pointerPosition_);
    }
    return EM_TRUE;
  });
  // Shared by touchend and touchcancel, so a touch the browser cancels also ends its press instead
  // of leaving it held.
  const em_touch_callback_func lift = [](int, const EmscriptenTouchEvent* event, void* self) -> EM_BOOL {
    BrowserWindow& window = *static_cast<BrowserWindow*>(self);
    window.lastTouchMillis_ = emscripten_get_now();
    for (int i = 0; i < event->numTouches; ++i) {
      const EmscriptenTouchPoint& touch = event->touches[i];
      if (!touch.isChanged || touch.identifier != window.touchInPlay_) continue;
      window.touchInPlay_ = -1;
      window.pointerPosition_ = TouchPoint(touch);
      window.Release(window.pointerPosition_);
    }
    return EM_TRUE;
  };
  emscripten_set_touchend_callback(canvas, this, EM_TRUE, lift);
  emscripten_set_touchcancel_callback(canvas, this, EM_TRUE, lift);
  emscripten_set_touchmove_callback(canvas, this, EM_TRUE, [](int, const EmscriptenTouchEvent* event, void* self) -> EM_BOOL {
    BrowserWindow& window = *static_cast<BrowserWindow*>(self);
    for (int i = 0; i < event->numTouches; ++i) {
      const EmscriptenTouchPoint& touch = event->touches[i];
      // Moves are not queued: several between two frames leave just the last position for the next
      // frame.
      if (touch.identifier == window.touchInPlay_) window.pointerPosition_ = TouchPoint(touch);
    }
    return EM_TRUE;
  });

  const em_mouse_callback_func mouse = [](int type, const EmscriptenMouseEvent* event, void* self) -> EM_BOOL {
    BrowserWindow& window = *static_cast<BrowserWindow*>(self);
    // With a touch ended at 1000 ms, a mouse event at 1300 ms is dropped and one at 1900 ms
    // counts. The second test covers a finger held longer than that window.
    if (emscripten_get_now() - window.lastTouchMillis_ < kEmulatedMouseMillis || window.touchInPlay_ >= 0) return EM_TRUE;
    window.pointerPosition_ = MousePoint(*event);
    if (event->button != 0) return EM_FALSE;
    if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) window.Press(window.pointerPosition_);
    if (type == EMSCRIPTEN_EVENT_MOUSEUP) window.Release(window.pointerPosition_);
    return EM_TRUE;
  };
  emscripten_set_mousedown_callback(canvas, this, EM_TRUE, mouse);
  emscripten_set_mouseup_callback(canvas, this, EM_TRUE, mouse);
  emscripten_set_mousemove_callback(canvas, this, EM_TRUE, mouse);
  // A press whose button comes up outside the canvas still ends.
  emscripten_set_mouseleave_callback(canvas, this, EM_TRUE, [](int, const EmscriptenMouseEvent* event, void* self) -> EM_BOOL {
    BrowserWindow& window = *static_cast<BrowserWindow*>(self);
    if (window.touchInPlay_ < 0) window.Release(MousePoint(*event));
    return EM_FALSE;
  });

  emscripten_set_visibilitychange_callback(this, EM_FALSE, [](int, const EmscriptenVisibilityChangeEvent* event, void* self) -> EM_BOOL {
    BrowserWindow& window = *static_cast<BrowserWindow*>(self);
    // Looked up when the event fires, so OnHidden may set or replace the callback after the
    // listeners are in place.
    if (event->hidden && window.hidden_) window.hidden_();
    return EM_FALSE;
  });
}

void BrowserWindow::OnHidden(std::function<void()> hidden) { hidden_ = std::move(hidden); }

// For a 360×640 CSS canvas, a limit of 1920 and a pixel ratio of 4, the ratio becomes min(4,
// 1920/640) = 3 and the backing 1080×1920. A collapsed canvas of size 0 divides by 1 instead of 0
// and gets a 1×1 backing.
void BrowserWindow::FollowCanvasSize() {
  double cssWidth = 0.0, cssHeight = 0.0;
  emscripten_get_element_css_size(options_.canvas.c_str(), &cssWidth, &cssHeight);
  cssSize_ = glm::vec2(static_cast<float>(cssWidth), static_cast<float>(cssHeight));
  const double longestCss = std::max(std::max(cssWidth, cssHeight), 1.0);
  const double ratio = std::min(emscripten_get_device_pixel_ratio(), options_.longestBackingSide / longestCss);
  const glm::ivec2 backing(std::max(1, static_cast<int>(std::lround(cssWidth * ratio))),
                           std::max(1, static_cast<int>(std::lround(cssHeight * ratio))));
  // Setting a canvas's size clears it even when the value is the same, so an unchanged size must
  // not be set again. cssSize_ is already updated by then, as input depends on it.
  if (backing == backingSize_) return;
  backingSize_ = backing;
  emscripten_set_canvas_element_size(options_.canvas.c_str(), backing.x, backing.y);
}

// The world learns the frame size before any pointer input is placed in it. Queued events carry
// the point where they happened, so a tap that begins and ends between two frames still delivers
// both halves, in order.
void BrowserWindow::DeliverInput(World& world) {
  world.FollowFrame(cssSize_);
  pointer_.Move(world, cssSize_, pointerPosition_);
  for (const PointerEvent& event : pointerEvents_) pointer_.Deliver(world, cssSize_, event.cssPoint, event.down);
  pointerEvents_.clear();
}

void BrowserWindow::Frame(World& world, GlRenderer& renderer) {
  FollowCanvasSize();
  DeliverInput(world);
  const double now = emscripten_get_now();
  // The first frame has no predecessor and counts as one nominal frame, 1/60 s at 60 frames per
  // second.
  const double elapsed = lastFrameMillis_ >= 0.0 ? (now - lastFrameMillis_) / 1000.0 : 1.0 / world.Clock().FramesPerSecond();
  lastFrameMillis_ = now;
  world.StepBy(std::min(elapsed, kLongestStepSeconds));
  // A frame that would look as the last one draws nothing: the canvas goes on showing that one
  // (WebGL composites the canvas again only after it was drawn into), and a still scene costs
  // the GPU nothing. A new backing size is a new, blank drawing buffer and is always drawn.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  renderer.RenderIfChanged(world, backingSize_);
}

// Returns at once, because the last argument does not ask Emscripten to simulate an endless loop;
// the frames come later from the browser.
void BrowserWindow::Run(World& world, GlRenderer& renderer, std::function<void()> afterFirstFrame) {
  loop_ = std::make_unique<Loop>(Loop{this, &world, &renderer, std::move(afterFirstFrame)});
  // 0 frames a second: the browser's animation frames, as many as the screen shows.
  emscripten_set_main_loop_arg(
      [](void* arg) {
        Loop& loop = *static_cast<Loop*>(arg);
        loop.window->Frame(*loop.world, *loop.renderer);
        // The callback is emptied before it is called, so later frames find nothing to run.
        if (loop.afterFirstFrame) std::exchange(loop.afterFirstFrame, nullptr)();
      },
      loop_.get(), 0, EM_FALSE);
}

}  // namespace platform
