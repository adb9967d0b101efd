/*
 * Checks which vibration request a Haptic call leads to, and that none is made when the device or
 * the setting forbids it. Boot prepares a world and installs a recording bridge in its device, a
 * test then makes its Haptic calls, and the bridge's requests and the device's count of default
 * vibrations show what came through. Lengths reads through the pointer that Boot sets, so Boot has
 * to run first.
 */
#include "feedback/haptic.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "frame/progress_store.h"
#include "platform/services/device.h"
#include "platform/world/world.h"
#include "support/case_name.h"

namespace {

using tapwright::Haptic;

/// A world with the app-wide data manager, vibration setting and device support as given,
/// and a bridge that records every request.
class HapticTest : public ::testing::Test {
 protected:
  void Boot(bool supported, bool vibrationOn) {
    world_ = std::make_unique<platform::World>();
    // The setting is stored before the data manager is added, so that it is there when the manager
    // reads its values.
    world_->Store().SetInt(tapwright::keys::kVibration, vibrationOn ? 1 : 0);
    world_->GetDevice().SetSupportsVibration(supported);
    auto bridge = std::make_unique<platform::RecordingVibrationBridge>();
    // SetBridge takes the bridge over below, so this plain pointer is valid only as long as the
    // device in world_ keeps it.
    bridge_ = bridge.get();
    world_->GetDevice().SetBridge(std::move(bridge));
    world_->CreateObject("AppManagers").AddComponent<tapwright::DataManager>();
  }

  std::vector<std::int64_t> Lengths() const {
    std::vector<std::int64_t> lengths;
    for (const auto& request : bridge_->Requests()) {
      EXPECT_EQ(request.method, "vibrate");
      lengths.push_back(request.milliseconds);
    }
    return lengths;
  }

  std::unique_ptr<platform::World> world_;
  platform::RecordingVibrationBridge* bridge_ = nullptr;
};

// SelectionHaptic sends nothing, so these eight calls give seven lengths. VibrateNormal is left
// out because it uses the platform's own vibration and not the bridge.
void EveryPattern() {
  Haptic::LightTaptic();
  Haptic::MediumTaptic();
  Haptic::HeavyTaptic();
  Haptic::NotificationSuccessTaptic();
  Haptic::NotificationWarningTaptic();
  Haptic::NotificationErrorTaptic();
  Haptic::VibrateWithDuration(120);
  Haptic::SelectionHaptic();
}

TEST_F(HapticTest, EachPatternSendsItsLength) {
  Boot(true, true);
  EveryPattern();
  // Success and failure are told apart by length: 25 against 75 ms.
  EXPECT_EQ(Lengths(), (std::vector<std::int64_t>{25, 50, 75, 25, 50, 75, 120}));
  EXPECT_EQ(world_->GetDevice().DefaultVibrations(), 0);
}

TEST_F(HapticTest, VibrateNormalUsesThePlatformVibrationNotTheService) {
  Boot(true, true);
  Haptic::VibrateNormal();
  EXPECT_TRUE(bridge_->Requests().empty());
  EXPECT_EQ(world_->GetDevice().DefaultVibrations(), 1);
}

struct GuardCase {
  bool supported;
  bool vibrationOn;
};

void PrintTo(const GuardCase& c, std::ostream* out) {
  *out << (c.supported ? "supported" : "unsupported") << ", vibration " << (c.vibrationOn ? "on" : "off");
}

class HapticGuardTest : public HapticTest, public ::testing::WithParamInterface<GuardCase> {};

TEST_P(HapticGuardTest, NothingVibratesUnlessSupportedAndSwitchedOn) {
  Boot(GetParam().supported, GetParam().vibrationOn);
  EveryPattern();
  Haptic::VibrateNormal();
  EXPECT_TRUE(bridge_->Requests().empty());
  EXPECT_EQ(world_->GetDevice().DefaultVibrations(), 0);
}

// The fourth combination, supported and on, is the one the tests above boot with.
INSTANTIATE_TEST_SUITE_P(OffOrUnsupported, HapticGuardTest,
                         ::testing::Values(GuardCase{true, false}, GuardCase{false, true}, GuardCase{false, false}),
                         testsupport::CaseName());

TEST(HapticWithoutGameTest, CallsWithoutADataManagerAreSafeNoOps) {
  // No data manager is created here, so there is nothing to compare: the test passes when the
  // calls return.
  EveryPattern();
  Haptic::VibrateNormal();
}

}  // namespace
