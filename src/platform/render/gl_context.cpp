/*
 * Sets up OpenGL ES 3.0 without a window and gives it framebuffers whose pixels can be read back.
 * Create opens a display, makes a context current with no surface and remembers what was current
 * before, which the destructor puts back. Having no surface, the context has no default
 * framebuffer to draw into, so drawing goes to an OffscreenTarget. A target issues GL calls from
 * its constructor to its destructor, so its context must be current throughout that time.
 */
#include "platform/render/gl_context.h"

#include <cstdlib>
#include <cstring>

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>

#include "platform/core/log.h"

namespace platform {
namespace {

// Matches whole names only, since one extension's name can be the beginning of another's. Looking
// for "EGL_A" in "EGL_A_B EGL_A", the first hit is followed by '_' and passed over, while the
// second ends the list and counts. A null list holds nothing.
bool HasExtension(const char* list, const char* name) {
  if (list == nullptr) return false;
  const std::size_t length = std::strlen(name);
  for (const char* p = std::strstr(list, name); p != nullptr; p = std::strstr(p + length, name))
    if ((p == list || p[-1] == ' ') && (p[length] == ' ' || p[length] == '\0')) return true;
  return false;
}

/// Mesa's surfaceless display needs no window system at all; the default display is the
/// fallback (an X server or a GBM device).
EGLDisplay OpenDisplay() {
  // Asked without a display, EGL lists its client extensions, or returns null where it has none to
  // offer; HasExtension takes null as no match, which leads to the default display.
  const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  if (HasExtension(clientExtensions, "EGL_MESA_platform_surfaceless")) {
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay != nullptr) {
      EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
      if (display != EGL_NO_DISPLAY && eglInitialize(display, nullptr, nullptr)) return display;
    }
  }
  EGLDisplay display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
  if (display != EGL_NO_DISPLAY && eglInitialize(display, nullptr, nullptr)) return display;
  return EGL_NO_DISPLAY;
}

}  // namespace

// The last argument, 0, keeps a value already set in the environment. Mesa reads the variable
// itself, so call this before a context is created.
void CapGlesVersionAtBaseline() { setenv("MESA_GLES_VERSION_OVERRIDE", "3.0", 0); }

std::unique_ptr<OffscreenContext> OffscreenContext::Create(std::string& error) {
  // Read before eglMakeCurrent below replaces these bindings; the destructor needs them to restore
  // the caller's context.
  const EGLDisplay previousDisplay = eglGetCurrentDisplay();
  const EGLContext previousContext = eglGetCurrentContext();
  const EGLSurface previousDraw = eglGetCurrentSurface(EGL_DRAW);
  const EGLSurface previousRead = eglGetCurrentSurface(EGL_READ);
  EGLDisplay display = OpenDisplay();
  if (display == EGL_NO_DISPLAY) {
    error = "no EGL display could be opened (is Mesa's libegl-mesa0 installed?)";
    return nullptr;
  }
  // eglCreateContext makes a context for the API bound on this thread, so this has to come first.
  if (!eglBindAPI(EGL_OPENGL_ES_API)) {
    eglTerminate(display);
    error = "EGL offers no OpenGL ES";
    return nullptr;
  }
  // Without EGL_KHR_surfaceless_context a context cannot be current without a surface.
  if (!HasExtension(eglQueryString(display, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context")) {
    eglTerminate(display);
    error = "the EGL driver cannot make a context current without a surface";
    return nullptr;
  }
  EGLConfig config = nullptr;
  const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_NONE};
  EGLint configCount = 0;
  // Finding no config is not yet a failure: the context is then asked for with a null config, and
  // the driver decides whether it accepts that.
  if (!eglChooseConfig(display, configAttributes, &config, 1, &configCount) || configCount == 0) config = nullptr;
  const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
  EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
  if (context == EGL_NO_CONTEXT) {
    eglTerminate(display);
    error = "no OpenGL ES 3.0 context could be created (EGL error " + std::to_string(eglGetError()) + ")";
    return nullptr;
  }
  if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
    eglDestroyContext(display, context);
    eglTerminate(display);
    error = "the OpenGL ES context could not be made current";
    return nullptr;
  }
  // The object is made only once everything has succeeded, so its destructor always has a real
  // context to release; the failures above clean up for themselves.
  std::unique_ptr<OffscreenContext> result(new OffscreenContext());
  result->display_ = display;
  result->context_ = context;
  result->previousDisplay_ = previousDisplay;
  result->previousContext_ = previousContext;
  result->previousDraw_ = previousDraw;
  result->previousRead_ = previousRead;
  return result;
}

OffscreenContext::~OffscreenContext() {
  // The display stays initialised: other contexts of this process may live on it.
  if (previousContext_ != EGL_NO_CONTEXT) {
    // Switching away comes before the destruction below, because EGL puts off destroying a context
    // for as long as it is current.
    eglMakeCurrent(previousDisplay_, previousDraw_, previousRead_, previousContext_);
  } else {
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  }
  eglDestroyContext(display_, context_);
}

std::string OffscreenContext::Description() const {
  // glGetString returns null when no context is current, which shows here as "?".
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return std::string(version != nullptr ? version : "?") + " on " + (renderer != nullptr ? renderer : "?");
}

// Leaves the new framebuffer bound, so drawing can follow at once. An incomplete framebuffer is
// logged and the object is still constructed.
OffscreenTarget::OffscreenTarget(int width, int height) : width_(width), height_(height) {
  glGenFramebuffers(1, &framebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glGenRenderbuffers(1, &colour_);
  glBindRenderbuffer(GL_RENDERBUFFER, colour_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
  glGenRenderbuffers(1, &depth_);
  glBindRenderbuffer(GL_RENDERBUFFER, depth_);
  // Depth and stencil share one packed buffer, hence the single attachment to the combined point
  // below.
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    LogError("gl", "the offscreen framebuffer of " + std::to_string(width) + "x" + std::to_string(height) +
                       " is incomplete");
}

OffscreenTarget::~OffscreenTarget() {
  glDeleteRenderbuffers(1, &depth_);
  glDeleteRenderbuffers(1, &colour_);
  glDeleteFramebuffers(1, &framebuffer_);
}

void OffscreenTarget::Bind() const { glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_); }

// Returns tightly packed RGBA bytes, top row first, and leaves this target bound. GL delivers the
// bottom row first, so the rows are copied in reverse: with a height of 3, output row 0 comes from
// row 2.
std::vector<std::uint8_t> OffscreenTarget::ReadPixels() const {
  const std::size_t row = static_cast<std::size_t>(width_) * 4;
  std::vector<std::uint8_t> bottomUp(row * static_cast<std::size_t>(height_));
  Bind();
  // Rows must follow each other without padding to fit the buffer: under an alignment of 8, a row
  // of 3 pixels would take 16 bytes instead of 12. The setting stays in the context afterwards.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  std::vector<std::uint8_t> topDown(bottomUp.size());
  for (int y = 0; y < height_; ++y)
    std::memcpy(&topDown[static_cast<std::size_t>(y) * row], &bottomUp[static_cast<std::size_t>(height_ - 1 - y) * row],
                row);
  return topDown;
}

}  // namespace platform
