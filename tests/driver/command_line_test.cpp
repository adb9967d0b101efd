/*
 * Checks the game options that ReadCommandLine fills in, the defaults it leaves when given
 * nothing, and the message for each kind of wrong argument. A refused list must leave value empty
 * as well as set the error.
 */
#include "driver/command_line.h"

#include <gtest/gtest.h>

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
}

TEST(CommandLine, DefaultsWithoutArguments) {
  const CommandLineRead read = ReadCommandLine({});
  ASSERT_TRUE(read.value);
  EXPECT_TRUE(read.value->options.storePath.empty());
  EXPECT_EQ(read.value->options.seed, 1u);
  EXPECT_TRUE(read.value->options.developerKeys);
}

TEST(CommandLine, NamesTheWrongArgument) {
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  // The upper bound in the seed messages is 2^64 - 1, the largest unsigned 64-bit number. "12x"
  // must be refused as a whole and not read as 12 with the rest dropped.
  const Case cases[] = {
      {{"--bogus"}, "unknown argument \"--bogus\""},
      {{"--store"}, "--store needs a path (or :memory:)"},
      {{"--levels"}, "--levels needs a folder"},
      {{"--seed"}, "--seed needs a number"},
      {{"--seed", "-3"}, "--seed: \"-3\" is not a whole number from 0 to 18446744073709551615"},
      {{"--seed", "12x"}, "--seed: \"12x\" is not a whole number from 0 to 18446744073709551615"},
  };
  for (const Case& c : cases) {
    const CommandLineRead read = ReadCommandLine(c.args);
    EXPECT_FALSE(read.value) << c.args[0];
    EXPECT_EQ(read.error, c.error);
  }
}

}  // namespace
}  // namespace tapwright
