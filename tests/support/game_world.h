#pragma once

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/level_container.h"
#include "bootstrap/game_app.h"
#include "hammers/pin.h"
#include "platform/audio/audio.h"
#include "platform/services/device.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/ui_canvas.h"
#include "platform/world/world.h"
#include "support/temp_dir.h"

namespace testsupport {

/// A red box then a blue one, and three hammers of each colour side by side: nothing covers
/// anything. Pins 0, 2, 4 are red, pins 1, 3, 5 blue.
inline constexpr const char* kTwoBoxLevel = R"({
  "cameraSize": 10,
  "boxes": [{"color": "Red"}, {"color": "Blue"}],
  "pins": [
    {"x": -2.5, "z": -1, "colors": [{"color": "Red"}]},
    {"x": 2.5, "z": -1, "colors": [{"color": "Blue"}]},
    {"x": -2.5, "z": -3, "colors": [{"color": "Red"}]},
    {"x": 2.5, "z": -3, "colors": [{"color": "Blue"}]},
    {"x": -2.5, "z": -5, "colors": [{"color": "Red"}]},
    {"x": 2.5, "z": -5, "colors": [{"color": "Blue"}]}
  ]
})";

/// Level files 1..count, all with the same text.
inline std::map<int, std::string> SameLevels(int count, const char* text = kTwoBoxLevel) {
  std::map<int, std::string> levels{};
  for (int n = 1; n <= count; ++n) levels[n] = text;
  return levels;
}

/// How a test starts the game.
struct GameSetup {
  /// level-N.json files by N; an empty map uses the shipped levels.
  std::map<int, std::string> levels{};
  /// Store values written before the game reads the store.
  std::map<std::string, int> store{};
  /// A store file that survives Relaunch; empty keeps the store in memory.
  std::filesystem::path storeFile{};
  bool developerKeys = true;  ///< the H and M keys work
  std::uint64_t seed = 1;     ///< the random source's seed
};

/// The real game world, booted as the game boots it: the game scene with its managers and
/// panels, a store in memory (or in a file, for relaunches) and a levels folder made from the
/// level files a test gives. Vibration requests are recorded.
class GameWorld {
 public:
  using Setup = GameSetup;

  explicit GameWorld(Setup setup = {}) : setup_(std::move(setup)) {
    for (const auto& [number, text] : setup_.levels)
      WriteFile(levelsDir_.Path() / ("level-" + std::to_string(number) + ".json"), text);
    Launch();
  }

  platform::World& World() { return *world_; }

  /// Advances whole frames of 1/60 s.
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world_->Step();
  }
  /// Advances round(seconds x 60) frames.
  void Wait(double seconds) { Step(static_cast<int>(std::lround(seconds * world_->Clock().FramesPerSecond()))); }
  /// Until the level is open for taps (built in frame 0, started in frame 1, open 0.1 s later).
  void Boot() { Wait(0.5); }

  /// Quits (unsaved store writes are lost) and starts again on the same store file.
  void Relaunch() {
    world_.reset();
    setup_.store.clear();
    Launch();
  }

  /// The first live component of this type, depth first over the roots, hidden ones included.
  template <class T>
  T* Find() const {
    for (platform::SceneObject* root : world_->Roots())
      if (T* found = root->GetComponentInChildren<T>(true)) return found;
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindAll() const {
    std::vector<T*> all;
    for (platform::SceneObject* root : world_->Roots())
      for (T* found : root->GetComponentsInChildren<T>(true)) all.push_back(found);
    return all;
  }

  /// The level's board, or null while none is built.
  tapwright::LevelContainer* Board() const { return tapwright::LevelContainer::instance.Get(); }
  /// The level's pins in the order of the level file.
  std::vector<tapwright::Pin*> Pins() const {
    tapwright::LevelContainer* board = Board();
    return board != nullptr ? board->Object().GetComponentsInChildren<tapwright::Pin>(true) : std::vector<tapwright::Pin*>{};
  }
  /// Taps the hammer group of pin `index` (file order), as the engine delivers a tap on its
  /// collider, and runs that frame. False when the group is no longer on the board.
  bool TapPin(std::size_t index) {
    const std::vector<tapwright::Pin*> pins = Pins();
    platform::SceneObject* group = index < pins.size() ? pins[index]->pin.Get() : nullptr;
    if (group == nullptr || !group->ActiveInHierarchy()) return false;
    world_->QueueTap(*group);
    Step();
    return true;
  }

  /// A control that is on screen now, by its object's name.
  platform::Button* Control(std::string_view name) const {
    for (platform::SceneObject* root : world_->Roots())
      for (platform::Button* button : root->GetComponentsInChildren<platform::Button>())
        if (button->Object().Name() == name) return button;
    return nullptr;
  }
  /// Presses a control as a player would, with a tap at its centre, and runs that frame.
  /// False (and no tap) when it is not on screen, disabled or covered.
  bool Press(std::string_view name) {
    platform::Button* button = Control(name);
    if (button == nullptr) return false;
    const auto* rect = button->Object().GetComponent<platform::RectTransform>();
    const auto* canvas = button->Object().GetComponentInParent<platform::Canvas>();
    if (rect == nullptr || canvas == nullptr) return false;
    const auto [low, high] = rect->CanvasRect();
    const glm::vec2 point = world_->Ui().CanvasToScreen((low + high) * 0.5f, *canvas);
    if (world_->Ui().ButtonAt(point) != button) return false;
    world_->QueueScreenTap(point);
    Step();
    return true;
  }

  /// A hardware keyboard's key-down, seen in the next frame, which this runs.
  void Key(platform::Key key) {
    world_->GetInput().SetKeyboardPresent(true);
    world_->GetInput().QueueKeyDown(key);
    Step();
  }

  std::optional<int> Stored(const std::string& key) const {
    if (!world_->Store().HasKey(key)) return std::nullopt;
    return world_->Store().GetInt(key);
  }

  const std::vector<platform::RecordingVibrationBridge::Request>& Vibrations() const { return bridge_->Requests(); }
  /// The clip names played so far, in order.
  std::vector<std::string> Sounds() const {
    std::vector<std::string> clips;
    for (const auto& played : dynamic_cast<platform::NullAudioBackend&>(world_->Audio()).History())
      clips.push_back(played.clip);
    return clips;
  }
  /// The publisher SDK notifications so far, as "event level" lines.
  std::vector<std::string> SdkEvents() const {
    std::vector<std::string> events;
    for (const auto& notification : world_->Sdk().Notifications())
      events.push_back(notification.event + " " + std::to_string(notification.level));
    return events;
  }

 private:
  void Launch() {
    tapwright::GameOptions options;
    options.storePath = setup_.storeFile.empty() ? tapwright::kMemoryStorePath : setup_.storeFile.string();
    if (!setup_.levels.empty()) options.levelsDir = levelsDir_.Path();
    options.developerKeys = setup_.developerKeys;
    options.seed = setup_.seed;
    world_ = tapwright::CreateGameWorld(options);
    for (const auto& [key, value] : setup_.store) world_->Store().SetInt(key, value);
    auto bridge = std::make_unique<platform::RecordingVibrationBridge>();
    bridge_ = bridge.get();
    world_->GetDevice().SetBridge(std::move(bridge));
  }

  Setup setup_;
  TempDir levelsDir_;
  std::unique_ptr<platform::World> world_;
  platform::RecordingVibrationBridge* bridge_ = nullptr;
};

}  // namespace testsupport
