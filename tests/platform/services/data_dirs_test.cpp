/*
 * Checks which folders the program picks for its data and its cache from the XDG variables and
 * HOME. The tests point these variables into a temporary folder, ask for the folder, and then look
 * at the returned path, the disk and the captured log. The data folder is created by asking for
 * it, the cache folder is not.
 */
#include "platform/services/data_dirs.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/case_name.h"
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
  // Both variables name different folders, so the result shows which one wins.
  ScopedEnv xdg("XDG_DATA_HOME", (dir_.Path() / "xdg").string());
  ScopedEnv home("HOME", (dir_.Path() / "home").string());

  EXPECT_EQ(UserDataDir(), dir_.Path() / "xdg" / "tapwright");
  EXPECT_TRUE(std::filesystem::is_directory(dir_.Path() / "xdg" / "tapwright"));
  EXPECT_TRUE(log_.Entries().empty());
}

// Derives from WithParamInterface, because TestWithParam would bring in a second testing::Test
// base.
class DataDirsFallbackTest : public DataDirsTest, public testing::WithParamInterface<std::optional<std::string>> {};

// The XDG rules accept absolute paths only, so a relative value counts as no value.
TEST_P(DataDirsFallbackTest, FallsBackToHomeWhenXdgIsUnsetEmptyOrRelative) {
  ScopedEnv xdg("XDG_DATA_HOME", GetParam());
  ScopedEnv home("HOME", dir_.Path().string());

  const std::filesystem::path expected = dir_.Path() / ".local" / "share" / "tapwright";
  EXPECT_EQ(UserDataDir(), expected);
  EXPECT_TRUE(std::filesystem::is_directory(expected));
}

INSTANTIATE_TEST_SUITE_P(XdgValues, DataDirsFallbackTest,
                         testing::Values(std::nullopt, std::string(""), std::string("relative/data")),
                         testsupport::CaseName());

// The XDG value is absolute and so is used, but a regular file stands where its folder should be.
// The caller still gets the path, and the log names it once.
TEST_F(DataDirsTest, FolderThatCannotBeCreatedIsLogged) {
  testsupport::WriteFile(dir_.Path() / "blocker", "a file where the folder should go");
  ScopedEnv xdg("XDG_DATA_HOME", (dir_.Path() / "blocker").string());

  EXPECT_EQ(UserDataDir(), dir_.Path() / "blocker" / "tapwright");
  const auto errors = log_.Messages(LogLevel::Error, "data_dirs");
  // Stops the test here if the list is empty, since errors[0] is read next.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_THAT(errors[0], testing::HasSubstr((dir_.Path() / "blocker" / "tapwright").string()));
}

// The cache folder follows the same rules with XDG_CACHE_HOME and ~/.cache; it is not made until
// something is written into it, and with neither variable naming a folder there is none.
TEST_F(DataDirsTest, CacheFolderFollowsXdgCacheHomeThenHomeAndIsNotCreated) {
  // In cacheHome, nullopt stands for an unset variable, unlike the empty string, which has a row
  // of its own.
  struct Case {
    std::optional<std::string> cacheHome;
    std::optional<std::string> home;
    std::filesystem::path expected;
  };
  const std::string root = dir_.Path().string();
  for (const Case& c : {Case{root + "/xdg", root + "/home", dir_.Path() / "xdg" / "tapwright"},
                        Case{std::nullopt, root + "/home", dir_.Path() / "home" / ".cache" / "tapwright"},
                        Case{std::string("relative/cache"), root + "/home", dir_.Path() / "home" / ".cache" / "tapwright"},
                        Case{std::string(""), root + "/home", dir_.Path() / "home" / ".cache" / "tapwright"}}) {
    ScopedEnv xdg("XDG_CACHE_HOME", c.cacheHome);
    ScopedEnv home("HOME", c.home);
    EXPECT_EQ(platform::UserCacheDir(), c.expected);
    // Checked inside the loop, straight after the call that might have made the folder.
    EXPECT_FALSE(std::filesystem::exists(c.expected));
  }
  EXPECT_TRUE(log_.Entries().empty());
}

}  // namespace
