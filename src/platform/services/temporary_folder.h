#pragma once

#include <filesystem>
#include <string_view>

namespace platform {

/// A fresh folder under the system's temporary folder, made for one owner and removed with all
/// it holds when the owner lets it go. Replays, tests and benchmarks keep their throw-away stores
/// in one, so that nothing of the player's data folder is touched and nothing is left behind.
class TemporaryFolder {
 public:
  /// `prefix` starts the folder's name (e.g. "tapwright-replay"); six random characters follow.
  /// When the system can make no folder, the failure is logged (module "temporary_folder") and
  /// `Path()` is empty.
  explicit TemporaryFolder(std::string_view prefix);
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  /// The folder, or empty when none could be made.
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace platform
