#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/world.h"

namespace tapwright {

/// How the game is started (from the command line or a test).
struct GameOptions {
  /// The store file; empty for the default file under the user's data directory,
  /// ":memory:" for a store that is never written.
  std::string storePath;
  /// A folder of level-N.json files; empty for the shipped assets/levels.
  std::filesystem::path levelsDir;
  std::uint64_t seed = 1;     ///< the random source's seed
  bool developerKeys = true;  ///< the H and M developer keys work
  /// Makes the backend the game's sound goes to; empty for the silent, recording one.
  std::function<std::unique_ptr<platform::AudioBackend>()> audio;
};

/// The store path that keeps progress in memory only (and writes no SDK log either).
inline constexpr const char* kMemoryStorePath = ":memory:";

/// Name of the game scene, reloaded for every retry and next level.
inline constexpr const char* kGameScene = "[Scenes]/Game";

/// The folder of the shipped assets (assets/ of the source tree or next to the executable).
std::filesystem::path AssetsDir();

/// Makes a world with the game's scenes and resources registered and the first scene
/// requested, ready to Step(). The same world runs headless and in a window.
std::unique_ptr<platform::World> CreateGameWorld(const GameOptions& options);

}  // namespace tapwright
