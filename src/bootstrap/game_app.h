#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/world/world.h"

namespace tapwright {

/// Name of the start-up scene (build index 0): it starts the publisher SDK, then opens the game scene.
inline constexpr const char* kStartScene = "[Scenes]/Start";
/// Name of the game scene (build index 1), reloaded for every retry and next level.
inline constexpr const char* kGameScene = "[Scenes]/Game";
/// Name of the publisher SDK's demo screen (build index 2).
inline constexpr const char* kSdkDemoScene = "[Scenes]/SdkDemo";

/// The name of the browser's localStorage entry that the progress is kept under.
inline constexpr const char* kWebStoreName = "tapwright-progress";

/// How the game is started (from the command line, a test or the browser page).
struct GameOptions {
  /// The store file (in the browser: the localStorage entry); empty for the default file under
  /// the user's data directory (kWebStoreName), ":memory:" for a store that is never written.
  std::string storePath;
  /// A folder of level-N.json files; empty for the shipped assets/levels.
  std::filesystem::path levelsDir{};
  std::uint64_t seed = 1;     ///< the random source's seed
  bool developerKeys = true;  ///< the H and M developer keys work
  /// Makes the backend the game's sound goes to; empty for the silent, recording one.
  std::function<std::unique_ptr<platform::AudioBackend>()> audio{};
  /// The scene the game opens first: the start-up scene, which goes on to the game scene, or
  /// the SDK demo screen.
  std::string firstScene = kStartScene;
  /// The frame the screen is first fitted to (a screenshot's size); zero keeps the 9:16 screen
  /// until a window hands its own size.
  glm::vec2 frameSize{0.0f};
};

/// The store path that keeps progress in memory only (and writes no SDK log either).
inline constexpr const char* kMemoryStorePath = ":memory:";

/// Why writing `output` would destroy the progress: it is the store file that `options` name
/// (or the store's -wal or -shm file), however the path is spelt (compared by identity, so a
/// link or a relative path is caught too). Empty when `output` is another file.
std::string OutputOverwritesStore(const std::filesystem::path& output, const GameOptions& options);

/// The folder of the shipped assets (levels, fonts), found from the executable's own place:
/// installed, `<prefix>/share/tapwright` beside `<prefix>/bin`; in a build tree, the `assets`
/// link the build puts beside its executables. Never the working directory.
std::filesystem::path AssetsDir();

/// Makes a world with the game's scenes and resources registered and options.firstScene
/// requested, ready to Step(). The same world runs headless and in a window.
std::unique_ptr<platform::World> CreateGameWorld(const GameOptions& options);

/// Synthesises the game's sound of that name (one of sound_clips::kNames) unless this process
/// already has it; every world then takes it as made. A start that must never hold the page
/// for long makes them one at a time, before the first world asks for them all at once.
void PrepareSound(std::string_view name);

}  // namespace tapwright
