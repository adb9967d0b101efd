#include "reliability/fuzz_inputs.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "board/level_reader.h"
#include "driver/headless_driver.h"
#include "platform/core/log.h"
#include "platform/services/temporary_folder.h"

namespace reliability {
namespace {

using nlohmann::json;

/// Frames of play the inputs may ask for at most in one command.
constexpr double kLongestWaitSeconds = 1.0;
constexpr long long kLongestFrames = 60;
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

/// The command with any wait cut down to what a fuzzed input may ask for.
std::string Shortened(std::string_view line) {
  json command = json::parse(line, nullptr, false);
  if (!command.is_object()) return std::string(line);
  if (auto seconds = command.find("seconds"); seconds != command.end() && seconds->is_number())
    *seconds = std::min(seconds->get<double>(), kLongestWaitSeconds);
  if (auto frames = command.find("n"); frames != command.end() && frames->is_number_integer())
    *frames = std::min(frames->get<long long>(), kLongestFrames);
  return command.dump();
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
  for (std::size_t start = 0; start <= bytes.size();) {
    const std::size_t end = std::min(bytes.find('\n', start), bytes.size());
    driver.Handle(Shortened(bytes.substr(start, end - start)));
    start = end + 1;
  }
}

void DropLog() {
  platform::SetLogSink([](platform::LogLevel, std::string_view, std::string_view) {});
}

}  // namespace reliability
