#include "platform/services/publisher_sdk.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {

using platform::LevelType;
using platform::LoggingPublisherSdk;
using platform::LogLevel;
using testing::ElementsAre;

// Parses line by line, so a record spread over two lines or a blank line makes parse throw and
// fails the test.
std::vector<nlohmann::json> JsonLines(const std::filesystem::path& file) {
  std::vector<nlohmann::json> lines;
  std::istringstream content(testsupport::ReadFile(file));
  for (std::string line; std::getline(content, line);) lines.push_back(nlohmann::json::parse(line));
  return lines;
}

TEST(PublisherSdkTest, BecomesReadyOnTheFirstTickAfterInitializeAndCallsEachListenerOnce) {
  LoggingPublisherSdk sdk({});
  std::vector<std::string> calls;
  sdk.AddReadyListener([&] { calls.push_back("first"); });
  sdk.Tick();
  EXPECT_FALSE(sdk.IsReady()) << "not without Initialize";

  sdk.Initialize();
  EXPECT_FALSE(sdk.IsReady()) << "readiness comes with a Tick";
  sdk.Tick();
  EXPECT_TRUE(sdk.IsReady());
  EXPECT_THAT(calls, ElementsAre("first"));

  // Registers another listener while Tick is still running this one. The inner listener must wait
  // for a later Tick, so adding to the list may not disturb or extend the round in progress.
  sdk.AddReadyListener([&] {
    calls.push_back("late");
    sdk.AddReadyListener([&] { calls.push_back("added by a listener"); });
  });
  EXPECT_THAT(calls, ElementsAre("first")) << "a late listener waits for the next Tick";
  sdk.Tick();
  EXPECT_THAT(calls, ElementsAre("first", "late"));
  sdk.Tick();
  // The extra Tick shows that no listener is called a second time.
  sdk.Tick();
  EXPECT_THAT(calls, ElementsAre("first", "late", "added by a listener"));
}

using NotifyCall = void (LoggingPublisherSdk::*)(LevelType, int64_t, std::function<void()>, const std::string&);

// Pairs a member function pointer with the event name it should log, so one test body covers the
// three Notify methods.
struct NotificationKind {
  NotifyCall call;
  const char* event;
};

void PrintTo(const NotificationKind& c, std::ostream* out) { *out << c.event; }

class PublisherSdkNotificationTest : public testing::TestWithParam<NotificationKind> {
 protected:
  testsupport::TempDir dir_;
  // Built from dir_, so it must stay declared after it.
  std::filesystem::path logFile_ = dir_.Path() / "sdk-events.jsonl";
};

// The first call brings a callback and the second passes nullptr, which must be accepted. The
// second text holds quotes and a line break, which have to be escaped for the record to stay on
// one line.
TEST_P(PublisherSdkNotificationTest, IsKeptLoggedAsOneJsonLineAndCompleted) {
  LoggingPublisherSdk sdk(logFile_);
  int completions = 0;
  (sdk.*GetParam().call)(LevelType::Regular, 11, [&] { ++completions; }, "");
  (sdk.*GetParam().call)(LevelType::Regular, 12, nullptr, "said \"hi\"\nthen left");

  // The callback has already run when the Notify call returns; no Tick is involved.
  EXPECT_EQ(completions, 1);
  ASSERT_EQ(sdk.Notifications().size(), 2u);
  EXPECT_EQ(sdk.Notifications()[0].event, GetParam().event);
  EXPECT_EQ(sdk.Notifications()[0].type, LevelType::Regular);
  EXPECT_EQ(sdk.Notifications()[0].level, 11);
  EXPECT_EQ(sdk.Notifications()[1].customText, "said \"hi\"\nthen left");
  // JSON objects compare by content, so the order of the keys in the file doesn't matter.
  EXPECT_THAT(JsonLines(logFile_),
              ElementsAre(nlohmann::json{{"event", GetParam().event}, {"type", "regular"}, {"level", 11},
                                         {"customText", ""}},
                          nlohmann::json{{"event", GetParam().event}, {"type", "regular"}, {"level", 12},
                                         {"customText", "said \"hi\"\nthen left"}}));
}

INSTANTIATE_TEST_SUITE_P(Events, PublisherSdkNotificationTest,
                         testing::Values(NotificationKind{&LoggingPublisherSdk::NotifyLevelStarted, "level_started"},
                                         NotificationKind{&LoggingPublisherSdk::NotifyLevelCompleted,
                                                          "level_completed"},
                                         NotificationKind{&LoggingPublisherSdk::NotifyLevelFailed, "level_failed"}),
                         [](const testing::TestParamInfo<NotificationKind>& info) { return std::string(info.param.event); });

TEST(PublisherSdkTest, UnwritableLogIsReportedAndPlayGoesOn) {
  testsupport::TempDir dir;
  testsupport::LogCapture log;
  // The parent folder does not exist, so the file can't be opened for writing.
  const std::filesystem::path logFile = dir.Path() / "missing-folder" / "sdk-events.jsonl";
  LoggingPublisherSdk sdk(logFile);
  bool completed = false;

  sdk.NotifyLevelFailed(LevelType::Regular, 3, [&] { completed = true; }, "");

  // The game may wait for this callback before it goes on, so a failed log write must not hold it
  // back.
  EXPECT_TRUE(completed);
  ASSERT_EQ(sdk.Notifications().size(), 1u);
  const auto errors = log.Messages(LogLevel::Error, "sdk");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_THAT(errors[0], testing::HasSubstr(logFile.string()));
}

}  // namespace
