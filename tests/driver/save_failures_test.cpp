// A store that cannot be written: the saved progress is still played, the window shows a notice,
// and every command during which a save failed answers an error (while it still takes effect).
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "driver/headless_driver.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"

namespace tapwright {
namespace {

using nlohmann::json;
using testing::HasSubstr;

// json::parse throws on an answer that is not JSON, so a garbled reply fails the test at the
// command that caused it.
json Ask(HeadlessDriver& driver, const json& command) { return json::parse(driver.Handle(command.dump())); }

GameOptions OnStore(const std::filesystem::path& file) {
  GameOptions options;
  options.storePath = file.string();
  return options;
}

class SaveFailuresTest : public testing::Test {
 protected:
  // Runs before dir_ is destroyed. An ordinary user cannot remove entries from a folder left at
  // 0555, so the owner gets write permission back whatever the test did.
  void TearDown() override { chmod(dir_.Path().c_str(), 0755); }

  testsupport::TempDir dir_;
  // Built from dir_, so dir_ has to stay declared above it.
  std::filesystem::path file_ = dir_.Path() / "progress.db";
};

TEST_F(SaveFailuresTest, AReadOnlyDataFolderShowsTheSavedProgressAndAnswersEveryLostSaveWithAnError) {
  {
    // The inner scope closes this driver, and with it its hold on the store, before the
    // permissions change.
    HeadlessDriver driver(OnStore(file_));
    ASSERT_EQ(Ask(driver, {{"cmd", "store_set"}, {"key", "level"}, {"value", 4}})["ok"], true);
    ASSERT_EQ(Ask(driver, {{"cmd", "store_set"}, {"key", "money"}, {"value", 500}})["ok"], true);
  }
  testsupport::OpenToUnprivileged(dir_.Path());
  chmod(file_.c_str(), 0444);
  // 0555 takes away creating files in the folder but keeps reading and searching, so the store
  // inside can still be opened to read.
  chmod(dir_.Path().c_str(), 0555);

  // Permission bits do not stop root, so the part that needs its writes refused runs inside
  // RunUnprivileged.
  testsupport::RunUnprivileged([&] {
    HeadlessDriver driver(OnStore(file_));
    Ask(driver, {{"cmd", "wait"}, {"seconds", 0.5}});
    json state = Ask(driver, {{"cmd", "state"}});
    EXPECT_EQ(state["progress"]["GameManager"]["level"], 4);
    EXPECT_EQ(state["progress"]["GameManager"]["money"], 500);
    EXPECT_EQ(state["ui"]["saveNotice"], (json{{"shown", true}, {"text", "PROGRESS CAN'T BE SAVED"}}));

    const json set = Ask(driver, {{"cmd", "store_set"}, {"key", "wood"}, {"value", 3}});
    // value() with a default turns a missing error into a failed match instead of an exception.
    EXPECT_THAT(set.value("error", ""), HasSubstr("progress not saved"));
    EXPECT_THAT(set.value("error", ""), HasSubstr(file_.string()));
    EXPECT_FALSE(set.contains("ok"));

    // The coins of the M key are saved in the frame after the key: that frame's answer says
    // they were not, and the time has moved on all the same.
    ASSERT_EQ(Ask(driver, {{"cmd", "key"}, {"key", "M"}})["ok"], true);
    const json frame = Ask(driver, {{"cmd", "frames"}, {"n", 1}});
    EXPECT_THAT(frame.value("error", ""), HasSubstr("progress not saved"));
    // The half second above ran 30 frames, so this is the 31st; state, store_set and key add none.
    EXPECT_EQ(frame["frame"], 31);
    // The 500 saved earlier plus 1000 from the M key: the coins count in play although their save
    // failed.
    EXPECT_EQ(Ask(driver, {{"cmd", "state"}})["progress"]["GameManager"]["money"], 1500);
    EXPECT_EQ(Ask(driver, {{"cmd", "frames"}, {"n", 1}})["ok"], true) << "a frame that saves nothing is fine";
  });
}

TEST_F(SaveFailuresTest, TheMemoryOnlyFallbackAnswersStoreSetWithAnError) {
  std::filesystem::create_directory(file_);  // a folder where the file should be
  // The folder around it stays writable here, so the failure comes from the path alone and not
  // from permissions.
  HeadlessDriver driver(OnStore(file_));
  const json set = Ask(driver, {{"cmd", "store_set"}, {"key", "level"}, {"value", 2}});
  EXPECT_THAT(set.value("error", ""), HasSubstr("progress not saved"));
  Ask(driver, {{"cmd", "wait"}, {"seconds", 0.5}});
  EXPECT_EQ(Ask(driver, {{"cmd", "state"}})["ui"]["saveNotice"]["shown"], true);
}

TEST_F(SaveFailuresTest, AStoreKeptInMemoryOnPurposeSavesWithoutComplaint) {
  // This store also lives only in memory, but by request, so neither an error nor a notice may
  // appear.
  HeadlessDriver driver(OnStore(":memory:"));
  EXPECT_EQ(Ask(driver, {{"cmd", "store_set"}, {"key", "level"}, {"value", 2}})["ok"], true);
  Ask(driver, {{"cmd", "wait"}, {"seconds", 0.5}});
  EXPECT_EQ(Ask(driver, {{"cmd", "state"}})["ui"]["saveNotice"]["shown"], false);
}

TEST_F(SaveFailuresTest, ASaveBeyondTheFileSizeLimitShowsTheNoticeAndThePlayGoesOn) {
  {
    HeadlessDriver driver(OnStore(file_));
    for (int i = 0; i < 3000; ++i) driver.GetWorld().Store().SetInt("filler " + std::to_string(i), i);
    ASSERT_EQ(Ask(driver, {{"cmd", "store_set"}, {"key", "level"}, {"value", 2}})["ok"], true);
  }
  // Measured once the first driver is gone, so the size is the one its last save left.
  const auto limit = static_cast<rlim_t>(std::filesystem::file_size(file_));
  // Lowers the hard limit too, which an unprivileged process cannot raise again, and ends in
  // _exit; it must therefore run only in the child process that EXPECT_EXIT starts.
  const auto playPastTheLimit = [&] {
    const rlimit small{limit, limit};
    setrlimit(RLIMIT_FSIZE, &small);
    HeadlessDriver driver(OnStore(file_));
    std::string error;
    // Negating changes each stored value except the first: filler 1 goes from 1 to -1, while
    // filler 0 stays 0. The loop ends at the first error, or after 200 saves with error still
    // empty, which makes the exit code 1.
    for (int i = 0; i < 200 && error.empty(); ++i)
      error = Ask(driver, {{"cmd", "store_set"}, {"key", "filler " + std::to_string(i)}, {"value", -i}})
                  .value("error", "");
    Ask(driver, {{"cmd", "wait"}, {"seconds", 0.5}});
    const json notice = Ask(driver, {{"cmd", "state"}})["ui"]["saveNotice"];
    // The exit code is the child's only verdict: 0 needs both the error and the notice. _exit
    // skips destructors and exit handlers, so the driver is not shut down under the limit.
    _exit(error.starts_with("progress not saved") && notice["shown"] == true ? 0 : 1);
  };
  EXPECT_EXIT(playPastTheLimit(), testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace tapwright
