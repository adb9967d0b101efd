/*
 * Plays small levels frame by frame through the real board and checks what it does in the exact
 * frame where it should happen. The board tests build a fresh BoardWorld, since board and managers
 * are reached through static instances that belong to the live world; only the row tests step a
 * bare World. Taps go in through the fixture, the board reacts over the following frames, and the
 * tests read its counters, object positions, sound plays, vibrations and reported events. Timed
 * checks count from the frame in which the third hammer filled the box. The world only steps
 * forward, so such checks have to stand in rising order of time.
 */
#include "board/level_container.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/board_fixture.h"
#include "board/pin_creator.h"
#include "support/case_name.h"

namespace {

using namespace boardtest;

// ---------------------------------------------------------------------------------------------
// set-up

TEST(BoardSetUp, CollectsTheBoxesAndOpensTheFirst) {
  // Four boxes, the last a piggy bank, and no pins: the set-up has to work without a single
  // hammer, and the piggy bank counts as a box like the others.
  BoardWorld game({{{kRed}, {kGreen}, {kBlue}, {kRed, true}}, {}});
  LevelContainer& board = game.Board();
  ASSERT_EQ(board.Pipes.size(), 4u);
  EXPECT_EQ(board.Order, 0);
  EXPECT_EQ(board.pipeColor, kRed);
  EXPECT_EQ(game.Box(0).emptySlot, 3);
  // A box that is not open yet reports no room; its three slots become available only when it
  // opens.
  for (int i = 1; i < 4; ++i) EXPECT_EQ(game.Box(i).emptySlot, 0) << "box " << i;
  ASSERT_EQ(board.PipePoints.size(), 3u);
  // The slot points are the first three children of the open box, so the template must create the
  // slots before the nails.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(board.PipePoints[static_cast<std::size_t>(i)].Get(), game.BoxObject(0).GetChild(i));
  EXPECT_EQ(board.cam.Get(), &game.Camera());
  EXPECT_EQ(board.levelWood, 0);
  EXPECT_EQ(board.levelMoney, 0);
}

TEST(BoardSetUp, LaysTheRowOutAndTurnsTheWaitingShadowsOff) {
  BoardWorld game({{{kRed}, {kGreen}, {kBlue}, {kRed}}, {}});
  game.Frames(1);  // the layout tweens last 0.01 s
  for (int i = 0; i < 4; ++i) {
    const platform::SceneObject& box = game.BoxObject(i);
    // The row runs towards negative x with the open box at 0, so box 3 stands at -18.
    EXPECT_NEAR(box.LocalPosition().x, -6.0f * static_cast<float>(i), 1e-4f) << "box " << i;
    EXPECT_NEAR(box.LocalPosition().y, 8.0f, 1e-4f);
    EXPECT_NEAR(box.LocalPosition().z, -1.0f, 1e-4f);
    EXPECT_NEAR(box.LocalScale().x, 1.5f, 1e-4f);
    const glm::vec3 angles = box.LocalEulerAngles();
    // A tilt of -73 degrees reads back as 287, because the angles come out between 0 and 360.
    EXPECT_NEAR(angles.x, 360.0f - 73.0f, 1e-2f);
  }
  for (const auto& slot : game.Board().WaitingPoints)
    EXPECT_FALSE(slot->GetChild(0)->GetComponent<platform::MeshRenderer>()->castShadows);
  const platform::SceneObject& floor = *game.World().Find("Ground")->GetChild(0);
  EXPECT_NEAR(floor.LocalScale().x, 0.205f, 1e-4f);
  EXPECT_NEAR(floor.LocalPosition().x, -2.04f, 1e-4f);
}

TEST(BoardSetUp, CameraGrowsToTheLevelSizeOverThreeTenths) {
  LevelPlan plan{{{kRed}}, {}};
  plan.cameraSize = 14.0f;
  BoardWorld game(plan);
  // Seventeen frames after the constructor's own step the size must still lie between the camera's
  // 5 and the level's 14; the eighteenth frame ends the 0.3 s tween exactly on 14.
  game.Frames(FramesOf(0.3) - 1);
  EXPECT_LT(game.Camera().orthographicSize, 14.0f);
  EXPECT_GT(game.Camera().orthographicSize, 5.0f);
  game.Frames(1);
  EXPECT_FLOAT_EQ(game.Camera().orthographicSize, 14.0f);
}

struct TutorialCase {
  bool one, two, three;
  // The number of the one overlay the board keeps hold of, not how many are visible.
  int shownOverlay;  // 0: none
};

void PrintTo(const TutorialCase& c, std::ostream* out) {
  *out << "flags " << c.one << c.two << c.three << ", overlay " << c.shownOverlay;
}

class TutorialOverlay : public testing::TestWithParam<TutorialCase> {};

// Each flag shows its own overlay, but the board holds a single reference. With flags 1 and 3 set,
// both overlays are visible and tutorialOverlay is the third.
TEST_P(TutorialOverlay, ShowsTheFlaggedOverlaysAndDrivesTheLast) {
  const TutorialCase c = GetParam();
  LevelPlan plan{{{kRed}}, {}};
  plan.tutorialLevel1 = c.one;
  plan.tutorialLevel2 = c.two;
  plan.tutorialLevel3 = c.three;
  BoardWorld game(plan);
  const tapwright::GamePanel& panel = game.Panel();
  EXPECT_EQ(panel.tutorialM1->ActiveSelf(), c.one);
  EXPECT_EQ(panel.tutorialM2->ActiveSelf(), c.two);
  EXPECT_EQ(panel.tutorialM3->ActiveSelf(), c.three);
  // Case 0 falls through to an empty reference, so it also proves that the board holds no overlay
  // when no flag is set.
  const tapwright::ObjectRef expected = c.shownOverlay == 1   ? panel.tutorialM1
                                        : c.shownOverlay == 2 ? panel.tutorialM2
                                        : c.shownOverlay == 3 ? panel.tutorialM3
                                                              : tapwright::ObjectRef();
  EXPECT_EQ(game.Board().tutorialOverlay.Get(), expected.Get());
}

INSTANTIATE_TEST_SUITE_P(Flags, TutorialOverlay,
                         testing::Values(TutorialCase{false, false, false, 0}, TutorialCase{false, true, false, 2},
                                         TutorialCase{true, false, false, 1}, TutorialCase{true, false, true, 3}),
                         testsupport::CaseName());

TEST(BoardSetUp, EveryLevelStartsWithNothingEarned) {
  LevelPlan plan{{{kRed}}, {}};
  // Puts 120 into both levelWood and levelMoney of the template, so the zeros below can only come
  // from a reset at the start of the level.
  plan.earnedInTemplate = 120;
  BoardWorld game(plan);
  EXPECT_EQ(game.Board().levelWood, 0);
  EXPECT_EQ(game.Board().levelMoney, 0);
}

struct RowCase {
  int count;
  // Indices of the positions expected to be active, in rising order, because the test collects
  // them that way.
  std::vector<int> shown;
};

void PrintTo(const RowCase& c, std::ostream* out) {
  *out << "count " << c.count << " shows";
  for (int slot : c.shown) *out << ' ' << slot;
  if (c.shown.empty()) *out << " none";
}

class RowCreator : public testing::TestWithParam<RowCase> {};

TEST_P(RowCreator, ShowsThePositionsOfTheCount) {
  const RowCase c = GetParam();
  // The row needs neither board nor managers, so a bare world is enough.
  platform::World world;
  tapwright::ObjectList positions;
  for (int i = 0; i < 5; ++i) {
    platform::SceneObject& position = world.CreateObject("position-" + std::to_string(i));
    position.SetPosition({static_cast<float>(i), 0.0f, 0.0f});
    // Hidden beforehand, so a position found active was switched on by the row itself.
    position.SetActive(false);
    positions.emplace_back(&position);
  }
  auto& row = world.CreateObject("row").AddComponent<tapwright::pincreator>();
  row.lineOnePipes = c.count;
  row.pipesone = positions;
  world.Step();
  world.Step();
  std::vector<int> shown;
  for (int i = 0; i < 5; ++i)
    if (positions[static_cast<std::size_t>(i)]->ActiveSelf()) shown.push_back(i);
  EXPECT_EQ(shown, c.shown);
  // Four of five are centred by one unit along x.
  const float shift = c.count == 4 ? 1.0f : 0.0f;
  for (int i : shown) EXPECT_NEAR(positions[static_cast<std::size_t>(i)]->Position().x, static_cast<float>(i) + shift, 1e-5f);
}

// Small counts spread around the middle position 2: one takes {2}, two take {1, 3}. Counts 0 and 6
// mark the ends, where nothing is shown.
INSTANTIATE_TEST_SUITE_P(Counts, RowCreator,
                         testing::Values(RowCase{0, {}}, RowCase{1, {2}}, RowCase{2, {1, 3}}, RowCase{3, {1, 2, 3}},
                                         RowCase{4, {0, 1, 2, 3}}, RowCase{5, {0, 1, 2, 3, 4}}, RowCase{6, {}}),
                         testsupport::CaseName());

// ---------------------------------------------------------------------------------------------
// box filling and box change

/// Taps the three hammers of pins `first`..`first`+2 into the open box; returns the frame in
/// which the third was placed (the box counted as full).
std::int64_t FillBox(BoardWorld& game, int first) {
  // The three pins must be uncovered and match the open box. The first two taps run until their
  // hammers have left the pins; the third is only queued, so that the wait below stops in the very
  // frame the count reaches 3. That frame is the zero point for the callers' timelines.
  game.TapAndFly(first);
  game.TapAndFly(first + 1);
  game.Tap(first + 2);
  return game.StepUntil([&] { return game.Board().pipeInt == 3; });
}

// Frames after the box is full: 30 moves Order and the slot points, 42 the colour, 54 the sound
// and index, 84 opens the next box. Most steps are checked one frame early as well, so a shift of
// a single frame shows up.
TEST(BoxChange, RunsItsTimelineToTheFrame) {
  BoardWorld game({{{kRed}, {kGreen}, {kBlue}}, LooseRow({Color::Red, Color::Red, Color::Red})});
  LevelContainer& board = game.Board();
  game.Run(0.5);
  const std::int64_t full = FillBox(game, 0);
  // FailPipe is set as soon as the box is full and stays set until the waiting-area pass at the
  // end of the change.
  EXPECT_TRUE(board.FailPipe);
  // Steps to a frame counted from the full box, not from the last call, so rounding does not add
  // up. A time already passed does nothing.
  const auto at = [&](double seconds) { game.StepUntil([&] { return game.Frame() >= full + FramesOf(seconds); }); };

  at(0.5 - 1.0 / kFps);
  EXPECT_EQ(board.Order, 0);
  at(0.5);
  EXPECT_EQ(board.Order, 1);
  // Both hammer counts go back to zero in the same frame as Order moves on, so hammers for the
  // next box are counted from the start.
  EXPECT_EQ(board.pipeInt, 0);
  EXPECT_EQ(board.PipeValue, 0);
  ASSERT_EQ(board.PipePoints.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(board.PipePoints[static_cast<std::size_t>(i)].Get(), game.BoxObject(1).GetChild(i));

  at(0.7 - 1.0 / kFps);
  // The colour lags behind the slot points: for twelve frames the board already points at box 1
  // but still carries the red of box 0.
  EXPECT_EQ(board.pipeColor, kRed);
  at(0.7);
  EXPECT_EQ(board.pipeColor, kGreen);

  at(0.9 - 1.0 / kFps);
  EXPECT_EQ(game.Plays("box"), 0);
  at(0.9);
  EXPECT_EQ(game.Plays("box"), 1);
  EXPECT_EQ(board.index, 1);

  at(1.4 - 1.0 / kFps);
  EXPECT_EQ(game.Box(1).emptySlot, 0);
  // Order, index and pipeOrder all end at 1 but advance at 0.5, 0.9 and 1.4 s, so one cannot stand
  // in for another during a change.
  EXPECT_EQ(board.pipeOrder, 0);
  at(1.4);
  EXPECT_EQ(game.Box(1).emptySlot, 3);
  EXPECT_EQ(board.pipeOrder, 1);

  // The full box slid 12 out of the row, the others 6 along it.
  EXPECT_NEAR(game.BoxObject(0).LocalPosition().x, 12.0f, 1e-4f);
  EXPECT_NEAR(game.BoxObject(1).LocalPosition().x, 0.0f, 1e-4f);
  // Box 2 started at -12, so one step of 6 along the row brings it to -6.
  EXPECT_NEAR(game.BoxObject(2).LocalPosition().x, -6.0f, 1e-4f);
  game.Run(0.5);
  EXPECT_FALSE(board.FailPipe);  // the waiting-area pass has ended
  // Half a second later the counters are unchanged: the change ran once and did not start another.
  EXPECT_EQ(board.Order, 1);
  EXPECT_EQ(board.pipeOrder, 1);
  EXPECT_EQ(board.index, 1);
}

TEST(BoxChange, PaysEightWoodFlyersFromSevenTenths) {
  BoardWorld game({{{kRed}, {kGreen}}, LooseRow({Color::Red, Color::Red, Color::Red})});
  game.Run(0.5);
  const std::int64_t full = FillBox(game, 0);
  game.StepUntil([&] { return game.Frame() >= full + FramesOf(0.7); });
  // Read at 0.7 s, four frames before the first flyer leaves, so the whole payout falls after it.
  const int woodBefore = tapwright::GameManager::instance->wood;
  // One light tap per flyer, 0.06 s apart (four frames at 60 per second).
  const std::vector<std::int64_t> launches = game.FramesWhereGrows([&] { return game.LightTaps(); }, 60);
  // The eighth launch comes 32 frames into the 60 watched, which leaves 28 frames in which a ninth
  // would be noticed.
  ASSERT_EQ(launches.size(), 8u);
  EXPECT_EQ(launches[0], full + FramesOf(0.7) + 4);
  for (std::size_t i = 1; i < launches.size(); ++i) EXPECT_EQ(launches[i] - launches[i - 1], 4);
  game.Run(1.0);
  EXPECT_EQ(tapwright::GameManager::instance->wood, woodBefore + 80);
  // The same 80 is added to the player's total and to what this level has earned.
  EXPECT_EQ(game.Board().levelWood, 80);
}

TEST(BoxChange, TapsAreRefusedUntilTheSlotPointsSwitchThenParkInTheWaitingArea) {
  BoardWorld game({{{kRed}, {kGreen}}, LooseRow({Color::Red, Color::Red, Color::Red, Color::Green, Color::Green})});
  LevelContainer& board = game.Board();
  game.Run(0.5);
  const std::int64_t full = FillBox(game, 0);
  // This tap comes right after the box filled, while the slot points still belong to the full box.
  // It is dropped, not kept for later: the hammer stays on its group and nothing is parked.
  game.Tap(3);
  game.Frames(5);
  EXPECT_EQ(board.waitingInt, 0);
  EXPECT_EQ(game.HammerObject(3).Parent(), &game.Group(3));
  // Frame 45 lies between the change of colour at 42 and the opening at 84, so the board accepts
  // taps again but the green box has no room yet.
  game.StepUntil([&] { return game.Frame() >= full + FramesOf(0.75); });
  // The next box is green but not open yet: the green hammer waits, and no fail test runs.
  game.TapAndFly(4);
  EXPECT_EQ(board.waitingInt, 1);
  EXPECT_EQ(game.HammerInSlot(0), 4);
  // Its own pass brings it into the green box once that opens.
  game.StepUntil([&] { return game.Frame() >= full + FramesOf(1.6); });
  EXPECT_EQ(board.waitingInt, 0);
  // One hammer, not two: the parked one moved over, while the refused tap on pin 3 left no trace.
  EXPECT_EQ(board.pipeInt, 1);
  EXPECT_EQ(game.HammerObject(4).Parent(), game.BoxObject(1).GetChild(0));
}

TEST(BoxChange, CountsAFullBoxOnlyAtMultiplesOfThree) {
  BoardWorld game({{{kRed}, {kGreen}}, {}});
  LevelContainer& board = game.Board();
  struct Case {
    int value;
    bool checkPipe;
    bool starts;
  };
  // Being a multiple of three is not enough. With 39 the change starts only while checkPipe is
  // false, and 42 does not start it even then.
  for (const Case c : {Case{1, false, false}, Case{2, false, false}, Case{4, false, false}, Case{3, false, true},
                       Case{36, true, true}, Case{39, false, true}, Case{39, true, false}, Case{42, false, false}}) {
    // Cleared by hand because a case that starts a change leaves it set. No frame is stepped
    // between the cases, so a change that was started never gets to run.
    board.FailPipe = false;
    board.PipeValue = c.value;
    board.checkPipe = c.checkPipe;
    board.CheckPipeArea();
    EXPECT_EQ(board.FailPipe, c.starts) << "PipeValue " << c.value << " checkPipe " << c.checkPipe;
  }
}

TEST(BoxChange, AWinRegisteredBeforeTheBoxFillsStopsTheChange) {
  BoardWorld game({{{kRed}, {kGreen}}, LooseRow({Color::Red, Color::Red, Color::Red})});
  game.Run(0.5);
  game.Levels().Success();
  // The count is set directly instead of tapping three hammers, so the win is certain to be
  // registered before the box counts as full.
  game.Board().PipeValue = 3;
  game.Board().CheckPipeArea();
  const int taps = game.LightTaps();
  // 96 frames, past the sound at 54 and the opening at 84 of a normal change, so a step that still
  // ran would show below.
  game.Run(1.6);
  EXPECT_EQ(game.Board().Order, 0);
  EXPECT_EQ(game.Plays("box"), 0);
  EXPECT_EQ(game.LightTaps(), taps);  // no wood payout
  EXPECT_NEAR(game.BoxObject(0).LocalPosition().x, 0.0f, 1e-4f);
}

// ---------------------------------------------------------------------------------------------
// level outcome and payouts

TEST(Outcome, TheLastBoxWinsAtOnePointFourAndPaysCoinsAtOnePointSix) {
  BoardWorld game({{{kRed}}, LooseRow({Color::Red, Color::Red, Color::Red})});
  LevelContainer& board = game.Board();
  game.Run(0.5);
  const int moneyBefore = tapwright::GameManager::instance->money;
  const std::int64_t full = FillBox(game, 0);
  const auto at = [&](double seconds) { game.StepUntil([&] { return game.Frame() >= full + FramesOf(seconds); }); };

  at(0.9);
  // With no next box, pipeOrder has moved on by 0.9 s; in a change with a box to follow it waits
  // until 1.4 s.
  EXPECT_EQ(board.pipeOrder, 1);
  at(0.9 + 0.4);
  EXPECT_NEAR(game.BoxObject(0).LocalPosition().x, 12.0f, 1e-4f);  // the single box slid out
  at(1.4 - 1.0 / kFps);
  EXPECT_FALSE(board.checkSuccess);
  EXPECT_EQ(game.SdkCount("level_completed"), 0u);
  at(1.4);
  EXPECT_TRUE(board.checkSuccess);
  // The win is reported in the same frame in which checkSuccess is set.
  EXPECT_EQ(game.SdkCount("level_completed"), 1u);
  EXPECT_EQ(game.Box(0).emptySlot, 0);  // there is no box left to open
  at(1.6 - 1.0 / kFps);
  EXPECT_EQ(tapwright::GameManager::instance->money, moneyBefore);
  const int taps = game.LightTaps();
  at(1.6);
  // The panel's levelAddMoney of 50 is credited and stored in one sum at 1.6 s, before the first
  // coin flies. The flyers are only for show here: the total does not move again when they land.
  EXPECT_EQ(tapwright::GameManager::instance->money, moneyBefore + 50);
  EXPECT_EQ(board.levelMoney, 50);
  EXPECT_EQ(game.World().Store().GetInt(tapwright::keys::kMoney, 0), moneyBefore + 50);
  EXPECT_EQ(game.LightTaps(), taps);
  // Eight coin flyers, 0.06 s apart, each with a light tap.
  const std::vector<std::int64_t> launches = game.FramesWhereGrows([&] { return game.LightTaps(); }, 60);
  ASSERT_EQ(launches.size(), 8u);
  EXPECT_EQ(launches[0], full + FramesOf(1.6) + 4);
  // The first launch is 4 frames after the payout and seven gaps of 4 follow: 4 + 28 = 32.
  EXPECT_EQ(launches[7], full + FramesOf(1.6) + 32);
  game.Run(2.0);
  EXPECT_EQ(tapwright::GameManager::instance->money, moneyBefore + 50);  // paid once
  EXPECT_EQ(game.SdkCount("level_completed"), 1u);
}

TEST(Outcome, EveryBoxPaysEightyWood) {
  BoardWorld game({{{kRed}, {kGreen}},
                   LooseRow({Color::Red, Color::Red, Color::Red, Color::Green, Color::Green, Color::Green})});
  game.Run(0.5);
  FillBox(game, 0);
  // 96 frames take the game past the opening at 84, so the green hammers go straight into the
  // second box instead of the waiting area.
  game.Run(1.6);
  FillBox(game, 3);
  game.Run(3.0);
  EXPECT_TRUE(game.Board().checkSuccess);
  EXPECT_EQ(game.Board().levelWood, 160);
  EXPECT_EQ(tapwright::GameManager::instance->wood, 160);
}

TEST(Outcome, NoPayoutVibratesWithVibrationOff) {
  BoardWorld game({{{kRed}}, LooseRow({Color::Red, Color::Red, Color::Red})}, Vibration(false));
  game.Run(0.5);
  FillBox(game, 0);
  game.Run(3.0);
  EXPECT_TRUE(game.Board().checkSuccess);
  EXPECT_EQ(game.Board().levelMoney, 50);
  // Counts requests of every length, not just the light taps, while the win and the money above
  // show that the payouts did run.
  EXPECT_EQ(game.Vibrations(), 0);
}

TEST(Outcome, TheFifthParkedHammerFailsTheLevelSevenTenthsLater) {
  // No hammer matches the red box, so each tap parks one in the waiting area.
  BoardWorld game({{{kRed}}, LooseRow({Color::Green, Color::Green, Color::Green, Color::Green, Color::Green})});
  LevelContainer& board = game.Board();
  game.Run(0.5);
  for (int k = 0; k < 4; ++k) game.TapAndFly(k);
  EXPECT_FALSE(board.checkFail);
  game.TapAndFly(4);
  const std::int64_t parked = game.Frame();
  EXPECT_EQ(board.waitingInt, 5);
  EXPECT_TRUE(board.checkFail);  // taps are refused at once
  // Stops at frame 41 after the parking, one short of the 42 that make up the 0.7 s delay, so the
  // report must come with the next single step.
  game.StepUntil([&] { return game.Frame() >= parked + FramesOf(0.7) - 1; });
  EXPECT_EQ(game.SdkCount("level_failed"), 0u);
  game.Frames(1);
  EXPECT_EQ(game.SdkCount("level_failed"), 1u);
  EXPECT_EQ(game.Plays("fail"), 1);
  EXPECT_TRUE(board.checkFail);
}

TEST(Outcome, AWaitingAreaFilledDuringABoxChangeIsJudgedAtTheEndOfThePass) {
  struct Case {
    Color parked;  // the colour of the five hammers parked during the box change
    bool fails;
  };
  // Green is the colour of the next box, blue is not. The pass moves three of the five green
  // hammers into the box and leaves 5 - 3 = 2 waiting; the blue ones all stay, so the area is
  // still full and the level is lost.
  for (const Case c : {Case{Color::Blue, true}, Case{Color::Green, false}}) {
    BoardWorld game({{{kRed}, {kGreen}, {kBlue}},
                     LooseRow({Color::Red, Color::Red, Color::Red, c.parked, c.parked, c.parked, c.parked, c.parked})});
    LevelContainer& board = game.Board();
    game.Run(0.5);
    const std::int64_t full = FillBox(game, 0);
    // Taps are accepted again from 0.5 s, when the slot points switch, and the next box opens only
    // at 1.4 s, so all five hammers have to park.
    game.StepUntil([&] { return game.Frame() >= full + FramesOf(0.6); });
    for (int k = 3; k < 8; ++k) game.Tap(k);
    game.Frames(5);
    EXPECT_EQ(board.waitingInt, 5);
    EXPECT_FALSE(board.checkFail) << "no fail test while the box change runs";
    game.StepUntil([&] { return game.Frame() >= full + FramesOf(1.4); });
    game.StepUntil([&] { return !board.FailPipe; }, 60);  // the pass's last step
    EXPECT_EQ(board.checkFail, c.fails);
    // 48 frames outlast the 42 of the fail delay, so a loss has been reported by now.
    game.Run(0.8);
    EXPECT_EQ(game.SdkCount("level_failed"), c.fails ? 1u : 0u);
    EXPECT_EQ(board.waitingInt, c.fails ? 5 : 2);
  }
}

TEST(Outcome, AFailDelayThatFindsRoomAgainReopensPlay) {
  BoardWorld game({{{kRed}}, {}});
  LevelContainer& board = game.Board();
  game.Run(0.5);
  // Fills the waiting area by its count alone; no hammer is needed for the test that GameFail
  // makes.
  board.waitingInt = board.totalPin;
  board.GameFail();
  EXPECT_TRUE(board.checkFail);
  board.GameFail();  // a second test while the delay runs does nothing
  // Room appears while the delay runs. The count is looked at again when the delay ends, and play
  // reopens instead of the level being lost.
  board.waitingInt = 3;
  game.Run(0.7);
  EXPECT_FALSE(board.checkFail);
  EXPECT_EQ(game.SdkCount("level_failed"), 0u);
}

TEST(Outcome, AFailDelayDoesNotReopenALevelLostMeanwhile) {
  BoardWorld game({{{kRed}}, {}});
  LevelContainer& board = game.Board();
  game.Run(0.5);
  board.waitingInt = board.totalPin;
  board.GameFail();
  board.waitingInt = 3;
  game.Levels().Fail();  // e.g. the ice dead end
  game.Run(0.7);
  // The delay finds room here too, but the loss has already been decided: taps stay refused and no
  // second report follows.
  EXPECT_TRUE(board.checkFail);
  EXPECT_EQ(game.SdkCount("level_failed"), 1u);
}

// ---------------------------------------------------------------------------------------------
// ice on the board

TEST(Ice, EveryAcceptedTapCracksTheUncoveredIcedPinsOnce) {
  // Pins 0 and 1 are iced blue; pin 2 (red) lies over pin 1; pins 3 and 4 are free reds.
  LevelPlan plan{{{kRed}, {kBlue}}, {}};
  plan.pins.push_back({{-4.0f, 0.0f, 10.0f}, {Color::Blue}, true});
  plan.pins.push_back({{4.0f, 0.0f, 10.0f}, {Color::Blue}, true});
  // Raised by one hammer layer at the same x and z as pin 1, which makes it a cover.
  plan.pins.push_back({{4.0f, tapwright::hammer_shape::kLayerHeight, 10.0f}, {Color::Red}});
  plan.pins.push_back({{-4.0f, 0.0f, 14.0f}, {Color::Red}});
  plan.pins.push_back({{4.0f, 0.0f, 14.0f}, {Color::Red}});
  BoardWorld game(plan);
  game.Run(0.5);
  const auto& free = *game.PinObject(0).GetComponentInChildren<tapwright::IceControl>();
  const auto& covered = *game.PinObject(1).GetComponentInChildren<tapwright::IceControl>();
  // The three red hammers tapped in this test all fit into the open red box, so none of the taps
  // is refused.
  game.TapAndFly(3);
  game.TapAndFly(4);
  EXPECT_EQ(free.iceLevel, 2);
  // A covered pin's ice ignores the taps, while the free one has cracked once for each of the two.
  EXPECT_EQ(covered.iceLevel, 0);
  game.TapAndFly(2);  // the cover goes; at its tap it still covered pin 1
  EXPECT_EQ(free.iceLevel, 3);
  EXPECT_EQ(covered.iceLevel, 0);
  EXPECT_FALSE(game.PinOf(0).ice);
  EXPECT_EQ(game.Plays("ice-two"), 1);
  // Broken ice takes taps at once, before the pin leaves the list.
  EXPECT_EQ(game.Board().icedHammer.size(), 2u);
  game.Run(0.3);
  // The one left is pin 1, whose ice is still whole.
  EXPECT_EQ(game.Board().icedHammer.size(), 1u);
}

TEST(Ice, TheDeadEndCheckDoesNothingOnAnEmptyBoard) {
  BoardWorld game({{{kRed}}, {}});
  game.Run(0.5);
  // Called directly, since without hammers no landing would start it. An empty board must not be
  // taken for one with no move left; the second that follows leaves time for a delayed loss to
  // show.
  game.Board().IceCheck();
  game.Run(1.0);
  EXPECT_EQ(game.SdkCount("level_failed"), 0u);
}

// ---------------------------------------------------------------------------------------------
// faults that stay mended

TEST(NoOpenBox, AMatchingHammerTappedAfterTheLastBoxFilledWaits) {
  BoardWorld game({{{kRed}}, LooseRow({Color::Red, Color::Red, Color::Red, Color::Red})});
  LevelContainer& board = game.Board();
  game.Run(0.5);
  const std::int64_t full = FillBox(game, 0);
  // Between 0.5 s, when Order moves past the only box, and 1.4 s, when the win is registered.
  game.StepUntil([&] { return game.Frame() >= full + FramesOf(0.6); });
  ASSERT_EQ(board.OpenBox(), nullptr);  // Order has passed the last box
  game.TapAndFly(3);
  EXPECT_EQ(board.waitingInt, 1);
  EXPECT_EQ(game.HammerInSlot(0), 3);
  // Carries the game past the win at 1.4 s: a hammer left waiting does not stop it.
  game.Run(1.5);
  EXPECT_TRUE(board.checkSuccess);
  EXPECT_EQ(game.SdkCount("level_failed"), 0u);
}

TEST(NoOpenBox, LeftoverHammersThatCannotBePlayedDoNotLoseAFilledLevel) {
  // The hidden hammer that nothing covers is not counted as playable: once the last box is
  // full, the dead-end check must not fail the level that is being won.
  LevelPlan plan{{{kRed}}, LooseRow({Color::Red, Color::Red, Color::Red, Color::Green})};
  plan.pins[3].entry.hidden = true;
  BoardWorld game(plan);
  game.Run(0.5);
  FillBox(game, 0);
  // 120 frames go well past the win at 84, so a loss reported late would be counted too.
  game.Run(2.0);
  EXPECT_TRUE(game.Board().checkSuccess);
  EXPECT_EQ(game.SdkCount("level_failed"), 0u);
  EXPECT_EQ(game.SdkCount("level_completed"), 1u);
}

TEST(Decision, TheWaitingAreaAndTheDeadEndDecideALevelOnce) {
  // The fifth parked hammer starts the fail delay; its landing finds only a hidden hammer on
  // the board and starts the dead-end check as well.
  LevelPlan plan{{{kRed}}, LooseRow({Color::Green, Color::Green, Color::Green, Color::Green, Color::Green, Color::Blue})};
  plan.pins[5].entry.hidden = true;
  BoardWorld game(plan);
  game.Run(0.5);
  for (int k = 0; k < 5; ++k) game.TapAndFly(k);
  // Longer than the 0.7 s fail delay, so both decisions have time to finish; one report and one
  // sound show that only the first took effect.
  game.Run(1.5);
  EXPECT_EQ(game.SdkCount("level_failed"), 1u);
  EXPECT_EQ(game.Plays("fail"), 1);
}

}  // namespace
