#include "platform/window/glfw_window.h"

#include <algorithm>
#include <thread>

#define GLFW_INCLUDE_ES3
#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_EGL
#include <GLFW/glfw3native.h>

#include "platform/render/gl_renderer.h"
#include "platform/services/input.h"
#include "platform/core/log.h"
#include "platform/world/world.h"

namespace platform {
namespace {

constexpr double kLongestStep = 0.1;
constexpr int kDefaultFrameRate = 60;

std::string& LastGlfwError() {
  static std::string message;
  return message;
}

void RememberGlfwError(int /*code*/, const char* description) { LastGlfwError() = description != nullptr ? description : "?"; }

std::optional<Key> KeyOf(int glfwKey) {
  if (glfwKey >= GLFW_KEY_A && glfwKey <= GLFW_KEY_Z) return static_cast<Key>(static_cast<int>(Key::A) + glfwKey - GLFW_KEY_A);
  switch (glfwKey) {
    case GLFW_KEY_ESCAPE: return Key::Escape;
    case GLFW_KEY_SPACE: return Key::Space;
    case GLFW_KEY_ENTER:
    case GLFW_KEY_KP_ENTER: return Key::Enter;
    case GLFW_KEY_F11: return Key::F11;
    default: return std::nullopt;
  }
}

bool& GlfwStarted() {
  static bool started = false;
  return started;
}

}  // namespace

/// GLFW is started with the first window and stays connected to the display until
/// CloseWindowSystem or the end of the process (which needs no goodbye to the display).
bool OpenWindowSystem(std::string& error) {
  if (GlfwStarted()) return true;
  glfwSetErrorCallback(RememberGlfwError);
  if (!glfwInit()) {
    error = "no display can be opened (" + LastGlfwError() + ")";
    return false;
  }
  GlfwStarted() = true;
  return true;
}

namespace {

GLFWwindow* CreateWindow(const WindowOptions& options, int contextApi) {
  glfwDefaultWindowHints();
  glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
  glfwWindowHint(GLFW_CONTEXT_CREATION_API, contextApi);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
  glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
  // An EGL window can keep its frame across swaps and then has the scene drawn straight into
  // it, with its own depth; any other has the scene drawn into a picture with a depth of its own.
  glfwWindowHint(GLFW_DEPTH_BITS, contextApi == GLFW_EGL_CONTEXT_API ? 24 : 0);
  return glfwCreateWindow(options.size.x, options.size.y, options.title.c_str(), nullptr, nullptr);
}

/// Asks EGL to keep the window's picture across a swap, so that a frame need only draw what
/// changed into it; false when the window's context is not EGL's or EGL refuses.
bool KeepFrameAcrossSwaps(GLFWwindow* window) {
  if (glfwGetWindowAttrib(window, GLFW_CONTEXT_CREATION_API) != GLFW_EGL_CONTEXT_API) return false;
  const EGLDisplay display = glfwGetEGLDisplay();
  const EGLSurface surface = glfwGetEGLSurface(window);
  if (display == EGL_NO_DISPLAY || surface == EGL_NO_SURFACE) return false;
  if (eglSurfaceAttrib(display, surface, EGL_SWAP_BEHAVIOR, EGL_BUFFER_PRESERVED) != EGL_TRUE) return false;
  EGLint behaviour = EGL_BUFFER_DESTROYED;
  return eglQuerySurface(display, surface, EGL_SWAP_BEHAVIOR, &behaviour) == EGL_TRUE && behaviour == EGL_BUFFER_PRESERVED;
}

}  // namespace

void CloseWindowSystem() {
  if (!GlfwStarted()) return;
  glfwTerminate();
  GlfwStarted() = false;
}

std::unique_ptr<GlfwWindow> GlfwWindow::Open(const WindowOptions& options, std::string& error) {
  if (!OpenWindowSystem(error)) return nullptr;
  // Mesa's EGL first, the window system's own GL binding when EGL cannot serve this display.
  GLFWwindow* window = CreateWindow(options, GLFW_EGL_CONTEXT_API);
  if (window == nullptr) window = CreateWindow(options, GLFW_NATIVE_CONTEXT_API);
  if (window == nullptr) {
    error = "no window with an OpenGL ES 3.0 context can be opened (" + LastGlfwError() + ")";
    return nullptr;
  }
  glfwMakeContextCurrent(window);
  glfwSwapInterval(1);
  std::unique_ptr<GlfwWindow> result(new GlfwWindow(window));
  result->fixedStep_ = options.fixedStep;
  result->keepsFrame_ = KeepFrameAcrossSwaps(window);
  if (options.fullscreen) result->SetFullscreen(true);
  return result;
}

// The sizes and the cursor are followed through the window system's events: asking for them
// is a round trip to the display server, which on a software renderer waits for it to take in
// the whole last frame first, and so would keep the next frame from starting meanwhile.
GlfwWindow::GlfwWindow(GLFWwindow* window) : window_(window) {
  glfwSetWindowUserPointer(window_, this);
  glfwGetWindowSize(window_, &windowSize_.x, &windowSize_.y);
  glfwGetFramebufferSize(window_, &framebufferSize_.x, &framebufferSize_.y);
  double x = 0.0, y = 0.0;
  glfwGetCursorPos(window_, &x, &y);
  cursor_ = glm::vec2(static_cast<float>(x), static_cast<float>(y));
  windowedSize_ = windowSize_;
  glfwGetWindowPos(window_, &windowedPosition_.x, &windowedPosition_.y);
  glfwSetWindowSizeCallback(window_, [](GLFWwindow* w, int width, int height) { Of(w).windowSize_ = {width, height}; });
  glfwSetFramebufferSizeCallback(window_,
                                 [](GLFWwindow* w, int width, int height) { Of(w).framebufferSize_ = {width, height}; });
  glfwSetCursorPosCallback(window_, [](GLFWwindow* w, double cx, double cy) {
    Of(w).cursor_ = glm::vec2(static_cast<float>(cx), static_cast<float>(cy));
  });
  glfwSetMouseButtonCallback(window_, [](GLFWwindow* w, int button, int action, int /*mods*/) {
    if (button != GLFW_MOUSE_BUTTON_LEFT || (action != GLFW_PRESS && action != GLFW_RELEASE)) return;
    Of(w).pointerEvents_.push_back({Of(w).cursor_, action == GLFW_PRESS});
  });
  glfwSetKeyCallback(window_, [](GLFWwindow* w, int key, int /*scancode*/, int action, int /*mods*/) {
    if (action == GLFW_PRESS) Of(w).keys_.push_back(key);
  });
  // Uncovered, resized or otherwise spoilt: the window system wants the picture again.
  glfwSetWindowRefreshCallback(window_, [](GLFWwindow* w) { Of(w).mustPresent_ = true; });
}

GlfwWindow::~GlfwWindow() { glfwDestroyWindow(window_); }

GlfwWindow& GlfwWindow::Of(GLFWwindow* window) { return *static_cast<GlfwWindow*>(glfwGetWindowUserPointer(window)); }


bool GlfwWindow::Fullscreen() const { return glfwGetWindowMonitor(window_) != nullptr; }

void GlfwWindow::SetFullscreen(bool fullscreen) {
  if (fullscreen == Fullscreen()) return;
  if (fullscreen) {
    GLFWmonitor* monitor = glfwGetPrimaryMonitor();
    const GLFWvidmode* mode = monitor != nullptr ? glfwGetVideoMode(monitor) : nullptr;
    if (mode == nullptr) {
      LogWarning("window", "there is no monitor to go fullscreen on");
      return;
    }
    glfwGetWindowPos(window_, &windowedPosition_.x, &windowedPosition_.y);
    glfwGetWindowSize(window_, &windowedSize_.x, &windowedSize_.y);
    glfwSetWindowMonitor(window_, monitor, 0, 0, mode->width, mode->height, mode->refreshRate);
  } else {
    glfwSetWindowMonitor(window_, nullptr, windowedPosition_.x, windowedPosition_.y, windowedSize_.x, windowedSize_.y, 0);
  }
}

void GlfwWindow::DeliverInput(World& world) {
  glfwPollEvents();
  world.FollowFrame(glm::vec2(windowSize_));
  pointer_.Move(world, glm::vec2(windowSize_), cursor_);
  for (const PointerEvent& event : pointerEvents_) pointer_.Deliver(world, glm::vec2(windowSize_), event.windowPoint, event.down);
  pointerEvents_.clear();
  world.GetInput().SetKeyboardPresent(true);
  for (int glfwKey : keys_) {
    if (glfwKey == GLFW_KEY_F11) SetFullscreen(!Fullscreen());
    if (std::optional<Key> key = KeyOf(glfwKey)) pointer_.Deliver(world, {HostInput::Kind::Key, {}, *key});
  }
  keys_.clear();
}

bool GlfwWindow::Frame(World& world, GlRenderer& renderer) {
  DeliverInput(world);
  const auto now = std::chrono::steady_clock::now();
  const double elapsed = lastFrame_ ? std::chrono::duration<double>(now - *lastFrame_).count()
                                    : 1.0 / world.Clock().FramesPerSecond();
  lastFrame_ = now;
  if (fixedStep_) {
    world.Step();
  } else {
    world.StepBy(std::min(elapsed, kLongestStep));
  }
  PresentIfChanged(world, renderer);
  return !glfwWindowShouldClose(window_);
}

void GlfwWindow::Present(World& world, GlRenderer& renderer) {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  renderer.Render(world, FramebufferSize(), keepsFrame_);
  glfwSwapBuffers(window_);
  mustPresent_ = false;
}

bool GlfwWindow::PresentIfChanged(World& world, GlRenderer& renderer) {
  if (mustPresent_) {
    Present(world, renderer);
    return true;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!renderer.RenderIfChanged(world, FramebufferSize(), keepsFrame_)) return false;
  glfwSwapBuffers(window_);
  return true;
}

void GlfwWindow::Run(World& world, GlRenderer& renderer, long long frames) {
  // The first scene (a title card) shows as soon as it is built, before frame 1 builds and
  // wakes whatever it goes on to: the player sees the game at once.
  world.BuildFirstScene();
  PresentIfChanged(world, renderer);
  auto next = std::chrono::steady_clock::now();
  for (long long done = 0; frames <= 0 || done < frames; ++done) {
    if (!Frame(world, renderer)) return;
    const int rate = world.TargetFrameRate() > 0 ? world.TargetFrameRate() : kDefaultFrameRate;
    next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(1.0 / rate));
    const auto now = std::chrono::steady_clock::now();
    // After a long stall the pace starts over instead of racing to catch up.
    if (next < now) next = now;
    std::this_thread::sleep_until(next);
  }
}

}  // namespace platform
