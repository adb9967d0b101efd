/*
 * Turns a play session into lines of JSON that a replay can play again. Create writes a header
 * with the settings and the stored values, Input adds a line per command, and End adds the final
 * hash and closes the file. These lines all go out through Write, and the first failure is kept as
 * text, not thrown, so the session can go on.
 */
#include "driver/recording.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include "driver/command_line.h"

namespace tapwright {
namespace {

using nlohmann::json;

// A memory store gives null, but a store file without values gives an empty object: the replay
// chooses between a memory store and a fresh file by that difference. The levels path is made
// absolute so that it does not depend on the replay's working directory.
json Header(const GameOptions& options, const platform::KeyValueStore& store) {
  const bool inMemory = options.storePath == kMemoryStorePath;
  json values = json::object();
  for (const auto& [key, value] : store.Values()) values[key] = value;
  return {{"format", kRecordingFormat},
          {"version", kRecordingVersion},
          {"game", VersionText()},
          {"seed", options.seed},
          {"developerKeys", options.developerKeys},
          {"firstScene", options.firstScene},
          {"levels",
           options.levelsDir.empty() ? json(nullptr) : json(std::filesystem::absolute(options.levelsDir).string())},
          {"store", inMemory ? json(nullptr) : values}};
}

}  // namespace

std::unique_ptr<Recorder> Recorder::Create(const std::filesystem::path& file, const GameOptions& options,
                                           const platform::KeyValueStore& store, std::string& error) {
  // Must come before the stream is opened, because trunc would already have emptied the store.
  if (std::string overwrites = OutputOverwritesStore(file, options); !overwrites.empty()) {
    error = "--record: " + overwrites;
    return nullptr;
  }
  std::ofstream out(file, std::ios::trunc);
  if (!out) {
    error = "the recording " + file.string() + " cannot be written (" + std::strerror(errno) + ")";
    return nullptr;
  }
  std::unique_ptr<Recorder> recorder(new Recorder(file, std::move(out)));
  recorder->Write(Header(options, store));
  if (!recorder->Failure().empty()) {
    error = recorder->Failure();
    return nullptr;
  }
  return recorder;
}

void Recorder::Write(const json& line) {
  // Cleared so that Check cannot report an older, unrelated error as the reason.
  errno = 0;
  out_ << line.dump() << '\n' << std::flush;
  Check();
}

void Recorder::Check() {
  if (out_ || !failure_.empty()) return;
  failure_ = "the recording " + file_.string() + " could not be written whole" +
             (errno != 0 ? std::string(" (") + std::strerror(errno) + ")" : std::string());
}

void Recorder::Input(long long frame, json command) {
  command["frame"] = frame;
  Write(command);
}

void Recorder::End(long long frame, const std::string& hash) {
  Write({{"frame", frame}, {"cmd", "end"}, {"hash", hash}});
  // Closing can fail even after a good write, so it gets its own check.
  errno = 0;
  out_.close();
  Check();
}

// Press and release share one command, told apart by "down": a release at (10, 20) gives x 10, y
// 20 and down false.
json CommandOf(const platform::HostInput& input) {
  switch (input.kind) {
    case platform::HostInput::Kind::Press:
    case platform::HostInput::Kind::Release:
      return {{"cmd", "pointer"},
              {"x", input.screen.x},
              {"y", input.screen.y},
              {"down", input.kind == platform::HostInput::Kind::Press}};
    case platform::HostInput::Kind::Key:
      return {{"cmd", "key"}, {"key", platform::NameOf(input.key)}};
  }
  return nullptr;
}

}  // namespace tapwright
