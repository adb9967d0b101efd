#include "platform/render/gl_shader.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include "support/gl_frame.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace platform {
namespace {

const char* const kVertex = R"(#version 300 es
void main() { gl_Position = vec4(0.0, 0.0, 0.0, 1.0); }
)";
const char* const kFragment = R"(#version 300 es
precision mediump float;
uniform vec4 uColour;
out vec4 fragColor;
void main() { fragColor = uColour; }
)";

// Programs are built at their first use, so a renderer's unused ones cost nothing; a broken one
// says so then, once.
TEST(GlProgram, IsBuiltWhenFirstUsedAndABrokenOneSaysSoThen) {
  REQUIRE_GL();
  testsupport::LogCapture log;
  const GlProgram good("good", kVertex, kFragment);
  const GlProgram broken("broken", kVertex, "#version 300 es\nnot glsl at all\n");
  EXPECT_TRUE(log.Messages(LogLevel::Error, "gl").empty());
  EXPECT_TRUE(good.Valid());
  EXPECT_GE(good.Uniform("uColour"), 0);
  EXPECT_EQ(good.Uniform("uMissing"), -1);
  EXPECT_FALSE(broken.Valid());
  EXPECT_EQ(broken.Uniform("uColour"), -1);
  broken.Use();
  EXPECT_EQ(log.Messages(LogLevel::Error, "gl").size(), 1u);
  GlProgram moved = GlProgram("moved", kVertex, kFragment);
  EXPECT_TRUE(moved.Valid());
}

const char* const kOtherFragment = R"(#version 300 es
precision mediump float;
uniform vec4 uTint;
out vec4 fragColor;
void main() { fragColor = uTint * 0.5; }
)";

std::vector<std::filesystem::path> FilesIn(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files;
  if (std::filesystem::exists(folder))
    for (const auto& entry : std::filesystem::directory_iterator(folder)) files.push_back(entry.path());
  return files;
}

bool GlOffersBinaries() {
  GLint formats = 0;
  glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
  return formats > 0;
}

/// A kept file's time set far back, so that a later rewrite shows.
void Age(const std::filesystem::path& file) {
  std::filesystem::last_write_time(file, std::filesystem::file_time_type::clock::now() - std::chrono::hours(24));
}

// A program built from its source keeps its binary; the next one of the same sources links from
// it without rewriting it, works as the first, and other sources get a binary of their own.
TEST(ProgramBinaries, ALaterProgramOfTheSameSourcesLinksFromTheKeptBinary) {
  REQUIRE_GL();
  if (!GlOffersBinaries()) GTEST_SKIP() << "this GL hands out no program binaries";
  testsupport::TempDir dir;
  const ProgramBinaries binaries(dir.Path() / "programs");
  EXPECT_TRUE(GlProgram("first", kVertex, kFragment, &binaries).Valid());
  const std::vector<std::filesystem::path> kept = FilesIn(dir.Path() / "programs");
  ASSERT_EQ(kept.size(), 1u);
  Age(kept[0]);
  const auto aged = std::filesystem::last_write_time(kept[0]);
  const GlProgram again("again", kVertex, kFragment, &binaries);
  EXPECT_TRUE(again.Valid());
  EXPECT_GE(again.Uniform("uColour"), 0);
  EXPECT_EQ(again.Uniform("uMissing"), -1);
  EXPECT_EQ(std::filesystem::last_write_time(kept[0]), aged);
  EXPECT_TRUE(GlProgram("other", kVertex, kOtherFragment, &binaries).Valid());
  EXPECT_EQ(FilesIn(dir.Path() / "programs").size(), 2u);
}

// A kept file that is cut short, overwritten or not a binary of this GL at all is built from the
// source again, said in the log, and replaced by a good one; a folder that can't be written to
// is reported once and the programs work all the same.
TEST(ProgramBinaries, ADamagedBinaryOrAFolderThatCantBeWrittenBuildsFromTheSource) {
  REQUIRE_GL();
  if (!GlOffersBinaries()) GTEST_SKIP() << "this GL hands out no program binaries";
  for (const std::string& damage : {std::string(), std::string("TWPB"), std::string("TWPB\x01\x02\x03\x04junk"),
                                   std::string("not a kept program at all")}) {
    SCOPED_TRACE(damage);
    testsupport::TempDir dir;
    const ProgramBinaries binaries(dir.Path());
    EXPECT_TRUE(GlProgram("kept", kVertex, kFragment, &binaries).Valid());
    const std::filesystem::path file = FilesIn(dir.Path()).at(0);
    testsupport::WriteFile(file, damage);
    testsupport::LogCapture log;
    const GlProgram rebuilt("rebuilt", kVertex, kFragment, &binaries);
    EXPECT_TRUE(rebuilt.Valid());
    EXPECT_GE(rebuilt.Uniform("uColour"), 0);
    EXPECT_EQ(log.Messages(LogLevel::Info, "gl").size(), 1u);
    EXPECT_GT(testsupport::ReadFile(file).size(), damage.size());
    Age(file);
    const auto aged = std::filesystem::last_write_time(file);
    EXPECT_TRUE(GlProgram("from the new one", kVertex, kFragment, &binaries).Valid());
    EXPECT_EQ(std::filesystem::last_write_time(file), aged);
  }
  testsupport::TempDir dir;
  testsupport::WriteFile(dir.Path() / "a file", "in the folder's way");
  const ProgramBinaries blocked(dir.Path() / "a file" / "programs");
  testsupport::LogCapture log;
  EXPECT_TRUE(GlProgram("one", kVertex, kFragment, &blocked).Valid());
  EXPECT_TRUE(GlProgram("two", kVertex, kOtherFragment, &blocked).Valid());
  EXPECT_EQ(log.Messages(LogLevel::Warning, "gl").size(), 1u);
  EXPECT_TRUE(log.Messages(LogLevel::Error, "gl").empty());
}

}  // namespace
}  // namespace platform
