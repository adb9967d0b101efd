/*
 * Taps hammer groups on a small board and follows what each tap sets off. A tap is refused with a
 * shake, ignored without a trace, or accepted, in which case ice elsewhere cracks at once and the
 * hammer leaves its group after a short turn. Tests first run the board for half a second, so that
 * the rays have locked the covered group, then tap and step frame by frame. A hammer whose parent
 * is still its group has not been taken, which is how most outcomes are read.
 */
#include "hammers/hammer_group.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "board/board_fixture.h"
#include "hammers/hammer_template.h"

namespace {

using namespace boardtest;
using tapwright::hammer_shape::kLayerHeight;

/// Pin 0 green at the bottom, pin 1 red lying over it, pin 2 (iced when asked) off to the side.
LevelPlan Stack(bool iceAside = false) {
  // The red of the plan matches pin 1, so taking that hammer raises pipeInt and not waitingInt.
  LevelPlan plan{{{kRed}}, {}};
  plan.pins.push_back({{0.0f, 0.0f, 10.0f}, {Color::Green}});
  plan.pins.push_back({{0.0f, kLayerHeight, 10.0f}, {Color::Red}});
  plan.pins.push_back({{8.0f, 0.0f, 10.0f}, {Color::Blue}, iceAside});
  return plan;
}

/// How far an object strayed from where it stood, over the next frames.
float Wander(BoardWorld& game, const platform::SceneObject& object, int frames) {
  // Keeps the largest distance over all the frames, because a shake ends where it began and the
  // final position alone would show nothing.
  const glm::vec3 start = object.LocalPosition();
  float farthest = 0.0f;
  for (int i = 0; i < frames; ++i) {
    game.Frames(1);
    farthest = std::max(farthest, glm::length(object.LocalPosition() - start));
  }
  return farthest;
}

TEST(GroupTap, ACoveredGroupShakesThePinsAndTheCameraAndFlashesRed) {
  BoardWorld game(Stack());
  game.Run(0.5);
  ASSERT_TRUE(game.GroupOf(0).locked);
  const glm::vec3 pinsAt = game.PinsParent().LocalPosition();
  const glm::vec3 cameraAt = game.Camera().Object().LocalPosition();
  game.Tap(0);
  game.Frames(1);
  bool flashed = false;
  // Allows the flash a few frames to appear, but both body materials must show their alert colours
  // in the same frame.
  for (int i = 0; i < 3 && !flashed; ++i, game.Frames(1))
    flashed = SameColor(game.BodyOf(0).MaterialAt(0).color, game.Palette().redAlert->color) &&
              SameColor(game.BodyOf(0).MaterialAt(1).color, game.Palette().DarkredAlert->color);
  EXPECT_TRUE(flashed);
  EXPECT_GT(Wander(game, game.PinsParent(), 10), 0.02f);
  game.Run(0.5);
  // Compared exactly: a shake that ended slightly off would let the pins drift further with each
  // refused tap.
  EXPECT_EQ(game.PinsParent().LocalPosition(), pinsAt);
  EXPECT_EQ(game.Camera().Object().LocalPosition(), cameraAt);
  // Back to the dark look; nothing else changed.
  EXPECT_TRUE(SameColor(game.BodyOf(0).MaterialAt(0).color, PaletteColor(1, kGreen)));
  // The body has two materials with separate looks, so both must return from the flash, not just
  // the first.
  EXPECT_TRUE(SameColor(game.BodyOf(0).MaterialAt(1).color, PaletteColor(3, kGreen)));
  EXPECT_EQ(game.HammerObject(0).Parent(), &game.Group(0));
  EXPECT_EQ(game.Board().waitingInt, 0);
  EXPECT_FALSE(game.HammerOf(0).rayOver);
}

TEST(GroupTap, AnIcedPinShakesWithoutAFlash) {
  BoardWorld game(Stack(/*iceAside=*/true));
  game.Run(0.5);
  const platform::Color body = game.BodyOf(2).MaterialAt(0).color;
  const glm::vec3 cameraAt = game.Camera().Object().LocalPosition();
  game.Tap(2);
  // The camera's shake shows that the tap was noticed and refused, which sets it apart from a tap
  // that is ignored.
  EXPECT_GT(Wander(game, game.Camera().Object(), 10), 0.02f);
  EXPECT_EQ(game.BodyOf(2).MaterialAt(0).color, body);
  game.Run(0.5);
  EXPECT_EQ(game.Camera().Object().LocalPosition(), cameraAt);
  EXPECT_EQ(game.HammerObject(2).Parent(), &game.Group(2));
}

// One reason for ignoring a tap: set puts the running board into that state, and name labels the
// test.
struct IgnoredCase {
  const char* name;
  std::function<void(LevelContainer&)> set;
};

void PrintTo(const IgnoredCase& c, std::ostream* out) { *out << c.name; }

TEST(GroupTap, WhileAWindowLocksTheBoardNothingHappensEvenOnACoveredGroup) {
  BoardWorld game(Stack());
  game.Run(0.5);
  game.Board().locker = true;
  const glm::vec3 pinsAt = game.PinsParent().LocalPosition();
  game.Tap(1);  // the free red hammer
  game.Tap(0);  // the covered one
  // Exactly zero: under a locked board even the covered hammer gives no shake, so the locker is
  // checked before the refusal.
  EXPECT_EQ(Wander(game, game.PinsParent(), 10), 0.0f);
  EXPECT_EQ(game.PinsParent().LocalPosition(), pinsAt);
  EXPECT_EQ(game.HammerObject(1).Parent(), &game.Group(1));
  EXPECT_EQ(game.Board().pipeInt, 0);
}

class DecidedTap : public testing::TestWithParam<IgnoredCase> {};

TEST_P(DecidedTap, LeavesTheFreeHammerWhereItIs) {
  BoardWorld game(Stack());
  game.Run(0.5);
  GetParam().set(game.Board());
  // Read after set has run, since some cases change these counts themselves; the tap must add
  // nothing to what they left.
  const int pipeInt = game.Board().pipeInt;
  const int waitingInt = game.Board().waitingInt;
  game.Tap(1);
  game.Frames(10);
  EXPECT_EQ(game.HammerObject(1).Parent(), &game.Group(1));
  EXPECT_EQ(game.Board().pipeInt, pipeInt);
  EXPECT_EQ(game.Board().waitingInt, waitingInt);
}

// Each case changes one thing on a board where the same tap would otherwise be accepted, so every
// condition is shown to be enough by itself.
INSTANTIATE_TEST_SUITE_P(Flags, DecidedTap,
                         testing::Values(IgnoredCase{"checkFail", [](LevelContainer& b) { b.checkFail = true; }},
                                         IgnoredCase{"checkSuccess", [](LevelContainer& b) { b.checkSuccess = true; }},
                                         IgnoredCase{"notStarted", [](LevelContainer& b) { b.onStart = false; }},
                                         IgnoredCase{"waitingFull", [](LevelContainer& b) { b.waitingInt = b.totalPin; }},
                                         IgnoredCase{"boxAwaitsItsChange", [](LevelContainer& b) { b.pipeInt = 3; }}),
                         [](const testing::TestParamInfo<IgnoredCase>& info) { return std::string(info.param.name); });

TEST(GroupTap, AnIgnoredTapOnAFullAreaLeavesTheRaysOn) {
  BoardWorld game(Stack());
  game.Run(0.5);
  // Makes the waiting area count as full without having to play hammers into it.
  game.Board().waitingInt = game.Board().totalPin;
  game.Tap(1);
  game.Frames(5);
  // If the refused tap switched the rays off, the hammer would stay in place yet stop locking the
  // one beneath it.
  EXPECT_FALSE(game.HammerOf(1).rayOver);
  EXPECT_EQ(game.HammerObject(1).Parent(), &game.Group(1));  // nothing moved
  // Its rays go on locking the group it lies on, so a covered hammer never comes free by itself.
  game.GroupOf(0).locked = false;
  // The lock was cleared by hand, so finding it set again proves that the rays of hammer 1 are
  // still at work.
  game.Frames(3);
  EXPECT_TRUE(game.GroupOf(0).locked);
}

TEST(GroupTap, AnAcceptedTapCracksTheIceElsewhereThenTurnsForFourHundredths) {
  BoardWorld game(Stack(/*iceAside=*/true));
  game.Run(0.5);
  const auto& ice = *game.PinObject(2).GetComponentInChildren<tapwright::IceControl>();
  game.Tap(1);
  game.Frames(1);
  // Taken after one frame, in which the tap is delivered, so the turn is counted from the tap
  // itself and not from its queueing.
  const std::int64_t tapped = game.Frame();
  EXPECT_EQ(ice.iceLevel, 1);  // before the hammer turns
  EXPECT_EQ(game.HammerObject(1).Parent(), &game.Group(1));
  game.StepUntil([&] { return game.HammerObject(1).Parent() != &game.Group(1); }, 10);
  EXPECT_EQ(game.Frame(), tapped + 3);  // the first frame 0.04 s after the tap
  EXPECT_EQ(game.Board().pipeInt, 1);
}

TEST(GroupTap, ASecondTapDuringTheTurnIsIgnored) {
  BoardWorld game(Stack(/*iceAside=*/true));
  game.Run(0.5);
  const auto& ice = *game.PinObject(2).GetComponentInChildren<tapwright::IceControl>();
  // Three taps fall within the 0.04 s turn. Had a later one been accepted too, the ice would have
  // cracked further and the counts would add up to more than one.
  game.Tap(1);
  game.Frames(1);
  game.Tap(1);
  game.Frames(1);
  game.Tap(1);
  game.Frames(10);
  EXPECT_EQ(ice.iceLevel, 1);
  EXPECT_EQ(game.Board().pipeInt, 1);
  EXPECT_EQ(game.Board().waitingInt, 0);
  // The mark that blocks further taps is cleared when the turn ends, or the group would stay
  // blocked.
  EXPECT_FALSE(game.GroupOf(1).turning);
}

TEST(GroupTap, TheGroupCollectsItsHammersAndFindsItsShakes) {
  BoardWorld game(Stack());
  game.Frames(1);
  const tapwright::hammergroup& group = game.GroupOf(0);
  ASSERT_EQ(group.hammers.size(), 1u);
  EXPECT_EQ(group.hammers[0].Get(), &game.HammerObject(0));
  // Zero although the list holds one hammer: this field is not the size of hammers and must not be
  // used as such.
  EXPECT_EQ(group.hammersCount, 0);
  // The shake found is the one on the parent of all pins, so a refused tap moves them together.
  EXPECT_EQ(group.Shake.Get(), game.PinsParent().GetComponent<tapwright::ShakeEffect>());
  EXPECT_EQ(group.cam.Get(), &game.Camera().Object());
}

}  // namespace
