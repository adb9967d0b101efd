#include "bootstrap/game_app.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "art/game_art.h"
#include "board/level_layout.h"
#include "bootstrap/level_scene.h"
#include "bootstrap/game_scene.h"
#include "bootstrap/sdk_demo_scene.h"
#include "bootstrap/start_scene.h"
#include "feedback/sound_clips.h"
#include "hammers/hammer_template.h"
#include "platform/core/log.h"
#include "platform/services/data_dirs.h"
#include "platform/store/key_value_store.h"
#include "platform/services/publisher_sdk.h"
#ifdef __EMSCRIPTEN__
#include "platform/store/browser_local_storage.h"
#else
#include "platform/store/sqlite_store.h"
#endif

namespace tapwright {

namespace {

std::unique_ptr<platform::KeyValueStore> OpenStore(const std::string& storePath) {
  if (storePath == kMemoryStorePath) return std::make_unique<platform::MemoryStore>();
#ifdef __EMSCRIPTEN__
  return platform::LocalStorageStore::Open(platform::BrowserLocalStorage(), storePath.empty() ? kWebStoreName : storePath);
#else
  return platform::SqliteStore::Open(storePath.empty() ? platform::SqliteStore::DefaultPath()
                                                       : std::filesystem::path(storePath));
#endif
}

/// The file the store of `storePath` keeps its progress in; empty when it keeps none on disk.
std::filesystem::path StoreFile(const std::string& storePath) {
#ifdef __EMSCRIPTEN__
  (void)storePath;
  return {};
#else
  if (storePath == kMemoryStorePath) return {};
  return storePath.empty() ? platform::SqliteStore::DefaultPath() : std::filesystem::path(storePath);
#endif
}

/// The notification log lies beside the progress: in the player's data folder, or beside a
/// store file given by hand (a test's, a replay's), so that such runs leave the player's alone.
std::unique_ptr<platform::PublisherSdk> MakeSdk(const std::string& storePath) {
  // A run that keeps nothing on disk leaves no notification log behind either; nor does the
  // browser, which has no files to keep it in.
#ifdef __EMSCRIPTEN__
  constexpr bool kInBrowser = true;
#else
  constexpr bool kInBrowser = false;
#endif
  if (kInBrowser || storePath == kMemoryStorePath) return std::make_unique<platform::LoggingPublisherSdk>(std::filesystem::path());
  const std::filesystem::path logFile =
      storePath.empty() ? platform::LoggingPublisherSdk::DefaultLogPath()
                        : std::filesystem::path(storePath).parent_path() / platform::LoggingPublisherSdk::kLogName;
  return std::make_unique<platform::LoggingPublisherSdk>(logFile);
}

/// The clip of a sound, synthesised the first time any world asks for it: the samples are the
/// same every time, so every world of the process shares them.
std::shared_ptr<const platform::AudioClip> SynthesisedClip(std::string_view name) {
  static std::mutex mutex;
  static std::map<std::string, std::shared_ptr<const platform::AudioClip>, std::less<>> made;
  const std::lock_guard<std::mutex> lock(mutex);
  auto it = made.find(name);
  if (it == made.end()) it = made.emplace(std::string(name), sound_clips::Build(name)).first;
  return it->second;
}

void RegisterSounds(platform::Resources& resources) {
  for (std::string_view name : sound_clips::kNames)
    resources.RegisterClipMaker(sound_clips::ResourcePath(name), [name] { return SynthesisedClip(name); });
}

// Where the assets lie relative to the executable: a build tree first (the link is only ever there),
// then the install layout.
std::filesystem::path FindAssets() {
  const std::filesystem::path executableDir = platform::ExecutableDir();
  const std::filesystem::path candidates[] = {executableDir / "assets", executableDir / ".." / "share" / "tapwright"};
  for (const std::filesystem::path& candidate : candidates) {
    std::error_code error;
    if (std::filesystem::is_directory(candidate / "levels", error)) return candidate.lexically_normal();
  }
  platform::LogError("assets", "no assets beside the executable: neither " + candidates[0].string() + " nor " +
                                   candidates[1].lexically_normal().string() + " holds a levels folder");
  return candidates[1].lexically_normal();
}

void RegisterResources(platform::Resources& resources, const GameOptions& options) {
  RegisterGameArt(resources);
  RegisterHammerResources(resources);
  RegisterSounds(resources);
  RegisterLevelLoader(resources, options.levelsDir.empty() ? AssetsDir() / "levels" : options.levelsDir);
}

}  // namespace

std::string OutputOverwritesStore(const std::filesystem::path& output, const GameOptions& options) {
  const std::filesystem::path store = StoreFile(options.storePath);
  if (store.empty()) return {};
  for (const char* suffix : {"", "-wal", "-shm"}) {
    std::error_code error;
    const std::filesystem::path file = store.string() + suffix;
    if (std::filesystem::equivalent(output, file, error) && !error)
      return output.string() + " is the progress store " + file.string() + ": writing it would destroy the progress";
  }
  return {};
}

std::filesystem::path AssetsDir() {
  static const std::filesystem::path found = FindAssets();
  return found;
}

void PrepareSound(std::string_view name) { SynthesisedClip(name); }

std::unique_ptr<platform::World> CreateGameWorld(const GameOptions& options) {
  platform::WorldDef def;
  def.seed = options.seed;
  def.store = OpenStore(options.storePath);
  def.sdk = MakeSdk(options.storePath);
  if (options.audio) def.audio = options.audio();
  def.tallestScreenAspect = level_layout::kTallestScreenAspect;
  auto world = std::make_unique<platform::World>(std::move(def));
  if (options.frameSize.x > 0.0f && options.frameSize.y > 0.0f) world->FollowFrame(options.frameSize);
  RegisterResources(world->GetResources(), options);
  // The build order is the build index: the start-up scene first, as the game opens it.
  world->Scenes().Register(kStartScene, BuildStartScene);
  world->Scenes().Register(kGameScene, [options](platform::World& built) { BuildGameScene(built, options); });
  world->Scenes().Register(kSdkDemoScene, BuildSdkDemoScene);
  world->Scenes().LoadScene(options.firstScene);
  return world;
}

}  // namespace tapwright
