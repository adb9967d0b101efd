#include "platform/services/data_dirs.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/log_capture.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace {

using platform::LogLevel;
using platform::UserDataDir;
using testsupport::ScopedEnv;

class DataDirsTest : public testing::Test {
 protected:
  testsupport::TempDir dir_;
  testsupport::LogCapture log_;
};

TEST_F(DataDirsTest, UsesXdgDataHomeAndCreatesTheFolder) {
  ScopedEnv xdg("XDG_DATA_HOME", (dir_.Path() / "xdg").string());
  ScopedEnv home("HOME", (dir_.Path() / "home").string());

  EXPECT_EQ(UserDataDir(), dir_.Path() / "xdg" / "tapwright");
  EXPECT_TRUE(std::filesystem::is_directory(dir_.Path() / "xdg" / "tapwright"));
  EXPECT_TRUE(log_.Entries().empty());
}

class DataDirsFallbackTest : public DataDirsTest, public testing::WithParamInterface<std::optional<std::string>> {};

TEST_P(DataDirsFallbackTest, FallsBackToHomeWhenXdgIsUnsetEmptyOrRelative) {
  ScopedEnv xdg("XDG_DATA_HOME", GetParam());
  ScopedEnv home("HOME", dir_.Path().string());

  const std::filesystem::path expected = dir_.Path() / ".local" / "share" / "tapwright";
  EXPECT_EQ(UserDataDir(), expected);
  EXPECT_TRUE(std::filesystem::is_directory(expected));
}

INSTANTIATE_TEST_SUITE_P(XdgValues, DataDirsFallbackTest,
                         testing::Values(std::nullopt, std::string(""), std::string("relative/data")));

TEST_F(DataDirsTest, FolderThatCannotBeCreatedIsLogged) {
  testsupport::WriteFile(dir_.Path() / "blocker", "a file where the folder should go");
  ScopedEnv xdg("XDG_DATA_HOME", (dir_.Path() / "blocker").string());

  EXPECT_EQ(UserDataDir(), dir_.Path() / "blocker" / "tapwright");
  const auto errors = log_.Messages(LogLevel::Error, "data_dirs");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_THAT(errors[0], testing::HasSubstr((dir_.Path() / "blocker" / "tapwright").string()));
}

}  // namespace
