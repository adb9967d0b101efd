/*
 * Sends JSON command lines to a HeadlessDriver and checks the JSON it answers. Ask passes a single
 * line to Handle, while the tests of long lines, blank lines and failed writes use Run, which
 * reads commands from one stream and writes answers to another. Each test builds its own driver,
 * on a store in memory except for the relaunch test, which uses a file. Frames advance by exact
 * amounts, 60 to a second of game time, so the tests compare frame numbers directly.
 */
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "driver/headless_driver.h"
#include "support/temp_dir.h"

namespace tapwright {
namespace {

using nlohmann::json;

// An answer that is not valid JSON makes parse throw, which fails the calling test.
json Ask(HeadlessDriver& driver, const std::string& line) { return json::parse(driver.Handle(line)); }

GameOptions MemoryOptions() {
  GameOptions options;
  options.storePath = ":memory:";
  return options;
}

/// A relaunch (which would change the frame) with a note nested 101 deep.
const std::string kTooDeep = R"({"cmd":"relaunch","note":)" + std::string(100, '[') + std::string(100, ']') + "}";

TEST(DriverProtocol, BadLinesAnswerAnErrorAndChangeNothing) {
  HeadlessDriver driver(MemoryOptions());
  Ask(driver, R"({"cmd":"wait","seconds":0.5})");
  // A null error means that the case only requires some error. Those two answers are about the
  // pin, and the exact text for a pin out of range depends on the level's pin count, which the
  // next test checks.
  const struct {
    const char* line;
    const char* error;
  } cases[] = {
      {"not json", "the line is not valid JSON"},
      {"[1,2]", "a command must be a JSON object"},
      {R"({"seconds":1})", "missing field \"cmd\""},
      {R"({"cmd":"jump"})", "unknown command \"jump\""},
      {R"({"cmd":"wait"})", "missing field \"seconds\""},
      {R"({"cmd":"wait","seconds":"1"})", "\"seconds\" must be a number"},
      {R"({"cmd":"wait","seconds":-1})", "\"seconds\" must lie between 0 and 3600"},
      {R"({"cmd":"frames","n":1.5})", "\"n\" must be a whole number"},
      {R"({"cmd":"tap","pin":9999})", nullptr},
      {R"({"cmd":"tap","pin":-1})", nullptr},
      {R"({"cmd":"tap_screen","x":5000,"y":1})", "the point lies outside the 1080x1920 screen"},
      {R"({"cmd":"press","control":"no-such-control"})", "no control named \"no-such-control\" is on screen"},
      {R"({"cmd":"key","key":"F99"})", "unknown key \"F99\""},
      {R"({"cmd":"store_set","key":"money","value":"x"})", "\"value\" must be a whole number"},
      {R"({"cmd":"store_set","key":"money","value":99999999999})", "\"value\" must fit a 32-bit integer"},
      {R"({"cmd":"store_set","key":"money","value":18446744073709551615})", "\"value\" must fit a 32-bit integer"},
      {R"({"cmd":"store_set","key":"money","value":-9223372036854775808})", "\"value\" must fit a 32-bit integer"},
      {R"({"cmd":"frames","n":18446744073709551615})", "\"n\" must lie between 0 and 216000"},
      // Like a level file, a command that gives a key twice is refused rather than half read.
      {R"({"cmd":"state","cmd":"relaunch"})", "\"cmd\" is given twice"},
      {R"({"cmd":"store_set","key":"money","value":1,"value":2})", "\"value\" is given twice"},
      {kTooDeep.c_str(), "the line holds lists and objects nested more than 100 deep"},
  };
  // The wait above has moved the game to frame 30, so a refused relaunch that ran anyway would
  // show as a different frame, and a refused store_set as a different store.
  const json before = Ask(driver, R"({"cmd":"state"})");
  for (const auto& c : cases) {
    const json answer = Ask(driver, c.line);
    ASSERT_TRUE(answer.contains("error")) << c.line << " → " << answer.dump();
    if (c.error != nullptr) {
      EXPECT_EQ(answer["error"], c.error) << c.line;
    }
  }
  const json after = Ask(driver, R"({"cmd":"state"})");
  EXPECT_EQ(after["frame"], before["frame"]);
  EXPECT_EQ(after["store"], before["store"]);
}

TEST(DriverProtocol, PinOutOfRangeNamesTheLevelsPinCount) {
  HeadlessDriver driver(MemoryOptions());
  Ask(driver, R"({"cmd":"wait","seconds":0.5})");
  // Pins are numbered from 0, so the count itself is the first number out of range: with 5 pins, 0
  // to 4 exist and 5 is refused.
  const std::size_t pins = Ask(driver, R"({"cmd":"state"})")["pins"].size();
  ASSERT_GT(pins, 0u);
  const json answer = Ask(driver, R"({"cmd":"tap","pin":)" + std::to_string(pins) + "}");
  EXPECT_EQ(answer["error"], "pin " + std::to_string(pins) + " is out of range: the level has " +
                                 std::to_string(pins) + " pins");
  // This is 2^64 - 1. The answer must repeat it as given, which a conversion to a signed number
  // would turn into -1.
  EXPECT_EQ(Ask(driver, R"({"cmd":"tap","pin":18446744073709551615})")["error"],
            "pin 18446744073709551615 is out of range: the level has " + std::to_string(pins) + " pins");
}

TEST(DriverProtocol, AHugeNameIsNamedByItsEndsAndAHugeLineIsRefusedUnread) {
  HeadlessDriver driver(MemoryOptions());
  // The name is 1 + 9998 + 1 = 10000 bytes long. The answer keeps 30 bytes from each end and
  // counts the rest: 10000 - 60 = 9940.
  const std::string name = "a" + std::string(9998, 'x') + "z";
  const std::string shortened = "a" + std::string(29, 'x') + "...(9940 bytes)..." + std::string(29, 'x') + "z";
  EXPECT_EQ(Ask(driver, json{{"cmd", "press"}, {"control", name}}.dump())["error"],
            "no control named \"" + shortened + "\" is on screen");
  EXPECT_EQ(Ask(driver, json{{"cmd", name}}.dump())["error"], "unknown command \"" + shortened + "\"");

  // A line of two megabytes of "[" is answered without being kept, and the next line is read.
  std::istringstream in(std::string(2 << 20, '[') + "\n{\"cmd\":\"frames\",\"n\":2}\n");
  std::ostringstream out;
  // The first line is 2 << 20 = 2097152 bytes, twice the limit. Refusing it does not count as a
  // failure of the run, so the result is still 0.
  EXPECT_EQ(driver.Run(in, out), 0);
  std::istringstream lines(out.str());
  std::string first, second;
  std::getline(lines, first);
  std::getline(lines, second);
  EXPECT_EQ(json::parse(first)["error"], "the line holds more than 1048576 bytes (1 MiB), the most a line may hold");
  // Frame 2 shows that the refused line advanced nothing and that reading resumed exactly after
  // its newline.
  EXPECT_EQ(json::parse(second)["frame"], 2);
}

TEST(DriverProtocol, AnswersThatCannotBeWrittenEndTheRunWithAFailure) {
  HeadlessDriver driver(MemoryOptions());
  std::istringstream in("{\"cmd\":\"frames\",\"n\":2}\n");
  // This Linux device opens normally but fails every write as if the disk were full, so the error
  // appears only once output reaches it.
  std::ofstream full("/dev/full");
  EXPECT_EQ(driver.Run(in, full), 1);
  EXPECT_NE(driver.Failure().find("could not be written"), std::string::npos) << driver.Failure();
}

TEST(DriverProtocol, WaitAdvancesWholeFrames) {
  HeadlessDriver driver(MemoryOptions());
  // The frame counter adds up across commands: 30 for half a second, 7 more make 37, and 15 more
  // make 52.
  EXPECT_EQ(Ask(driver, R"({"cmd":"wait","seconds":0.5})")["frame"], 30);
  EXPECT_EQ(Ask(driver, R"({"cmd":"frames","n":7})")["frame"], 37);
  const json answer = Ask(driver, R"({"cmd":"wait","seconds":0.25})");
  EXPECT_EQ(answer["frame"], 52);  // 0.25 s is 15 frames
  // The time is the frame count divided by 60, here about 0.867 seconds.
  EXPECT_DOUBLE_EQ(answer["time"].get<double>(), 52.0 / 60.0);
}

TEST(DriverProtocol, RunAnswersOneLinePerCommandAndSkipsBlankLines) {
  HeadlessDriver driver(MemoryOptions());
  // The second line is empty and the third holds only spaces; neither gets an answer. The unknown
  // command gets one, with an error, and the run still ends with 0.
  std::istringstream in("{\"cmd\":\"frames\",\"n\":2}\n\n   \n{\"cmd\":\"nope\"}\n");
  std::ostringstream out;
  EXPECT_EQ(driver.Run(in, out), 0);
  std::istringstream lines(out.str());
  std::string first, second, third;
  std::getline(lines, first);
  std::getline(lines, second);
  // This read must fail, because it proves that there are exactly two answers for the four lines.
  EXPECT_FALSE(std::getline(lines, third));
  EXPECT_EQ(json::parse(first)["frame"], 2);
  EXPECT_TRUE(json::parse(second).contains("error"));
}

TEST(DriverProtocol, RelaunchKeepsSavedValuesOnTheSameStoreFile) {
  // Declared before the driver, so the driver is destroyed first and has let go of its store file
  // by the time the folder object goes.
  testsupport::TempDir dir;
  GameOptions options;
  options.storePath = (dir.Path() / "progress.db").string();
  HeadlessDriver driver(options);
  Ask(driver, R"({"cmd":"wait","seconds":0.5})");
  ASSERT_TRUE(Ask(driver, R"({"cmd":"store_set","key":"money","value":777})").contains("ok"));
  // A value read at start-up takes effect only at the next launch.
  EXPECT_NE(Ask(driver, R"({"cmd":"state"})")["progress"]["GameManager"]["money"], 777);
  const json relaunched = Ask(driver, R"({"cmd":"relaunch"})");
  // The frame counter restarts with each launch, although the driver object stays the same.
  EXPECT_EQ(relaunched["frame"], 0);
  Ask(driver, R"({"cmd":"wait","seconds":0.5})");
  const json state = Ask(driver, R"({"cmd":"state"})");
  // The store shows what is saved, while progress shows what the running game has loaded. After
  // the relaunch both must hold 777.
  EXPECT_EQ(state["store"]["money"], 777);
  EXPECT_EQ(state["progress"]["GameManager"]["money"], 777);
}

}  // namespace
}  // namespace tapwright
