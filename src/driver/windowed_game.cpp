/*
 * Runs one windowed session from start to exit code. The world is built on a second thread while
 * this one opens the window, then both meet before play. With a record path, inputs pass from the
 * window to a recorder, which is closed with a hash of the final state.
 */
#include "driver/windowed_game.h"

#include <future>
#include <ostream>
#include <string>

#include "driver/recording.h"
#include "driver/state_hash.h"
#include "platform/audio/openal_audio.h"
#include "platform/render/gl_renderer.h"
#include "platform/services/data_dirs.h"
#include "platform/window/glfw_window.h"

namespace tapwright {

std::optional<int> PlayInWindow(const GameOptions& options, bool fullscreen, long long frames,
                                const std::filesystem::path& record, std::ostream& err) {
  std::string error;
  if (!platform::OpenWindowSystem(error)) {
    err << "tapwright: " << error << '\n';
    return std::nullopt;
  }
  // The world (sound device, store, levels) is made while the window and its GL context are:
  // neither waits for the other, and the first frame comes sooner.
  GameOptions withSound = options;
  withSound.audio = [] { return std::make_unique<platform::OpenAlAudioBackend>(); };
  // The lambda holds its own copy of the options, and launch::async forces a real thread.
  std::future<std::unique_ptr<platform::World>> made =
      std::async(std::launch::async, [withSound] { return CreateGameWorld(withSound); });
  platform::WindowOptions windowOptions;
  windowOptions.fullscreen = fullscreen;
  windowOptions.fixedStep = !record.empty();
  std::unique_ptr<platform::GlfwWindow> window = platform::GlfwWindow::Open(windowOptions, error);
  // Collected before the window is checked, so the worker has finished on either path.
  const std::unique_ptr<platform::World> world = made.get();
  if (!window) {
    err << "tapwright: " << error << '\n';
    return std::nullopt;
  }
  std::unique_ptr<Recorder> recorder;
  if (!record.empty()) {
    recorder = Recorder::Create(record, options, world->Store(), error);
    if (!recorder) {
      err << "tapwright: " << error << '\n';
      // A window did open, so this is a failed run and not a cue for headless play.
      return 1;
    }
    window->SetInputListener([&recorder, &world](const platform::HostInput& input) {
      recorder->Input(world->Clock().Frame(), CommandOf(input));
    });
  }
  const std::filesystem::path cache = platform::UserCacheDir();
  // Declared after the window, so it is destroyed first, while the window still exists. An empty
  // cache path stays empty instead of becoming a relative folder.
  platform::GlRenderer renderer(AssetsDir() / "fonts",
                                {.programBinaries = cache.empty() ? cache : cache / "gl-programs"});
  window->Run(*world, renderer, frames);
  if (!recorder) return 0;
  recorder->End(world->Clock().Frame(), StateHash(*world));
  if (recorder->Failure().empty()) return 0;
  err << "tapwright: " << recorder->Failure() << '\n';
  return 1;
}

}  // namespace tapwright
