/*
 * Runs the tapwright-levels command in process through RunLevelsCommand and judges each run by its
 * exit code and by text found in its two output streams. The tests call Levels with the words that
 * would follow the program name, and put the files they need in a temporary folder owned by the
 * fixture. They cover check, grade and generate, from shipped levels, hand-written JSON and
 * generated files. Messages are matched by a fragment, while generated levels are compared whole,
 * since the same seed or plan entry must give the same text. Several expectations rest on the
 * contents of shipped levels 1, 2 and 8, so editing those can change results here.
 */
#include "levels/levels_command.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace {

// Built from the source directory set at compile time, so the tests find the levels whatever
// folder they are started from. They only read or copy these files; everything they write goes to
// the temporary folder.
const std::filesystem::path kLevels = std::filesystem::path(TAPWRIGHT_SOURCE_DIR) / "assets" / "levels";

struct Outcome {
  int exit = -1;
  std::string out;
  std::string err;
};

// Each call has its own pair of streams, so text from an earlier run cannot satisfy a later
// expectation. The arguments leave out the program name: an empty vector stands for the bare
// command.
Outcome Levels(const std::vector<std::string>& arguments) {
  std::ostringstream out;
  std::ostringstream err;
  Outcome run;
  run.exit = tapwright::RunLevelsCommand(arguments, out, err);
  run.out = out.str();
  run.err = err.str();
  return run;
}

class LevelsCommand : public testing::Test {
 protected:
  // The stream is a temporary that closes at the end of its statement, so the text is on disk
  // before the path is handed to a command. Writing a name again replaces the file, which lets a
  // loop reuse one name.
  std::string Write(const std::string& name, const std::string& text) {
    const std::filesystem::path file = dir_.Path() / name;
    std::ofstream(file) << text;
    return file.string();
  }
  testsupport::TempDir dir_;
};

// Two free hammers crack the ice of the third twice: it never frees.
constexpr const char* kIceDeadEnd = R"({"cameraSize": 10, "boxes": [{"color": "Red"}], "pins": [
  {"x": -3, "z": 0, "colors": [{"color": "Red"}]}, {"x": 0, "z": -3, "colors": [{"color": "Red"}]},
  {"x": 3, "z": 1, "colors": [{"color": "Red"}], "ice": true}]})";

// The upper hammer's last ray meets the lower one's collider beside its drawn handle: a cover
// the player cannot see.
constexpr const char* kUnseenCover = R"({"cameraSize": 12, "boxes": [{"color": "Red"}], "pins": [
  {"x": 0, "z": 0, "colors": [{"color": "Red"}]}, {"x": -0.5, "z": -1.7, "layer": 1, "turn": 90, "colors": [{"color": "Red"}]},
  {"x": 3, "z": -5, "colors": [{"color": "Red"}]}]})";

// The last two cases fix how verdicts rank. A good level with a missing file exits as unreadable,
// but a dead end with a missing file exits as refused, although the missing file comes last. The
// good level is still reported in the mixed run, so one bad file does not stop the others from
// being checked.
TEST_F(LevelsCommand, CheckTellsEachFilesVerdictAndExitsWithTheWorst) {
  const struct {
    std::vector<std::string> files;
    int exit;
    const char* out;
    const char* err;
  } cases[] = {
      {{(kLevels / "level-1.json").string()}, tapwright::kLevelsOk, "winnable with 5 waiting slots", ""},
      {{(kLevels / "level-1.json").string()}, tapwright::kLevelsOk, "smallest: tap target 33.5 px (pin 0)", ""},
      {{Write("unseen.json", kUnseenCover)}, tapwright::kLevelsRefused,
       "UNFAIR: pin 0 is covered by pin 1, which is not drawn over it: they overlap by 0.00, 0.12 short of 0.12 (3.7 px)", ""},
      {{Write("dead-end.json", kIceDeadEnd)}, tapwright::kLevelsRefused, "NOT winnable with 5 waiting slots", ""},
      {{Write("teal.json", R"({"cameraSize": 10, "boxes": [{"color": "Teal"}], "pins": []})")}, tapwright::kLevelsRefused,
       "refused by the loader", "boxes[0].color: unknown colour \"Teal\""},
      {{(dir_.Path() / "missing.json").string()}, tapwright::kLevelsUnreadable, "", "missing.json: no such file"},
      {{(kLevels / "level-2.json").string(), (dir_.Path() / "missing.json").string()}, tapwright::kLevelsUnreadable,
       "level-2.json: the loader's rules hold", "no such file"},
      {{(kLevels / "level-2.json").string(), Write("dead.json", kIceDeadEnd), (dir_.Path() / "missing.json").string()},
       tapwright::kLevelsRefused, "NOT winnable", "no such file"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> arguments{"check"};
    arguments.insert(arguments.end(), c.files.begin(), c.files.end());
    // The options come after the files here, so check has to accept them behind its operands.
    arguments.insert(arguments.end(), {"--plays", "20"});
    const Outcome run = Levels(arguments);
    EXPECT_EQ(run.exit, c.exit) << c.files.front() << "\n" << run.out << run.err;
    EXPECT_NE(run.out.find(c.out), std::string::npos) << run.out;
    EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
  }
}

// Five states are too few to settle this level, so the search can claim neither a win nor a dead
// end. That result has its own exit code and must not be taken for a refusal.
TEST_F(LevelsCommand, CheckSaysWhenTheSearchGaveUp) {
  const Outcome run = Levels({"check", (kLevels / "level-8.json").string(), "--max-states", "5", "--plays", "0"});
  EXPECT_EQ(run.exit, tapwright::kLevelsGaveUp);
  EXPECT_NE(run.out.find("NOT PROVEN"), std::string::npos) << run.out;
}

TEST_F(LevelsCommand, WrongCommandLinesExitWithTheUsage) {
  // The file x.json does not exist, yet its lines must exit with the usage code and not as
  // unreadable, so a bad option has to be noticed ahead of the missing file. The generate line
  // with 4 colours for 3 boxes shows that values are checked against each other too.
  const std::vector<std::vector<std::string>> lines = {
      {}, {"play"}, {"check"}, {"check", "x.json", "--plays"}, {"check", "x.json", "--plays", "many"},
      {"check", "x.json", "--depth", "3"}, {"grade"}, {"grade", "a", "b"}, {"generate", "--band", "brutal"},
      {"generate", "--colours", "4", "--boxes", "3"}, {"generate", "--score", "50"}, {"generate", "stray"},
  };
  for (const std::vector<std::string>& line : lines) {
    const Outcome run = Levels(line);
    EXPECT_EQ(run.exit, tapwright::kLevelsUsage) << testing::PrintToString(line);
    EXPECT_NE(run.err.find("tapwright-levels"), std::string::npos) << run.err;
  }
  // Help that was asked for is a success and goes to the output stream, whereas the usage after a
  // mistake goes to the error stream.
  const Outcome help = Levels({"--help"});
  EXPECT_EQ(help.exit, tapwright::kLevelsOk);
  EXPECT_NE(help.out.find("usage: tapwright-levels check"), std::string::npos);
}

TEST_F(LevelsCommand, GradeTablesTheLevelsOfAFolderInOrderAndWritesTheirLines) {
  // The numbers 9 and 10 are chosen because they sort differently as text, where level-10 comes
  // before level-9. Only ordering by number puts 9 first.
  std::filesystem::copy_file(kLevels / "level-2.json", dir_.Path() / "level-10.json");
  std::filesystem::copy_file(kLevels / "level-1.json", dir_.Path() / "level-9.json");
  // A JSON file whose name is not that of a level has to be passed over, or this empty object
  // would spoil the exit code.
  Write("notes.json", "{}");
  const std::string solutions = (dir_.Path() / "solutions.json").string();
  const Outcome run = Levels({"grade", dir_.Path().string(), "--solutions", solutions, "--plays", "20", "--jobs", "2"});
  EXPECT_EQ(run.exit, tapwright::kLevelsOk) << run.err;
  // The row is numbered by the file name, so the copy of level 1 appears as 9. Its second column
  // is 6, matching the six taps in its line below.
  const std::size_t nine = run.out.find("\n| 9 | 6 |");
  const std::size_t ten = run.out.find("\n| 10 | 9 |");
  ASSERT_NE(nine, std::string::npos) << run.out;
  ASSERT_NE(ten, std::string::npos) << run.out;
  EXPECT_LT(nine, ten);
  std::ifstream written(solutions);
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  const std::string text((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("\"9\": {\"taps\": [0, 2, 4, 1, 3, 5], \"peakWaiting\": 0, \"score\": "), std::string::npos) << text;

  EXPECT_EQ(Levels({"grade", (dir_.Path() / "none").string()}).exit, tapwright::kLevelsUnreadable);
  // Added only now because the first grading has to succeed. One level that cannot be won is
  // enough to turn the whole folder's exit code to refused.
  Write("level-3.json", kIceDeadEnd);
  EXPECT_EQ(Levels({"grade", dir_.Path().string(), "--plays", "20"}).exit, tapwright::kLevelsRefused);
}

// Without --out the level alone goes to the output stream and the verdict to the error stream,
// which is why the output can be compared byte for byte with the file written by --out.
TEST_F(LevelsCommand, GenerateWritesTheSameFileForTheSameSeed) {
  const std::vector<std::string> line = {"generate", "--seed", "7", "--boxes", "4", "--colours", "3", "--layers", "2", "--plays", "50"};
  const Outcome first = Levels(line);
  const Outcome second = Levels(line);
  ASSERT_EQ(first.exit, tapwright::kLevelsOk) << first.err;
  EXPECT_EQ(first.out, second.out);
  EXPECT_NE(first.err.find("winnable with 5 waiting slots"), std::string::npos) << first.err;
  const std::string file = (dir_.Path() / "made.json").string();
  std::vector<std::string> toFile = line;
  toFile.insert(toFile.end(), {"--out", file});
  ASSERT_EQ(Levels(toFile).exit, tapwright::kLevelsOk);
  std::ifstream written(file);
  const std::string text((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, first.out);
  EXPECT_EQ(Levels({"check", file, "--plays", "20"}).exit, tapwright::kLevelsOk);
}

TEST_F(LevelsCommand, GenerateFollowsAPlanAndNamesWhatIsWrongWithOne) {
  // The two entries state their difficulty in different ways, one as a score range and one as a
  // band; the broken plans below show that leaving out both is refused.
  const std::string plan = Write("plan.json", R"({"levels": [
    {"level": 3, "seed": 5, "boxes": 4, "colours": 3, "layers": 2, "score": [0, 101], "note": "A small one"},
    {"level": 4, "seed": 6, "boxes": 3, "colours": 2, "layers": 2, "hidden": 1, "band": "easy"}]})");
  const std::string folder = (dir_.Path() / "made").string();
  std::filesystem::create_directory(folder);
  const Outcome all = Levels({"generate", "--plan", plan, "--all", "--out", folder, "--jobs", "2", "--plays", "50"});
  ASSERT_EQ(all.exit, tapwright::kLevelsOk) << all.err;
  // Level 3 is made again alone and compared with the file from the two-job run, so neither the
  // other entry nor the number of jobs may influence a level.
  const Outcome one = Levels({"generate", "--plan", plan, "--level", "3", "--plays", "50"});
  ASSERT_EQ(one.exit, tapwright::kLevelsOk) << one.err;
  std::ifstream written(std::filesystem::path(folder) / "level-3.json");
  const std::string text((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, one.out) << "the same plan entry gives the same file";
  // The file records the command that makes this one level, with --level 3 even when --all
  // produced it. The plan's path is part of that text, so both runs must name the plan identically
  // to match.
  EXPECT_NE(text.find("A small one. Made by tapwright-levels generate --plan " + plan + " --level 3."), std::string::npos) << text;
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(folder) / "level-4.json"));

  const struct {
    const char* plan;
    const char* message;
  } broken[] = {
      {R"({"levels": [{"level": 3, "seed": 5, "boxes": 4, "colours": 3, "layers": 2}]})", "levels[0]: give the band"},
      {R"({"levels": [{"level": 3, "seed": 5, "boxes": 4, "colours": 3, "layers": 2, "band": "easy", "ice": "yes"}]})", "levels[0].ice: must be a whole number"},
      {R"({"levels": [{"level": 3, "seed": 5, "boxes": 4, "colours": 3, "layers": 2, "band": "easy", "teal": 1}]})", "levels[0].teal: unknown key"},
      {R"({"levels": [{"level": 3, "seed": 5, "boxes": 2, "colours": 3, "layers": 2, "band": "easy"}]})", "levels[0]: colours: at most one per box"},
      {R"({"levels": [{"level": 3, "seed": 5, "boxes": 4, "colours": 3, "layers": 2, "band": "easy"},
                      {"level": 3, "seed": 6, "boxes": 4, "colours": 3, "layers": 2, "band": "easy"}]})", "levels[1].level: level 3 is planned twice"},
      {"[1, 2", "not JSON"},
  };
  for (const auto& b : broken) {
    // Every plan here that parses contains level 3, so the refusal comes from the plan itself and
    // not from asking for an absent level, which is a usage error.
    const Outcome run = Levels({"generate", "--plan", Write("broken.json", b.plan), "--level", "3"});
    EXPECT_EQ(run.exit, tapwright::kLevelsRefused) << b.plan;
    EXPECT_NE(run.err.find(std::string("broken.json: ") + b.message), std::string::npos) << run.err;
  }
  EXPECT_EQ(Levels({"generate", "--plan", (dir_.Path() / "none.json").string(), "--level", "3"}).exit, tapwright::kLevelsUnreadable);
  // From here the plan is valid and the command line is at fault: a level it lacks, a setting that
  // competes with the entry's own, or no choice of what to make.
  EXPECT_EQ(Levels({"generate", "--plan", plan, "--level", "7"}).exit, tapwright::kLevelsUsage);
  EXPECT_EQ(Levels({"generate", "--plan", plan, "--level", "3", "--boxes", "5"}).exit, tapwright::kLevelsUsage);
  EXPECT_EQ(Levels({"generate", "--plan", plan}).exit, tapwright::kLevelsUsage);
  EXPECT_EQ(Levels({"generate", "--plan", plan, "--all"}).exit, tapwright::kLevelsUsage) << "--all needs --out";
}

}  // namespace
