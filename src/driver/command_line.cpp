#include "driver/command_line.h"

#include <charconv>
#include <string_view>

namespace tapwright {
namespace {

std::optional<std::uint64_t> ParseSeed(std::string_view text) {
  std::uint64_t value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
  return value;
}

CommandLineRead Fail(std::string message) { return {std::nullopt, std::move(message)}; }

}  // namespace

std::string Usage() {
  return "usage: tapwright [--headless] [--store PATH] [--levels DIR] [--seed N] [--no-dev-keys]\n"
         "  --headless     run without a window; read one JSON command per line on stdin\n"
         "  --store PATH   the progress store file (\":memory:\" for none)\n"
         "  --levels DIR   a folder of level-N.json files instead of the shipped levels\n"
         "  --seed N       seed of the game's random source (default 1)\n"
         "  --no-dev-keys  switch off the developer keys H (win) and M (+1000 coins)\n";
}

CommandLineRead ReadCommandLine(const std::vector<std::string>& arguments) {
  CommandLine line;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& arg = arguments[i];
    auto next = [&]() -> std::optional<std::string> {
      if (i + 1 >= arguments.size() || arguments[i + 1].empty()) return std::nullopt;
      return arguments[++i];
    };
    if (arg == "--headless") {
      line.mode = CommandLine::Mode::Headless;
    } else if (arg == "--help" || arg == "-h") {
      line.mode = CommandLine::Mode::Help;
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
    } else {
      return Fail("unknown argument \"" + arg + "\"");
    }
  }
  return {line, {}};
}

}  // namespace tapwright
