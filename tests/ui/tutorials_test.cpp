/*
 * Checks the sample tutorial and the hard-level banner in the running game by stepping it and
 * reading scales, angles, positions and alpha at chosen frames. The tutorial fixture boots first
 * and adds the tutorial on demand, so its first visible frame is known. The banner probe leaves
 * the world unbooted and steps from launch until the banner shows, which becomes frame 0. From
 * there, frames divided by 60 give seconds. A stored value decides whether the tutorial runs at
 * all, and the world's seed decides how far the banner swings.
 */
#include "ui/tutorials.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>

#include "frame/progress_store.h"
#include "platform/scene/scene_object.h"
#include "support/game_world.h"
#include "ui/panel.h"
#include "ui/ui_manager.h"

namespace {

using tapwright::HardLevel;
using tapwright::TutorialPanel;
using tapwright::TutorialSample;
using testsupport::GameWorld;

constexpr platform::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};

float ScaleOf(const platform::Component& element) { return element.Object().LocalScale().x; }

/// Degrees about z in -180..180.
float SignedZ(const platform::SceneObject& object) {
  // Expects an angle within 0..360: 330 becomes -30, while 180 stays 180.
  const float z = object.LocalEulerAngles().z;
  return z > 180.0f ? z - 360.0f : z;
}

void ExpectAt(const platform::RectTransform& rect, glm::vec2 expected) {
  const glm::vec2 at = rect.AnchoredPosition();
  EXPECT_NEAR(at.x, expected.x, 1e-3f);
  EXPECT_NEAR(at.y, expected.y, 1e-3f);
}

// ---- the sample tutorial --------------------------------------------------------------------

/// The real game scene, booted, with a sample tutorial placed in it on demand.
class TutorialSampleTest : public ::testing::Test {
 protected:
  explicit TutorialSampleTest(std::map<std::string, int> stored = {})
      : game_({.levels = testsupport::SameLevels(1), .store = std::move(stored)}) {
    game_.Boot();
    // The panel is reached through the UIManager instance, so this lookup has to follow Boot.
    panel_ = tapwright::UIManager::instance->tutorialPanel.Get();
  }

  /// Places the tutorial (it is created at once) and runs the frame in which it first appears.
  void PlaceAndShow() {
    sample_ = &game_.World().CreateObject("TutorialSample").AddComponent<TutorialSample>();
    game_.Step();
  }
  // Searches the scene instead of testing sample_, which keeps its old address after the tutorial
  // has removed itself.
  bool SampleExists() const { return game_.Find<TutorialSample>() != nullptr; }
  float HandScale() const { return ScaleOf(*panel_->hand); }
  float TextScale() const { return ScaleOf(*panel_->instruction); }

  GameWorld game_;
  TutorialPanel* panel_ = nullptr;
  TutorialSample* sample_ = nullptr;
};

TEST_F(TutorialSampleTest, AppearsWithItsTextAndHandAndFadesThePanelIn) {
  PlaceAndShow();
  EXPECT_TRUE(panel_->Object().ActiveSelf());
  EXPECT_EQ(panel_->instruction->text, "TAP & HOLD TO CONTROL");
  ExpectAt(*sample_->textRect, {0.0f, -250.0f});
  ExpectAt(*sample_->handRect, {0.0f, -500.0f});
  EXPECT_NEAR(SignedZ(panel_->hand->Object()), 30.0f, 1e-3f);
  // 29/60 = 0.483 s is just short of the end of the fade; one more step makes it 0.5 s.
  game_.Step(29);
  EXPECT_LT(panel_->group()->alpha, 1.0f);
  game_.Step();  // 0.5 s
  EXPECT_EQ(panel_->group()->alpha, 1.0f);
  EXPECT_EQ(sample_->GetCount(), 0);
}

TEST_F(TutorialSampleTest, TheHandTapsEvery23SecondsAndTheTextPulsesEvery2Seconds) {
  PlaceAndShow();
  struct Moment {
    int frame;  // since the tutorial appeared
    float hand;
  };
  // One cycle is 138 frames, 2.3 s: up to 1.2 at frame 18, down to 0.8 at 48, then a hold. Frame
  // 147 is 9 frames into the second cycle and reads 1.1 as frame 9 did, so the hand restarts from
  // 1.0 and not from the 0.8 it was holding.
  const Moment moments[] = {{0, 1.0f},   {9, 1.1f},   {18, 1.2f},   {33, 1.0f},  {48, 0.8f},
                            {100, 0.8f}, {137, 0.8f}, {147, 1.1f}, {156, 1.2f}, {186, 0.8f}};
  int now = 0;
  for (const Moment& moment : moments) {
    // Steps only the difference, such as 18 - 9 = 9 for the third entry, so the frames in the
    // table must ascend.
    game_.Step(moment.frame - now);
    now = moment.frame;
    EXPECT_NEAR(HandScale(), moment.hand, 1e-4f) << "frame " << moment.frame;
  }
  // The last moment is frame 186, so 54 more steps reach 240: the text has grown for 120 frames
  // and shrunk for another 120.
  game_.Step(240 - now);
  EXPECT_NEAR(TextScale(), 1.0f, 1e-4f) << "4 s: back from its 1.1 at 2 s";
}

TEST_F(TutorialSampleTest, TheTextReachesItsLargestSizeAfterTwoSeconds) {
  PlaceAndShow();
  game_.Step(60);
  EXPECT_NEAR(TextScale(), 1.05f, 1e-4f);
  game_.Step(60);
  EXPECT_NEAR(TextScale(), 1.1f, 1e-4f);
}

struct FirstTap {
  const char* name;
  // A function rather than a position, because the taps reach the game in different ways: through
  // a pin, a control or raw screen input.
  std::function<void(GameWorld&)> tap;
};

void PrintTo(const FirstTap& c, std::ostream* out) { *out << c.name; }

class TutorialFirstTapTest : public TutorialSampleTest, public ::testing::WithParamInterface<FirstTap> {};

TEST_P(TutorialFirstTapTest, EndsTheTutorialForGood) {
  PlaceAndShow();
  // At frame 40 the hand is on its way from 1.0 (frame 33) to 0.8 (frame 48) and the text is still
  // growing, so an animation that kept running would change both scales.
  game_.Step(40);
  GetParam().tap(game_);
  EXPECT_TRUE(sample_->killed);
  EXPECT_EQ(game_.Stored(tapwright::keys::kTutorialSample), 1);
  // Read after the tap, because a tap may itself step the game, as the empty-screen case does.
  const float handAtTheTap = HandScale();
  const float textAtTheTap = TextScale();
  game_.Step(29);
  EXPECT_EQ(HandScale(), handAtTheTap) << "the hand stops";
  EXPECT_EQ(TextScale(), textAtTheTap) << "the text stops";
  EXPECT_TRUE(panel_->Object().ActiveSelf()) << "still fading out";
  EXPECT_TRUE(SampleExists());
  game_.Step();  // 0.5 s after the tap
  EXPECT_FALSE(panel_->Object().ActiveSelf());
  EXPECT_FALSE(SampleExists());
}

INSTANTIATE_TEST_SUITE_P(
    AnyTap, TutorialFirstTapTest,
    ::testing::Values(FirstTap{"OnTheBoard", [](GameWorld& game) { ASSERT_TRUE(game.TapPin(0)); }},
                      FirstTap{"OnAControl", [](GameWorld& game) { ASSERT_TRUE(game.Press("settings")); }},
                      FirstTap{"OnEmptyScreen",
                               [](GameWorld& game) {
                                 // This call only queues the tap; the step after it lets the game
                                 // handle it.
                                 game.World().QueueScreenTap({540.0f, 1100.0f});
                                 game.Step();
                               }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TutorialSampleTest, TheTapThatEndsItStillPlays) {
  PlaceAndShow();
  // One tap has to do both jobs. A tutorial that swallowed it would end, but the hammer would stay
  // where it was.
  ASSERT_TRUE(game_.TapPin(0));
  EXPECT_TRUE(sample_->killed);
  game_.Wait(0.1);  // the hammer's turn before it flies
  EXPECT_EQ(game_.Board()->pipeInt, 1) << "the red hammer flew into the red box";
}

TEST_F(TutorialSampleTest, NothingEndsItButATap) {
  PlaceAndShow();
  // Ten seconds cover more than four hand cycles of 2.3 s, so finishing a cycle does not end the
  // tutorial either.
  game_.Wait(10.0);
  EXPECT_FALSE(sample_->killed);
  EXPECT_TRUE(panel_->Object().ActiveSelf());
  // No value means that the key was never written, which differs from a stored 0.
  EXPECT_EQ(game_.Stored(tapwright::keys::kTutorialSample), std::nullopt);
}

class EndedTutorialTest : public TutorialSampleTest {
 protected:
  EndedTutorialTest() : TutorialSampleTest({{tapwright::keys::kTutorialSample, 1}}) {}
};

TEST_F(EndedTutorialTest, RemovesItselfBeforeItAppearsAndLeavesTheHandAndTextPlain) {
  // Size and colour are spoiled on purpose; otherwise the checks for 1.0 and white could pass
  // without any reset.
  panel_->hand->Object().SetLocalScale(glm::vec3(2.0f));
  panel_->hand->color = {1.0f, 0.0f, 0.0f, 0.5f};
  panel_->instruction->Object().SetLocalScale(glm::vec3(2.0f));
  panel_->instruction->color = {0.0f, 0.0f, 1.0f, 0.5f};
  PlaceAndShow();
  EXPECT_FALSE(SampleExists());
  EXPECT_FALSE(panel_->Object().ActiveSelf());
  EXPECT_EQ(panel_->group()->alpha, 0.0f);
  EXPECT_EQ(HandScale(), 1.0f);
  EXPECT_EQ(panel_->hand->color, kWhite);
  EXPECT_EQ(TextScale(), 1.0f);
  EXPECT_EQ(panel_->instruction->color, kWhite);
  EXPECT_EQ(panel_->instruction->text, "");
  game_.TapPin(0);
  EXPECT_EQ(game_.Stored(tapwright::keys::kTutorialSample), 1) << "never counted again";
}

// ---- the hard-level banner ------------------------------------------------------------------

std::string LevelWithHardFlag(bool hard) {
  std::string level = testsupport::kTwoBoxLevel;
  // The flag becomes the first member of the outermost object, and its comma relies on another
  // member following. The text must contain a brace: without one, npos + 1 wraps to 0 and the flag
  // lands at the very start.
  return level.insert(level.find('{') + 1, std::string("\n  \"hardLevel\": ") + (hard ? "true," : "false,"));
}

/// The real game on one level, stepped frame by frame from its launch.
class HardLevelProbe {
 public:
  // Does not boot, so that StepUntilShown can catch the first frame with the banner; tests that
  // want a finished start call Boot themselves. The fixed default seed makes the wobble repeat
  // from run to run.
  explicit HardLevelProbe(std::uint64_t seed = 1, bool hard = true)
      : game_({.levels = {{1, LevelWithHardFlag(hard)}}, .seed = seed}) {}

  // Dereferences the search result unchecked, so call it once the scene holds a banner, for
  // example after StepUntilShown returned true.
  HardLevel& Banner() { return *game_.Find<HardLevel>(); }
  /// Steps until the banner shows; false when it has not after a second.
  bool StepUntilShown() {
    for (int frame = 0; frame < 60; ++frame) {
      // Searched anew on each pass, since the banner may not exist until the scene has loaded. The
      // check comes before the step, so a banner that is already visible costs no frame.
      const HardLevel* banner = game_.Find<HardLevel>();
      if (banner != nullptr && banner->Object().ActiveInHierarchy()) return true;
      game_.Step();
    }
    return false;
  }
  /// The picture's angle `frames` after the banner showed (0 when it never did).
  float AngleAtFrame(int frames) {
    // If the banner never showed, the seed test would get 0 for each seed, and its set would
    // shrink to one entry and fail.
    if (!StepUntilShown()) return 0.0f;
    game_.Step(frames);
    return SignedZ(Banner().img->Object());
  }

  GameWorld game_;
};

class HardLevelTest : public ::testing::Test, protected HardLevelProbe {};

TEST_F(HardLevelTest, PopsInAfterHalfASecondAndIsInPlaceAt08s) {
  ASSERT_TRUE(StepUntilShown());
  // Taken while the banner is active but still at scale 0. The picture must keep this position
  // until the pop begins and then end at kImagePosition.
  const glm::vec2 authored = Banner().img->AnchoredPosition();
  EXPECT_EQ(ScaleOf(Banner()), 0.0f);
  game_.Step(30);  // 0.5 s: the pop begins
  EXPECT_EQ(ScaleOf(Banner()), 0.0f);
  ExpectAt(*Banner().img, authored);
  // 30 + 17 = 47 frames, 0.783 s; the 48th completes the pop at 0.8 s.
  game_.Step(17);  // 0.783 s
  EXPECT_GT(ScaleOf(Banner()), 0.0f);
  EXPECT_LT(ScaleOf(Banner()), 1.0f);
  EXPECT_NE(Banner().img->AnchoredPosition(), HardLevel::kImagePosition);
  game_.Step();  // 0.8 s
  EXPECT_EQ(Banner().Object().LocalScale(), glm::vec3(1.0f));
  ExpectAt(*Banner().img, {-40.0f, -90.0f});
}

TEST_F(HardLevelTest, WobblesFrom09sTo125sAboutZAndComesToRest) {
  ASSERT_TRUE(StepUntilShown());
  const platform::SceneObject& img = Banner().img->Object();
  game_.Step(54);  // 0.9 s: the wobble's delay ends
  EXPECT_EQ(SignedZ(img), 0.0f);
  float largest = 0.0f;
  // Twenty steps take the count from 54 to 74, 1.233 s; the step after the checks makes it 75,
  // 1.25 s.
  for (int frame = 55; frame < 75; ++frame) {
    game_.Step();
    largest = std::max(largest, std::abs(SignedZ(img)));
    EXPECT_NEAR(img.LocalEulerAngles().x, 0.0f, 1e-3f);
    EXPECT_NEAR(img.LocalEulerAngles().y, 0.0f, 1e-3f);
  }
  EXPECT_NE(SignedZ(img), 0.0f) << "1.233 s: still moving";
  // The true peak can fall between two frames, so the largest sample only has to pass six tenths
  // of the minimum, while the maximum is a strict limit.
  EXPECT_GT(largest, 0.6f * HardLevel::kWobbleMinDegrees);
  EXPECT_LE(largest, HardLevel::kWobbleMaxDegrees);
  game_.Step();  // 1.25 s
  // Compared exactly: the wobble must finish on the identity rotation, not merely close to it.
  EXPECT_EQ(img.LocalRotation(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  game_.Wait(2.0);
  EXPECT_TRUE(Banner().Object().ActiveInHierarchy()) << "the banner stays";
  ExpectAt(*Banner().img, {-40.0f, -90.0f});
}

TEST(HardLevelSeedTest, TheWobbleAngleIsDrawnFromTheWorldsRandomSource) {
  // Three frames into the kick, before its first swing back, the angle is the same share of the
  // drawn angle for every seed, so different seeds show different angles.
  std::set<float> angles;
  for (std::uint64_t seed : {1u, 2u, 3u}) {
    HardLevelProbe probe(seed);
    // A fresh world for each seed. Frame 57 is three past frame 54, where the wobble's delay ends.
    angles.insert(probe.AngleAtFrame(57));
  }
  EXPECT_EQ(angles.size(), 3u);
}

class PlainLevelTest : public ::testing::Test, protected HardLevelProbe {
 protected:
  PlainLevelTest() : HardLevelProbe(1, false) {}
};

TEST_F(PlainLevelTest, KeepsTheBannerHidden) {
  game_.Boot();
  // Well past the 0.8 s at which a hard level's banner is in place, so a late pop would be caught
  // too.
  game_.Wait(2.0);
  EXPECT_FALSE(Banner().Object().ActiveInHierarchy());
  EXPECT_EQ(ScaleOf(Banner()), 0.0f);
}

TEST_F(HardLevelTest, ShowsAgainOnTheNextLoadOfAHardLevel) {
  game_.Boot();
  tapwright::GameManager::instance->RestartScene();
  // StepUntilShown returns at once if a banner is already active, so this step gives the restart a
  // frame to replace the old scene first.
  game_.Step();
  ASSERT_TRUE(StepUntilShown());
  game_.Wait(0.8);
  ExpectAt(*Banner().img, {-40.0f, -90.0f});
}

}  // namespace
