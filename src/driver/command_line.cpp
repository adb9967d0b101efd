/*
 * Turns the program's arguments into a CommandLine in one pass from left to right, or stops at the
 * first bad one with a message. ReadCommandLine does the walking; the small parsers above it
 * accept a value only when the whole text fits, and answer nullopt otherwise, so that the caller
 * can word the message for its own option. Rules that tie several options together are checked
 * after the pass, because an option may come before the mode it belongs to.
 */
#include "driver/command_line.h"

#include <charconv>
#include <string_view>

namespace tapwright {
namespace {

// Reads all of `text` as an unsigned decimal number. from_chars takes no sign or leading space,
// stops at the first character that does not fit and reports overflow, so "-1", " 7", "12x" and
// 18446744073709551616 are refused. --frames uses it too and narrows the range itself.
std::optional<std::uint64_t> ParseSeed(std::string_view text) {
  std::uint64_t value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
  return value;
}

std::optional<double> ParseSeconds(const std::string& text) {
  double value = 0.0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Written as a negated range test so that "nan", which from_chars can parse, is refused: both
  // comparisons are false for it. "inf" fails the upper bound, and "5s" the check that the whole
  // text was read.
  if (ec != std::errc() || ptr != text.data() + text.size() || !(value >= 0.0 && value <= 3600.0)) return std::nullopt;
  return value;
}

/// "WIDTHxHEIGHT", each 16 to 4096 pixels.
std::optional<glm::ivec2> ParseSize(const std::string& text) {
  const std::size_t cross = text.find('x');
  if (cross == std::string::npos) return std::nullopt;
  int width = 0, height = 0;
  const char* end = text.data() + text.size();
  // For "540x960" the cross is at 3: the width must end exactly there, and the height, read from
  // index 4, exactly at the end. That refuses "540 x960" and "540x960x2"; "x960" fails because the
  // width has no digits.
  auto [widthEnd, widthError] = std::from_chars(text.data(), text.data() + cross, width);
  auto [heightEnd, heightError] = std::from_chars(text.data() + cross + 1, end, height);
  if (widthError != std::errc() || heightError != std::errc() || widthEnd != text.data() + cross || heightEnd != end)
    return std::nullopt;
  if (width < 16 || height < 16 || width > 4096 || height > 4096) return std::nullopt;
  return glm::ivec2(width, height);
}

// The empty value is what marks the read as failed; a good read has a value and an empty message.
CommandLineRead Fail(std::string message) { return {std::nullopt, std::move(message)}; }

}  // namespace

// Also written into each recording's header and compared by a replay, so a change in its form
// makes older recordings draw the version warning.
std::string VersionText() { return std::string("tapwright ") + TAPWRIGHT_VERSION; }

std::string Usage() {
  return "usage: tapwright [--headless | --screenshot FILE [--after S] [--script FILE] [--size WxH] | --fullscreen] [--frames N]\n"
         "                 [--store PATH] [--levels DIR] [--seed N] [--no-dev-keys] [--sdk-demo]\n"
         "                 [--record FILE]\n"
         "       tapwright --replay FILE | --icon FILE | --help | --version\n"
         "  (no mode)      play in a window (540x960, F11 toggles fullscreen); without a display, runs headless\n"
         "  --headless     run without a window; read one JSON command per line on stdin\n"
         "  --screenshot FILE  play, render one frame offscreen and write it to FILE as a PNG\n"
         "  --after S      seconds of play before the screenshot, after the script (default 0)\n"
         "  --script FILE  headless-protocol commands to run before the screenshot, one per line\n"
         "  --size WxH     the screenshot's size in pixels (default 540x960)\n"
         "  --fullscreen   start the window fullscreen\n"
         "  --frames N     close the window after N frames (smoke tests, start-up timing)\n"
         "  --store PATH   the progress store file (\":memory:\" for none)\n"
         "  --levels DIR   a folder of level-N.json files instead of the shipped levels\n"
         "  --seed N       seed of the game's random source (default 1)\n"
         "  --no-dev-keys  switch off the developer keys H (win) and M (+1000 coins)\n"
         "  --sdk-demo     open the publisher SDK's demo screen instead of the game\n"
         "  --record FILE  write every input of the session, with its frame, to FILE (a window then\n"
         "                 plays at exactly 1/60 s of game time per frame, so that it replays)\n"
         "  --replay FILE  play a recording headless and print the hash of its final state\n"
         "  --icon FILE    render the game's 256x256 icon to FILE as a PNG\n"
         "  --help, -h     print this text\n"
         "  --version      print the game's version\n";
}

// Starts from CommandLine's defaults and overwrites them option by option, so a repeated option
// keeps its last value, and of several mode options the last one decides the mode.
CommandLineRead ReadCommandLine(const std::vector<std::string>& arguments) {
  CommandLine line;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& arg = arguments[i];
    // Fetches the current option's value and moves the loop's index past it through the captured
    // reference, so that the value is not read as an option itself. A missing or empty value gives
    // nullopt and leaves the index alone.
    auto next = [&]() -> std::optional<std::string> {
      if (i + 1 >= arguments.size() || arguments[i + 1].empty()) return std::nullopt;
      return arguments[++i];
    };
    if (arg == "--headless") {
      line.mode = CommandLine::Mode::Headless;
    } else if (arg == "--help" || arg == "-h") {
      line.mode = CommandLine::Mode::Help;
    } else if (arg == "--version") {
      line.mode = CommandLine::Mode::Version;
    } else if (arg == "--icon") {
      auto file = next();
      if (!file) return Fail("--icon needs a file name");
      line.mode = CommandLine::Mode::Icon;
      line.icon = *file;
    } else if (arg == "--fullscreen") {
      line.fullscreen = true;
    } else if (arg == "--frames") {
      auto text = next();
      if (!text) return Fail("--frames needs a number");
      auto frames = ParseSeed(*text);
      // 0 is refused because windowFrames uses it for a window without a frame limit. The upper
      // bound also keeps the cast to long long within range.
      if (!frames || *frames == 0 || *frames > 216000) return Fail("--frames: \"" + *text + "\" is not a number of frames from 1 to 216000");
      line.windowFrames = static_cast<long long>(*frames);
    } else if (arg == "--screenshot") {
      auto file = next();
      if (!file) return Fail("--screenshot needs a file name");
      line.mode = CommandLine::Mode::Screenshot;
      line.screenshot.output = *file;
    } else if (arg == "--after") {
      auto text = next();
      if (!text) return Fail("--after needs a number of seconds");
      auto seconds = ParseSeconds(*text);
      if (!seconds) return Fail("--after: \"" + *text + "\" is not a number of seconds from 0 to 3600");
      line.screenshot.afterSeconds = *seconds;
    } else if (arg == "--script") {
      auto file = next();
      if (!file) return Fail("--script needs a file name");
      line.screenshot.script = *file;
    } else if (arg == "--size") {
      auto text = next();
      if (!text) return Fail("--size needs WIDTHxHEIGHT");
      auto size = ParseSize(*text);
      if (!size) return Fail("--size: \"" + *text + "\" is not WIDTHxHEIGHT with each from 16 to 4096");
      line.screenshot.size = *size;
    } else if (arg == "--sdk-demo") {
      line.options.firstScene = kSdkDemoScene;
    } else if (arg == "--no-dev-keys") {
      line.options.developerKeys = false;
    } else if (arg == "--store") {
      auto path = next();
      if (!path) return Fail("--store needs a path (or :memory:)");
      line.options.storePath = *path;
    } else if (arg == "--levels") {
      auto dir = next();
      if (!dir) return Fail("--levels needs a folder");
      line.options.levelsDir = *dir;
    } else if (arg == "--seed") {
      auto text = next();
      if (!text) return Fail("--seed needs a number");
      auto seed = ParseSeed(*text);
      if (!seed) return Fail("--seed: \"" + *text + "\" is not a whole number from 0 to 18446744073709551615");
      line.options.seed = *seed;
    } else if (arg == "--record") {
      auto file = next();
      if (!file) return Fail("--record needs a file name");
      line.record = *file;
    } else if (arg == "--replay") {
      auto file = next();
      if (!file) return Fail("--replay needs a recording");
      line.mode = CommandLine::Mode::Replay;
      line.replay = *file;
    } else {
      return Fail("unknown argument \"" + arg + "\"");
    }
  }
  // Exactly two arguments means the option and its file: the seed, store, levels and developer
  // keys come from the recording's header, and a second setting here would compete with them.
  if (line.mode == CommandLine::Mode::Replay && arguments.size() != 2)
    return Fail("--replay takes everything from the recording: give it alone");
  if (!line.record.empty() && line.mode != CommandLine::Mode::Window && line.mode != CommandLine::Mode::Headless)
    return Fail("--record belongs to a played game (in a window or --headless)");
  // Compares with the defaults instead of remembering which options were seen, so --after 0
  // without --screenshot passes as if it had not been given. A new screenshot option has to be
  // added here to be tied to its mode.
  const bool screenshotOptions = line.screenshot.afterSeconds != 0.0 || !line.screenshot.script.empty() ||
                                 line.screenshot.size != ScreenshotRequest{}.size;
  if (line.mode != CommandLine::Mode::Screenshot && line.mode != CommandLine::Mode::Help && line.mode != CommandLine::Mode::Version && screenshotOptions)
    return Fail("--after, --script and --size belong to --screenshot");
  return {line, {}};
}

}  // namespace tapwright
