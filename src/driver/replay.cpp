/*
 * Plays a recording again and tells whether the game ends in the same state. Replay reads the
 * header, OptionsOf rebuilds the settings and the store from it, and PlayInputs steps a
 * HeadlessDriver's world to each input's frame and hands the input over. The hash of the final
 * state is then compared with the one in the end line. A line that cannot be used ends the replay
 * through BadRecording.
 */
#include "driver/replay.h"

#include <fstream>
#include <optional>
#include <ostream>

#include "driver/command_line.h"
#include "driver/headless_driver.h"
#include "driver/recording.h"
#include "driver/state_hash.h"
#include "platform/services/temporary_folder.h"
#include "platform/store/sqlite_store.h"

namespace tapwright {
namespace {

using nlohmann::json;

/// A day of play at 60 frames a second: the most one launch of a replay may run.
constexpr long long kMaxFrame = 24LL * 60 * 60 * 60;
/// How the driver's answer begins when a save failed (the command itself took effect).
constexpr const char* kSaveFailure = "progress not saved";

/// A recording that cannot be played: the message goes out with its line number.
struct BadRecording {
  int line;
  std::string message;
};

/// The options the recorded session ran with; its store (when it had a file) is written to a
/// fresh file in `folder`.
GameOptions OptionsOf(const json& header, const platform::TemporaryFolder& folder) {
  if (!header.is_object() || header.value("format", "") != kRecordingFormat)
    throw BadRecording{1, "not a recording (its first line must be the header written by --record)"};
  if (header.value("version", 0) != kRecordingVersion)
    throw BadRecording{1, "a recording of format version " + header.value("version", json(nullptr)).dump() +
                              "; this game plays version " + std::to_string(kRecordingVersion)};
  GameOptions options;
  // at() and get() throw on a missing or mistyped field, and the catch below turns that into one
  // message about the header. BadRecording is not a json::exception, so those thrown inside pass
  // through with their own message.
  try {
    options.seed = header.at("seed").get<std::uint64_t>();
    options.developerKeys = header.at("developerKeys").get<bool>();
    options.firstScene = header.at("firstScene").get<std::string>();
    if (!header.at("levels").is_null()) options.levelsDir = header.at("levels").get<std::string>();
    const json& store = header.at("store");
    if (store.is_null()) {
      options.storePath = kMemoryStorePath;
      return options;
    }
    if (folder.Path().empty()) throw BadRecording{1, "no folder for the replay's store can be made"};
    const std::filesystem::path file = folder.Path() / "progress.db";
    // The recorded values are saved here, and `seeded` is gone at the end of this block, before
    // the game opens the file and finds the progress the recorded session started with.
    std::unique_ptr<platform::KeyValueStore> seeded = platform::SqliteStore::Open(file);
    for (const auto& [key, value] : store.items()) seeded->SetInt(key, value.get<int>());
    if (!seeded->Save()) throw BadRecording{1, "the replay's store cannot be written in " + folder.Path().string()};
    options.storePath = file.string();
  } catch (const json::exception& e) {
    throw BadRecording{1, std::string("the header is damaged: ") + e.what()};
  }
  return options;
}

long long FrameOf(const json& line, int number) {
  const auto frame = line.find("frame");
  // The upper bound, 24 × 60 × 60 × 60 = 5184000, keeps a damaged number from making PlayInputs
  // step almost without end.
  if (frame == line.end() || !frame->is_number_integer() || frame->get<long long>() < 0 ||
      frame->get<long long>() > kMaxFrame)
    throw BadRecording{number, "\"frame\" must be a whole number from 0 to " + std::to_string(kMaxFrame)};
  return frame->get<long long>();
}

struct Played {
  long long frame = 0;
  // Empty when the recording has no end line, or one without a hash.
  std::optional<std::string> recordedHash;
};

Played PlayInputs(std::istream& in, HeadlessDriver& driver, std::ostream& err) {
  Played played;
  std::string text;
  // Starts at 2 because the header has been read already; blank lines are skipped but still
  // counted, so the numbers match the file.
  for (int number = 2; std::getline(in, text); ++number) {
    if (text.find_first_not_of(" \t\r") == std::string::npos) continue;
    const json line = json::parse(text, nullptr, false);
    if (!line.is_object() || !line.contains("cmd")) throw BadRecording{number, "not an input line"};
    const long long frame = FrameOf(line, number);
    // Fetched again for each line, since a relaunch command replaces the world.
    platform::World& world = driver.GetWorld();
    // Time only moves forward: with the clock at 100, an input of frame 120 makes 20 steps, while
    // one of frame 90 cannot be played. The clock is the current world's, so after a relaunch the
    // frames are compared with the new one's.
    if (frame < world.Clock().Frame())
      throw BadRecording{number, "frame " + std::to_string(frame) + " comes before the replay's frame " +
                                     std::to_string(world.Clock().Frame())};
    while (world.Clock().Frame() < frame) world.Step();
    played.frame = frame;
    if (line["cmd"] == "end") {
      if (line.contains("hash") && line["hash"].is_string()) played.recordedHash = line["hash"].get<std::string>();
      return played;
    }
    json command = line;
    command.erase("frame");
    // A refused input only draws a warning, and the inputs after it are still played.
    const json answer = json::parse(driver.Handle(command.dump()));
    const std::string error = answer.value("error", "");
    // A save that failed in the recorded session fails here only if this machine's does.
    if (!error.empty() && !error.starts_with(kSaveFailure))
      err << "tapwright: replay line " << number << ": " << error << " (the replay no longer follows the recording)\n";
  }
  // Reached when the input runs out without an end line, as after a crash; with no recorded final
  // frame, the clock's own is reported.
  played.frame = driver.GetWorld().Clock().Frame();
  return played;
}

}  // namespace

int Replay(const std::filesystem::path& file, std::ostream& out, std::ostream& err) {
  std::ifstream in(file);
  if (!in) {
    err << "tapwright: the recording " << file.string() << " cannot be read\n";
    return 2;
  }
  try {
    std::string first;
    std::getline(in, first);
    // Made before the driver and so destroyed after it: the folder object outlives the world whose
    // store file lies in it.
    const platform::TemporaryFolder folder("tapwright-replay");
    const json header = json::parse(first, nullptr, false);
    const GameOptions options = OptionsOf(header, folder);
    if (const std::string made = header.value("game", ""); made != VersionText())
      err << "tapwright: the recording was made by " << (made.empty() ? "an unknown game" : made) << ", this is "
          << VersionText() << ": it may play differently\n";
    HeadlessDriver driver(options);
    const Played played = PlayInputs(in, driver, err);
    const std::string hash = StateHash(driver.GetWorld());
    json result = {{"hash", hash}, {"frame", played.frame}};
    result["recorded"] = played.recordedHash ? json(*played.recordedHash) : json(nullptr);
    result["same"] = played.recordedHash ? json(*played.recordedHash == hash) : json(nullptr);
    out << result.dump() << '\n';
    // 1 means the hashes differ; 0 means they are equal or the recording has none to compare. 2 is
    // kept for a recording that cannot be read or played.
    return played.recordedHash && *played.recordedHash != hash ? 1 : 0;
  } catch (const BadRecording& bad) {
    err << "tapwright: " << file.string() << ": line " << bad.line << ": " << bad.message << '\n';
    return 2;
  }
}

}  // namespace tapwright
