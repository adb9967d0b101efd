#include "levels/level_writer.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "board/level_reader.h"

namespace {

// Every shipped level, written out and read back, is the same level, and writing it again gives
// the same text: the writer leaves nothing out and says everything one way.
TEST(LevelWriter, WritesEveryShippedLevelSoThatItReadsBackTheSame) {
  const std::filesystem::path folder = std::filesystem::path(TAPWRIGHT_SOURCE_DIR) / "assets" / "levels";
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const tapwright::LevelRead read = tapwright::ReadLevelFile(entry.path());
    ASSERT_NE(read.level, nullptr) << read.error;
    const std::string text = tapwright::WriteLevelText(*read.level, "a comment");
    const tapwright::LevelRead again = tapwright::ReadLevelText(text, entry.path().filename().string());
    ASSERT_NE(again.level, nullptr) << again.error << "\n" << text;
    tapwright::LevelData expected = *read.level;
    expected.name = again.level->name;
    EXPECT_EQ(*again.level, expected) << entry.path().filename() << "\n" << text;
    EXPECT_EQ(tapwright::WriteLevelText(*again.level, "a comment"), text);
  }
}

}  // namespace
