#pragma once

#include <memory>
#include <string>
#include <vector>

#include "board/level_container.h"
#include "feedback/audio_manager.h"
#include "frame/progress_store.h"
#include "platform/audio/audio.h"
#include "platform/services/device.h"
#include "platform/render/render.h"
#include "platform/scene/scene_object.h"
#include "platform/world/world.h"

namespace testsupport {

/// A world with the app-wide data and game managers, an audio manager whose sources carry clips named
/// after their effect, a vibrator that records, and a board that only holds state (its own
/// set-up never runs, so no level template is needed).
class GameWorld {
 public:
  GameWorld() {
    auto bridge = std::make_unique<platform::RecordingVibrationBridge>();
    vibrator_ = bridge.get();
    world_.GetDevice().SetBridge(std::move(bridge));

    platform::SceneObject& app = world_.CreateObject("app");
    data_ = &app.AddComponent<tapwright::DataManager>();
    game_ = &app.AddComponent<tapwright::GameManager>();

    platform::SceneObject& audioObject = world_.CreateObject("audio");
    auto& audio = audioObject.AddComponent<tapwright::AudioManager>();
    audio.iceOne = Source(audioObject, "ice-one");
    audio.iceTwo = Source(audioObject, "ice-two");
    audio.iceThree = Source(audioObject, "ice-three");
    audio.Coin = Source(audioObject, "coin");

    platform::SceneObject& boardObject = world_.CreateObject("board");
    boardObject.SetActive(false);
    board_ = &boardObject.AddComponent<tapwright::LevelContainer>();
    tapwright::LevelContainer::instance = board_;
  }

  /// Clip names played so far, in order.
  std::vector<std::string> Played() {
    std::vector<std::string> names;
    for (const auto& play : dynamic_cast<platform::NullAudioBackend&>(world_.Audio()).History())
      names.push_back(play.clip);
    return names;
  }
  /// Lengths of the vibrations requested so far, in ms.
  std::vector<std::int64_t> Vibrations() const {
    std::vector<std::int64_t> lengths;
    for (const auto& request : vibrator_->Requests()) lengths.push_back(request.milliseconds);
    return lengths;
  }
  /// A particle burst that stays on its object, started only by the code under test.
  platform::ParticleEffect& Particle(platform::SceneObject& parent, const std::string& name) {
    auto& effect = world_.CreateObject(name, &parent).AddComponent<platform::ParticleEffect>();
    effect.playOnAwake = false;
    effect.removeWhenDone = false;
    effect.Stop();
    return effect;
  }
  void Steps(int frames) {
    for (int i = 0; i < frames; ++i) world_.Step();
  }

  platform::World& World() { return world_; }
  tapwright::DataManager& Data() { return *data_; }
  tapwright::GameManager& Game() { return *game_; }
  tapwright::LevelContainer& Board() { return *board_; }

 private:
  static platform::AudioSource* Source(platform::SceneObject& object, const std::string& clip) {
    auto& source = object.AddComponent<platform::AudioSource>();
    source.clip = std::make_shared<platform::AudioClip>(platform::AudioClip{.name = clip, .samples = {0}});
    return &source;
  }

  platform::World world_;
  platform::RecordingVibrationBridge* vibrator_ = nullptr;
  tapwright::DataManager* data_ = nullptr;
  tapwright::GameManager* game_ = nullptr;
  tapwright::LevelContainer* board_ = nullptr;
};

}  // namespace testsupport
