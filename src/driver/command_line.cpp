#include "driver/command_line.h"

#include <CLI/CLI.hpp>

#include <array>
#include <charconv>
#include <limits>
#include <string_view>

namespace tapwright {
namespace {

using Mode = CommandLine::Mode;

// The help text's headings. Besides the modes, each heading is a group of options that some
// modes take and others refuse.
constexpr const char* kModes = "Modes (one at most; without one, the game plays in a window)";
constexpr const char* kGame = "The game (in a window, --headless, --screenshot)";
constexpr const char* kWindow = "The window";
constexpr const char* kRecording = "Recording (in a window or --headless)";
constexpr const char* kScreenshot = "The screenshot";

/// A group of options the modes either take or refuse, and what is said of one given where it
/// is refused (--replay and --icon stand alone and say so themselves).
struct Group {
  const char* heading;
  std::array<bool, 3> takenBy;  ///< by the window, --headless and --screenshot
  const char* misplaced;
};

constexpr Group kGroups[] = {
    {kGame, {true, true, true}, ""},
    {kWindow, {true, false, false}, "--fullscreen and --frames belong to the window (no mode option)"},
    {kRecording, {true, true, false}, "--record belongs to a played game (in a window or --headless)"},
    {kScreenshot, {false, false, true}, "--after, --script and --size belong to --screenshot"},
};

/// `text` read whole as a T, or nothing ("12x", "" and "-3" as an unsigned number are nothing).
template <typename T>
std::optional<T> ReadWhole(std::string_view text) {
  T value{};
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || stop != end || text.empty()) return std::nullopt;
  return value;
}

/// "WIDTHxHEIGHT", each 16 to 4096 pixels.
std::optional<glm::ivec2> ReadSize(std::string_view text) {
  const std::size_t cross = text.find('x');
  if (cross == std::string_view::npos) return std::nullopt;
  const auto width = ReadWhole<int>(text.substr(0, cross));
  const auto height = ReadWhole<int>(text.substr(cross + 1));
  const auto fits = [](const std::optional<int>& side) { return side && *side >= 16 && *side <= 4096; };
  if (!fits(width) || !fits(height)) return std::nullopt;
  return glm::ivec2(*width, *height);
}

/// Refuses, in the game's words, a value that `read` makes nothing of; CLI11 puts the option's
/// name in front ("--seed: "12x" is not ...").
template <typename Reader>
CLI::Validator Refusing(Reader read, const std::string& expected) {
  return CLI::Validator(
      [read, expected](std::string& text) {
        return read(text) ? std::string() : "\"" + text + "\" is not " + expected;
      },
      "", "");
}

template <typename T>
CLI::Validator WholeNumber(T least, T most, const std::string& expected) {
  return Refusing(
      [least, most](std::string_view text) {
        const std::optional<T> value = ReadWhole<T>(text);
        return value && *value >= least && *value <= most;
      },
      expected + " from " + std::to_string(least) + " to " + std::to_string(most));
}

/// CLI11's help, with a usage line for each way of starting the game and one blank line
/// between the groups of options.
class HelpFormatter : public CLI::Formatter {
 public:
  std::string make_usage(const CLI::App*, std::string) const override {
    return "Usage: tapwright [--headless | --screenshot FILE] [OPTIONS]\n"
           "       tapwright --replay FILE | --icon FILE | --help | --version\n\n";
  }
  std::string make_group(std::string group, bool positional, std::vector<const CLI::Option*> options) const override {
    return CLI::Formatter::make_group(std::move(group), positional, std::move(options)).substr(1);
  }
};

/// The command line's options, bound to a CommandLine, and the words for what each value
/// option needs when it is given none.
class Parser {
 public:
  explicit Parser(CommandLine& line) : app_("Tapwright: a casual 3D sorting puzzle played by tapping.", "tapwright") {
    app_.set_help_flag();
    app_.formatter(std::make_shared<HelpFormatter>());
    app_.get_formatter()->column_width(22);
    app_.footer(
        "Exit codes: 0 done; 2 a wrong command line; any other code is a failure that the game names on\n"
        "stderr (docs/headless-protocol.md).");

    Add("--headless", headless_, kModes, "", "run without a window: one JSON command per line on stdin");
    Add("--screenshot", line.screenshot.output, kModes, "a file name",
          "play, render one frame offscreen and write it to FILE as a PNG")
        ->type_name("FILE");
    Add("--replay", line.replay, kModes, "a recording", "play a recording headless and print the hash of its final state")
        ->type_name("FILE");
    Add("--icon", line.icon, kModes, "a file name", "render the game's 256x256 icon to FILE as a PNG")->type_name("FILE");
    Add("-h,--help", help_, kModes, "", "print this text");
    Add("--version", version_, kModes, "", "print the game's version");

    Add("--store", line.options.storePath, kGame, "a path (or :memory:)", "the progress store file (\":memory:\" for none)")
        ->type_name("PATH");
    Add("--levels", line.options.levelsDir, kGame, "a folder", "a folder of level-N.json files instead of the shipped levels")
        ->type_name("DIR");
    Add("--seed", line.options.seed, kGame, "a number", "seed of the game's random source (default 1)")
        ->type_name("N")
        ->check(WholeNumber<std::uint64_t>(0, std::numeric_limits<std::uint64_t>::max(), "a whole number"));
    Add("--dev-keys", devKeys_, kGame, "",
          "the developer keys H (win the level) and M (+1000 coins) work; the default\n"
          "with --headless and --screenshot, and from scripts/run.sh");
    Add("--no-dev-keys", noDevKeys_, kGame, "", "switch the developer keys off; the default in a window");
    Add("--sdk-demo", sdkDemo_, kGame, "", "open the publisher SDK's demo screen instead of the game");

    Add("--fullscreen", line.fullscreen, kWindow, "", "start the window fullscreen (F11 toggles it)");
    Add("--frames", line.windowFrames, kWindow, "a number",
          "close the window after N frames (smoke tests, start-up timing)")
        ->type_name("N")
        ->check(WholeNumber<long long>(1, 216000, "a number of frames"));

    Add("--record", line.record, kRecording, "a file name",
          "write every input of the session, with its frame, to FILE (a window then\n"
          "plays at exactly 1/60 s of game time per frame, so that it replays)")
        ->type_name("FILE");

    Add("--after", line.screenshot.afterSeconds, kScreenshot, "a number of seconds",
          "seconds of play before the screenshot, after the script (default 0)")
        ->type_name("S")
        ->check(Refusing(
            [](std::string_view text) {
              const std::optional<double> seconds = ReadWhole<double>(text);
              return seconds && *seconds >= 0.0 && *seconds <= 3600.0;
            },
            "a number of seconds from 0 to 3600"));
    Add("--script", line.screenshot.script, kScreenshot, "a file name",
          "headless-protocol commands to run before the screenshot, one per line")
        ->type_name("FILE");
    Add("--size", size_, kScreenshot, "WIDTHxHEIGHT", "the screenshot's size in pixels (default 540x960)")
        ->type_name("WxH")
        ->check(Refusing(ReadSize, "WIDTHxHEIGHT with each from 16 to 4096"));
  }

  CLI::App& App() { return app_; }

  /// Completes `line` from what was given, or says what is wrong with the whole of it. Nothing
  /// here depends on the order of the arguments.
  std::string Finish(CommandLine& line) const {
    for (const auto& [option, needs] : needs_)
      if (option->count() > 0 && Blank(*option)) return option->get_name() + " needs " + needs;
    if (help_ || version_) {
      line.mode = help_ ? Mode::Help : Mode::Version;
      return {};
    }

    const std::vector<const CLI::Option*> modes = GivenIn(kModes);
    if (modes.size() > 1)
      return modes[0]->get_name() + " and " + modes[1]->get_name() + " are modes of their own: give one of them";
    line.mode = ModeOf(modes);
    if (const std::string error = Misplaced(line.mode); !error.empty()) return error;

    if (devKeys_ && noDevKeys_) return "--dev-keys and --no-dev-keys say opposite things: give one of them";
    line.options.developerKeys = devKeys_ || (!noDevKeys_ && line.mode != Mode::Window);
    if (sdkDemo_) line.options.firstScene = kSdkDemoScene;
    if (!size_.empty()) line.screenshot.size = *ReadSize(size_);
    return {};
  }

 private:
  /// Adds an option under `heading` in the help text; a flag when `target` is a bool. `needs`
  /// names what a value option needs, for when it is given none.
  template <typename T>
  CLI::Option* Add(const std::string& names, T& target, const char* heading, const char* needs, const std::string& help) {
    CLI::Option* option = nullptr;
    if constexpr (std::is_same_v<T, bool>) {
      option = app_.add_flag(names, target, help)->disable_flag_override();
    } else {
      // CLI11 would say "1 required TEXT missing" of an option left without a value; taking
      // none lets Finish name what it needs.
      option = app_.add_option(names, target, help)->expected(0, 1);
      needs_.emplace_back(option, needs);
    }
    return option->group(heading);
  }

  /// An option given without a value, or with an empty one ("--store ''" is no store either).
  static bool Blank(const CLI::Option& option) {
    const CLI::results_t& values = option.results();
    return values.empty() || values.front().empty();
  }

  std::vector<const CLI::Option*> GivenIn(const std::string& heading) const {
    std::vector<const CLI::Option*> given;
    for (const CLI::Option* option : app_.get_options())
      if (option->get_group() == heading && option->count() > 0) given.push_back(option);
    return given;
  }

  static Mode ModeOf(const std::vector<const CLI::Option*>& modes) {
    if (modes.empty()) return Mode::Window;
    const std::string name = modes[0]->get_name();
    if (name == "--headless") return Mode::Headless;
    if (name == "--screenshot") return Mode::Screenshot;
    if (name == "--replay") return Mode::Replay;
    return Mode::Icon;
  }

  /// What is wrong with an option given beside a mode that does not take it, if anything.
  std::string Misplaced(Mode mode) const {
    const auto others = [this] {
      std::size_t count = 0;
      for (const Group& group : kGroups) count += GivenIn(group.heading).size();
      return count;
    };
    if (mode == Mode::Replay && others() > 0) return "--replay takes everything from the recording: give it alone";
    if (mode == Mode::Icon && others() > 0) return "--icon draws the icon alone: give it no other option";
    const std::size_t column = mode == Mode::Window ? 0 : mode == Mode::Headless ? 1 : 2;
    for (const Group& group : kGroups)
      if (!group.takenBy[column] && !GivenIn(group.heading).empty()) return group.misplaced;
    return {};
  }

  CLI::App app_;
  std::vector<std::pair<const CLI::Option*, std::string>> needs_;
  bool headless_ = false;
  bool help_ = false;
  bool version_ = false;
  bool devKeys_ = false;
  bool noDevKeys_ = false;
  bool sdkDemo_ = false;
  std::string size_;
};

}  // namespace

// Also written into each recording's header and compared by a replay, so a change in its form
// makes older recordings draw the version warning.
std::string VersionText() { return std::string("tapwright ") + TAPWRIGHT_VERSION; }

std::string Usage() {
  CommandLine unused;
  return Parser(unused).App().help();
}

CommandLineRead ReadCommandLine(const std::vector<std::string>& arguments) {
  CommandLine line;
  Parser parser(line);
  std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());  // CLI11 takes them last first
  try {
    parser.App().parse(reversed);
  } catch (const CLI::ParseError& error) {
    return {std::nullopt, error.what()};
  }
  if (std::string error = parser.Finish(line); !error.empty()) return {std::nullopt, std::move(error)};
  return {line, {}};
}

}  // namespace tapwright
