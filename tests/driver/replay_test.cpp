// Recordings: a session's inputs written with their frames, and a replay that plays them headless
// to the same final state, told apart by its hash.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "driver/command_line.h"
#include "driver/headless_driver.h"
#include "driver/recording.h"
#include "driver/replay.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace tapwright {
namespace {

using nlohmann::json;
using testing::HasSubstr;

// Parses each line as a JSON value of its own, so a damaged or blank line throws and fails the
// test. A file that cannot be opened gives an empty list.
std::vector<json> Lines(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::vector<json> lines;
  for (std::string text; std::getline(in, text);) lines.push_back(json::parse(text));
  return lines;
}

/// Lists nested `depth` deep, with nothing inside.
std::string Nested(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// Replaces the file's contents, so a test can read a recording, change its lines and write them
// back under the same name.
void WriteLines(const std::filesystem::path& file, const std::vector<json>& lines) {
  std::ofstream out(file, std::ios::trunc);
  for (const json& line : lines) out << line.dump() << '\n';
}

// One replay's exit code, its result line and its messages. The result stays null when the replay
// printed nothing.
struct Replayed {
  int code = 0;
  json result;
  std::string messages;
};

Replayed ReplayOf(const std::filesystem::path& file) {
  std::ostringstream out;
  std::ostringstream err;
  Replayed replayed;
  replayed.code = Replay(file, out, err);
  // A refused recording prints no result, and parsing an empty string would throw.
  if (!out.str().empty()) replayed.result = json::parse(out.str());
  replayed.messages = err.str();
  return replayed;
}

// Gives each test a folder, a recording path in it and room for one driver. A test sets driver_,
// calls Record on it, sends inputs, and ends the session before it replays the file, because the
// end line is written only when the driver goes.
class RecordingTest : public testing::Test {
 protected:
  // The command goes through text as it would from outside, and driver_ must be set first.
  json Ask(const json& command) { return json::parse(driver_->Handle(command.dump())); }
  void Wait(double seconds) { Ask({{"cmd", "wait"}, {"seconds", seconds}}); }

  /// A player's session, recorded: level 2 of the shipped levels set in the store, a relaunch,
  /// then its winning taps of tests/levels/solutions.json, each once the board has settled.
  void RecordAWinOfLevelTwo() {
    std::ifstream in(std::string(TAPWRIGHT_SOURCE_DIR) + "/tests/levels/solutions.json");
    const json solutions = json::parse(in);
    GameOptions options;
    options.storePath = (dir_.Path() / "progress.db").string();
    driver_ = std::make_unique<HeadlessDriver>(options);
    std::string error;
    // Recording starts before the first input, so the header holds the store as it was before
    // level was set, and the replay has to repeat that change itself.
    ASSERT_TRUE(driver_->Record(recording_, error)) << error;
    Ask({{"cmd", "store_set"}, {"key", "level"}, {"value", 2}});
    Ask({{"cmd", "relaunch"}});
    // One second is 60 frames, counted from the relaunch, so the first tap lands on frame 60.
    Wait(1.0);
    for (const json& pin : solutions["levels"]["2"]["taps"]) {
      // A tap that was not delivered stops the session here, since the taps after it would meet a
      // different board.
      ASSERT_EQ(Ask({{"cmd", "tap"}, {"pin", pin}})["delivered"], true);
      Wait(0.5);
      // Asks for the state before each step and waits 6 frames at a time while FailPipe is true.
      // The bound of 100 steps, 10 seconds of game time, keeps a board that never settles from
      // hanging the test.
      for (int i = 0; i < 100 && Ask({{"cmd", "state"}})["board"]["FailPipe"].get<bool>(); ++i) Wait(0.1);
    }
    Wait(2.0);
    const json state = Ask({{"cmd", "state"}});
    ASSERT_EQ(state["ui"]["endContainer"], "success");
    // The session set level to 2, so 3 shows that the win was saved.
    ASSERT_EQ(state["store"]["level"], 3);
    EndSession();
  }

  /// The game's components keep one app-wide instance each, so the session's world must be
  /// gone before a replay makes another (the driver ends the recording as it goes).
  void EndSession() { driver_.reset(); }

  // The order of these members matters. The recording's path is built from dir_, which must
  // therefore exist first, and destruction runs backwards, so the driver closes its files before
  // the folder object goes.
  testsupport::TempDir dir_;
  std::filesystem::path recording_ = dir_.Path() / "session.jsonl";
  std::unique_ptr<HeadlessDriver> driver_;
};

TEST_F(RecordingTest, KeepsEveryInputWithItsFrameAndEndsWithTheHash) {
  RecordAWinOfLevelTwo();
  const std::vector<json> lines = Lines(recording_);
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0]["format"], "tapwright recording");
  EXPECT_EQ(lines[0]["store"], json::object()) << "the store as the game found it: empty";
  // The extra parentheses keep the commas inside the braces from splitting the macro's arguments.
  // JSON objects compare by content, so the order of keys in the file does not matter.
  EXPECT_EQ(lines[1], (json{{"cmd", "store_set"}, {"key", "level"}, {"value", 2}, {"frame", 0}}));
  EXPECT_EQ(lines[2], (json{{"cmd", "relaunch"}, {"frame", 0}}));
  // The tap follows the relaunch directly although a second of waiting lies between them: waits
  // are not written as lines and show only in the frame number.
  EXPECT_EQ(lines[3], (json{{"cmd", "tap"}, {"pin", 1}, {"frame", 60}}));
  EXPECT_EQ(lines.back()["cmd"], "end");
  EXPECT_EQ(lines.back()["hash"].get<std::string>().size(), 16u);
}

TEST_F(RecordingTest, ARecordedWinReplaysToItsHashEveryTime) {
  RecordAWinOfLevelTwo();
  // The end line carries the hash that the replays must reach.
  const std::string recorded = Lines(recording_).back()["hash"];
  // The store's bytes are kept before the replays, so that a write by either of them shows at the
  // end.
  const std::string sessionStore = testsupport::ReadFile(dir_.Path() / "progress.db");
  // The second run catches state that the first one left behind in the process.
  for (int run = 0; run < 2; ++run) {
    const Replayed replayed = ReplayOf(recording_);
    EXPECT_EQ(replayed.code, 0) << replayed.messages;
    EXPECT_EQ(replayed.result["hash"], recorded);
    EXPECT_EQ(replayed.result["same"], true);
    EXPECT_EQ(replayed.result["frame"], Lines(recording_).back()["frame"]);
  }
  EXPECT_EQ(testsupport::ReadFile(dir_.Path() / "progress.db"), sessionStore) << "a replay plays on a store of its own";
}

TEST_F(RecordingTest, ChangingOneTapChangesTheHash) {
  RecordAWinOfLevelTwo();
  std::vector<json> lines = Lines(recording_);
  for (json& line : lines) {
    // The header has no "cmd". Reading it from a non-const object adds the key with a null value,
    // so the header is skipped here and written out with one extra field, which the replay
    // accepts.
    if (line["cmd"] != "tap") continue;
    // Picks a pin that differs from the recorded one: 0 becomes 1, and any other becomes 0. The
    // first tap of level 2 is on pin 1, so it moves to pin 0.
    line["pin"] = line["pin"].get<int>() == 0 ? 1 : 0;
    break;
  }
  const std::filesystem::path changed = dir_.Path() / "changed.jsonl";
  WriteLines(changed, lines);
  const Replayed replayed = ReplayOf(changed);
  // Code 1 means that the recording was played to its end but gave another hash. A recording that
  // is refused gives 2 instead.
  EXPECT_EQ(replayed.code, 1);
  EXPECT_EQ(replayed.result["same"], false);
  EXPECT_NE(replayed.result["hash"], replayed.result["recorded"]);
}

TEST_F(RecordingTest, ASessionCutShortReplaysUpToItsLastInput) {
  RecordAWinOfLevelTwo();
  std::vector<json> lines = Lines(recording_);
  lines.pop_back();  // a crash leaves no end line
  WriteLines(recording_, lines);
  const Replayed replayed = ReplayOf(recording_);
  EXPECT_EQ(replayed.code, 0) << replayed.messages;
  // With no end line there is no hash to compare with, so "recorded" is null and the replay still
  // counts as a success.
  EXPECT_TRUE(replayed.result["recorded"].is_null());
  // After pop_back the last line is an input, and the replay stops at that input's frame, not at
  // the frame where the session really ended.
  EXPECT_EQ(replayed.result["frame"], lines.back()["frame"]);
}

TEST_F(RecordingTest, WindowPointerInputsReplayAsTheyWereRouted) {
  GameOptions options;
  options.storePath = ":memory:";
  driver_ = std::make_unique<HeadlessDriver>(options);
  std::string error;
  ASSERT_TRUE(driver_->Record(recording_, error)) << error;
  Wait(0.5);
  // A press and release on the settings gear, then on pin 0's hammer of level 1.
  Ask({{"cmd", "pointer"}, {"x", 100.0}, {"y", 1790.0}, {"down", true}});
  // Six frames pass between press and release, so the two are recorded on different frames.
  Wait(0.1);
  Ask({{"cmd", "pointer"}, {"x", 100.0}, {"y", 1790.0}, {"down", false}});
  Wait(0.5);
  // Makes sure that the press did something. Without this, a session whose inputs were all ignored
  // would also replay to the same hash.
  ASSERT_EQ(Ask({{"cmd", "state"}})["ui"]["settings"]["isOpen"], true);
  EndSession();
  const Replayed replayed = ReplayOf(recording_);
  EXPECT_EQ(replayed.code, 0) << replayed.messages;
  EXPECT_EQ(replayed.result["same"], true);
}

TEST_F(RecordingTest, ARecordingNamingTheProgressStoreIsRefusedAndTheStoreKept) {
  GameOptions options;
  options.storePath = (dir_.Path() / "progress.db").string();
  driver_ = std::make_unique<HeadlessDriver>(options);
  // Gives the store a value that must survive the refused recordings below.
  Ask({{"cmd", "store_set"}, {"key", "level"}, {"value", 9}});
  std::filesystem::create_symlink(dir_.Path() / "progress.db", dir_.Path() / "session.jsonl");
  // The same file by another name, by a link, and the store's write-ahead log.
  for (const std::filesystem::path& file :
       {dir_.Path() / "." / "progress.db", dir_.Path() / "session.jsonl", dir_.Path() / "progress.db-wal"}) {
    std::string error;
    // Opening the file to write a recording would destroy saved progress, so the check has to see
    // through different spellings and links and also cover the log file beside the store.
    EXPECT_FALSE(driver_->Record(file, error)) << file;
    EXPECT_THAT(error, HasSubstr("is the progress store")) << file;
  }
  // The relaunch starts the game again on the same file, so 9 shows that its contents are intact.
  Ask({{"cmd", "relaunch"}});
  EXPECT_EQ(Ask({{"cmd", "state"}})["store"]["level"], 9);
}

TEST_F(RecordingTest, ACommandNestedTooDeepIsRefusedBeforeItIsRecorded) {
  GameOptions options;
  options.storePath = ":memory:";
  driver_ = std::make_unique<HeadlessDriver>(options);
  std::string error;
  ASSERT_TRUE(driver_->Record(recording_, error)) << error;
  // Recording it copied and wrote it out, both recursively: 50,000 lists ran out of stack.
  EXPECT_EQ(json::parse(driver_->Handle(R"({"cmd":"relaunch","note":)" + Nested(50000) + "}"))["error"],
            "the line holds lists and objects nested more than 100 deep");
  EndSession();
  // A recorded relaunch would be a third line.
  EXPECT_EQ(Lines(recording_).size(), 2u) << "only the header and the end line";
}

TEST_F(RecordingTest, ARecordingOrAReplayThatCannotBeWrittenWholeFails) {
  GameOptions options;
  options.storePath = ":memory:";
  driver_ = std::make_unique<HeadlessDriver>(options);
  std::string error;
  // The failure is reported by Record itself, not only when the session ends, so a player learns
  // of it before playing.
  EXPECT_FALSE(driver_->Record("/dev/full", error));
  EXPECT_EQ(error, "the recording /dev/full could not be written whole (No space left on device)");

  // A failed Record leaves the driver usable, and a later call with a good path succeeds.
  ASSERT_TRUE(driver_->Record(recording_, error)) << error;
  EndSession();
  std::ofstream full("/dev/full");
  std::ostringstream err;
  // The recording is good here and only the result cannot be written, which has a code of its own,
  // 3, apart from 1 for a different hash and 2 for a refused recording.
  EXPECT_EQ(Replay(recording_, full, err), 3);
  EXPECT_THAT(err.str(), HasSubstr("could not be written"));
}

// One refused file: its lines without their newlines, and the message expected after the file's
// name. The name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
struct BadRecording {
  const char* name;
  std::vector<std::string> lines;
  const char* message;
};

// GoogleTest finds this function through the type's namespace and uses it to print a parameter. It
// gives just the name, as some cases hold megabytes of text.
void PrintTo(const BadRecording& bad, std::ostream* out) { *out << bad.name; }

class BadRecordingTest : public testing::TestWithParam<BadRecording> {};

/// The header of a recording of this game on a store in memory, with one field changed.
std::string HeaderWith(const char* key = nullptr, const json& value = nullptr) {
  // With no key given this header is valid, so a case built on it fails only for the one field it
  // changes.
  json header = {{"format", "tapwright recording"},
                 {"version", 1},
                 {"game", VersionText()},
                 {"seed", 1},
                 {"developerKeys", true},
                 {"firstScene", "[Scenes]/Start"},
                 {"levels", nullptr},
                 {"store", nullptr}};
  if (key != nullptr) header[key] = value;
  return header.dump();
}

/// A header whose field is written as it stands in `text` (a number JSON would print otherwise).
std::string HeaderWithText(const char* key, const char* text) {
  // Writes a one-character text as a placeholder and then replaces it, quotes included, which
  // makes 3 characters. For "seed" and "-1e300", the header first holds "seed":"@" and then
  // "seed":-1e300. The new text is not quoted or checked, so it can be a number or a nested list.
  std::string header = HeaderWith(key, "@");
  header.replace(header.find("\"@\""), 3, text);
  return header;
}

// A valid first line for the cases whose error lies further down.
const std::string kHeader = HeaderWith();


/// The header and then `count` relaunches at frame 0.
std::vector<std::string> Relaunches(int count) {
  std::vector<std::string> lines{kHeader};
  lines.insert(lines.end(), static_cast<std::size_t>(count), R"({"cmd":"relaunch","frame":0})");
  return lines;
}

TEST_P(BadRecordingTest, IsRefusedNamingTheLineAndLeavesNothingBehind) {
  testsupport::TempDir dir;
  const std::filesystem::path temporary = dir.Path() / "tmp";
  std::filesystem::create_directory(temporary);
  // The replay makes its temporary folder under TMPDIR. Pointing that at an empty folder of the
  // test's own lets the last check see anything left behind.
  const testsupport::ScopedEnv tmpdir("TMPDIR", temporary.string());
  const std::filesystem::path file = dir.Path() / "bad.jsonl";
  // The stream is a temporary that is destroyed at the end of this statement, so the file is
  // flushed and closed before the replay opens it.
  std::ofstream(file) << [] {
    std::string text;
    // GetParam is a static member, so the lambda can call it without capturing the test.
    for (const std::string& line : GetParam().lines) text += line + "\n";
    return text;
  }();
  const Replayed replayed = ReplayOf(file);
  EXPECT_EQ(replayed.code, 2);
  // The whole output is compared, so a second message or a missing line number fails as well.
  EXPECT_EQ(replayed.messages, "tapwright: " + file.string() + ": " + GetParam().message + "\n");
  EXPECT_TRUE(std::filesystem::is_empty(temporary)) << "the replay's temporary folder is left behind";
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, BadRecordingTest,
    testing::Values(
        BadRecording{"NoHeader",
                     {R"({"cmd":"tap","pin":0,"frame":3})"},
                     "line 1: not a recording (its first line must be the header written by --record)"},
        BadRecording{"LaterVersion",
                     {R"({"format":"tapwright recording","version":7})"},
                     "line 1: a recording of format version 7; this game plays version 1"},
        BadRecording{"DamagedHeader",
                     {R"({"format":"tapwright recording","version":1,"seed":"one"})"},
                     "line 1: the header is damaged: \"seed\" must be a whole number from 0 to 18446744073709551615, "
                     "not \"one\""},
        // Fields of the wrong kind or beyond what their type holds.
        BadRecording{"FormatNotText",
                     {HeaderWith("format", 7)},
                     "line 1: not a recording (its first line must be the header written by --record)"},
        BadRecording{"VersionAsText",
                     {HeaderWith("version", "1")},
                     "line 1: a recording of format version \"1\"; this game plays version 1"},
        BadRecording{"VersionHuge",
                     {HeaderWithText("version", "1e300")},
                     "line 1: a recording of format version 1e+300; this game plays version 1"},
        BadRecording{"GameNotText", {HeaderWith("game", 5)}, "line 1: the header is damaged: \"game\" must be a string, not 5"},
        BadRecording{"SeedNegative",
                     {HeaderWith("seed", -1)},
                     "line 1: the header is damaged: \"seed\" must be a whole number from 0 to 18446744073709551615, "
                     "not -1"},
        BadRecording{"SeedFraction",
                     {HeaderWith("seed", 1.5)},
                     "line 1: the header is damaged: \"seed\" must be a whole number from 0 to 18446744073709551615, "
                     "not 1.5"},
        BadRecording{"SeedHugeAndNegative",
                     {HeaderWithText("seed", "-1e300")},
                     "line 1: the header is damaged: \"seed\" must be a whole number from 0 to 18446744073709551615, "
                     "not -1e+300"},
        BadRecording{"DeveloperKeysNotAFlag",
                     {HeaderWith("developerKeys", 1)},
                     "line 1: the header is damaged: \"developerKeys\" must be true or false, not 1"},
        BadRecording{"StoreNotAnObject",
                     {HeaderWith("store", json::array({1}))},
                     "line 1: the header is damaged: \"store\" must be an object of whole numbers or null, not array"},
        BadRecording{"StoredValueHuge",
                     {HeaderWithText("store", R"({"level":1e300})")},
                     "line 1: the header is damaged: the stored \"level\" must be a whole number that fits 32 bits, "
                     "not 1e+300"},
        BadRecording{"StoredValueBeyond32Bits",
                     {HeaderWithText("store", R"({"level":99999999999})")},
                     "line 1: the header is damaged: the stored \"level\" must be a whole number that fits 32 bits, "
                     "not 99999999999"},
        BadRecording{"HeaderKeyGivenTwice",
                     {R"({"format":"tapwright recording","version":1,"seed":1,"seed":2})"},
                     "line 1: the header is damaged: \"seed\" is given twice"},
        BadRecording{"CmdGivenTwice",
                     {kHeader, R"({"cmd":"key","key":"M","cmd":"relaunch","frame":1})"},
                     "line 2: \"cmd\" is given twice"},
        BadRecording{"CmdNotText", {kHeader, R"({"cmd":5,"frame":1})"}, "line 2: not an input line"},
        BadRecording{"FrameBeyond64Bits",
                     {kHeader, R"({"cmd":"tap","pin":0,"frame":18446744073709551616})"},
                     "line 2: \"frame\" must be a whole number from 0 to 5184000"},
        // Past the driver's limit, a copy or a dump of the line would run out of stack.
        BadRecording{"HeaderNestedTooDeep",
                     {HeaderWithText("levels", Nested(100).c_str())},
                     "line 1: the header is damaged: it holds lists and objects nested more than 100 deep"},
        BadRecording{"LineNestedTooDeep",
                     {kHeader, R"({"cmd":"relaunch","frame":0,"note":)" + Nested(50000) + "}"},
                     "line 2: the line holds lists and objects nested more than 100 deep"},
        BadRecording{"HeaderTooLong",
                     {std::string((1 << 20) + 1, '[')},
                     "line 1: the line holds more than 1048576 bytes (1 MiB), the most a line may hold"},
        BadRecording{"LineTooLong",
                     {kHeader, R"({"cmd":"key","key":"M","frame":0})", std::string(3 << 20, '[')},
                     "line 3: the line holds more than 1048576 bytes (1 MiB), the most a line may hold"},
        // Refused before any of it plays: ten thousand starts of the game would take hours.
        BadRecording{"TooManyLaunches",
                     Relaunches(10000),
                     "line 10001: a replay may launch the game at most 10000 times (the first launch and its "
                     "relaunches)"},
        BadRecording{"NotAnInput", {kHeader, "tap 3"}, "line 2: not an input line"},
        BadRecording{"FrameMissing",
                     {kHeader, R"({"cmd":"tap","pin":0})"},
                     "line 2: \"frame\" must be a whole number from 0 to 5184000"},
        BadRecording{"FrameGoesBack",
                     {kHeader, R"({"cmd":"key","key":"M","frame":30})", R"({"cmd":"key","key":"M","frame":10})"},
                     "line 3: frame 10 comes before the replay's frame 30"}),
    [](const testing::TestParamInfo<BadRecording>& info) { return info.param.name; });

// A file that cannot be read gives the same code as a bad recording, but the message has no line
// number because no line was read.
TEST(Replay, AMissingFileIsNamed) {
  std::ostringstream out, err;
  EXPECT_EQ(Replay("/no/such/recording.jsonl", out, err), 2);
  EXPECT_EQ(err.str(), "tapwright: the recording /no/such/recording.jsonl cannot be read\n");
}

}  // namespace
}  // namespace tapwright
