#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "bootstrap/game_app.h"
#include "platform/store/key_value_store.h"
#include "platform/window/pointer_router.h"

namespace tapwright {

/// The first line of every recording says this under "format", and its layout's version.
inline constexpr const char* kRecordingFormat = "tapwright recording";
inline constexpr int kRecordingVersion = 1;

/// A session's every input, written to a file as it arrives (docs/headless-protocol.md,
/// "Recordings"): one JSON line with the session's settings and the store as the game found it,
/// then one per input with the frame it arrived after, then an end line with the frame and the
/// hash of the final state. Each line is flushed at once, so a crash leaves every input so far.
class Recorder {
 public:
  /// The file started with its first line; null, with the reason in `error`, when it cannot be
  /// written or is the progress store itself. `store` is the store the game has just opened.
  static std::unique_ptr<Recorder> Create(const std::filesystem::path& file, const GameOptions& options,
                                          const platform::KeyValueStore& store, std::string& error);

  /// One input, as a driver command, that arrived after `frame` (it acts in the next frame).
  void Input(long long frame, nlohmann::json command);
  /// The end of the session after `frame`, with its final state's hash; closes the file.
  void End(long long frame, const std::string& hash);
  /// Empty while every line has reached the file; otherwise why one did not (a full disk): the
  /// session plays on, and ends with this message and a failing exit code.
  const std::string& Failure() const { return failure_; }

 private:
  Recorder(std::filesystem::path file, std::ofstream out) : file_(std::move(file)), out_(std::move(out)) {}
  void Write(const nlohmann::json& line);
  /// Keeps the first failure of the file.
  void Check();

  std::filesystem::path file_;
  std::ofstream out_;
  std::string failure_;
};

/// The driver command that plays a window's input again.
nlohmann::json CommandOf(const platform::HostInput& input);

}  // namespace tapwright
