/*
 * Checks that a temporary folder gets a name of its own, vanishes with its contents when its
 * object is destroyed, and has an empty path when it cannot be made.
 */
#include "platform/services/temporary_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/log_capture.h"
#include "support/scoped_env.h"

namespace {

using platform::LogLevel;
using platform::TemporaryFolder;

TEST(TemporaryFolderTest, IsFreshAndGoesWithEverythingInIt) {
  std::filesystem::path kept;
  {
    const TemporaryFolder first("tapwright-folder-test");
    // Both objects are alive with the same prefix, so the part after the prefix has to differ.
    const TemporaryFolder second("tapwright-folder-test");
    ASSERT_TRUE(std::filesystem::is_directory(first.Path()));
    EXPECT_NE(first.Path(), second.Path());
    EXPECT_EQ(first.Path().filename().string().rfind("tapwright-folder-test-", 0), 0u);
    std::filesystem::create_directories(first.Path() / "inner");
    std::ofstream(first.Path() / "inner" / "progress.db") << "saved";
    // Copied out because the folder object is gone when the check below runs.
    kept = first.Path();
  }
  EXPECT_FALSE(std::filesystem::exists(kept));
}

TEST(TemporaryFolderTest, WithoutASystemFolderItIsEmptyAndSaysWhy) {
  testsupport::LogCapture log;
  // The folder for temporary files does not exist, so nothing can be created in it.
  const testsupport::ScopedEnv tmpdir("TMPDIR", "/nonexistent/tapwright-no-such-folder");
  const TemporaryFolder folder("tapwright-folder-test");
  EXPECT_TRUE(folder.Path().empty());
  EXPECT_EQ(log.Messages(LogLevel::Error, "temporary_folder").size(), 1u);
}

}  // namespace
