#include "driver/replay.h"

#include <climits>
#include <cstdint>
#include <fstream>
#include <optional>
#include <ostream>

#include "driver/command_line.h"
#include "driver/headless_driver.h"
#include "driver/recording.h"
#include "driver/state_hash.h"
#include "platform/core/json_text.h"
#include "platform/services/temporary_folder.h"
#include "platform/store/sqlite_store.h"

namespace tapwright {
namespace {

using nlohmann::json;

/// A day of play at 60 frames a second: the most one launch of a replay may run.
constexpr long long kMaxFrame = 24LL * 60 * 60 * 60;
/// The most launches a replay may make (the first and its relaunches): each costs a start of the
/// game, so that no file can keep a replay going without end.
constexpr int kMaxLaunches = 10000;
/// How the driver's answer begins when a save failed (the command itself took effect).
constexpr const char* kSaveFailure = "progress not saved";

/// A recording that cannot be played: the message goes out with its line number.
struct BadRecording {
  int line;
  std::string message;
};

[[noreturn]] void Damaged(const std::string& what) { throw BadRecording{1, "the header is damaged: " + what}; }

const json& HeaderField(const json& header, const char* name) {
  const auto field = header.find(name);
  if (field == header.end()) Damaged(std::string("\"") + name + "\" is missing");
  return *field;
}

std::string TextField(const json& header, const char* name) {
  const json& field = HeaderField(header, name);
  if (!field.is_string()) Damaged(std::string("\"") + name + "\" must be a string, not " + field.dump());
  return field.get<std::string>();
}

std::uint64_t SeedOf(const json& header) {
  const json& seed = HeaderField(header, "seed");
  if (!seed.is_number_unsigned())
    Damaged("\"seed\" must be a whole number from 0 to 18446744073709551615, not " + seed.dump());
  return seed.get<std::uint64_t>();
}

int StoredValue(const std::string& key, const json& value) {
  if (!value.is_number_integer() || (value.is_number_unsigned() && value.get<std::uint64_t>() > INT_MAX) ||
      (!value.is_number_unsigned() && (value.get<std::int64_t>() < INT_MIN || value.get<std::int64_t>() > INT_MAX)))
    Damaged("the stored \"" + platform::Abbreviated(key, 80) + "\" must be a whole number that fits 32 bits, not " +
            value.dump());
  return value.get<int>();
}

/// The header's first checks: whether the file is a recording at all, of a version this game plays.
void CheckFormat(const json& header) {
  const auto format = header.is_object() ? header.find("format") : header.end();
  if (!header.is_object() || format == header.end() || *format != kRecordingFormat)
    throw BadRecording{1, "not a recording (its first line must be the header written by --record)"};
  const auto version = header.find("version");
  if (version == header.end() || !version->is_number_integer() || *version != kRecordingVersion)
    throw BadRecording{1, "a recording of format version " +
                              (version == header.end() ? std::string("null") : version->dump()) +
                              "; this game plays version " + std::to_string(kRecordingVersion)};
  if (const auto game = header.find("game"); game != header.end() && !game->is_string())
    Damaged("\"game\" must be a string, not " + game->dump());
}

/// The options the recorded session ran with; its store (when it had a file) is written to a
/// fresh file in `folder`.
GameOptions OptionsOf(const json& header, const platform::TemporaryFolder& folder) {
  CheckFormat(header);
  GameOptions options;
  options.seed = SeedOf(header);
  const json& developerKeys = HeaderField(header, "developerKeys");
  if (!developerKeys.is_boolean()) Damaged("\"developerKeys\" must be true or false, not " + developerKeys.dump());
  options.developerKeys = developerKeys.get<bool>();
  options.firstScene = TextField(header, "firstScene");
  if (!HeaderField(header, "levels").is_null()) options.levelsDir = TextField(header, "levels");
  const json& store = HeaderField(header, "store");
  if (store.is_null()) {
    options.storePath = kMemoryStorePath;
    return options;
  }
  if (!store.is_object()) Damaged(std::string("\"store\" must be an object of whole numbers or null, not ") + store.type_name());
  std::map<std::string, int> values;
  for (const auto& [key, value] : store.items()) values[key] = StoredValue(key, value);
  if (folder.Path().empty()) throw BadRecording{1, "no folder for the replay's store can be made"};
  const std::filesystem::path file = folder.Path() / "progress.db";
  std::unique_ptr<platform::KeyValueStore> seeded = platform::SqliteStore::Open(file);
  for (const auto& [key, value] : values) seeded->SetInt(key, value);
  if (!seeded->Save()) throw BadRecording{1, "the replay's store cannot be written in " + folder.Path().string()};
  options.storePath = file.string();
  return options;
}

/// One line of the recording after the header: an input with the frame it arrived after, or
/// the end.
struct InputLine {
  int number = 0;
  long long frame = 0;
  json command;
  bool end = false;
};

/// Reads the lines after the header one by one, and refuses one that is no input, comes
/// before the frame of the one before it or launches the game once too often.
class InputReader {
 public:
  explicit InputReader(std::istream& in) : in_(in) {}

  /// The next line, or nothing at the end of the file.
  std::optional<InputLine> Next() {
    std::string text;
    for (LineRead read; (read = ReadLine(in_, text)) != LineRead::End;) {
      ++number_;
      if (read == LineRead::TooLong) throw BadRecording{number_, LineTooLongMessage()};
      if (text.find_first_not_of(" \t\r") != std::string::npos) return Checked(text);
    }
    return std::nullopt;
  }

 private:
  InputLine Checked(const std::string& text) {
    InputLine line{number_, 0, json(), false};
    if (const std::optional<platform::JsonFault> fault = platform::ParseStrictJson(text, line.command, kMaxLineDepth)) {
      if (fault->keyGivenTwice) throw BadRecording{number_, "\"" + fault->path + "\" is given twice"};
      if (fault->tooDeep) throw BadRecording{number_, "the line holds " + fault->problem};
    }
    const json& command = line.command;
    if (!command.is_object() || !command.contains("cmd") || !command["cmd"].is_string())
      throw BadRecording{number_, "not an input line"};
    const auto frame = command.find("frame");
    // A negative number is an integer but not an unsigned one.
    if (frame == command.end() || !frame->is_number_unsigned() || frame->get<std::uint64_t>() > kMaxFrame)
      throw BadRecording{number_, "\"frame\" must be a whole number from 0 to " + std::to_string(kMaxFrame)};
    line.frame = frame->get<long long>();
    if (line.frame < frame_)
      throw BadRecording{number_, "frame " + std::to_string(line.frame) + " comes before the replay's frame " +
                                      std::to_string(frame_)};
    frame_ = line.frame;
    line.end = command["cmd"] == "end";
    line.command.erase("frame");
    if (command["cmd"] == "relaunch") {
      if (++launches_ > kMaxLaunches)
        throw BadRecording{number_, "a replay may launch the game at most " + std::to_string(kMaxLaunches) +
                                        " times (the first launch and its relaunches)"};
      frame_ = 0;  // the new launch's clock starts again
    }
    return line;
  }

  std::istream& in_;
  int number_ = 1;       ///< the header is line 1
  long long frame_ = 0;  ///< the frame of the launch being read
  int launches_ = 1;
};

/// Reads the whole recording once without playing it, so that a damaged one is refused at
/// once instead of after hours of play.
void CheckInputs(std::istream& in) {
  InputReader reader(in);
  while (const std::optional<InputLine> line = reader.Next())
    if (line->end) return;
}

struct Played {
  long long frame = 0;
  // Empty when the recording has no end line, or one without a hash.
  std::optional<std::string> recordedHash;
};

Played PlayInputs(std::istream& in, HeadlessDriver& driver, std::ostream& err) {
  Played played;
  InputReader reader(in);
  while (const std::optional<InputLine> line = reader.Next()) {
    platform::World& world = driver.GetWorld();
    while (world.Clock().Frame() < line->frame) world.Step();
    played.frame = line->frame;
    if (line->end) {
      if (const auto hash = line->command.find("hash"); hash != line->command.end() && hash->is_string())
        played.recordedHash = hash->get<std::string>();
      return played;
    }
    const json answer = json::parse(driver.Handle(line->command.dump()));
    const std::string error = answer.value("error", "");
    // A save that failed in the recorded session fails here only if this machine's does.
    if (!error.empty() && !error.starts_with(kSaveFailure))
      err << "tapwright: replay line " << line->number << ": " << error
          << " (the replay no longer follows the recording)\n";
  }
  played.frame = driver.GetWorld().Clock().Frame();
  return played;
}

/// The recording's first line, parsed (null when it is not JSON).
json ReadHeader(std::istream& in) {
  std::string first;
  if (ReadLine(in, first) == LineRead::TooLong) throw BadRecording{1, LineTooLongMessage()};
  json header;
  if (const std::optional<platform::JsonFault> fault = platform::ParseStrictJson(first, header, kMaxLineDepth)) {
    if (fault->keyGivenTwice) Damaged("\"" + fault->path + "\" is given twice");
    if (fault->tooDeep) Damaged("it holds " + fault->problem);
  }
  return header;
}

}  // namespace

int Replay(const std::filesystem::path& file, std::ostream& out, std::ostream& err) {
  std::ifstream in(file);
  if (!in) {
    err << "tapwright: the recording " << file.string() << " cannot be read\n";
    return 2;
  }
  try {
    CheckFormat(ReadHeader(in));
    CheckInputs(in);
    in.clear();
    if (!in.seekg(0)) {
      err << "tapwright: the recording " << file.string() << " cannot be read twice (give a file, not a pipe)\n";
      return 2;
    }
    const json header = ReadHeader(in);
    const platform::TemporaryFolder folder("tapwright-replay");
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
    out << result.dump() << '\n' << std::flush;
    if (!out) {
      err << "tapwright: the replay's result could not be written (is the output full or closed?)\n";
      return 3;
    }
    return played.recordedHash && *played.recordedHash != hash ? 1 : 0;
  } catch (const BadRecording& bad) {
    err << "tapwright: " << file.string() << ": line " << bad.line << ": " << bad.message << '\n';
    return 2;
  }
}

}  // namespace tapwright
