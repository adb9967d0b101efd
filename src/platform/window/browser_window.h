#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/window/pointer_router.h"

namespace platform {

class World;
class GlRenderer;

/// How the browser window takes its canvas.
struct BrowserWindowOptions {
  std::string canvas = "#canvas";  ///< CSS selector of the page's canvas
  /// The longest side of the canvas's backing store, in pixels: the backing size is the canvas's
  /// CSS size times devicePixelRatio, scaled down to fit this, so that a phone with a ratio of 3
  /// or 4 does not shade more pixels than the game's 1080×1920 picture has.
  int longestBackingSide = 1920;
};

/// The page's canvas with a WebGL2 context (OpenGL ES 3.0 in the browser) that plays a world in
/// the browser's animation frames (browser build only). A touch is one press: the first finger
/// down is the pointer until it lifts, other fingers are ignored, and the browser's scrolling,
/// zooming, long-press menu and the mouse events it would make up from a touch are cancelled.
/// A desktop browser's mouse presses count as well.
class BrowserWindow {
 public:
  /// The window on the canvas, or null with the reason in `error` (no such canvas, no WebGL2).
  static std::unique_ptr<BrowserWindow> Open(const BrowserWindowOptions& options, std::string& error);
  ~BrowserWindow();
  BrowserWindow(const BrowserWindow&) = delete;
  BrowserWindow& operator=(const BrowserWindow&) = delete;

  /// One frame: follows the canvas's CSS size and the pixel ratio, hands the presses since the
  /// last frame to the world, steps it by the time measured since then (at most 0.1 s, so a tab
  /// that was in the background does not leap ahead) and draws it, unless it would look exactly
  /// as the frame last drawn.
  void Frame(World& world, GlRenderer& renderer);
  /// Hands the frames to the browser: Frame runs in every animation frame from now on, for as
  /// long as the page lives, so world and renderer must live as long. `afterFirstFrame` runs
  /// once, after the first frame has been drawn.
  void Run(World& world, GlRenderer& renderer, std::function<void()> afterFirstFrame);
  /// Calls `hidden` whenever the page goes out of sight or is left (another tab, the home
  /// screen, closing): the moment to keep what must survive, since a browser may end a hidden
  /// page without further notice.
  void OnHidden(std::function<void()> hidden);

  /// The canvas's backing size in pixels.
  glm::ivec2 BackingSize() const { return backingSize_; }

 private:
  struct PointerEvent {
    glm::vec2 cssPoint;
    bool down;
  };
  BrowserWindow(BrowserWindowOptions options, int context);
  void ListenToInput();
  void FollowCanvasSize();
  void DeliverInput(World& world);
  void Press(glm::vec2 cssPoint);
  void Release(glm::vec2 cssPoint);

  BrowserWindowOptions options_;
  int context_;
  glm::vec2 cssSize_{0.0f};
  glm::ivec2 backingSize_{0};
  PointerRouter pointer_;
  std::vector<PointerEvent> pointerEvents_;
  glm::vec2 pointerPosition_{0.0f};
  bool pressed_ = false;
  long touchInPlay_ = -1;          // the identifier of the touch that is the pointer, -1 for none
  double lastTouchMillis_ = -1e9;  // when a touch last began or ended
  double lastFrameMillis_ = -1.0;
  std::function<void()> hidden_;

  struct Loop;
  std::unique_ptr<Loop> loop_;
};

}  // namespace platform
