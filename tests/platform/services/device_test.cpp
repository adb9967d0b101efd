/*
 * Checks that default vibrations are counted only while vibration is supported, and that bridge
 * calls go to the bridge currently installed.
 */
#include "platform/services/device.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using platform::Device;
using platform::RecordingVibrationBridge;

TEST(DeviceTest, DefaultVibrationCountsOnlyWhereSupported) {
  Device device;
  EXPECT_TRUE(device.SupportsVibration());
  device.VibrateDefault();
  EXPECT_EQ(device.DefaultVibrations(), 1);

  // An unsupported request is dropped, so the count stays at 1.
  device.SetSupportsVibration(false);
  device.VibrateDefault();
  EXPECT_EQ(device.DefaultVibrations(), 1);
}

TEST(DeviceTest, BridgeCallsReachTheInstalledBridgeAndAnEmptyOneIsSafe) {
  Device device;
  device.Bridge().Call("vibrate", 25);  // the default bridge ignores it

  auto recording = std::make_unique<RecordingVibrationBridge>();
  // Ownership moves to the device below, so the reference is taken first. It must not be used once
  // SetBridge(nullptr) has replaced the recorder.
  const RecordingVibrationBridge& requests = *recording;
  device.SetBridge(std::move(recording));
  device.Bridge().Call("vibrate", 25);
  device.Bridge().Call("vibrate", 75);
  ASSERT_EQ(requests.Requests().size(), 2u);
  EXPECT_EQ(requests.Requests()[0].method, "vibrate");
  EXPECT_EQ(requests.Requests()[0].milliseconds, 25);
  EXPECT_EQ(requests.Requests()[1].milliseconds, 75);

  device.SetBridge(nullptr);
  device.Bridge().Call("vibrate", 50);  // back on the no-op bridge
}

}  // namespace
