// Play opens 0.1 s after a level starts, the looks of the look-ahead rays only at 0.26 s: a
// covered hammer must refuse every tap from the very first frame, after a start as after a
// restart, on real boards.

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "board/level_geometry.h"
#include "board/level_reader.h"
#include "hammers/hammer_group.h"
#include "support/game_world.h"

namespace {

const std::filesystem::path kSource = TAPWRIGHT_SOURCE_DIR;

// Frames after the start in which the taps come, and how long a taken hammer needs to leave
// its group (the tap's turn is 0.04 s).
constexpr int kLastFrame = 30;
constexpr int kFlightFrames = 6;

std::vector<std::size_t> PinsCoveredAtStart(int level) {
  const tapwright::LevelRead read =
      tapwright::ReadLevelFile(kSource / "assets" / "levels" / ("level-" + std::to_string(level) + ".json"));
  EXPECT_NE(read.level, nullptr) << read.error;
  std::vector<bool> covered(read.level != nullptr ? read.level->pins.size() : 0, false);
  if (read.level != nullptr)
    for (const std::vector<int>& under : tapwright::level_geometry::InitialCover(*read.level))
      for (const int pin : under) covered[static_cast<std::size_t>(pin)] = true;
  std::vector<std::size_t> pins;
  for (std::size_t p = 0; p < covered.size(); ++p)
    if (covered[p]) pins.push_back(p);
  return pins;
}

// Runs frames until the level's board is built: its pins have made their groups. Taps queued
// then are delivered in the next frame, the first one in which a player could tap.
bool StepUntilBuilt(testsupport::GameWorld& game) {
  for (int frame = 0; frame < 10; ++frame) {
    const std::vector<tapwright::Pin*> pins = game.Pins();
    if (!pins.empty() && std::all_of(pins.begin(), pins.end(), [](const tapwright::Pin* pin) { return bool(pin->pin); }))
      return true;
    game.Step();
  }
  return false;
}

// Taps every covered pin in one frame, lets a taken hammer fly, and names those taken or not
// locked.
std::string TapCovered(testsupport::GameWorld& game, const std::vector<std::size_t>& covered) {
  const std::vector<tapwright::Pin*> pins = game.Pins();
  for (const std::size_t pin : covered) game.World().QueueTap(*pins[pin]->pin);
  game.Step(kFlightFrames + 1);
  std::string wrong;
  for (const std::size_t pin : covered) {
    const platform::SceneObject& group = *pins[pin]->pin;
    if (!group.ActiveInHierarchy() || group.ChildCount() == 0) {
      wrong += " pin " + std::to_string(pin) + " taken;";
    } else if (!group.GetComponent<tapwright::hammergroup>()->locked) {
      wrong += " pin " + std::to_string(pin) + " not locked;";
    }
  }
  return wrong;
}

class CoveredAtStart : public testing::TestWithParam<int> {};

TEST_P(CoveredAtStart, RefusesTapsInEveryFrameAfterAStart) {
  const std::vector<std::size_t> covered = PinsCoveredAtStart(GetParam());
  ASSERT_FALSE(covered.empty());
  for (int frame = 0; frame <= kLastFrame; ++frame) {
    testsupport::GameSetup setup;
    setup.store = {{"level", GetParam()}};
    testsupport::GameWorld game(setup);
    ASSERT_TRUE(StepUntilBuilt(game));
    game.Step(frame);
    EXPECT_EQ(TapCovered(game, covered), "") << "taps in frame " << frame << " after the start";
  }
}

TEST_P(CoveredAtStart, RefusesTapsInEveryFrameAfterARestart) {
  const std::vector<std::size_t> covered = PinsCoveredAtStart(GetParam());
  testsupport::GameSetup setup;
  setup.store = {{"level", GetParam()}};
  testsupport::GameWorld game(setup);
  game.Boot();
  for (int frame = 0; frame <= kLastFrame; ++frame) {
    ASSERT_TRUE(game.Press("restart")) << "frame " << frame;
    ASSERT_TRUE(StepUntilBuilt(game));
    game.Step(frame);
    EXPECT_EQ(TapCovered(game, covered), "") << "taps in frame " << frame << " after the restart";
    game.Wait(0.3);  // the restart button takes taps again
  }
}

// Boards of the first lessons, of hand-made hard levels and of generated ones, small to large.
INSTANTIATE_TEST_SUITE_P(Shipped, CoveredAtStart, testing::Values(2, 4, 10, 40, 100),
                         [](const testing::TestParamInfo<int>& info) { return "Level" + std::to_string(info.param); });

}  // namespace
