// The board's paths through the real game: the game scene, the level loader and level files.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/level_container.h"
#include "board/pipe.h"
#include "frame/progress_store.h"
#include "hammers/hook.h"
#include "platform/render/camera.h"
#include "support/game_world.h"
#include "ui/end_panel.h"
#include "ui/game_panel.h"
#include "ui/ui_manager.h"

namespace {

using testsupport::GameSetup;
using testsupport::GameWorld;

/// One level, as level 1.
GameWorld Start(const char* level) {
  GameSetup setup;
  setup.levels = {{1, level}};
  return GameWorld(setup);
}

// Matches a whole line, so "level_completed 1" is found only when the event and its level number
// both fit.
bool Contains(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(BoardInGame, TheLevelFileSetsUpTheBoard) {
  GameWorld game = Start(testsupport::kTwoBoxLevel);
  game.Boot();
  ASSERT_NE(game.Board(), nullptr);
  const tapwright::LevelContainer& board = *game.Board();
  ASSERT_EQ(board.Pipes.size(), 2u);
  EXPECT_EQ(board.Order, 0);
  EXPECT_EQ(board.pipeColor, 2);  // red
  // Only the open box has free slots: 3 in the first box against 0 in the one that waits its turn.
  EXPECT_EQ(board.Pipes[0]->GetComponent<tapwright::Pipe>()->emptySlot, 3);
  EXPECT_EQ(board.Pipes[1]->GetComponent<tapwright::Pipe>()->emptySlot, 0);
  EXPECT_EQ(board.PipePoints.size(), 3u);
  EXPECT_EQ(board.totalPin, 5);
  EXPECT_EQ(board.AllHammers.size(), 6u);
  EXPECT_TRUE(board.onStart);
  EXPECT_FLOAT_EQ(board.cam->orthographicSize, 10.0f);
  EXPECT_NEAR(board.Pipes[1]->LocalPosition().x, -6.0f, 1e-4f);
}

// Plays both boxes to the end. The blue hammer of pin 1 waits while pins 0, 2 and 4 fill the red
// box, then takes one place in the blue box, so pins 3 and 5 are enough to fill that one.
TEST(BoardInGame, AWaitingHammerMovesUpWhenItsBoxOpensAndTheLastBoxWins) {
  GameWorld game = Start(testsupport::kTwoBoxLevel);
  game.Boot();
  ASSERT_NE(game.Board(), nullptr);
  const tapwright::LevelContainer& board = *game.Board();
  const int coins = tapwright::GameManager::instance->money;
  // Read from the panel before play, so the test holds for whatever reward the panel offers.
  const int reward = tapwright::UIManager::instance->gamePanel->levelAddMoney;
  ASSERT_TRUE(game.TapPin(1));  // blue: the red box is open, so it waits
  game.Wait(0.3);
  EXPECT_EQ(board.waitingInt, 1);
  for (std::size_t pin : {0u, 2u, 4u}) {
    ASSERT_TRUE(game.TapPin(pin));
    game.Wait(0.1);
  }
  game.Wait(1.6);  // the box change and its pass
  EXPECT_EQ(board.Order, 1);
  EXPECT_EQ(board.waitingInt, 0);
  EXPECT_EQ(board.pipeInt, 1);
  for (std::size_t pin : {3u, 5u}) {
    ASSERT_TRUE(game.TapPin(pin));
    game.Wait(0.1);
  }
  // With the 0.1 s already waited this is 1.4 s after the last tap. The win comes 1.4 s after the
  // last hammer is placed, which is a little later than its tap, so it is still ahead here and has
  // come 0.2 s on.
  game.Wait(1.3);
  EXPECT_FALSE(board.checkSuccess);
  game.Wait(0.2);
  EXPECT_TRUE(board.checkSuccess);
  EXPECT_TRUE(Contains(game.SdkEvents(), "level_completed 1"));
  EXPECT_EQ(game.Stored("level"), 2);
  // The coins are paid after the win is registered, so they need this further wait. The wood adds
  // up to 80 for each of the two boxes.
  game.Wait(1.0);
  EXPECT_EQ(tapwright::GameManager::instance->money, coins + reward);
  EXPECT_EQ(board.levelMoney, reward);
  EXPECT_EQ(board.levelWood, 160);
  EXPECT_TRUE(tapwright::UIManager::instance->endPanel->Object().ActiveSelf());
}

TEST(BoardInGame, AFullWaitingAreaLosesTheLevel) {
  GameWorld game = Start(R"({
    "cameraSize": 10,
    "boxes": [{"color": "Red"}, {"color": "Green"}, {"color": "Blue"}],
    "pins": [
      {"x": -3.4, "z": -1, "colors": [{"color": "Green"}]}, {"x": 0, "z": -1, "colors": [{"color": "Green"}]},
      {"x": 3.4, "z": -1, "colors": [{"color": "Green"}]}, {"x": -3.4, "z": -3, "colors": [{"color": "Blue"}]},
      {"x": 0, "z": -3, "colors": [{"color": "Blue"}]}, {"x": 3.4, "z": -3, "colors": [{"color": "Blue"}]},
      {"x": -3.4, "z": -5, "colors": [{"color": "Red"}]}, {"x": 0, "z": -5, "colors": [{"color": "Red"}]},
      {"x": 3.4, "z": -5, "colors": [{"color": "Red"}]}
    ]
  })");
  game.Boot();
  ASSERT_NE(game.Board(), nullptr);
  const tapwright::LevelContainer& board = *game.Board();
  // Pins 0 to 4 are three greens and two blues while the red box is open, so each one is parked
  // and the fifth fills the waiting area.
  for (std::size_t pin = 0; pin < 5; ++pin) {
    ASSERT_TRUE(game.TapPin(pin));
    game.Wait(0.1);
  }
  EXPECT_EQ(board.waitingInt, 5);
  EXPECT_TRUE(board.checkFail);
  // checkFail is set as soon as the area is full, but the loss is reported after a delay, so the
  // event must not be there yet.
  EXPECT_FALSE(Contains(game.SdkEvents(), "level_failed 1"));
  game.Wait(0.7);
  EXPECT_TRUE(Contains(game.SdkEvents(), "level_failed 1"));
  EXPECT_EQ(game.Stored("level").value_or(1), 1);
  EXPECT_FALSE(game.TapPin(0));  // flown
  // Pin 6 is red and would fit the open box. TapPin still returns true, so its result does not
  // tell whether the board took the hammer; pipeInt does.
  ASSERT_TRUE(game.TapPin(6));
  game.Wait(0.5);
  EXPECT_EQ(board.pipeInt, 0);  // a lost level takes no more taps
}

TEST(BoardInGame, IcedHammersThatNoTapCanCrackAnyMoreEndTheLevel) {
  // Each red lies over an iced blue: covered ice takes no cracks, and once the last red has gone
  // nothing on the board can be played.
  GameWorld game = Start(R"({
    "cameraSize": 10,
    "boxes": [{"color": "Red"}, {"color": "Blue"}],
    "pins": [
      {"x": -3.4, "z": -2, "colors": [{"color": "Blue"}], "ice": true},
      {"x": 0, "z": -2, "colors": [{"color": "Blue"}], "ice": true},
      {"x": 3.4, "z": -2, "colors": [{"color": "Blue"}], "ice": true},
      {"x": -3.4, "z": -1.8, "layer": 1, "turn": 90, "colors": [{"color": "Red"}]},
      {"x": 0, "z": -1.8, "layer": 1, "turn": 90, "colors": [{"color": "Red"}]},
      {"x": 3.4, "z": -1.8, "layer": 1, "turn": 90, "colors": [{"color": "Red"}]}
    ]
  })");
  game.Boot();
  ASSERT_NE(game.Board(), nullptr);
  const tapwright::LevelContainer& board = *game.Board();
  ASSERT_EQ(board.icedHammer.size(), 3u);
  ASSERT_TRUE(game.TapPin(3));
  ASSERT_TRUE(game.TapPin(4));
  game.Wait(0.5);
  ASSERT_TRUE(game.TapPin(5));
  game.Wait(0.4);  // the third red has landed (0.32 s after the tap)
  EXPECT_FALSE(Contains(game.SdkEvents(), "level_failed 1"));
  // The loss is not reported at the landing itself but within 0.9 s of the last tap.
  game.Wait(0.5);
  EXPECT_TRUE(Contains(game.SdkEvents(), "level_failed 1"));
  EXPECT_FALSE(board.checkSuccess);
}

}  // namespace
