/*
 * Feeds argument lists to ReadCommandLine and checks what comes back: a filled CommandLine in
 * `value`, or an empty `value` with a message in `error`. The first three tests cover accepted
 * lines, from the default window to screenshots, version, icon, recording and replay. The last one
 * walks through a table of refused lines. Accepted results are asserted before they are read, and
 * a failed assertion prints the parser's message.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "driver/command_line.h"

namespace tapwright {
namespace {

TEST(CommandLineModes, TheWindowIsTheDefaultAndScreenshotsTakeTheirOptions) {
  // Neither option names a mode, so the window stays the mode and only its settings change.
  const CommandLineRead window = ReadCommandLine({"--fullscreen", "--frames", "3"});
  ASSERT_TRUE(window.value) << window.error;
  EXPECT_EQ(window.value->mode, CommandLine::Mode::Window);
  EXPECT_TRUE(window.value->fullscreen);
  EXPECT_EQ(window.value->windowFrames, 3);

  const CommandLineRead shot =
      ReadCommandLine({"--screenshot", "out.png", "--after", "2.5", "--script", "s.jsonl", "--size", "270x480"});
  ASSERT_TRUE(shot.value) << shot.error;
  EXPECT_EQ(shot.value->mode, CommandLine::Mode::Screenshot);
  EXPECT_EQ(shot.value->screenshot.output, "out.png");
  EXPECT_DOUBLE_EQ(shot.value->screenshot.afterSeconds, 2.5);
  EXPECT_EQ(shot.value->screenshot.script, "s.jsonl");
  // Width comes first: "270x480" is 270 wide and 480 high.
  EXPECT_EQ(shot.value->screenshot.size, glm::ivec2(270, 480));

  const CommandLineRead plain = ReadCommandLine({"--screenshot", "out.png"});
  ASSERT_TRUE(plain.value) << plain.error;
  // Compared with a default-built request rather than with fixed numbers, so changing the default
  // size does not break this test.
  EXPECT_EQ(plain.value->screenshot.size, ScreenshotRequest{}.size);
}

TEST(CommandLineModes, VersionAndIconAreModesOfTheirOwn) {
  const CommandLineRead version = ReadCommandLine({"--version"});
  ASSERT_TRUE(version.value) << version.error;
  EXPECT_EQ(version.value->mode, CommandLine::Mode::Version);
  // The pattern has to match the whole text: "tapwright 1.2.3" passes, while "tapwright 1.2" or a
  // suffix after the last number fails.
  EXPECT_THAT(VersionText(), testing::MatchesRegex("tapwright [0-9]+\\.[0-9]+\\.[0-9]+"));

  const CommandLineRead icon = ReadCommandLine({"--icon", "icon.png"});
  ASSERT_TRUE(icon.value) << icon.error;
  EXPECT_EQ(icon.value->mode, CommandLine::Mode::Icon);
  EXPECT_EQ(icon.value->icon, "icon.png");
}

TEST(CommandLineModes, APlayedGameRecordsAndAReplayStandsAlone) {
  const CommandLineRead headless = ReadCommandLine({"--headless", "--record", "session.jsonl", "--seed", "4"});
  ASSERT_TRUE(headless.value) << headless.error;
  EXPECT_EQ(headless.value->mode, CommandLine::Mode::Headless);
  EXPECT_EQ(headless.value->record, "session.jsonl");
  // Recording does not choose a mode: the same option goes with a headless game above and with the
  // default window here.
  const CommandLineRead window = ReadCommandLine({"--record", "bug.jsonl"});
  ASSERT_TRUE(window.value) << window.error;
  EXPECT_EQ(window.value->mode, CommandLine::Mode::Window);
  EXPECT_EQ(window.value->record, "bug.jsonl");

  const CommandLineRead replay = ReadCommandLine({"--replay", "bug.jsonl"});
  ASSERT_TRUE(replay.value) << replay.error;
  EXPECT_EQ(replay.value->mode, CommandLine::Mode::Replay);
  EXPECT_EQ(replay.value->replay, "bug.jsonl");
}

TEST(CommandLineModes, NamesTheWrongArgument) {
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  // The full messages are compared, so rewording one in the parser means changing its row here.
  // The rows cover missing values, numbers out of range, options given to the wrong mode, two
  // modes at once and a repeated option. "100" fails for its form, while "8x8" has the right form
  // but lies below the minimum of 16.
  const Case cases[] = {
      {{"--screenshot"}, "--screenshot needs a file name"},
      {{"--icon"}, "--icon needs a file name"},
      {{"--screenshot", "a.png", "--after", "-1"}, "--after: \"-1\" is not a number of seconds from 0 to 3600"},
      {{"--screenshot", "a.png", "--after", "soon"}, "--after: \"soon\" is not a number of seconds from 0 to 3600"},
      {{"--screenshot", "a.png", "--size", "100"}, "--size: \"100\" is not WIDTHxHEIGHT with each from 16 to 4096"},
      {{"--screenshot", "a.png", "--size", "8x8"}, "--size: \"8x8\" is not WIDTHxHEIGHT with each from 16 to 4096"},
      {{"--screenshot", "a.png", "--script"}, "--script needs a file name"},
      {{"--frames", "0"}, "--frames: \"0\" is not a number of frames from 1 to 216000"},
      {{"--after", "1"}, "--after, --script and --size belong to --screenshot"},
      {{"--headless", "--size", "100x200"}, "--after, --script and --size belong to --screenshot"},
      {{"--record"}, "--record needs a file name"},
      {{"--replay"}, "--replay needs a recording"},
      {{"--replay", "bug.jsonl", "--seed", "2"}, "--replay takes everything from the recording: give it alone"},
      {{"--screenshot", "a.png", "--record", "r.jsonl"}, "--record belongs to a played game (in a window or --headless)"},
      {{"--icon", "i.png", "--seed", "2"}, "--icon draws the icon alone: give it no other option"},
      {{"--headless", "--frames", "3"}, "--fullscreen and --frames belong to the window (no mode option)"},
      {{"--screenshot", "a.png", "--fullscreen"}, "--fullscreen and --frames belong to the window (no mode option)"},
      {{"--screenshot", "a.png", "--headless"}, "--headless and --screenshot are modes of their own: give one of them"},
      {{"--icon", "i.png", "--replay", "r.jsonl"}, "--replay and --icon are modes of their own: give one of them"},
      {{"--dev-keys", "--no-dev-keys"}, "--dev-keys and --no-dev-keys say opposite things: give one of them"},
      {{"--seed", "1", "--seed", "2"}, "--seed: At Most 1 required but received 2"},
  };
  for (const Case& c : cases) {
    const CommandLineRead read = ReadCommandLine(c.args);
    // Only the first argument is printed, and many rows share it, so the message compared next
    // tells which row failed. Each row needs at least one argument for this index.
    EXPECT_FALSE(read.value) << c.args[0];
    EXPECT_EQ(read.error, c.error);
  }
}

}  // namespace
}  // namespace tapwright
