#include "driver/windowed_game.h"

#include <ostream>
#include <string>

#include "platform/window/glfw_window.h"
#include "platform/render/gl_renderer.h"
#include "platform/audio/openal_audio.h"

namespace tapwright {

std::optional<int> PlayInWindow(const GameOptions& options, bool fullscreen, long long frames, std::ostream& err) {
  platform::WindowOptions windowOptions;
  windowOptions.fullscreen = fullscreen;
  std::string error;
  std::unique_ptr<platform::GlfwWindow> window = platform::GlfwWindow::Open(windowOptions, error);
  if (!window) {
    err << "tapwright: " << error << '\n';
    return std::nullopt;
  }
  GameOptions withSound = options;
  withSound.audio = [] { return std::make_unique<platform::OpenAlAudioBackend>(); };
  std::unique_ptr<platform::World> world = CreateGameWorld(withSound);
  platform::GlRenderer renderer(AssetsDir() / "fonts");
  window->Run(*world, renderer, frames);
  return 0;
}

}  // namespace tapwright
