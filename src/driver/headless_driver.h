#pragma once

#include <filesystem>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

#include "bootstrap/game_app.h"
#include "platform/world/world.h"

namespace tapwright {

/// The exit code of a driver refused its store because another process (another copy of the
/// game, a window or a driver) holds it: the driver answers nothing and changes nothing.
inline constexpr int kStoreInUseExitCode = 3;

/// Runs the game without a window at exactly 1/60 s per frame and answers one JSON command
/// per line with one JSON line (docs/headless-protocol.md).
class HeadlessDriver {
 public:
  explicit HeadlessDriver(GameOptions options);
  ~HeadlessDriver();

  /// One command line in, one answer line out (without the newline).
  std::string Handle(std::string_view line);
  /// Reads commands until the input ends (then ends the recording); returns the process exit code:
  /// 0, or kStoreInUseExitCode at once, reading nothing, when another process holds the store.
  int Run(std::istream& in, std::ostream& out);

  /// Writes every input command from now on to `file` (see Recorder), with the store as it is
  /// now as the recording's start: call it before the first command. False, with the reason in
  /// `error`, when the file cannot be written. Nothing is written while another process holds
  /// the store (Run refuses to play then).
  bool Record(const std::filesystem::path& file, std::string& error);
  /// Writes the recording's end line (the frame and the state's hash); nothing without one.
  /// The driver does it by itself when it goes, if it has not been done.
  void EndRecording();

  platform::World& GetWorld();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tapwright
