#include "driver/browser_game.h"

#include <memory>

#include <emscripten.h>

#include "bootstrap/game_app.h"
#include "platform/audio/openal_audio.h"
#include "platform/core/log.h"
#include "platform/render/gl_renderer.h"
#include "platform/services/navigator_vibration.h"
#include "platform/window/browser_window.h"

namespace tapwright {
namespace {

/// Where the page's data package puts the assets.
constexpr const char* kPreloadedAssets = "/assets";

/// What plays on the page; it lives as long as the page.
struct BrowserGame {
  std::unique_ptr<platform::BrowserWindow> window;
  std::unique_ptr<platform::World> world;
  std::unique_ptr<platform::GlRenderer> renderer;
};

EM_JS(void, TellPageFirstFrame, (), {
  if (typeof Module.tapwrightFirstFrame === "function") Module.tapwrightFirstFrame();
});

EM_JS(void, TellPageStartFailed, (const char* message), {
  if (typeof Module.tapwrightStartFailed === "function") Module.tapwrightStartFailed(UTF8ToString(message));
});

}  // namespace

bool StartInBrowser() {
  static BrowserGame game;
  std::string error;
  game.window = platform::BrowserWindow::Open({}, error);
  if (!game.window) {
    platform::LogError("web", error);
    TellPageStartFailed(error.c_str());
    return false;
  }

  GameOptions options;
  options.levelsDir = std::filesystem::path(kPreloadedAssets) / "levels";
  options.developerKeys = false;
  options.audio = [] { return std::make_unique<platform::OpenAlAudioBackend>(); };
  game.world = CreateGameWorld(options);
  platform::Device& device = game.world->GetDevice();
  device.SetSupportsVibration(platform::NavigatorCanVibrate());
  device.SetBridge(std::make_unique<platform::NavigatorVibrationBridge>());
  game.renderer = std::make_unique<platform::GlRenderer>(std::filesystem::path(kPreloadedAssets) / "fonts");

  // A phone's browser may end a page in the background without a word: what is still waiting
  // for a save (the boosters' counts) is saved when the page goes out of sight.
  game.window->OnHidden([] { game.world->Store().Save(); });
  game.window->Run(*game.world, *game.renderer, [] { TellPageFirstFrame(); });
  return true;
}

}  // namespace tapwright
