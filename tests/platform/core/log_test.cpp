/*
 * Checks where log messages go: to stderr as one formatted line each by default, or to a
 * LogCapture for as long as one is alive. Both tests capture stderr to compare the exact text.
 */
#include "platform/core/log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/log_capture.h"

namespace {

using platform::LogLevel;

TEST(LogTest, DefaultSinkWritesOneLinePerMessageToStderr) {
  testing::internal::CaptureStderr();
  platform::LogInfo("sdk", "ready");
  platform::LogWarning("store", "disk nearly full");
  platform::LogError("data_dirs", "no home folder");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "tapwright [sdk] info: ready\n"
            "tapwright [store] warning: disk nearly full\n"
            "tapwright [data_dirs] error: no home folder\n");
}

TEST(LogTest, SinkReceivesEveryMessageUntilAnEmptySinkRestoresStderr) {
  // Started before the sink is replaced, so the final comparison also proves that the two captured
  // messages did not reach stderr. LogCapture gives stderr back when its scope closes, which is
  // why the block ends before the last message.
  testing::internal::CaptureStderr();
  {
    testsupport::LogCapture capture;
    platform::LogWarning("store", "slow save");
    platform::Log(LogLevel::Error, "sdk", "no log file");
    ASSERT_EQ(capture.Entries().size(), 2u);
    EXPECT_EQ(capture.Entries()[0].level, LogLevel::Warning);
    EXPECT_EQ(capture.Entries()[0].module, "store");
    EXPECT_EQ(capture.Entries()[0].message, "slow save");
    EXPECT_THAT(capture.Messages(LogLevel::Error, "sdk"), testing::ElementsAre("no log file"));
  }
  platform::LogInfo("sdk", "back on stderr");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "tapwright [sdk] info: back on stderr\n");
}

}  // namespace
