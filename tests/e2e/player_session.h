#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "bootstrap/game_app.h"
#include "bootstrap/game_scene.h"
#include "driver/headless_driver.h"
#include "support/game_world.h"
#include "support/temp_dir.h"

namespace e2e {

using nlohmann::json;

/// The game's level cycle: templates 1 to kLevelCount (and on into the loop), so a folder of
/// test levels holds them all.
inline constexpr int kTemplateCount = tapwright::kLevelCount;

/// A red box then a blue one, three hammers of each colour side by side, nothing covered.
/// Pins 0, 2, 4 are red, pins 1, 3, 5 blue.
inline constexpr const char* kOpenLevel = testsupport::kTwoBoxLevel;

/// kOpenLevel with blue pin 5 iced: the three red taps crack and break it.
inline constexpr const char* kIcedLevel = R"({
  "cameraSize": 10,
  "boxes": [{"color": "Red"}, {"color": "Blue"}],
  "pins": [
    {"x": -2.5, "z": -1, "colors": [{"color": "Red"}]},
    {"x": 2.5, "z": -1, "colors": [{"color": "Blue"}]},
    {"x": -2.5, "z": -3, "colors": [{"color": "Red"}]},
    {"x": 2.5, "z": -3, "colors": [{"color": "Blue"}]},
    {"x": -2.5, "z": -5, "colors": [{"color": "Red"}]},
    {"x": 2.5, "z": -5, "colors": [{"color": "Blue"}], "ice": true}
  ]
})";

/// Taps of kOpenLevel that win it.
inline constexpr int kOpenLevelWin[] = {0, 2, 4, 1, 3, 5};

/// One frame of game time, in seconds.
inline constexpr double kFrame = 1.0 / 60.0;

/// A player's session with the real game through the headless driver, one command at a time:
/// the test's level files in a folder of their own (every template not given is kOpenLevel),
/// and a store file that survives relaunches.
class PlayerSession {
 public:
  explicit PlayerSession(const std::map<int, std::string>& levels = {}) {
    const std::filesystem::path levelsDir = dir_.Path() / "levels";
    std::filesystem::create_directory(levelsDir);
    for (int n = 1; n <= kTemplateCount; ++n) {
      const auto given = levels.find(n);
      testsupport::WriteFile(levelsDir / ("level-" + std::to_string(n) + ".json"),
                             given != levels.end() ? given->second : kOpenLevel);
    }
    tapwright::GameOptions options;
    options.storePath = (dir_.Path() / "progress.db").string();
    options.levelsDir = levelsDir;
    driver_ = std::make_unique<tapwright::HeadlessDriver>(options);
  }

  /// The driver's answer to one command; a command that should work and answers an error
  /// fails the test.
  json Ask(const json& command) {
    json answer = json::parse(driver_->Handle(command.dump()));
    EXPECT_FALSE(answer.contains("error")) << command.dump() << " -> " << answer.dump();
    return answer;
  }
  json State() { return Ask({{"cmd", "state"}}); }

  void Wait(double seconds) { Ask({{"cmd", "wait"}, {"seconds", seconds}}); }
  void Frames(int n) { Ask({{"cmd", "frames"}, {"n", n}}); }
  /// Queues a tap on pin k for the next frame; false when its group has flown.
  bool Tap(int pin) { return Ask({{"cmd", "tap"}, {"pin", pin}}).value("delivered", false); }
  /// Queues a press of a control for the next frame; false (and nothing pressed) when the
  /// control is not on screen, disabled or covered.
  bool Press(std::string_view control) {
    const json answer = json::parse(driver_->Handle(json{{"cmd", "press"}, {"control", control}}.dump()));
    return !answer.contains("error");
  }
  void Key(std::string_view key) { Ask({{"cmd", "key"}, {"key", key}}); }
  void StoreSet(const std::string& key, int value) { Ask({{"cmd", "store_set"}, {"key", key}, {"value", value}}); }

  /// Quits and starts the game again on the same store, until the level is open for taps.
  void Relaunch() {
    Ask({{"cmd", "relaunch"}});
    Wait(0.5);
  }
  /// The store as a tool left it (level and any other keys), then a fresh start of the app.
  void StartWith(const std::map<std::string, int>& store) {
    for (const auto& [key, value] : store) StoreSet(key, value);
    Relaunch();
  }

  /// Taps pin k, then lets the flight and every box change it sets off run out.
  void TapAndSettle(int pin) {
    ASSERT_TRUE(Tap(pin)) << "pin " << pin << " has already flown";
    Wait(0.5);
    for (int i = 0; i < 100 && State()["board"]["FailPipe"].get<bool>(); ++i) Wait(0.1);
  }

  /// Advances frame by frame until `done(state)` holds; the frames it took, or -1 after `limit`.
  template <class Predicate>
  int FramesUntil(Predicate done, int limit = 600) {
    for (int frames = 0; frames <= limit; ++frames) {
      if (done(State())) return frames;
      Frames(1);
    }
    return -1;
  }

 private:
  testsupport::TempDir dir_;
  std::unique_ptr<tapwright::HeadlessDriver> driver_;
};

/// Where pin k's hammer is now: "pin", "box", "waiting" or "stranded".
inline std::string PlaceOf(const json& state, int pin) {
  return state["pins"][pin]["hammer"]["where"]["place"].get<std::string>();
}

/// How many of the SDK notifications so far are this event.
inline int SdkCount(const json& state, std::string_view event) {
  int count = 0;
  for (const json& notification : state["sdk"])
    if (notification["event"] == event) ++count;
  return count;
}

}  // namespace e2e
