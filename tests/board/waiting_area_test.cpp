#include "board/waiting_pin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "board/board_fixture.h"
#include "support/case_name.h"

namespace {

using namespace boardtest;

std::int64_t FillBox(BoardWorld& game, int first) {
  game.TapAndFly(first);
  game.TapAndFly(first + 1);
  game.Tap(first + 2);
  return game.StepUntil([&] { return game.Board().pipeInt == 3; });
}

void UseSlots(BoardWorld& game, int stage) {
  game.Panel().SlotIndex = stage;
  game.Panel().SwitchSlot();
}

/// Runs to the frame in which the pass after the box change that began at `full` starts.
std::int64_t ToPass(BoardWorld& game, std::int64_t full) {
  return game.StepUntil([&] { return game.Frame() >= full + FramesOf(1.4); });
}

TEST(WaitingPass, SendsThreeOfTheNewColourAndClosesTheGaps) {
  // Slots 0..4 hold A, B, A, A, A; the second box is of colour A (green).
  BoardWorld game({{{kRed}, {kGreen}, {kBlue}},
                   LooseRow({Color::Red, Color::Red, Color::Red, Color::Green, Color::Blue, Color::Green,
                             Color::Green, Color::Green})});
  LevelContainer& board = game.Board();
  UseSlots(game, 3);
  game.Run(0.5);
  for (int k = 3; k < 8; ++k) game.TapAndFly(k);
  ASSERT_EQ(board.waitingInt, 5);
  const std::int64_t full = FillBox(game, 0);
  ToPass(game, full);
  game.Run(0.5);

  // Slots 0, 2 and 3 went into the box, in that order; the fourth A stayed.
  for (int point = 0; point < 3; ++point) {
    const int pin = std::vector<int>{3, 5, 6}[static_cast<std::size_t>(point)];
    EXPECT_EQ(game.HammerObject(pin).Parent(), game.BoxObject(1).GetChild(point)) << "pin " << pin;
  }
  EXPECT_EQ(game.HammerInSlot(0), 4);
  EXPECT_EQ(game.HammerInSlot(1), 7);
  EXPECT_EQ(game.HammerInSlot(2), -1);
  ASSERT_EQ(board.WaitingElements.size(), 2u);
  EXPECT_EQ(board.WaitingElements[0].Get(), &game.HammerObject(4));
  EXPECT_EQ(board.WaitingElements[1].Get(), &game.HammerObject(7));
  EXPECT_EQ(board.waitingInt, 2);
  // The third filled the box: the next box change is under way.
  EXPECT_TRUE(board.FailPipe);
  game.Run(0.2);
  EXPECT_EQ(board.Order, 2);
  // A parked hammer hangs where the flight puts one.
  const glm::vec3 hanging = game.HammerObject(7).LocalPosition();
  EXPECT_NEAR(hanging.y, -0.6f, 1e-4f);
  EXPECT_NEAR(hanging.z, -0.3f, 1e-4f);
}

TEST(WaitingPass, AHammerSentToTheBoxStrikesItsNailAndBurstsPlain) {
  // The box is a piggy bank: the waiting hammer cracks it but shows the plain burst.
  BoardWorld game({{{kRed}, {kGreen, true}}, LooseRow({Color::Red, Color::Red, Color::Red, Color::Green})});
  game.Run(0.5);
  game.TapAndFly(3);
  const std::int64_t full = FillBox(game, 0);
  const std::int64_t pass = ToPass(game, full);
  game.Run(0.05);
  const int plainBefore = game.Bursts("hammerparticle");
  const auto& bank = *game.BoxObject(1).GetComponent<tapwright::PiggyControl>();
  // Jump and local move, the same move again, then the strike: the nail goes down after 0.1 s
  // and 0.05 s more, 0.67 s after the send.
  game.StepUntil([&] { return game.Frame() >= pass + 40; });
  const platform::SceneObject& hammer = game.HammerObject(3);
  EXPECT_NEAR(hammer.LocalPosition().x, 8.0f, 1e-3f);
  EXPECT_NEAR(hammer.LocalScale().x, 2.5f, 1e-4f);
  EXPECT_TRUE(hammer.GetComponent<platform::Animation>()->Enabled());
  EXPECT_EQ(bank.piggyLevel, 0);
  game.StepUntil([&] { return game.Frame() >= pass + 41; });
  EXPECT_EQ(bank.piggyLevel, 1);
  EXPECT_NEAR(game.BoxObject(1).GetChild(3)->LocalPosition().y, 0.35f, 1e-4f);
  EXPECT_EQ(game.Bursts("hammerparticle"), plainBefore + 1);
  EXPECT_EQ(game.Bursts("hammerparticlepig"), 0);
  EXPECT_FALSE(game.HammerOf(3).trails->ActiveSelf());
  game.Run(0.5);
  EXPECT_NEAR(hammer.LocalScale().x, 0.0f, 1e-4f);  // shrunk to nothing
}

TEST(WaitingPass, APassThatFillsAPiggyBoxCracksThatBox) {
  // The nails of the three hammers go down after the box change has opened the next box; the
  // hits belong to the box they went into.
  BoardWorld game({{{kRed}, {kGreen, true}, {kBlue, true}},
                   LooseRow({Color::Red, Color::Red, Color::Red, Color::Green, Color::Green, Color::Green})});
  game.Run(0.5);
  for (int k = 3; k < 6; ++k) game.TapAndFly(k);
  const std::int64_t full = FillBox(game, 0);
  ToPass(game, full);
  game.Run(1.5);
  EXPECT_EQ(game.BoxObject(1).GetComponent<tapwright::PiggyControl>()->piggyLevel, 3);
  EXPECT_EQ(game.BoxObject(2).GetComponent<tapwright::PiggyControl>()->piggyLevel, 0);
}

TEST(WaitingPass, AFullBoxTakesNoFourthHammerFromThePass) {
  // The pass sends the first waiting green; two tapped greens fill the box before it looks at
  // the second one, which must stay where it waits.
  BoardWorld game({{{kRed}, {kGreen}, {kBlue}},
                   LooseRow({Color::Red, Color::Red, Color::Red, Color::Green, Color::Green, Color::Green, Color::Green})});
  LevelContainer& board = game.Board();
  game.Run(0.5);
  game.TapAndFly(3);
  game.TapAndFly(4);
  const std::int64_t full = FillBox(game, 0);
  const std::int64_t pass = full + FramesOf(1.4);
  game.StepUntil([&] { return game.Frame() >= pass - 3; });
  game.Tap(5);
  game.Tap(6);
  game.StepUntil([&] { return game.Frame() >= pass + 1; });
  ASSERT_EQ(board.pipeInt, 3);
  game.Run(0.5);
  EXPECT_EQ(game.HammerObject(3).Parent(), game.BoxObject(1).GetChild(0));
  EXPECT_EQ(game.HammerObject(5).Parent(), game.BoxObject(1).GetChild(1));
  EXPECT_EQ(game.HammerObject(6).Parent(), game.BoxObject(1).GetChild(2));
  EXPECT_EQ(game.HammerInSlot(0), 4);
  ASSERT_EQ(board.WaitingElements.size(), 1u);
  EXPECT_EQ(board.waitingInt, 1);
  game.Run(1.5);  // the box change for the blue box and its pass
  EXPECT_EQ(board.Order, 2);
  EXPECT_EQ(game.HammerInSlot(0), 4);
}

TEST(WaitingPass, HammersParkedDuringTheBoxChangeItStartedWaitForTheNextPass) {
  // The pass fills the green box; during that box change five blue hammers fill the waiting
  // area. The blue box's pass makes room for them, so the level goes on.
  BoardWorld game({{{kRed}, {kGreen}, {kBlue}},
                   LooseRow({Color::Red, Color::Red, Color::Red, Color::Green, Color::Green, Color::Green, Color::Blue,
                             Color::Blue, Color::Blue, Color::Blue, Color::Blue})});
  LevelContainer& board = game.Board();
  game.Run(0.5);
  for (int k = 3; k < 6; ++k) game.TapAndFly(k);
  const std::int64_t full = FillBox(game, 0);
  const std::int64_t pass = ToPass(game, full);
  game.StepUntil([&] { return game.Frame() >= pass + FramesOf(0.7); });
  ASSERT_EQ(board.Order, 2);
  for (int k = 6; k < 11; ++k) game.Tap(k);
  game.Frames(5);
  ASSERT_EQ(board.waitingInt, 5);
  EXPECT_FALSE(board.checkFail);
  game.Run(1.5);
  EXPECT_EQ(game.SdkCount("level_failed"), 0u);
  EXPECT_FALSE(board.checkFail);
  EXPECT_EQ(board.waitingInt, 2);
  EXPECT_EQ(board.Order, 3);  // the blue box is full as well
}

struct LockCase {
  const char* window;  // "", "market" or "unlock"
  bool lockedAfter;
};

void PrintTo(const LockCase& c, std::ostream* out) { *out << (*c.window ? c.window : "no") << " window"; }

class PassEnd : public testing::TestWithParam<LockCase> {};

TEST_P(PassEnd, UnlocksTheBoardUnlessAWindowIsOpen) {
  const LockCase c = GetParam();
  BoardWorld game({{{kRed}, {kGreen}}, LooseRow({Color::Red, Color::Red, Color::Red})});
  LevelContainer& board = game.Board();
  game.Run(0.5);
  const std::int64_t full = FillBox(game, 0);
  game.Run(0.8);
  board.locker = true;
  const std::string window = c.window;
  if (window == "market") game.Panel().market->SetActive(true);
  if (window == "unlock") game.Panel().unlock->SetActive(true);
  ToPass(game, full);
  game.StepUntil([&] { return !board.FailPipe; }, 60);
  EXPECT_EQ(board.locker, c.lockedAfter);
  EXPECT_EQ(board.waitingInt, 0);  // an empty area is recounted too
  EXPECT_FALSE(board.checkFail);
}

INSTANTIATE_TEST_SUITE_P(Windows, PassEnd,
                         testing::Values(LockCase{"", false}, LockCase{"market", true}, LockCase{"unlock", true}),
                         testsupport::CaseName());

struct SweepCase {
  int stage;      // 1..3: 5, 6, 7 usable slots
  int startSlot;  // where a lone hammer hangs
  int endSlot;    // where the pass leaves it
};

void PrintTo(const SweepCase& c, std::ostream* out) {
  *out << "stage " << c.stage << " from slot " << c.startSlot << " to " << c.endSlot;
}

class GapClosing : public testing::TestWithParam<SweepCase> {};

TEST_P(GapClosing, SweepsReachTheLastUsableSlot) {
  const SweepCase c = GetParam();
  BoardWorld game({{{kRed}, {kGreen}}, {}});
  LevelContainer& board = game.Board();
  UseSlots(game, c.stage);
  game.Run(0.5);
  platform::SceneObject& stray = game.World().CreateObject("stray", board.WaitingPoints[static_cast<std::size_t>(c.startSlot)].Get());
  game.Slot(c.startSlot).hook = &stray;
  game.Frames(1);
  board.StartTask(board.WaitAreaToPipes());
  game.StepUntil([&] { return !board.FailPipe; }, 60);
  game.Run(0.3);
  EXPECT_EQ(stray.Parent(), board.WaitingPoints[static_cast<std::size_t>(c.endSlot)].Get());
}

INSTANTIATE_TEST_SUITE_P(Stages, GapClosing,
                         testing::Values(SweepCase{1, 4, 0}, SweepCase{1, 5, 5}, SweepCase{2, 5, 0}, SweepCase{2, 6, 6},
                                         SweepCase{3, 6, 0}),
                         testsupport::CaseName());

// ---------------------------------------------------------------------------------------------
// the swing

float SignedY(const platform::SceneObject& slot) {
  const float y = slot.LocalEulerAngles().y;
  return y > 180.0f ? y - 360.0f : y;
}

/// The turning points of the slot's swing over the next `frames`.
std::vector<float> Extremes(BoardWorld& game, const platform::SceneObject& slot, int frames) {
  std::vector<float> angles;
  for (int i = 0; i < frames; ++i) {
    game.Frames(1);
    angles.push_back(SignedY(slot));
  }
  std::vector<float> extremes;
  for (std::size_t i = 1; i + 1 < angles.size(); ++i) {
    const bool peak = angles[i] >= angles[i - 1] && angles[i] > angles[i + 1];
    const bool trough = angles[i] <= angles[i - 1] && angles[i] < angles[i + 1];
    if (peak || trough) extremes.push_back(angles[i]);
  }
  extremes.push_back(angles.back());
  return extremes;
}

TEST(Swing, AnArrivingHammerSwingsOnceAndComesToRest) {
  BoardWorld game({{{kRed}}, LooseRow({Color::Green})});
  game.Run(0.5);
  game.TapAndFly(0);
  const platform::SceneObject& slot = game.Slot(0).Object();
  const std::vector<float> extremes = Extremes(game, slot, FramesOf(2.0));
  ASSERT_EQ(extremes.size(), 6u);
  EXPECT_NEAR(extremes[0], 36.0f, 0.05f);
  EXPECT_NEAR(extremes[1], -36.0f, 0.05f);
  EXPECT_NEAR(extremes[2], 36.0f, 2.05f);
  EXPECT_NEAR(extremes[3], -24.0f, 1.4f);
  EXPECT_NEAR(extremes[4], 12.0f, 0.7f);
  EXPECT_NEAR(extremes[5], 0.0f, 1e-3f);
  // The third swing's reach and the two after it follow the same uneven value.
  EXPECT_NEAR(extremes[3], -extremes[2] * 2.0f / 3.0f, 0.05f);
  EXPECT_NEAR(extremes[4], extremes[2] / 3.0f, 0.05f);
  EXPECT_TRUE(game.Slot(0).swing);
}

TEST(Swing, GapClosingSwingsTheMovedHammerButNotANewcomerInTheSlotItLeft) {
  BoardWorld game({{{kRed}, {kGreen}},
                   LooseRow({Color::Red, Color::Red, Color::Red, Color::Green, Color::Blue, Color::Blue})});
  game.Run(0.5);
  game.TapAndFly(3);  // slot 0: goes into the green box
  game.TapAndFly(4);  // slot 1: moves down to slot 0
  const std::int64_t full = FillBox(game, 0);
  ToPass(game, full);
  game.StepUntil([&] { return !game.Board().FailPipe; }, 60);
  EXPECT_EQ(game.HammerInSlot(0), 4);
  EXPECT_TRUE(game.Slot(1).swing);  // still set from the hammer that left
  game.Run(2.0);
  game.TapAndFly(5);  // lands in slot 1
  EXPECT_EQ(game.HammerInSlot(1), 5);
  const std::vector<float> newcomer = Extremes(game, game.Slot(1).Object(), FramesOf(1.0));
  EXPECT_EQ(newcomer, std::vector<float>{0.0f});
}

TEST(Swing, TheMovedHammerSwingsAnewInItsNewSlot) {
  BoardWorld game({{{kRed}, {kGreen}}, LooseRow({Color::Red, Color::Red, Color::Red, Color::Green, Color::Blue})});
  game.Run(0.5);
  game.TapAndFly(3);
  game.TapAndFly(4);
  game.Run(2.0);  // both swings are over
  const std::int64_t full = FillBox(game, 0);
  ToPass(game, full);
  game.StepUntil([&] { return game.HammerInSlot(0) == 4; }, 60);
  const std::vector<float> extremes = Extremes(game, game.Slot(0).Object(), FramesOf(2.0));
  ASSERT_EQ(extremes.size(), 6u);
  EXPECT_NEAR(extremes[0], 36.0f, 0.05f);
}

}  // namespace
