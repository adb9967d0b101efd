/*
 * Resolves the per-user folders from the environment and finds the executable's folder through
 * /proc. An XDG variable wins over a path built on the home directory, which itself comes from
 * HOME before the password database. Only the data lookup creates its folder and falls back to the
 * temporary directory; the cache and executable lookups return an empty path instead, so callers
 * check for that before appending to it.
 */
#include "platform/services/data_dirs.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <system_error>

#include "platform/core/log.h"

namespace platform {
namespace {

constexpr const char* kModule = "data_dirs";

/// An environment variable that holds an absolute path, else empty. Relative
/// values are ignored, as the XDG base directory rules ask.
std::filesystem::path AbsolutePathFromEnv(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return {};
  std::filesystem::path path(value);
  return path.is_absolute() ? path : std::filesystem::path{};
}

std::filesystem::path HomeDir() {
  std::filesystem::path home = AbsolutePathFromEnv("HOME");
  if (!home.empty()) return home;
  // getpwuid returns static storage that a later call may overwrite; returning a path copies
  // pw_dir out first.
  if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr) {
    return entry->pw_dir;
  }
  return {};
}

std::filesystem::path DataHome() {
  std::filesystem::path dataHome = AbsolutePathFromEnv("XDG_DATA_HOME");
  if (!dataHome.empty()) return dataHome;
  std::filesystem::path home = HomeDir();
  if (!home.empty()) return home / ".local" / "share";
  std::filesystem::path fallback = std::filesystem::temp_directory_path();
  LogError(kModule, "neither XDG_DATA_HOME nor HOME names a folder; saving under " + fallback.string() +
                        ", which may not survive a restart");
  return fallback;
}

}  // namespace

std::filesystem::path UserDataDir() {
  std::filesystem::path dir = DataHome() / "tapwright";
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  // A folder that already exists leaves error clear, so repeated calls log nothing.
  if (error) {
    LogError(kModule, "could not create the data folder " + dir.string() + ": " + error.message());
  }
  return dir;
}

std::filesystem::path UserCacheDir() {
  std::filesystem::path cacheHome = AbsolutePathFromEnv("XDG_CACHE_HOME");
  if (cacheHome.empty()) {
    const std::filesystem::path home = HomeDir();
    if (home.empty()) return {};
    cacheHome = home / ".cache";
  }
  return cacheHome / "tapwright";
}

std::filesystem::path ExecutableDir() {
  std::error_code error;
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) {
    LogWarning(kModule, "the executable's folder is unknown: /proc/self/exe: " + error.message());
    return {};
  }
  // Drops the file name: /opt/game/bin/app gives /opt/game/bin.
  return executable.parent_path();
}

}  // namespace platform
