// The inputs that once broke the game under fuzzing (tests/reliability/fuzz-regressions/TARGET/,
// one file each, added when the fault was mended) and the fuzzers' seeds, played again in the
// suite's own build.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "reliability/fuzz_inputs.h"
#include "support/temp_dir.h"

namespace reliability {
namespace {

// Plays stored input files through the fuzz entry points as one parameterized gtest. Each row of
// the table at the end pairs a target's function with its folders, and the test body hands that
// function the bytes of one file after another. No result is compared, so an input passes when the
// call returns normally.
const std::filesystem::path kSource = TAPWRIGHT_SOURCE_DIR;

struct Inputs {
  const char* target;
  std::vector<std::filesystem::path> folders;
  std::function<void(std::string_view)> play;
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of Inputs.
void PrintTo(const Inputs& inputs, std::ostream* out) { *out << inputs.target; }

class FuzzInputs : public testing::TestWithParam<Inputs> {};

TEST_P(FuzzInputs, PlayWithoutAFault) {
  int played = 0;
  for (const std::filesystem::path& folder : GetParam().folders) {
    // directory_iterator throws on a missing folder, so a target without one of its folders still
    // plays the other.
    if (!std::filesystem::is_directory(folder)) continue;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      if (!entry.is_regular_file() || entry.path().filename().string().starts_with(".")) continue;
      SCOPED_TRACE(entry.path().string());
      // A temporary from ReadFile lives until this statement ends, long enough for the view that
      // play receives.
      GetParam().play(testsupport::ReadFile(entry.path()));
      ++played;
    }
  }
  // Missing folders are skipped silently, so without this count a wrong source path would pass.
  EXPECT_GT(played, 0) << "the seeds are missing";
}

// The last argument names each case by its target, as in
// Targets/FuzzInputs.PlayWithoutAFault/level_file, so targets must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Targets, FuzzInputs,
                         testing::Values(Inputs{"level_file",
                                                {kSource / "assets" / "levels",
                                                 kSource / "tests/reliability/fuzz-regressions/level_file"},
                                                PlayLevelFile},
                                         Inputs{"driver_lines",
                                                {kSource / "fuzz/seeds/driver_lines",
                                                 kSource / "tests/reliability/fuzz-regressions/driver_lines"},
                                                AnswerDriverLines},
                                         Inputs{"replay_file",
                                                {kSource / "fuzz/seeds/replay_file",
                                                 kSource / "tests/reliability/fuzz-regressions/replay_file"},
                                                ReplayRecording}),
                         [](const testing::TestParamInfo<Inputs>& info) { return std::string(info.param.target); });

}  // namespace
}  // namespace reliability
