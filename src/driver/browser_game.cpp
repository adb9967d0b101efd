#include "driver/browser_game.h"

#include <memory>

#include <emscripten.h>

#include "bootstrap/game_app.h"
#include "driver/state_dump.h"
#include "feedback/sound_clips.h"
#include "hammers/pin.h"
#include "platform/audio/deferred_audio.h"
#include "platform/audio/openal_audio.h"
#include "platform/core/log.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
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
  platform::DeferredAudioBackend* audio = nullptr;  // the world's, opened at the player's first gesture
};

BrowserGame& Game() {
  static BrowserGame game;
  return game;
}

/// Where on the world's screen (pixels of 1080×1920, origin top-left) a tap takes each pin's
/// hammer group: the centre of its collider; null for a pin whose group is gone.
nlohmann::json PinScreenPoints(platform::World& world) {
  nlohmann::json points = nlohmann::json::array();
  const platform::Camera* camera = platform::Camera::Main(world);
  for (Pin* pin : LevelPins()) {
    platform::SceneObject* group = pin->pin.Get();
    const platform::BoxCollider* collider =
        group != nullptr && group->ActiveInHierarchy() ? group->GetComponentInChildren<platform::BoxCollider>() : nullptr;
    if (camera == nullptr || collider == nullptr) {
      points.push_back(nullptr);
      continue;
    }
    const glm::vec2 screen = camera->WorldToScreenPoint(collider->Object().TransformPoint(collider->Center()));
    points.push_back({screen.x, screen.y});
  }
  return points;
}

EM_JS(void, TellPageFirstFrame, (), {
  if (typeof Module.tapwrightFirstFrame === "function") Module.tapwrightFirstFrame();
});

EM_JS(void, TellPageStartFailed, (const char* message), {
  if (typeof Module.tapwrightStartFailed === "function") Module.tapwrightStartFailed(UTF8ToString(message));
});

/// The start, a step a task: between them the browser paints, answers input and keeps its own
/// work going, so no single task holds the page for long. Each step hands on to the next.
void StartStep(void (*step)()) {
  emscripten_async_call([](void* next) { reinterpret_cast<void (*)()>(next)(); }, reinterpret_cast<void*>(step), 0);
}

void RunFrames() {
  BrowserGame& game = Game();
  // A phone's browser may end a page in the background without a word: what is still waiting
  // for a save (the boosters' counts) is saved when the page goes out of sight.
  game.window->OnHidden([] { Game().world->Store().Save(); });
  game.window->Run(*game.world, *game.renderer, [] { TellPageFirstFrame(); });
}

void MakeRenderer() {
  Game().renderer = std::make_unique<platform::GlRenderer>(std::filesystem::path(kPreloadedAssets) / "fonts");
  StartStep(RunFrames);
}

void MakeWorld() {
  BrowserGame& game = Game();
  GameOptions options;
  options.levelsDir = std::filesystem::path(kPreloadedAssets) / "levels";
  options.developerKeys = false;
  // Sound cannot start before the player's first gesture, and making the audio context is one
  // of the start's longest waits: it is made then (tapwright_start_sound).
  options.audio = [] {
    auto audio = std::make_unique<platform::DeferredAudioBackend>([] { return std::make_unique<platform::OpenAlAudioBackend>(); });
    Game().audio = audio.get();
    return audio;
  };
  game.world = CreateGameWorld(options);
  platform::Device& device = game.world->GetDevice();
  device.SetSupportsVibration(platform::NavigatorCanVibrate());
  device.SetBridge(std::make_unique<platform::NavigatorVibrationBridge>());
  StartStep(MakeRenderer);
}

/// The sounds, one a task (the music alone takes a good part of a frame), before the world
/// that plays them is made.
void MakeSounds() {
  static std::size_t next = 0;
  if (next == sound_clips::kNames.size()) {
    MakeWorld();
    return;
  }
  PrepareSound(sound_clips::kNames[next++]);
  StartStep(MakeSounds);
}

}  // namespace

bool StartInBrowser() {
  BrowserGame& game = Game();
  std::string error;
  game.window = platform::BrowserWindow::Open({}, error);
  if (!game.window) {
    platform::LogError("web", error);
    TellPageStartFailed(error.c_str());
    return false;
  }
  StartStep(MakeSounds);
  return true;
}

}  // namespace tapwright

// The game's observable state for tools and the browser tests, as the headless driver's "state"
// command gives it (docs/headless-protocol.md), with "pinScreenPoints" added: where a tap takes
// each pin's hammers. Valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* tapwright_state() {
  static std::string text;
  platform::World* world = tapwright::Game().world.get();
  if (world == nullptr) return "null";
  nlohmann::json state = tapwright::DumpState(*world);
  state["pinScreenPoints"] = tapwright::PinScreenPoints(*world);
  text = state.dump();
  return text.c_str();
}

// Saves what waits for the store's next save (the boosters' counts): the page calls it before it
// hands the progress to another tab, which reads it from the storage as it starts. True when the
// progress is in the storage.
extern "C" EMSCRIPTEN_KEEPALIVE bool tapwright_save() {
  platform::World* world = tapwright::Game().world.get();
  return world != nullptr && world->Store().Save();
}

// Opens the sound: the page calls it at the player's first gestures, when a browser lets an
// audio context start. Before the world is made there is nothing to open yet.
extern "C" EMSCRIPTEN_KEEPALIVE void tapwright_start_sound() {
  if (tapwright::Game().audio != nullptr) tapwright::Game().audio->Open();
}
