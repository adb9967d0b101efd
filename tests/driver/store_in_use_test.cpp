// One progress, one writer: a second copy of the game on a store that another process plays on
// never writes over it. A second driver is refused with its own exit code; a second world (what
// a second window plays) shows the progress, says that it is not saved, and saves nothing.
#include <csignal>
#include <filesystem>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "driver/headless_driver.h"
#include "platform/store/sqlite_store.h"
#include "support/driver_process.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace tapwright {
namespace {

using nlohmann::json;
using testing::HasSubstr;
using Values = std::map<std::string, int>;

class StoreInUseTest : public testing::Test {
 protected:
  void SetUp() override { std::signal(SIGPIPE, SIG_IGN); }

  GameOptions OnStore() const {
    GameOptions options;
    options.storePath = file_.string();
    return options;
  }

  /// The keys this test plays with, as saved in the file now.
  Values Saved() const {
    const Values all = platform::SqliteStore::Open(file_)->Values();
    Values kept;
    for (const char* key : {"level", "money"})
      if (all.contains(key)) kept[key] = all.at(key);
    return kept;
  }

  testsupport::TempDir dir_;
  std::filesystem::path file_ = dir_.Path() / "progress.db";
  testsupport::LogCapture log_;  // this process's own looks at the file, refused while a driver has it
};

json Ask(testsupport::DriverProcess& driver, const json& command) { return json::parse(driver.Ask(command.dump())); }
json Ask(HeadlessDriver& driver, const json& command) { return json::parse(driver.Handle(command.dump())); }

/// Level 8 and, through the M key, 1000 coins more, each saved at once.
template <typename Driver>
void PlayToLevel8WithMoreCoins(Driver& driver) {
  ASSERT_EQ(Ask(driver, {{"cmd", "store_set"}, {"key", "level"}, {"value", 8}})["ok"], true);
  ASSERT_EQ(Ask(driver, {{"cmd", "wait"}, {"seconds", 0.5}})["ok"], true);
  ASSERT_EQ(Ask(driver, {{"cmd", "key"}, {"key", "M"}})["ok"], true);
  ASSERT_EQ(Ask(driver, {{"cmd", "frames"}, {"n", 2}})["ok"], true);
}

TEST_F(StoreInUseTest, ASecondDriverIsRefusedWithItsExitCodeAndTheFirstPlaysOnUndisturbed) {
  testsupport::DriverProcess first(OnStore());
  PlayToLevel8WithMoreCoins(first);
  ASSERT_EQ(Saved(), (Values{{"level", 8}, {"money", 1000}}));

  const std::filesystem::path recording = dir_.Path() / "refused.jsonl";
  testsupport::DriverProcess second(OnStore(), recording);
  EXPECT_EQ(second.Wait(), kStoreInUseExitCode) << second.Log();
  EXPECT_FALSE(std::filesystem::exists(recording)) << "a refused driver records nothing";
  EXPECT_EQ(second.Output(), "") << "a refused driver answers nothing";
  EXPECT_THAT(second.Log(), HasSubstr(file_.string()));
  EXPECT_THAT(second.Log(), HasSubstr("in use by process " + std::to_string(first.Pid())));
  EXPECT_THAT(second.Log(), HasSubstr("exit code 3"));

  // The first goes on saving, and only its saves are in the file.
  ASSERT_EQ(Ask(first, {{"cmd", "key"}, {"key", "M"}})["ok"], true);
  ASSERT_EQ(Ask(first, {{"cmd", "frames"}, {"n", 2}})["ok"], true);
  EXPECT_EQ(Saved(), (Values{{"level", 8}, {"money", 2000}}));
  ASSERT_EQ(Ask(first, {{"cmd", "relaunch"}})["ok"], true) << "a relaunch keeps the store";
  ASSERT_EQ(Ask(first, {{"cmd", "store_set"}, {"key", "level"}, {"value", 9}})["ok"], true);
  first.EndInput();
  EXPECT_EQ(first.Wait(), 0);

  // Once the first has gone, the next one plays on what it left.
  testsupport::DriverProcess next(OnStore());
  ASSERT_EQ(Ask(next, {{"cmd", "wait"}, {"seconds", 0.5}})["ok"], true);
  EXPECT_EQ(Ask(next, {{"cmd", "state"}})["progress"]["GameManager"]["money"], 2000);
  EXPECT_EQ(Ask(next, {{"cmd", "store_set"}, {"key", "level"}, {"value", 10}})["ok"], true);
  next.EndInput();
  EXPECT_EQ(next.Wait(), 0);
  EXPECT_EQ(Saved(), (Values{{"level", 10}, {"money", 2000}}));
}

TEST_F(StoreInUseTest, ASecondWorldShowsTheProgressSaysItIsNotSavedAndWritesNothing) {
  testsupport::DriverProcess first(OnStore());
  PlayToLevel8WithMoreCoins(first);

  {
    // What a second window plays: the world of a driver that is not refused, asked directly.
    HeadlessDriver second(OnStore());
    Ask(second, {{"cmd", "wait"}, {"seconds", 0.5}});
    const json state = Ask(second, {{"cmd", "state"}});
    EXPECT_EQ(state["progress"]["GameManager"]["level"], 8) << "the saved progress is shown";
    EXPECT_EQ(state["progress"]["GameManager"]["money"], 1000);
    EXPECT_EQ(state["ui"]["saveNotice"], (json{{"shown", true}, {"text", "OPEN IN ANOTHER WINDOW: NOT SAVED"}}));

    // Its coins (three thousand) and a stale level would undo the first's progress: none lands.
    for (int i = 0; i < 2; ++i) {
      ASSERT_EQ(Ask(second, {{"cmd", "key"}, {"key", "M"}})["ok"], true);
      EXPECT_THAT(Ask(second, {{"cmd", "frames"}, {"n", 2}}).value("error", ""), HasSubstr("in use by process"));
    }
    EXPECT_THAT(Ask(second, {{"cmd", "store_set"}, {"key", "level"}, {"value", 1}}).value("error", ""),
                HasSubstr("progress not saved"));
    ASSERT_EQ(Ask(first, {{"cmd", "store_set"}, {"key", "level"}, {"value", 9}})["ok"], true);
    EXPECT_EQ(Saved(), (Values{{"level", 9}, {"money", 1000}}));
  }
  ASSERT_EQ(Ask(first, {{"cmd", "key"}, {"key", "M"}})["ok"], true);
  ASSERT_EQ(Ask(first, {{"cmd", "frames"}, {"n", 2}})["ok"], true);
  EXPECT_EQ(Saved(), (Values{{"level", 9}, {"money", 2000}}));
}

}  // namespace
}  // namespace tapwright
