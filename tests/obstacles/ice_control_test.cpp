/*
 * Checks how ice on a pin holds its hammer, cracks and breaks, by calling ChangeIceLevel directly
 * instead of playing hammers against it. The first world step lets the ice register its pin with
 * the board, so tests step once before they hit. A hit changes the parts, sounds, vibrations and
 * flags at once, while holding the hammer and leaving the board's list happen in later steps. The
 * results are therefore read from the ice, the pin, the board and the recorders of GameWorld.
 */
#include "obstacles/ice_control.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hammers/hammer_group.h"
#include "hammers/hook.h"
#include "hammers/pin.h"
#include "obstacles/game_world.h"
#include "support/case_name.h"

namespace {

using tapwright::Hook;
using tapwright::IceControl;
using tapwright::ObjectRef;

/// An iced pin: pin -> hammer group -> two hammers, and the ice (three parts and a particle
/// effect) beside the group. The pin's, group's and hammers' own behaviour stays switched off.
class IceTest : public testing::Test, public testsupport::GameWorld {
 protected:
  // Nothing is stepped here, so a test can still change the board or the settings before the ice
  // sets itself up. The front hammer is created before the back one, and that order decides which
  // of them the ice holds.
  IceTest() {
    platform::World& world = World();
    pinObject_ = &world.CreateObject("pin");
    pin_ = &pinObject_->AddComponent<tapwright::Pin>();
    pin_->SetEnabled(false);
    pin_->ice = true;
    platform::SceneObject& group = world.CreateObject("group", pinObject_);
    group.AddComponent<tapwright::hammergroup>().SetEnabled(false);
    front_ = &Hammer(group, "front");
    back_ = &Hammer(group, "back");

    platform::SceneObject& iceObject = world.CreateObject("ice", pinObject_);
    ice_ = &iceObject.AddComponent<IceControl>();
    ice_->fracOne = &world.CreateObject("frac-one", &iceObject);
    ice_->fracTwo = &world.CreateObject("frac-two", &iceObject);
    ice_->fracThree = &world.CreateObject("frac-three", &iceObject);
    particle_ = &Particle(iceObject, "ice-hit");
    ice_->partcile = particle_;
  }

  Hook& Hammer(platform::SceneObject& group, const std::string& name) {
    Hook& hook = World().CreateObject(name, &group).AddComponent<Hook>();
    hook.SetEnabled(false);
    // This is the hammer's own playable flag, separate from the component switch above. It starts
    // at 1 so that a 0 seen later can only come from the ice.
    hook.enable = 1;
    return hook;
  }
  std::vector<bool> PartsShown() const {
    return {ice_->fracOne->ActiveSelf(), ice_->fracTwo->ActiveSelf(), ice_->fracThree->ActiveSelf()};
  }
  // Compares by identity, through the static instance that GameWorld points at the same board
  // Board() returns.
  bool Listed(const platform::SceneObject* object) const {
    for (const ObjectRef& entry : tapwright::LevelContainer::instance->icedHammer)
      if (entry.Get() == object) return true;
    return false;
  }

  platform::SceneObject* pinObject_ = nullptr;
  tapwright::Pin* pin_ = nullptr;
  Hook* front_ = nullptr;
  Hook* back_ = nullptr;
  IceControl* ice_ = nullptr;
  platform::ParticleEffect* particle_ = nullptr;
};

TEST_F(IceTest, SetUpRegistersThePinAndTheIceHoldsItsFirstHammer) {
  Steps(1);
  ASSERT_EQ(Board().icedHammer.size(), 1u);
  EXPECT_EQ(Board().icedHammer.front().Get(), pinObject_);
  EXPECT_EQ(ice_->iceLevel, 0);
  EXPECT_EQ(front_->enable, 0);
  EXPECT_EQ(back_->enable, 1) << "only the first hammer is held";

  // The held hammer is looked up again as frames pass, so hiding the front one moves the hold to
  // the back one.
  front_->Object().SetActive(false);
  Steps(1);
  EXPECT_EQ(back_->enable, 0) << "the first active hammer, depth first";

  ice_->ice = false;
  Steps(1);
  EXPECT_EQ(back_->enable, 1) << "once the ice is gone the hammer is playable again";
}

struct HitCase {
  std::vector<bool> partsShown;        // fracOne, fracTwo, fracThree after the hit
  std::vector<std::string> sounds;     // every ice sound so far
  std::size_t vibrations;              // light taps so far
  bool iceHolds;                       // IceControl.ice and Pin.ice
  bool particle;                       // this hit played the particle effect
};

TEST_F(IceTest, ThreeHitsCrackBreakAndAFourthOnlyCounts) {
  Steps(1);
  const HitCase hits[] = {
      {{false, true, true}, {"ice-one"}, 1, true, true},
      {{false, false, true}, {"ice-one", "ice-one"}, 2, true, true},
      {{false, false, false}, {"ice-one", "ice-one", "ice-two"}, 3, false, true},
      {{false, false, false}, {"ice-one", "ice-one", "ice-two"}, 3, false, false},
  };
  int hit = 0;
  for (const HitCase& expected : hits) {
    SCOPED_TRACE("hit " + std::to_string(++hit));
    // Stopping the effect first means that finding it playing afterwards proves this hit started
    // it, not an earlier one.
    particle_->Stop();
    // No frame passes between a hit and its checks, so everything expected below has to happen
    // inside the call.
    ice_->ChangeIceLevel();
    EXPECT_EQ(ice_->iceLevel, hit);
    EXPECT_EQ(PartsShown(), expected.partsShown);
    EXPECT_EQ(Played(), expected.sounds);
    // One entry of 25 ms for each tap so far: after the third hit the list is 25, 25, 25, and the
    // fourth adds none.
    EXPECT_EQ(Vibrations(), std::vector<std::int64_t>(expected.vibrations, 25));
    EXPECT_EQ(ice_->ice, expected.iceHolds);
    EXPECT_EQ(pin_->ice, expected.iceHolds);
    EXPECT_EQ(particle_->IsPlaying(), expected.particle);
  }
}

TEST_F(IceTest, BrokenPinLeavesTheIcedListAQuarterSecondAfterTheThirdHit) {
  platform::SceneObject& otherPin = World().CreateObject("other-pin");
  Board().icedHammer.push_back(ObjectRef(otherPin));
  Steps(1);
  ice_->ChangeIceLevel();
  ice_->ChangeIceLevel();
  Steps(5);
  ice_->ChangeIceLevel();  // after frame 6: due at 0.1 s + 0.25 s, frame 21
  // Frame 6 plus 14 is frame 20, the last one before removal is due, since 0.35 s at 60 frames a
  // second is 21 frames.
  Steps(14);
  EXPECT_TRUE(Listed(pinObject_));
  // A further hit one frame before the removal must not put it off: if it restarted the wait, the
  // pin would still be listed after the next step.
  ice_->ChangeIceLevel();
  EXPECT_EQ(ice_->iceLevel, 4);
  EXPECT_FALSE(pin_->ice) << "the pin takes taps at once";
  Steps(1);
  EXPECT_FALSE(Listed(pinObject_));
  EXPECT_TRUE(Listed(&otherPin)) << "only this pin leaves";
  EXPECT_EQ(Played(), (std::vector<std::string>{"ice-one", "ice-one", "ice-two"}));
}

struct SettingsCase {
  bool sound;
  bool vibration;
  std::size_t sounds;
  std::size_t vibrations;
};

// GoogleTest finds this overload by the argument's type, so it has to stay in the same namespace
// as SettingsCase.
void PrintTo(const SettingsCase& c, std::ostream* out) {
  *out << "sound " << (c.sound ? "on" : "off") << ", vibration " << (c.vibration ? "on" : "off");
}

// Adds only the parameter interface, because IceTest is already a testing::Test and TestWithParam
// would bring in a second one.
class IceSettingsTest : public IceTest, public testing::WithParamInterface<SettingsCase> {};

TEST_P(IceSettingsTest, SoundAndVibrationFollowTheirSettings) {
  Data().sound = GetParam().sound;
  Data().vibration = GetParam().vibration;
  Steps(1);
  // Three hits break the ice, giving three sounds and three vibrations when both settings are on;
  // a setting that is off brings its own count to 0 and leaves the other alone.
  for (int hit = 0; hit < 3; ++hit) ice_->ChangeIceLevel();
  EXPECT_EQ(Played().size(), GetParam().sounds);
  EXPECT_EQ(Vibrations().size(), GetParam().vibrations);
  EXPECT_FALSE(ice_->ice) << "the ice breaks whatever the settings";
}

INSTANTIATE_TEST_SUITE_P(Settings, IceSettingsTest,
                         testing::Values(SettingsCase{true, true, 3, 3}, SettingsCase{false, true, 0, 3},
                                         SettingsCase{true, false, 3, 0}, SettingsCase{false, false, 0, 0}),
                         testsupport::CaseName());

}  // namespace
