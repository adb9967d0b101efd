/*
 * Plays small boards frame by frame and checks a hammer's life: joining the board, casting rays,
 * flying into the open box or a waiting slot, locking and freeing the groups beneath it, and being
 * taken by the auto merger. A BoardWorld builds the board from boxes and pins; a test then runs
 * frames, taps or calls a hook, and reads the board's counters, the scene tree and the shown
 * colours. Timings count from the frame in which a flight starts, at sixty frames a second. Tests
 * that tap first run at least 0.1 s, because play is not open before that.
 */
#include "hammers/hook.h"

#include <gtest/gtest.h>

#include <string>

#include "board/board_fixture.h"
#include "hammers/hammer_template.h"

namespace {

using namespace boardtest;
using tapwright::hammer_shape::kLayerHeight;

/// Taps pin k and runs to the frame in which its flight starts.
std::int64_t TapToFlight(BoardWorld& game, int k) {
  // A hammer hangs under its pin's group until it takes off, so a changed parent marks the first
  // frame of the flight. The returned frame number is the zero from which the tests count their
  // timings.
  game.Tap(k);
  return game.StepUntil([&] { return game.HammerObject(k).Parent() != &game.Group(k); }, 10);
}

bool Near(glm::vec3 a, glm::vec3 b) { return glm::length(a - b) < 1e-3f; }

// ---------------------------------------------------------------------------------------------
// the hammer's start

TEST(HammerStart, RegistersAtOnceAndCastsRaysFromAQuarterSecondOn) {
  BoardWorld game({{{kRed}}, LooseRow({Color::Red, Color::Green, Color::Blue})});
  LevelContainer& board = game.Board();
  ASSERT_EQ(board.AllHammers.size(), 3u);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(board.AllHammers[static_cast<std::size_t>(k)].Get(), &game.HammerObject(k));
  Hook& hammer = game.HammerOf(0);
  EXPECT_EQ(hammer._lc.Get(), &board);
  EXPECT_EQ(hammer._mm.Get(), &game.Palette());
  EXPECT_EQ(hammer.vida.Get(), game.PinObject(0).GetChild(0));
  EXPECT_EQ(hammer._sm.Get(), &game.BodyOf(0));
  EXPECT_FLOAT_EQ(hammer.raycastDistance, 3.0f);
  const std::int64_t started = game.Frame();
  // The first frame at least 0.26 s after the start is the sixteenth.
  game.StepUntil([&] { return game.Frame() >= started + 15; });
  // Fifteen frames are 0.25 s, just short of the 0.26 s wait; the next one, at about 0.267 s, is
  // the first to pass it.
  EXPECT_FALSE(hammer.rayOn);
  game.Frames(1);
  EXPECT_TRUE(hammer.rayOn);
}

// ---------------------------------------------------------------------------------------------
// flights

TEST(BoxFlight, LandsStrikesItsNailAndBurstsOnTime) {
  BoardWorld game({{{kRed}}, LooseRow({Color::Red, Color::Green})});
  LevelContainer& board = game.Board();
  game.Run(0.5);
  const int taps = game.LightTaps();
  const std::int64_t flight = TapToFlight(game, 0);
  platform::SceneObject& hammer = game.HammerObject(0);
  // Counters, feedback and the group at once.
  EXPECT_EQ(board.pipeInt, 1);
  EXPECT_EQ(board.PipeValue, 1);
  // A box starts with three empty slots, so one hammer on its way leaves two. The slot is taken at
  // take-off and not on landing.
  EXPECT_EQ(game.Box(0).emptySlot, 2);
  EXPECT_EQ(board.AllHammers.size(), 1u);
  EXPECT_EQ(hammer.Parent(), game.BoxObject(0).GetChild(0));
  EXPECT_FALSE(game.Group(0).ActiveSelf());
  EXPECT_EQ(game.LightTaps(), taps + 1);
  EXPECT_EQ(game.Plays("send"), 1);
  // Waits for a frame counted from the start of the flight, so the checks below must stay in
  // rising order: a frame already passed can't be visited again.
  const auto at = [&](int frames) { game.StepUntil([&] { return game.Frame() >= flight + frames; }); };

  at(FramesOf(0.1));
  EXPECT_EQ(game.PinObject(0).GetChild(0)->LocalScale(), glm::vec3(0.0f));  // vida
  // One frame before landing the strike must still be off; with the check after it, this fixes the
  // landing at exactly frame 16.
  at(16 - 1);
  EXPECT_FALSE(hammer.GetComponent<platform::Animation>()->Enabled());
  at(16);  // 0.26 s: landed, the strike plays
  EXPECT_TRUE(Near(hammer.LocalPosition(), tapwright::hammer_pose::kBoxPosition));
  EXPECT_NEAR(hammer.LocalScale().x, 2.5f, 1e-4f);
  EXPECT_TRUE(hammer.GetComponent<platform::Animation>()->Enabled());
  at(26 - 1);
  EXPECT_EQ(game.Bursts("hammerparticle"), 0);
  EXPECT_TRUE(game.HammerOf(0).trails->ActiveSelf());
  at(26);  // 0.42 s: the nail is down
  EXPECT_NEAR(game.BoxObject(0).GetChild(3)->LocalPosition().y, 0.35f, 1e-4f);
  EXPECT_EQ(game.Bursts("hammerparticle"), 1);
  EXPECT_FALSE(game.HammerOf(0).trails->ActiveSelf());
  EXPECT_TRUE(game.HammerOf(0).isActive);  // the strike has met the nail
  at(26 + 24);  // 0.3 s later and 0.1 s to shrink
  EXPECT_EQ(hammer.LocalScale(), glm::vec3(0.0f));
}

// The second value of the box entry makes it a piggy box. The piggy burst replaces the ordinary
// one, and one tapped hammer moves the bank up one level.
TEST(BoxFlight, APiggyBoxShowsThePiggyBurstAndAdvancesTheBank) {
  BoardWorld game({{{kRed, true}}, LooseRow({Color::Red, Color::Red})});
  game.Run(0.5);
  TapToFlight(game, 0);
  game.Run(0.5);
  EXPECT_EQ(game.Bursts("hammerparticlepig"), 1);
  EXPECT_EQ(game.Bursts("hammerparticle"), 0);
  EXPECT_EQ(game.BoxObject(0).GetComponent<tapwright::PiggyControl>()->piggyLevel, 1);
}

TEST(BoxFlight, TwoFlightsInOneFrameTakeConsecutiveSlots) {
  BoardWorld game({{{kRed}}, LooseRow({Color::Red, Color::Red})});
  game.Run(0.5);
  game.Tap(0);
  game.Tap(1);
  // Five frames are well short of the sixteen a flight takes, so both slots must be claimed while
  // the hammers are still in the air. Slots counted on landing would send both to slot 0.
  game.Frames(5);
  EXPECT_EQ(game.HammerObject(0).Parent(), game.BoxObject(0).GetChild(0));
  EXPECT_EQ(game.HammerObject(1).Parent(), game.BoxObject(0).GetChild(1));
  EXPECT_EQ(game.Board().pipeInt, 2);
  EXPECT_EQ(game.Box(0).emptySlot, 1);
}

TEST(WaitingFlight, ParksInTheNextSlot) {
  BoardWorld game({{{kRed}}, LooseRow({Color::Green, Color::Blue})});
  LevelContainer& board = game.Board();
  game.Run(0.5);
  game.TapAndFly(0);
  const std::int64_t flight = TapToFlight(game, 1);
  platform::SceneObject& hammer = game.HammerObject(1);
  EXPECT_EQ(hammer.Parent(), board.WaitingPoints[1].Get());
  EXPECT_EQ(game.Slot(1).hook.Get(), &hammer);
  EXPECT_EQ(board.waitingInt, 2);
  ASSERT_EQ(board.WaitingElements.size(), 2u);
  EXPECT_EQ(board.WaitingElements[1].Get(), &hammer);
  EXPECT_FALSE(game.Group(1).ActiveSelf());
  EXPECT_EQ(game.Box(0).emptySlot, 3);
  game.StepUntil([&] { return game.Frame() >= flight + FramesOf(0.2); });
  EXPECT_EQ(game.PinObject(1).GetChild(0)->LocalScale(), glm::vec3(0.0f));
  game.StepUntil([&] { return game.Frame() >= flight + 16; });
  EXPECT_TRUE(Near(hammer.LocalPosition(), tapwright::hammer_pose::kWaitingPosition));
  EXPECT_NEAR(hammer.LocalScale().x, 0.7f, 1e-4f);
}

TEST(WaitingFlight, AMatchingHammerWaitsWhileTheOpenBoxHasNoRoom) {
  BoardWorld game({{{kRed}}, LooseRow({Color::Red})});
  game.Run(0.5);
  game.Box(0).emptySlot = 0;  // as in the later part of a box change
  game.TapAndFly(0);
  // The colour matches, but with no empty slot the hammer goes to waiting and pipeInt stays as it
  // was: colour alone does not decide where a hammer flies.
  EXPECT_EQ(game.Board().waitingInt, 1);
  EXPECT_EQ(game.Board().pipeInt, 0);
}

TEST(Flight, InADecidedLevelAHammerWithoutAMatchStaysWhereItIs) {
  BoardWorld game({{{kRed}}, LooseRow({Color::Green})});
  game.Run(0.5);
  const glm::vec3 where = game.HammerObject(0).Position();
  // checkSuccess marks the level as decided. The hammer still leaves its group and the board's
  // list, but it matches no box and takes no waiting slot, so it keeps its world position and its
  // group stays active.
  game.Board().checkSuccess = true;
  game.HammerOf(0).Flying();
  EXPECT_EQ(game.HammerObject(0).Parent(), nullptr);
  EXPECT_TRUE(Near(game.HammerObject(0).Position(), where));
  EXPECT_TRUE(game.Group(0).ActiveSelf());
  EXPECT_TRUE(game.Board().AllHammers.size() == 0u);
  EXPECT_EQ(game.Board().waitingInt, 0);
}

TEST(Flight, EveryFlightOfATutorialLevelStepsTheOverlay) {
  LevelPlan plan{{{kRed}}, LooseRow({Color::Red})};
  plan.tutorialLevel1 = true;
  BoardWorld game(plan);
  platform::SceneObject& overlay = *game.Board().tutorialOverlay;
  game.Run(0.5);
  // The overlay moves on by switching its children: child 0 gives way to child 1 at take-off,
  // child 1 to child 2 after 1 s, and the whole overlay is off by 4.5 s.
  const std::int64_t flight = TapToFlight(game, 0);
  EXPECT_FALSE(overlay.GetChild(0)->ActiveSelf());
  EXPECT_TRUE(overlay.GetChild(1)->ActiveSelf());
  game.StepUntil([&] { return game.Frame() >= flight + FramesOf(1.0); });
  EXPECT_FALSE(overlay.GetChild(1)->ActiveSelf());
  EXPECT_TRUE(overlay.GetChild(2)->ActiveSelf());
  EXPECT_TRUE(overlay.ActiveSelf());
  game.StepUntil([&] { return game.Frame() >= flight + FramesOf(4.5); });
  EXPECT_FALSE(overlay.ActiveSelf());
}

// ---------------------------------------------------------------------------------------------
// covering: the look-ahead rays and the looks

/// Pin 0 green at the bottom; pins 1.. red lying over it at the given x offsets.
LevelPlan Covered(std::initializer_list<float> covers, bool hiddenBelow = false, bool iceBelow = false) {
  // The red box comes first, so red covers fly to it, while the green hammer below has to go to
  // waiting if it is tapped.
  LevelPlan plan{{{kRed}, {kGreen}}, {}};
  plan.pins.push_back({{0.0f, 0.0f, 10.0f}, {Color::Green, hiddenBelow}, iceBelow});
  for (float x : covers) plan.pins.push_back({{x, kLayerHeight, 10.0f}, {Color::Red}});
  return plan;
}

// The body has two materials. The dark look takes palette sets 1 and 3 for them and the playable
// look sets 0 and 2; the second argument picks the colour.
bool ShowsDark(BoardWorld& game, int k, int palette) {
  return SameColor(game.BodyOf(k).MaterialAt(0).color, PaletteColor(1, palette)) &&
         SameColor(game.BodyOf(k).MaterialAt(1).color, PaletteColor(3, palette));
}
bool ShowsPlayable(BoardWorld& game, int k, int palette) {
  return SameColor(game.BodyOf(k).MaterialAt(0).color, PaletteColor(0, palette)) &&
         SameColor(game.BodyOf(k).MaterialAt(1).color, PaletteColor(2, palette)) &&
         SameColor(game.HeadOf(k).MaterialAt(0).color, game.Palette().Grey->color);
}
bool ShowsHidden(BoardWorld& game, int k) {
  return SameColor(game.BodyOf(k).MaterialAt(0).color, PaletteColor(0, tapwright::kHiddenPaletteIndex)) &&
         SameColor(game.HeadOf(k).MaterialAt(0).color, game.Palette().DarkGrey->color);
}

TEST(Covering, AHammerLyingOverAnotherLocksItFromTheStartAndDarkensItFromAQuarterSecond) {
  BoardWorld game(Covered({0.0f}));
  // Locked in the frame the board starts, long before play opens at 0.1 s ...
  EXPECT_TRUE(game.GroupOf(0).locked);
  EXPECT_FALSE(game.GroupOf(1).locked);
  game.Frames(4);  // ... while, covered or not, the playable look comes first
  EXPECT_TRUE(ShowsPlayable(game, 0, kGreen));
  EXPECT_EQ(game.HammerOf(0).enable, 1);
  game.Run(0.15);
  EXPECT_TRUE(game.GroupOf(0).locked);
  EXPECT_TRUE(ShowsPlayable(game, 0, kGreen));  // the dark look waits for the rays at 0.26 s
  EXPECT_FALSE(game.HammerOf(1).rayOn);
  game.Run(0.25);
  EXPECT_TRUE(game.GroupOf(0).locked);
  EXPECT_FALSE(game.GroupOf(1).locked);
  EXPECT_TRUE(ShowsDark(game, 0, kGreen));
  EXPECT_EQ(game.HammerOf(0).enable, 0);
  EXPECT_TRUE(ShowsPlayable(game, 1, kRed));
  EXPECT_EQ(game.HammerOf(1).lastHitObject.size(), 1u);  // each covered group once, though met every frame
  EXPECT_EQ(game.HammerOf(1).lastHitObject[0].Get(), &game.Group(0));
  // The two lists run in step: the same index holds a covered group and the hammer in it.
  EXPECT_EQ(game.HammerOf(1).lastHitObjectChild[0].Get(), &game.HammerObject(0));
}

TEST(Covering, AHammerTakenBeforeTheRaysStartFreesWhatItCoveredAndNoMore) {
  // Pin 1 (red, free) and pin 2 (red) both lie over pin 0; pin 1 flies at once when play opens.
  BoardWorld game(Covered({-0.9f, 0.9f}));
  game.Run(0.1);
  ASSERT_TRUE(game.Board().onStart);
  ASSERT_FALSE(game.HammerOf(1).rayOn);
  TapToFlight(game, 1);
  // These frames run across the 0.26 s at which pin 2's rays start, so the lock must hold from the
  // cover found at the start to the one found by rays. Checking every frame catches a gap of one
  // frame.
  for (int frame = 0; frame < 20; ++frame) {
    game.Frames(1);
    ASSERT_TRUE(game.GroupOf(0).locked) << "frame " << frame << " after the flight: pin 2 still lies over it";
  }
  TapToFlight(game, 2);
  game.Run(0.2);
  EXPECT_FALSE(game.GroupOf(0).locked);
  EXPECT_TRUE(ShowsPlayable(game, 0, kGreen));
}

TEST(Covering, AnEmptyPlaceOverAHammerLocksNothing) {
  LevelPlan plan{{{kGreen}}, {}};
  plan.pins.push_back({{0.0f, 0.0f, 10.0f}, {Color::Green}});
  plan.pins.push_back({{0.0f, kLayerHeight, 10.0f}, {Color::Empty}});
  BoardWorld game(plan);
  for (int frame = 0; frame < 30; ++frame) {
    EXPECT_FALSE(game.GroupOf(0).locked) << "frame " << frame;
    game.Frames(1);
  }
}

TEST(Covering, AGroupUncoveredBelowATakenHammerIsFreedWhenTheTopOneFlies) {
  // Top (blue) over middle (red) over bottom (green); the open box is red.
  LevelPlan plan{{{kRed}}, {}};
  plan.pins.push_back({{0.0f, 0.0f, 10.0f}, {Color::Green}});
  plan.pins.push_back({{0.0f, kLayerHeight, 10.0f}, {Color::Red}});
  plan.pins.push_back({{0.0f, 2.0f * kLayerHeight, 10.0f}, {Color::Blue}});
  BoardWorld game(plan);
  game.Run(1.0);  // long enough for the top hammer's rays to have met the middle one many times
  ASSERT_TRUE(game.GroupOf(1).locked);
  // The auto merger takes the middle hammer from under the top one.
  game.HammerOf(1).autoMergerEnable = true;
  game.HammerOf(1).AutoMerger();
  game.Run(0.2);
  ASSERT_TRUE(game.GroupOf(0).locked);  // now the top hammer's rays meet the bottom group
  // Blue does not match the red box, so the top hammer goes to waiting; leaving its pin frees the
  // bottom group all the same.
  game.TapAndFly(2);
  game.Run(0.2);
  EXPECT_FALSE(game.GroupOf(0).locked);
  EXPECT_EQ(game.HammerOf(0).enable, 1);
}

TEST(Covering, FlyingOffFreesAtTheEndOfTheFrameAndRecoloursAFiftiethLater) {
  BoardWorld game(Covered({0.0f}));
  game.Run(0.5);
  const std::int64_t flight = TapToFlight(game, 1);
  EXPECT_FALSE(game.GroupOf(0).locked);  // the end of the flight's frame has passed
  EXPECT_EQ(game.HammerOf(0).enable, 0);
  // 0.05 s is three frames, so enable is still 0 after two and turns to 1 on the third. The lock
  // goes first and the look follows, which is why they are checked apart.
  game.StepUntil([&] { return game.Frame() >= flight + FramesOf(0.05) - 1; });
  EXPECT_EQ(game.HammerOf(0).enable, 0);
  game.Frames(1);
  EXPECT_EQ(game.HammerOf(0).enable, 1);
  EXPECT_EQ(game.HammerOf(0).colorType, kGreen);
  game.Frames(3);
  EXPECT_TRUE(ShowsPlayable(game, 0, kGreen));
  game.Run(0.3);
  EXPECT_FALSE(game.GroupOf(0).locked);
  EXPECT_TRUE(ShowsPlayable(game, 0, kGreen));
}

TEST(Covering, UnderTwoCoversTheFirstToGoLeavesItDark) {
  BoardWorld game(Covered({-0.9f, 0.9f}));
  game.Run(0.5);
  ASSERT_TRUE(game.GroupOf(0).locked);
  TapToFlight(game, 1);
  // The first cover's flight turns enable on although pin 2 still lies over the group. Pin 2 then
  // takes it back, and 0.2 s after the flight the group is locked and dark again.
  game.Run(0.05);
  EXPECT_EQ(game.HammerOf(0).enable, 1);  // freed for a moment
  game.Run(0.15);
  EXPECT_TRUE(game.GroupOf(0).locked);
  EXPECT_EQ(game.HammerOf(0).enable, 0);
  EXPECT_TRUE(ShowsDark(game, 0, kGreen));
  TapToFlight(game, 2);
  game.Run(0.2);
  EXPECT_FALSE(game.GroupOf(0).locked);
  EXPECT_TRUE(ShowsPlayable(game, 0, kGreen));
  game.TapAndFly(0);
  EXPECT_EQ(game.Board().waitingInt, 1);  // green does not match the red box
}

TEST(Covering, UnderTwoCoversATapRightAfterTheFirstFliesIsRefused) {
  BoardWorld game(Covered({-0.9f, 0.9f}));
  game.Run(0.5);
  TapToFlight(game, 1);
  // Pin 2 still covers the group while the first cover's release is under way. Had the tap been
  // accepted, the hammer would have left its group within the 0.2 s that follow.
  game.Tap(0);  // delivered in the very next frame
  game.Run(0.2);
  EXPECT_EQ(game.HammerObject(0).Parent(), &game.Group(0));
  EXPECT_TRUE(game.GroupOf(0).locked);
}

TEST(Covering, AHiddenHammerShowsItsColourOnceUncovered) {
  BoardWorld game(Covered({0.0f}, /*hiddenBelow=*/true));
  game.Run(0.5);
  EXPECT_TRUE(ShowsHidden(game, 0));
  EXPECT_EQ(game.HammerOf(0).colorType, 0);
  TapToFlight(game, 1);
  game.Run(0.2);
  EXPECT_TRUE(ShowsPlayable(game, 0, kGreen));
  EXPECT_EQ(game.HammerOf(0).colorType, kGreen);
  EXPECT_FALSE(game.PinOf(0).colorObjects[0].hidden);
}

TEST(Covering, AnIcedHammerKeepsItsLookUnderACover) {
  BoardWorld game(Covered({0.0f}, false, /*iceBelow=*/true));
  game.Run(0.5);
  // Ice and cover are separate: the cover still locks the group, but it does not bring the dark
  // look to an iced hammer, whose enable is 0 even without a cover.
  EXPECT_TRUE(game.GroupOf(0).locked);
  EXPECT_TRUE(ShowsPlayable(game, 0, kGreen));
  EXPECT_EQ(game.HammerOf(0).enable, 0);  // held by the ice
}

TEST(Covering, RayPointsNeverMeetTheirOwnGroup) {
  BoardWorld game({{{kRed}}, LooseRow({Color::Red})});
  game.Run(0.5);
  const Hook& hammer = game.HammerOf(0);
  ASSERT_EQ(hammer.rayPoints.size(), tapwright::hammer_shape::kRayPointX.size());
  for (const auto& point : hammer.rayPoints) {
    const platform::RaycastHit hit = game.World().GetPhysics().Raycast(
        point->Position(), game.HammerObject(0).Up() * -hammer.raycastDistance, hammer.raycastDistance);
    EXPECT_FALSE(hit) << point->Name();
  }
  EXPECT_TRUE(hammer.lastHitObject.empty());
}

// ---------------------------------------------------------------------------------------------
// the auto merger's move

/// Fires the game panel's booster, unlocked and with one use left.
void FireAutoMerger(BoardWorld& game) {
  tapwright::GamePanel& panel = game.Panel();
  panel.lockedAuto = false;
  panel.autoMergeCount = 1;
  panel.onAutoMerger = false;
  panel.AutoMerger();
}

// The parameter is the number of red hammers already in the open box when the booster fires. It
// stops at 2, since a third would fill the box.
class AutoMergerMove : public testing::TestWithParam<int> {};

TEST_P(AutoMergerMove, FillsTheOpenBoxAndStartsTheBoxChange) {
  const int already = GetParam();
  BoardWorld game({{{kRed}, {kGreen}}, LooseRow({Color::Red, Color::Red, Color::Red, Color::Red, Color::Green})});
  LevelContainer& board = game.Board();
  game.Run(0.5);
  for (int k = 0; k < already; ++k) game.TapAndFly(k);
  FireAutoMerger(game);
  // No frame has passed since the booster fired, so the counter, FailPipe and the new parents must
  // be set within the call. With one hammer already in, pins 1 and 2 take slots 1 and 2.
  EXPECT_EQ(board.pipeInt, 3);
  EXPECT_TRUE(board.FailPipe);
  for (int k = already; k < 3; ++k) EXPECT_EQ(game.HammerObject(k).Parent(), game.BoxObject(0).GetChild(k)) << "pin " << k;
  EXPECT_EQ(game.HammerObject(3).Parent(), &game.Group(3));  // one too many is not taken
  game.Run(0.6);
  EXPECT_EQ(board.Order, 1);
}

INSTANTIATE_TEST_SUITE_P(HammersInTheBox, AutoMergerMove, testing::Values(0, 1, 2),
                         [](const testing::TestParamInfo<int>& info) {
                           return std::to_string(info.param) + "InTheBox";
                         });

TEST(AutoMerger, TakesCoveredAndHiddenHammersInTheirRealColours) {
  // The green box is second; the red one is filled first.
  LevelPlan plan{{{kGreen}}, {}};
  // Pin 0 is hidden and lies under pin 1; pin 2 stands clear at x = 6. All three are green,
  // exactly as many as the one green box holds.
  plan.pins.push_back({{0.0f, 0.0f, 10.0f}, {Color::Green, true}});
  plan.pins.push_back({{0.0f, kLayerHeight, 10.0f}, {Color::Green}});
  plan.pins.push_back({{6.0f, 0.0f, 10.0f}, {Color::Green}});
  BoardWorld game(plan);
  game.Run(0.5);
  ASSERT_TRUE(game.GroupOf(0).locked);
  FireAutoMerger(game);
  game.Frames(5);
  EXPECT_EQ(game.HammerObject(0).Parent(), game.BoxObject(0).GetChild(0));
  EXPECT_TRUE(ShowsPlayable(game, 0, kGreen));
  // The cover flew off too, and freeing a group recolours the hammer in it about 0.05 s later. By
  // now that would have shown on pin 0, which is already in the box.
  game.Run(0.3);
  EXPECT_TRUE(ShowsPlayable(game, 0, kGreen));  // a cover's recolouring leaves it alone
}

TEST(AutoMerger, AHammerTakenDuringItsTurnFliesOnce) {
  BoardWorld game({{{kRed}, {kGreen}}, LooseRow({Color::Red, Color::Red, Color::Red, Color::Green})});
  game.Run(0.5);
  game.Tap(0);
  game.Frames(1);  // the tap is in, the hammer turns
  FireAutoMerger(game);
  game.Frames(5);
  // Three reds fill the box. Were pin 0 to fly once for its tap and again for the booster, the
  // count would pass 3 or a hammer would end up in waiting.
  EXPECT_EQ(game.Board().pipeInt, 3);
  EXPECT_EQ(game.Board().waitingInt, 0);
  EXPECT_EQ(game.HammerObject(0).Parent(), game.BoxObject(0).GetChild(0));
  EXPECT_TRUE(game.BoxObject(0).GetChild(0)->ActiveSelf());
}

TEST(AutoMerger, APiggyBoxIsFilledWithoutCrackingIt) {
  BoardWorld game({{{kRed, true}, {kGreen}}, LooseRow({Color::Red, Color::Red, Color::Red})});
  game.Run(0.5);
  FireAutoMerger(game);
  game.Run(0.5);
  // A tapped hammer raises the bank and shows the piggy burst; hammers taken by the booster show
  // the ordinary burst, one each, and leave the level at 0.
  EXPECT_EQ(game.BoxObject(0).GetComponent<tapwright::PiggyControl>()->piggyLevel, 0);
  EXPECT_EQ(game.Bursts("hammerparticle"), 3);
  EXPECT_EQ(game.Bursts("hammerparticlepig"), 0);
}

TEST(AutoMerger, AHammerTheBoxCannotTakeStaysOffItsPin) {
  BoardWorld game({{{kRed}}, LooseRow({Color::Green})});
  game.Run(0.5);
  const glm::vec3 where = game.HammerObject(0).Position();
  // Called on the hook itself, so the panel does not choose a matching hammer first. Green gets no
  // slot in the red box, yet it has already left its group and the board's list.
  game.HammerOf(0).AutoMerger();
  EXPECT_EQ(game.HammerObject(0).Parent(), nullptr);
  EXPECT_TRUE(Near(game.HammerObject(0).Position(), where));
  EXPECT_TRUE(game.Group(0).ActiveSelf());
  EXPECT_TRUE(game.Board().AllHammers.empty());
  EXPECT_EQ(game.Board().pipeInt, 0);
}

TEST(AutoMerger, NothingIsTakenOnceEveryBoxIsFull) {
  BoardWorld game({{{kRed}}, LooseRow({Color::Red, Color::Red, Color::Red, Color::Red})});
  game.Run(0.5);
  FireAutoMerger(game);
  game.Run(0.6);
  ASSERT_EQ(game.Board().OpenBox(), nullptr);
  // The single box is full and no other follows, so the fourth red hammer comes off its pin with
  // no open box to go to. The count must stay at 0 and checkSuccess must still turn true
  // afterwards.
  game.HammerOf(3).AutoMerger();
  EXPECT_EQ(game.HammerObject(3).Parent(), nullptr);
  EXPECT_EQ(game.Board().pipeInt, 0);
  game.Run(1.0);
  EXPECT_TRUE(game.Board().checkSuccess);
}

}  // namespace
