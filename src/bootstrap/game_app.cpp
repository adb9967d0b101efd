#include "bootstrap/game_app.h"

#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "board/level_scene.h"
#include "bootstrap/game_scene.h"
#include "bootstrap/sdk_demo_scene.h"
#include "bootstrap/start_scene.h"
#include "feedback/sound_clips.h"
#include "hammers/hammer_template.h"
#include "platform/store/key_value_store.h"
#include "platform/services/publisher_sdk.h"
#include "platform/ui/sprite_catalogue.h"
#include "platform/store/sqlite_store.h"

namespace tapwright {

namespace {

std::unique_ptr<platform::KeyValueStore> OpenStore(const std::string& storePath) {
  if (storePath == kMemoryStorePath) return std::make_unique<platform::MemoryStore>();
  return platform::SqliteStore::Open(storePath.empty() ? platform::SqliteStore::DefaultPath()
                                                       : std::filesystem::path(storePath));
}

std::unique_ptr<platform::PublisherSdk> MakeSdk(const std::string& storePath) {
  // A run that keeps nothing on disk leaves no notification log behind either.
  const bool inMemory = storePath == kMemoryStorePath;
  return std::make_unique<platform::LoggingPublisherSdk>(inMemory ? std::filesystem::path()
                                                                  : platform::LoggingPublisherSdk::DefaultLogPath());
}

/// Every clip of the game. Synthesis takes a good part of a second and its result never
/// changes, so the clips are made once per process and shared by every world (a relaunch, a test).
void RegisterSounds(platform::Resources& resources) {
  using Clip = std::shared_ptr<const platform::AudioClip>;
  static const std::vector<std::pair<std::string, Clip>> clips = [] {
    std::vector<std::pair<std::string, Clip>> made;
    for (std::string_view name : sound_clips::kNames) made.emplace_back(sound_clips::ResourcePath(name), sound_clips::Build(name));
    return made;
  }();
  for (const auto& [path, clip] : clips) resources.RegisterClip(path, clip);
}

void RegisterResources(platform::Resources& resources, const GameOptions& options) {
  platform::RegisterBuiltInSprites(resources);
  RegisterHammerResources(resources);
  RegisterSounds(resources);
  RegisterLevelLoader(resources, options.levelsDir.empty() ? AssetsDir() / "levels" : options.levelsDir);
}

}  // namespace

std::filesystem::path AssetsDir() {
  // An installed game carries its assets beside the executable; a build tree uses the checkout's.
  std::error_code error;
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) {
    const std::filesystem::path beside = executable.parent_path() / "assets";
    if (std::filesystem::is_directory(beside, error)) return beside;
  }
  return std::filesystem::path(TAPWRIGHT_SOURCE_DIR) / "assets";
}

std::unique_ptr<platform::World> CreateGameWorld(const GameOptions& options) {
  platform::WorldDef def;
  def.seed = options.seed;
  def.store = OpenStore(options.storePath);
  def.sdk = MakeSdk(options.storePath);
  if (options.audio) def.audio = options.audio();
  auto world = std::make_unique<platform::World>(std::move(def));
  RegisterResources(world->GetResources(), options);
  // The build order is the build index: the start-up scene first, as the game opens it.
  world->Scenes().Register(kStartScene, BuildStartScene);
  world->Scenes().Register(kGameScene, [options](platform::World& built) { BuildGameScene(built, options); });
  world->Scenes().Register(kSdkDemoScene, BuildSdkDemoScene);
  world->Scenes().LoadScene(options.firstScene);
  return world;
}

}  // namespace tapwright
