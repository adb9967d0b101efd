#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/window/pointer_router.h"

struct GLFWwindow;

namespace platform {

class World;
class GlRenderer;

/// Connects to the display, as the first GlfwWindow::Open does (a cheap step before the costly
/// one of making the window and its context); false with the reason in `error` when no display
/// can be opened.
bool OpenWindowSystem(std::string& error);
/// Lets go of the display after the last window is gone; the next GlfwWindow::Open connects
/// anew. A process may as well end without it.
void CloseWindowSystem();

/// How the window opens.
struct WindowOptions {
  glm::ivec2 size{540, 960};  ///< window pixels, portrait 9:16
  std::string title = "Tapwright";
  bool fullscreen = false;    ///< on the primary monitor
  /// Every frame lasts exactly 1/60 s of game time however long it took, as in a headless run,
  /// so that a recorded session replays frame for frame (a slow frame slows the game down).
  bool fixedStep = false;
};

/// A desktop window with an OpenGL ES 3.0 context (GLFW) that plays a world: the mouse taps
/// (the interface first, else the main camera's ray to the nearest collider), the keyboard
/// feeds the world's input, F11 toggles fullscreen. Frame() is one frame, so the loop can be
/// driven from outside (a browser's animation callback) as well as by Run().
class GlfwWindow {
 public:
  /// An open window with its context current, or null with the reason in `error`
  /// (no display, no GLES 3 driver).
  static std::unique_ptr<GlfwWindow> Open(const WindowOptions& options, std::string& error);
  ~GlfwWindow();
  GlfwWindow(const GlfwWindow&) = delete;
  GlfwWindow& operator=(const GlfwWindow&) = delete;

  /// One frame: hands the pending mouse and key events to the world, steps it by the time
  /// measured since the previous frame (at most 0.1 s, so a stall does not skip the game
  /// ahead), draws it and presents it. A frame that would look exactly as the one on screen
  /// is neither drawn nor presented: the window keeps showing it (most frames of a puzzle
  /// show a still scene). False once the window was asked to close.
  bool Frame(World& world, GlRenderer& renderer);
  /// Draws the world as it is now and presents it (no input, no step).
  void Present(World& world, GlRenderer& renderer);
  /// Presents the world as it is now if it looks different from what the window shows, or
  /// the window system asked for its picture again; true when it presented.
  bool PresentIfChanged(World& world, GlRenderer& renderer);
  /// Frames until the window closes (or `frames` of them, when above 0), paced to the
  /// world's target frame rate (60 without one). The world's first scene is shown before the
  /// first frame, as soon as it is built.
  void Run(World& world, GlRenderer& renderer, long long frames = 0);

  /// Told of every input just before it is handed to the world (a recording listens here).
  void SetInputListener(std::function<void(const HostInput&)> listener) { pointer_.SetListener(std::move(listener)); }

  /// Framebuffer pixels (differs from window pixels on high-density screens), as of the
  /// window system's last events.
  glm::ivec2 FramebufferSize() const { return framebufferSize_; }
  void SetFullscreen(bool fullscreen);
  bool Fullscreen() const;

 private:
  struct PointerEvent {
    glm::vec2 windowPoint;
    bool down;
  };
  explicit GlfwWindow(GLFWwindow* window);
  static GlfwWindow& Of(GLFWwindow* window);
  void DeliverInput(World& world);

  GLFWwindow* window_;
  glm::ivec2 windowedPosition_{0};
  glm::ivec2 windowedSize_{540, 960};
  glm::ivec2 windowSize_{0};       // window pixels
  glm::ivec2 framebufferSize_{0};  // framebuffer pixels
  glm::vec2 cursor_{0.0f};         // window pixels, from the top left
  std::vector<PointerEvent> pointerEvents_;
  std::vector<int> keys_;
  PointerRouter pointer_;
  bool fixedStep_ = false;
  bool mustPresent_ = true;  // nothing shown yet, or the window system lost the picture
  bool keepsFrame_ = false;  // a swap leaves the presented frame in the framebuffer (EGL's preserved swaps)
  std::optional<std::chrono::steady_clock::time_point> lastFrame_;
};

}  // namespace platform
