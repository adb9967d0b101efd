/*
 * Checks how a list of arguments becomes a CommandLineRead, which holds either a value with a mode
 * and options or an error text. The tests pass ReadCommandLine the arguments without a program
 * name and compare the result field by field or, through Outcome, as one string. EveryOption is
 * the list shared by the help test and the version test, so an option missing from it is covered
 * by neither. The developer key test goes one step further and starts a HeadlessDriver from the
 * options that were read.
 */
#include "driver/command_line.h"

#include <algorithm>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "driver/headless_driver.h"

namespace tapwright {
namespace {

TEST(CommandLine, ReadsEveryOption) {
  const CommandLineRead read =
      ReadCommandLine({"--headless", "--store", ":memory:", "--levels", "/tmp/l", "--seed", "42", "--no-dev-keys"});
  ASSERT_TRUE(read.value) << read.error;
  EXPECT_EQ(read.value->mode, CommandLine::Mode::Headless);
  EXPECT_EQ(read.value->options.storePath, ":memory:");
  EXPECT_EQ(read.value->options.levelsDir, "/tmp/l");
  EXPECT_EQ(read.value->options.seed, 42u);
  EXPECT_FALSE(read.value->options.developerKeys);

  // The value is 2^64 - 1, the largest a 64-bit seed can hold, so a detour through a signed or
  // floating-point type would show here. It also covers the form with an equals sign, while the
  // read above puts the value in the next argument.
  const CommandLineRead largest = ReadCommandLine({"--seed=18446744073709551615"});
  ASSERT_TRUE(largest.value) << largest.error;
  EXPECT_EQ(largest.value->options.seed, 18446744073709551615u);
}

// An empty list is valid input and not an error. The default seed is 1, not 0.
TEST(CommandLine, DefaultsWithoutArguments) {
  const CommandLineRead read = ReadCommandLine({});
  ASSERT_TRUE(read.value);
  EXPECT_EQ(read.value->mode, CommandLine::Mode::Window);
  EXPECT_TRUE(read.value->options.storePath.empty());
  EXPECT_EQ(read.value->options.seed, 1u);
}

TEST(CommandLine, NamesTheWrongArgument) {
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  // An option name after --store is not taken as its path, so "--store --headless" reports a
  // missing path. A negative number after --seed does reach the number check, which is why "-3" is
  // quoted in the message. The seed 18446744073709551616 is one more than the largest allowed and
  // must be refused, not wrapped to 0.
  const Case cases[] = {
      {{"--bogus"}, "The following argument was not expected: --bogus"},
      {{"level-3.json"}, "The following argument was not expected: level-3.json"},
      {{"--store"}, "--store needs a path (or :memory:)"},
      {{"--store", ""}, "--store needs a path (or :memory:)"},
      {{"--store", "--headless"}, "--store needs a path (or :memory:)"},
      {{"--levels"}, "--levels needs a folder"},
      {{"--seed"}, "--seed needs a number"},
      {{"--seed", "-3"}, "--seed: \"-3\" is not a whole number from 0 to 18446744073709551615"},
      {{"--seed", "12x"}, "--seed: \"12x\" is not a whole number from 0 to 18446744073709551615"},
      {{"--seed", "18446744073709551616"}, "--seed: \"18446744073709551616\" is not a whole number from 0 to 18446744073709551615"},
      {{"--headless=1"}, "headless was given a disallowed flag override"},
  };
  for (const Case& c : cases) {
    const CommandLineRead read = ReadCommandLine(c.args);
    // The failure message reads the first argument, so a case needs at least one.
    EXPECT_FALSE(read.value) << c.args[0];
    EXPECT_EQ(read.error, c.error);
  }
}

/// Every option the game has, with a value where it takes one: the help text must list each.
const std::vector<std::vector<std::string>>& EveryOption() {
  // Each inner list is a complete command line by itself, with a valid value where one is needed,
  // because a test below reads it with just --version added.
  static const std::vector<std::vector<std::string>> options = {
      {"--headless"},    {"--screenshot", "a.png"}, {"--replay", "r.jsonl"}, {"--icon", "i.png"}, {"--help"},
      {"--version"},     {"--store", ":memory:"},   {"--levels", "dir"},     {"--seed", "3"},     {"--dev-keys"},
      {"--no-dev-keys"}, {"--sdk-demo"},            {"--fullscreen"},        {"--frames", "3"},   {"--record", "r.jsonl"},
      {"--after", "1"},  {"--script", "s.jsonl"},   {"--size", "90x160"},
  };
  return options;
}

TEST(CommandLine, TheHelpListsEveryOption) {
  const std::string help = Usage();
  for (const std::vector<std::string>& option : EveryOption()) {
    // The search text includes the two-space indent, so a mention of the option in running text
    // does not count. An option with a value must also be followed by a space: "--store" is
    // searched as "  --store ", "--headless" as "  --headless" and "--help" as "  -h,--help".
    const std::string named = (option[0] == "--help" ? "  -h," : "  ") + option[0] + (option.size() > 1 ? " " : "");
    EXPECT_NE(help.find(named), std::string::npos) << option[0] << " is missing from:\n" << help;
  }
  EXPECT_NE(help.find("Exit codes"), std::string::npos);
}

/// What a read says, as one comparable line: the error, or the mode and every field.
std::string Outcome(const CommandLineRead& read) {
  // The value is empty after an error, so it must not be dereferenced below.
  if (!read.value) return "error: " + read.error;
  const CommandLine& line = *read.value;
  std::ostringstream out;
  // A field left out of this line is not compared by the order test, so a new option's field
  // belongs here too.
  out << static_cast<int>(line.mode) << ' ' << line.options.storePath << ' ' << line.options.levelsDir << ' '
      << line.options.seed << ' ' << line.options.developerKeys << ' ' << line.options.firstScene << ' '
      << line.screenshot.output << ' ' << line.screenshot.afterSeconds << ' ' << line.screenshot.script << ' '
      << line.screenshot.size.x << 'x' << line.screenshot.size.y << ' ' << line.icon << ' ' << line.record << ' '
      << line.replay << ' ' << line.fullscreen << ' ' << line.windowFrames;
  return out.str();
}

TEST(CommandLine, TheOrderOfTheOptionsChangesNothing) {
  // Each line's options (an option with its value is one unit), read in every order.
  const std::vector<std::vector<std::vector<std::string>>> lines = {
      {{"--version"}, {"--headless"}},
      {{"--help"}, {"--screenshot", "a.png"}, {"--seed", "2"}},
      {{"--headless"}, {"--store", ":memory:"}, {"--seed", "9"}, {"--record", "r.jsonl"}},
      {{"--screenshot", "a.png"}, {"--after", "2"}, {"--size", "90x160"}, {"--no-dev-keys"}},
      {{"--fullscreen"}, {"--frames", "5"}, {"--dev-keys"}, {"--sdk-demo"}},
      {{"--headless"}, {"--screenshot", "a.png"}, {"--replay", "r.jsonl"}},
      {{"--replay", "r.jsonl"}, {"--seed", "2"}},
      {{"--headless"}, {"--frames", "3"}, {"--size", "90x160"}},
      {{"--dev-keys"}, {"--no-dev-keys"}, {"--headless"}},
  };
  for (const auto& units : lines) {
    std::vector<std::size_t> order(units.size());
    // next_permutation visits every order only when it starts from the sorted one. It returns
    // false once it wraps round, which ends the loop: two units give 2 orders, three give 6 and
    // four give 24.
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::string first;
    do {
      std::vector<std::string> arguments;
      // Whole units are appended, so an option keeps its value right behind it in every order.
      for (std::size_t unit : order) arguments.insert(arguments.end(), units[unit].begin(), units[unit].end());
      const std::string outcome = Outcome(ReadCommandLine(arguments));
      // An empty string can mark the first pass because Outcome never returns one: it starts with
      // "error: " or with the mode's number.
      if (first.empty()) first = outcome;
      EXPECT_EQ(outcome, first) << testing::PrintToString(arguments);
    } while (std::next_permutation(order.begin(), order.end()));
  }
}

TEST(CommandLine, HelpAndVersionWinOverEveryMode) {
  for (const std::vector<std::string>& option : EveryOption()) {
    std::vector<std::string> withVersion = option;
    // The list holds --version itself, so one case gives that flag twice and must still be
    // accepted.
    withVersion.push_back("--version");
    const CommandLineRead version = ReadCommandLine(withVersion);
    ASSERT_TRUE(version.value) << option[0] << ": " << version.error;
    // Help is the one option that wins over version.
    EXPECT_EQ(version.value->mode, option[0] == "--help" ? CommandLine::Mode::Help : CommandLine::Mode::Version);
  }
}

// ---- developer keys -------------------------------------------------------------------------

/// The coins a game started from `arguments` has after its player presses M.
int CoinsAfterPressingM(const std::vector<std::string>& arguments) {
  const CommandLineRead read = ReadCommandLine(arguments);
  EXPECT_TRUE(read.value) << read.error;
  // ASSERT_TRUE returns nothing and so cannot be used in a function returning int. The -1 matches
  // no expected count.
  if (!read.value) return -1;
  GameOptions options = read.value->options;
  // Replaces whatever store was read, so a run neither depends on saved progress nor changes it.
  options.storePath = kMemoryStorePath;
  HeadlessDriver driver(options);
  driver.Handle(R"({"cmd":"wait","seconds":0.5})");
  driver.Handle(R"({"cmd":"key","key":"M"})");
  driver.Handle(R"({"cmd":"frames","n":2})");
  // The driver is destroyed on return, so the next case starts its game with no other one alive.
  return nlohmann::json::parse(driver.Handle(R"({"cmd":"state"})"))["progress"]["GameManager"]["money"].get<int>();
}

TEST(CommandLine, APlayersWindowHasNoDeveloperKeysAndTheDriverHasThem) {
  struct Case {
    std::vector<std::string> args;
    int coins;
  };
  // Without a flag the mode decides: off for the window, on for headless and screenshot. Either
  // flag overrides that default. The counts show whether the key worked: 1000 coins if it did, 0
  // if it was ignored.
  const Case cases[] = {
      {{}, 0},                                  // the installed game and its menu entry
      {{"--dev-keys"}, 1000},                   // scripts/run.sh from a checkout
      {{"--no-dev-keys"}, 0},
      {{"--headless"}, 1000},
      {{"--headless", "--no-dev-keys"}, 0},
      {{"--headless", "--dev-keys"}, 1000},
      {{"--screenshot", "a.png"}, 1000},
      {{"--screenshot", "a.png", "--no-dev-keys"}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(CoinsAfterPressingM(c.args), c.coins) << testing::PrintToString(c.args);
}

}  // namespace
}  // namespace tapwright
