#include "reliability/fuzz_inputs.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <type_traits>
#include <string>

#include <nlohmann/json.hpp>

#include "board/level_reader.h"
#include "driver/headless_driver.h"
#include "driver/replay.h"
#include "platform/core/json_text.h"
#include "platform/core/log.h"
#include "platform/services/temporary_folder.h"

namespace reliability {
namespace {

using nlohmann::json;

/// Frames of play the inputs may ask for at most in one command, and a replay's line at most.
constexpr double kLongestWaitSeconds = 1.0;
constexpr long long kLongestFrames = 60;
constexpr long long kLatestFrame = 600;
/// Pins of a fuzzed level that get a tap.
constexpr int kTappedPins = 4;

/// One folder for the levels under test, made once a process (fuzzing runs many inputs a second:
/// no folder per input) and removed when the process ends.
const std::filesystem::path& LevelFolder() {
  static const platform::TemporaryFolder folder("tapwright-fuzz");
  static const std::filesystem::path path = folder.Path().empty() ? std::filesystem::path(".") : folder.Path();
  return path;
}

tapwright::GameOptions InMemory() {
  tapwright::GameOptions options;
  options.storePath = tapwright::kMemoryStorePath;
  return options;
}

/// Cuts a field down to `most` when it holds a number of its kind (whole for a whole `most`)
/// above it; says whether it did.
template <typename Number>
bool Capped(json& command, const char* field, Number most) {
  const auto found = command.find(field);
  if (found == command.end()) return false;
  const bool ofItsKind = std::is_integral_v<Number> ? found->is_number_integer() : found->is_number();
  if (!ofItsKind || found->get<Number>() <= most) return false;
  *found = most;
  return true;
}

/// Whether the line may name a field that asks for time: only by its name in quotes, or written
/// with escapes. Reading a long line takes long under the fuzzer, and most lines name none.
bool MayAskForTime(std::string_view line) {
  for (const char* name : {"\"seconds\"", "\"n\"", "\"frame\"", "\\"})
    if (line.find(name) != std::string_view::npos) return true;
  return false;
}

/// The line with any wait, and any frame a replay's line waits for, cut down to what a fuzzed
/// input may ask for. A line that asks for no more goes on exactly as it came, and so does one
/// the game refuses unread (too long, too deep, not JSON).
std::string Shortened(std::string_view line) {
  json command;
  if (line.size() > tapwright::kMaxLineBytes || !MayAskForTime(line) ||
      platform::ParseStrictJson(line, command, tapwright::kMaxLineDepth) || !command.is_object())
    return std::string(line);
  bool cut = Capped(command, "seconds", kLongestWaitSeconds);
  cut = Capped(command, "n", kLongestFrames) || cut;
  cut = Capped(command, "frame", kLatestFrame) || cut;
  return cut ? command.dump() : std::string(line);
}

/// Each line of the input, shortened.
template <typename OnLine>
void ForEachLine(std::string_view bytes, OnLine onLine) {
  for (std::size_t start = 0; start <= bytes.size();) {
    const std::size_t end = std::min(bytes.find('\n', start), bytes.size());
    onLine(Shortened(bytes.substr(start, end - start)));
    start = end + 1;
  }
}

}  // namespace

void PlayLevelFile(std::string_view bytes) {
  tapwright::ReadUncheckedLevelText(bytes, "level-1.json");
  const tapwright::LevelRead read = tapwright::ReadLevelText(bytes, "level-1.json");
  if (!read.level) return;
  {
    std::ofstream file(LevelFolder() / "level-1.json", std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  tapwright::GameOptions options = InMemory();
  options.levelsDir = LevelFolder();
  tapwright::HeadlessDriver driver(options);
  driver.Handle(R"({"cmd":"frames","n":40})");
  const int pins = static_cast<int>(read.level->pins.size());
  for (int pin = 0; pin < std::min(pins, kTappedPins); ++pin) {
    driver.Handle(json{{"cmd", "tap"}, {"pin", pin}}.dump());
    driver.Handle(R"({"cmd":"frames","n":20})");
  }
}

void AnswerDriverLines(std::string_view bytes) {
  tapwright::HeadlessDriver driver(InMemory());
  driver.Handle(R"({"cmd":"frames","n":30})");
  ForEachLine(bytes, [&](const std::string& line) { driver.Handle(line); });
}

void ReplayRecording(std::string_view bytes) {
  const std::filesystem::path file = LevelFolder() / "recording.jsonl";
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    ForEachLine(bytes, [&](const std::string& line) { out << line << '\n'; });
  }
  std::ostringstream out, err;
  tapwright::Replay(file, out, err);
}

void DropLog() {
  platform::SetLogSink([](platform::LogLevel, std::string_view, std::string_view) {});
}

}  // namespace reliability
