#pragma once

#include <cstddef>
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

/// The most bytes one line of the protocol may hold (a command, or a line of a recording):
/// 1 MiB, far more than any command needs, so that no line can make the game read without end.
inline constexpr std::size_t kMaxLineBytes = 1 << 20;
/// The deepest a line may nest lists and objects: far more than any command needs, and far less
/// than the depth at which recording a command (a copy and a dump of it, both recursive) ran out
/// of stack, as 50,000 did.
inline constexpr std::size_t kMaxLineDepth = 100;

/// What ReadLine found.
enum class LineRead { Line, TooLong, End };

/// Reads one line (without its newline) into `line`. A line longer than kMaxLineBytes is read
/// to its end but not kept (`line` holds its start) and gives TooLong; End when the input has
/// no more lines.
LineRead ReadLine(std::istream& in, std::string& line);

/// "the line holds more than 1048576 bytes (1 MiB), the most a line may hold".
std::string LineTooLongMessage();

/// Runs the game without a window at exactly 1/60 s per frame and answers one JSON command
/// per line with one JSON line (docs/headless-protocol.md).
class HeadlessDriver {
 public:
  explicit HeadlessDriver(GameOptions options);
  ~HeadlessDriver();

  /// One command line in, one answer line out (without the newline).
  std::string Handle(std::string_view line);
  /// Reads commands until the input ends (then ends the recording); returns the process exit
  /// code: 0; kStoreInUseExitCode at once, reading nothing, when another process holds the
  /// store; or 1 when the answers or the recording could not be written whole (Failure says
  /// why).
  int Run(std::istream& in, std::ostream& out);
  /// Empty while every output has been written whole; otherwise what was not.
  const std::string& Failure() const;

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
