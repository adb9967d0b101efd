/*
 * Boots the real game scene and drives its settings menu with named presses and counted frames,
 * comparing what the menu shows with the stored values, the audio and the recorded vibrations.
 * SettingsMenuTest owns the world and borrows the menu from it; the parameterized fixtures build
 * on it, so that stored values are in place before the boot. Toggles take a press only while the
 * menu is open, so tests that need one to work open the menu first. Frames last 1/60 s, so nine
 * steps make 0.15 s.
 */
#include "ui/settings_panel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "feedback/audio_manager.h"
#include "feedback/haptic.h"
#include "feedback/sound_manager.h"
#include "frame/progress_store.h"
#include "platform/scene/scene_object.h"
#include "support/case_name.h"
#include "support/game_world.h"

namespace {

using tapwright::DataManager;
using tapwright::SettingsPanel;
using testsupport::GameWorld;

constexpr glm::vec2 kGear{0.0f, 0.0f};
// Where the opened toggles rest. The menu must already report these as its start positions while
// the toggles still sit on the gear.
constexpr glm::vec2 kSoundOpen{0.0f, 160.0f};
constexpr glm::vec2 kVibrationOpen{0.0f, 300.0f};
constexpr glm::vec2 kClosed{-90.0f, 0.0f};  // half a toggle's 180 pixels to the left

// An image without a sprite gives an empty string, so the comparison fails with a message instead
// of dereferencing null.
std::string SpriteOf(const platform::Image& image) { return image.sprite ? image.sprite->name : ""; }
float ScaleOf(const platform::RectTransform& rect) { return rect.Object().LocalScale().x; }
// Angles read back within 0..360, so a turn of -30 degrees appears as 330.
float GearAngle(const SettingsPanel& menu) { return menu.settingsIcon->Object().LocalEulerAngles().z; }

void ExpectAt(const platform::RectTransform& rect, glm::vec2 expected) {
  const glm::vec2 at = rect.AnchoredPosition();
  EXPECT_NEAR(at.x, expected.x, 1e-3f);
  EXPECT_NEAR(at.y, expected.y, 1e-3f);
}

/// The real game scene with its settings menu, booted on a store with `stored` values.
class SettingsMenuTest : public ::testing::Test {
 protected:
  // The values enter the store before Boot, because the menu takes its first pictures from them.
  // The empty default stands for a first run.
  explicit SettingsMenuTest(std::map<std::string, int> stored = {})
      : game_({.levels = testsupport::SameLevels(1), .store = std::move(stored)}) {
    game_.Boot();
    menu_ = game_.Find<SettingsPanel>();
  }

  SettingsPanel& Menu() { return *menu_; }
  // Waits out the whole animation, so callers start with the toggles at rest and pressable. A
  // failed ASSERT here ends this helper, not the calling test.
  void Open() {
    ASSERT_TRUE(game_.Press("settings"));
    game_.Wait(SettingsPanel::kAnimationSeconds);
  }

  GameWorld game_;
  SettingsPanel* menu_ = nullptr;
};

TEST_F(SettingsMenuTest, FirstRunHidesBothTogglesBehindTheGearWithTheirOnPictures) {
  ASSERT_NE(menu_, nullptr);
  EXPECT_FALSE(Menu().isOpen);
  for (const platform::RectTransform* toggle : {Menu().soundButton.Get(), Menu().vibrationButton.Get()}) {
    EXPECT_EQ(ScaleOf(*toggle), 0.0f);
    // Before the first opening the toggles lie exactly on the gear; after a close they rest at
    // kClosed instead.
    ExpectAt(*toggle, Menu().settingsButton->AnchoredPosition());
  }
  EXPECT_EQ(Menu().soundStartPos, kSoundOpen);
  EXPECT_EQ(Menu().vibrationStartPos, kVibrationOpen);
  EXPECT_EQ(SpriteOf(*Menu().soundImg), "icons/sound-on");
  EXPECT_EQ(SpriteOf(*Menu().vibrationImg), "icons/vibration-on");
  EXPECT_EQ(Menu().soundImg->color.a, 0.0f);
  EXPECT_EQ(Menu().vibrationImg->color.a, 0.0f);
  EXPECT_FALSE(game_.Press("sound")) << "a closed toggle cannot be pressed";
  EXPECT_FALSE(game_.Press("vibration"));
}

TEST_F(SettingsMenuTest, OpeningBringsTheTogglesOutIn015sAndTheIconsIn03s) {
  ASSERT_TRUE(game_.Press("settings"));
  EXPECT_TRUE(Menu().isOpen);
  float largest = 0.0f;
  // Eight steps reach 8/60 = 0.133 s. The overshoot is gone by the time the toggles settle at 0.7,
  // so the largest scale is sampled after each step.
  for (int frame = 1; frame < 9; ++frame) {
    game_.Step();
    largest = std::max(largest, ScaleOf(*Menu().soundButton));
  }
  EXPECT_GT(largest, SettingsPanel::kOpenScale) << "the toggles overshoot on the way out";
  EXPECT_NE(Menu().soundButton->AnchoredPosition(), kSoundOpen) << "0.133 s: still on the way";
  game_.Step();  // 0.15 s
  ExpectAt(*Menu().soundButton, kSoundOpen);
  ExpectAt(*Menu().vibrationButton, kVibrationOpen);
  EXPECT_FLOAT_EQ(ScaleOf(*Menu().soundButton), 0.7f);
  EXPECT_FLOAT_EQ(ScaleOf(*Menu().vibrationButton), 0.7f);
  EXPECT_GT(GearAngle(Menu()), 1.0f) << "the gear still turns";
  // Nine frames have passed, so eight more make 17/60 = 0.283 s, and the 18th lands on 0.3 s.
  game_.Step(8);  // 0.283 s
  EXPECT_LT(Menu().soundImg->color.a, 1.0f);
  game_.Step();  // 0.3 s
  EXPECT_EQ(Menu().soundImg->color.a, 1.0f);
  EXPECT_EQ(Menu().vibrationImg->color.a, 1.0f);
  EXPECT_NEAR(GearAngle(Menu()), 0.0f, 1e-3f) << "one whole turn";
  EXPECT_TRUE(game_.Press("sound"));
}

TEST_F(SettingsMenuTest, ClosingShrinksTheTogglesHalfTheirWidthLeftOfTheGear) {
  Open();
  ASSERT_TRUE(game_.Press("settings"));
  EXPECT_FALSE(Menu().isOpen);
  game_.Step(9);  // 0.15 s
  for (const platform::RectTransform* toggle : {Menu().soundButton.Get(), Menu().vibrationButton.Get()}) {
    ExpectAt(*toggle, kClosed);
    EXPECT_EQ(ScaleOf(*toggle), 0.0f);
  }
  // The shrink and the fade have different lengths: at 0.15 s the toggles are down to nothing
  // while their icons still have some alpha left.
  EXPECT_GT(Menu().soundImg->color.a, 0.0f);
  game_.Step(9);  // 0.3 s
  EXPECT_EQ(Menu().soundImg->color.a, 0.0f);
  EXPECT_EQ(Menu().vibrationImg->color.a, 0.0f);
  EXPECT_NEAR(GearAngle(Menu()), 0.0f, 1e-3f);
  EXPECT_FALSE(game_.Press("sound"));
}

TEST_F(SettingsMenuTest, OpeningAndClosingTurnTheGearOppositeWays) {
  ASSERT_TRUE(game_.Press("settings"));
  // After 3 frames, 0.05 s, the gear has made less than half a turn, so the side of 180 tells the
  // direction: -40 would read as 320, +40 as 40.
  game_.Step(3);
  const float opening = GearAngle(Menu());
  EXPECT_GT(opening, 180.0f) << "opening turns toward -360";
  EXPECT_LT(opening, 360.0f);
  game_.Wait(SettingsPanel::kAnimationSeconds);
  ASSERT_TRUE(game_.Press("settings"));
  game_.Step(3);
  const float closing = GearAngle(Menu());
  EXPECT_GT(closing, 0.0f) << "closing turns toward +360";
  EXPECT_LT(closing, 180.0f);
}

TEST_F(SettingsMenuTest, TwoPressesWithinTheAnimationEndClosed) {
  ASSERT_TRUE(game_.Press("settings"));
  // At 5/60 = 0.083 s the opening is still under way and the closing has to win over it. The 0.5 s
  // wait below outlasts both, so a leftover opening animation would show as a nonzero scale or
  // alpha.
  game_.Step(5);
  ASSERT_TRUE(game_.Press("settings"));
  EXPECT_FALSE(Menu().isOpen);
  game_.Wait(0.5);
  EXPECT_EQ(ScaleOf(*Menu().soundButton), 0.0f);
  EXPECT_EQ(ScaleOf(*Menu().vibrationButton), 0.0f);
  EXPECT_EQ(Menu().soundImg->color.a, 0.0f);
  EXPECT_EQ(Menu().vibrationImg->color.a, 0.0f);
}

// ---- the two toggles ------------------------------------------------------------------------

struct ToggleCase {
  // Name handed to Press; it also labels the case in test names and failure output.
  const char* control;
  const char* key;
  const char* onSprite;
  const char* offSprite;
  // Pointers to members let one test body read either toggle's setting and picture from the live
  // objects.
  bool DataManager::*setting;
  platform::Ref<platform::Image> SettingsPanel::*icon;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the control's name
// instead of the struct's raw bytes.
void PrintTo(const ToggleCase& c, std::ostream* out) { *out << c.control; }

const ToggleCase kToggles[] = {
    {"sound", "sound", "icons/sound-on", "icons/sound-off", &DataManager::sound, &SettingsPanel::soundImg},
    {"vibration", "vibration", "icons/vibration-on", "icons/vibration-off", &DataManager::vibration,
     &SettingsPanel::vibrationImg},
};

class ToggleTest : public SettingsMenuTest, public ::testing::WithParamInterface<ToggleCase> {
 protected:
  // The parentheses are needed: without them the leading * would apply to Menu() before the member
  // pointer is used.
  std::string Icon() { return SpriteOf(*(Menu().*GetParam().icon)); }
  bool Setting() { return DataManager::instance.Get()->*GetParam().setting; }
};

// The test steps no frame between a press and its checks, so a change that waited for an animation
// would fail. Starting from the first-run state of on, the stored value goes to 0 and then to 1.
TEST_P(ToggleTest, APressFlipsAndStoresTheSettingAtOnceAndASecondRestoresIt) {
  Open();
  ASSERT_TRUE(game_.Press(GetParam().control));
  EXPECT_EQ(game_.Stored(GetParam().key), 0);
  EXPECT_FALSE(Setting());
  EXPECT_EQ(Icon(), GetParam().offSprite);
  ASSERT_TRUE(game_.Press(GetParam().control));
  EXPECT_EQ(game_.Stored(GetParam().key), 1);
  EXPECT_TRUE(Setting());
  EXPECT_EQ(Icon(), GetParam().onSprite);
}

INSTANTIATE_TEST_SUITE_P(SoundAndVibration, ToggleTest, ::testing::ValuesIn(kToggles),
                         [](const auto& info) { return std::string(info.param.control); });

struct StoredCase {
  int sound;
  int vibration;
  const char* soundSprite;
  const char* vibrationSprite;
};

void PrintTo(const StoredCase& c, std::ostream* out) { *out << "sound " << c.sound << ", vibration " << c.vibration; }

class StoredSettingsTest : public SettingsMenuTest, public ::testing::WithParamInterface<StoredCase> {
 protected:
  // GoogleTest sets the parameter before it constructs the fixture and GetParam is static, so it
  // can be read here, in time for the Boot in the base constructor.
  StoredSettingsTest() : SettingsMenuTest({{"sound", GetParam().sound}, {"vibration", GetParam().vibration}}) {}
};

TEST_P(StoredSettingsTest, TheIconsShowTheStoredSettingsFromTheStart) {
  EXPECT_EQ(SpriteOf(*Menu().soundImg), GetParam().soundSprite);
  EXPECT_EQ(SpriteOf(*Menu().vibrationImg), GetParam().vibrationSprite);
}

// The cases hold opposite values, so mixing up the two keys would fail both.
INSTANTIATE_TEST_SUITE_P(Stored, StoredSettingsTest,
                         ::testing::Values(StoredCase{0, 1, "icons/sound-off", "icons/vibration-on"},
                                           StoredCase{1, 0, "icons/sound-on", "icons/vibration-off"}),
                         testsupport::CaseName());

// ---- what the settings silence --------------------------------------------------------------

TEST_F(SettingsMenuTest, SoundOffSilencesTheMusicAndTheEffectsUntilItIsOnAgain) {
  const tapwright::Sound& music = tapwright::SoundManager::instance->sounds.at(0);
  // The volume checks rely on index 0 being the music, so a reordered list stops the test here.
  ASSERT_EQ(music.name, "music");
  EXPECT_FLOAT_EQ(music.source->Volume(), 0.35f);
  Open();
  ASSERT_TRUE(game_.Press("sound"));
  EXPECT_EQ(music.source->Volume(), 0.0f);
  // Earlier presses may have recorded sounds already, so silence is checked as an unchanged count,
  // not as an empty list.
  const std::size_t played = game_.Sounds().size();
  tapwright::AudioManager::instance->PlayCoin();
  EXPECT_EQ(game_.Sounds().size(), played);
  ASSERT_TRUE(game_.Press("sound"));
  EXPECT_FLOAT_EQ(music.source->Volume(), 0.35f);
  tapwright::AudioManager::instance->PlayCoin();
  EXPECT_EQ(game_.Sounds().back(), "coin");
}

TEST_F(SettingsMenuTest, VibrationOffStopsEveryVibrationUntilItIsOnAgain) {
  Open();
  ASSERT_TRUE(game_.Press("vibration"));
  tapwright::Haptic::MediumTaptic();
  // Empty here also means that opening the menu and pressing the toggle caused no vibration. The
  // count of exactly 1 below rules out one from switching back on.
  EXPECT_TRUE(game_.Vibrations().empty());
  ASSERT_TRUE(game_.Press("vibration"));
  tapwright::Haptic::MediumTaptic();
  ASSERT_EQ(game_.Vibrations().size(), 1u);
  EXPECT_EQ(game_.Vibrations().back().milliseconds, 50);
}

}  // namespace
