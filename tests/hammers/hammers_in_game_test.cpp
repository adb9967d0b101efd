// The hammers' paths through the real game: the game scene, the level loader and level files.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/level_container.h"
#include "hammers/hammer_group.h"
#include "hammers/hook.h"
#include "hammers/pin.h"
#include "obstacles/piggy_control.h"
#include "platform/render/camera.h"
#include "support/game_world.h"

namespace {

using testsupport::GameSetup;
using testsupport::GameWorld;

// Pin 1 (blue) lies across pin 0 (red, hidden while covered); a piggy box takes the reds.
constexpr const char* kCrossedLevel = R"({
  "cameraSize": 10,
  "boxes": [{"color": "Red", "piggy": true}, {"color": "Blue"}],
  "pins": [
    {"x": 0, "z": -2, "colors": [{"color": "Red", "hidden": true}]},
    {"x": 0, "z": -1.8, "layer": 1, "turn": 90, "colors": [{"color": "Blue"}]},
    {"x": -3.4, "z": -5, "colors": [{"color": "Red"}]},
    {"x": 3.4, "z": -5, "colors": [{"color": "Blue"}]},
    {"x": -3.4, "z": 0, "colors": [{"color": "Red"}]},
    {"x": 3.4, "z": 0, "colors": [{"color": "Blue"}]}
  ]
})";

// The level is stored as number 1, which is where a game starts when the store names no level. The
// result is returned as a temporary, so the GameWorld is built directly in the caller's variable
// and is not copied or moved.
GameWorld Start(const char* level, std::map<std::string, int> store = {}) {
  GameSetup setup;
  setup.levels = {{1, level}};
  setup.store = std::move(store);
  return GameWorld(setup);
}

// Pins are numbered in the order of the level file. Taking the first colour object is enough, as
// each pin of this level has just one hammer.
tapwright::Hook& HammerOf(const GameWorld& game, std::size_t pin) {
  return *game.Pins()[pin]->colorObjects[0].obj->GetComponent<tapwright::Hook>();
}
tapwright::hammergroup& GroupOf(const GameWorld& game, std::size_t pin) {
  return *game.Pins()[pin]->pin->GetComponent<tapwright::hammergroup>();
}

TEST(HammersInGame, ACrossedHiddenHammerIsCoveredGreyAndShowsItsColourOnceFreed) {
  GameWorld game = Start(kCrossedLevel);
  game.Boot();
  ASSERT_NE(game.Board(), nullptr);
  const tapwright::Hook& hidden = HammerOf(game, 0);
  // The real colour, 2 for red, is kept in fakeColorType while colorType holds 0 for the grey
  // look. Once the hammer is freed, colorType takes over the 2.
  EXPECT_EQ(hidden.fakeColorType, 2);
  EXPECT_EQ(hidden.colorType, 0);
  EXPECT_TRUE(GroupOf(game, 0).locked);
  EXPECT_FALSE(GroupOf(game, 1).locked);
  EXPECT_EQ(game.Board()->hiddenHammer.size(), 1u);

  // A tap on the covered hammer is refused: the camera shakes, nothing flies.
  platform::SceneObject& camera = game.Board()->cam->Object();
  const glm::vec3 cameraAt = camera.LocalPosition();
  ASSERT_TRUE(game.TapPin(0));
  game.Step(3);
  EXPECT_NE(camera.LocalPosition(), cameraAt);
  game.Wait(0.6);
  EXPECT_EQ(camera.LocalPosition(), cameraAt);
  EXPECT_EQ(game.Board()->waitingInt, 0);
  EXPECT_EQ(game.Board()->pipeInt, 0);

  ASSERT_TRUE(game.TapPin(1));  // the blue cover waits: the red box is open
  game.Wait(0.3);
  // With the cover gone nothing lies on the group any more, so its lock falls away and the hidden
  // colour is shown, without a tap on pin 0 itself.
  EXPECT_FALSE(GroupOf(game, 0).locked);
  EXPECT_EQ(hidden.colorType, 2);
  EXPECT_EQ(hidden.enable, 1);
  ASSERT_TRUE(game.TapPin(0));
  game.Wait(0.5);
  // Only the red hammer counts for the open red box; the blue one was sent to the waiting area and
  // adds nothing here.
  EXPECT_EQ(game.Board()->pipeInt, 1);
}

TEST(HammersInGame, TappedHammersCrackThePiggyBoxAndBurstPiggyStyle) {
  GameWorld game = Start(kCrossedLevel);
  game.Boot();
  ASSERT_NE(game.Board(), nullptr);
  // Pin 2 is red and uncovered, so its hammer flies straight to the open piggy box and cracks it
  // by one level.
  ASSERT_TRUE(game.TapPin(2));
  game.Wait(0.5);
  const auto* bank = game.Board()->Pipes[0]->GetComponent<tapwright::PiggyControl>();
  ASSERT_NE(bank, nullptr);
  EXPECT_EQ(bank->piggyLevel, 1);
  int bursts = 0;
  // A burst is a root object of its own and removes itself after a while, so it has to be counted
  // soon after the hit.
  for (platform::SceneObject* root : game.World().Roots()) bursts += root->Name() == "hammerparticlepig" ? 1 : 0;
  EXPECT_EQ(bursts, 1);
  const platform::SceneObject& hammer = HammerOf(game, 2).Object();
  // The hammer becomes a child of the box's first child, so it moves along with the box from then
  // on.
  EXPECT_EQ(hammer.Parent(), game.Board()->Pipes[0]->GetChild(0));
}

TEST(HammersInGame, TheAutoMergerBoosterFillsTheOpenBox) {
  // Both boosters are stored as already unlocked, and autocount gives the single use that the
  // press below spends.
  GameWorld game = Start(kCrossedLevel, {{"lockauto", 1}, {"lockslot", 1}, {"autocount", 1}});
  game.Boot();
  ASSERT_NE(game.Board(), nullptr);
  ASSERT_TRUE(game.Press("automerger"));
  game.Step(2);
  const tapwright::LevelContainer& board = *game.Board();
  // The box is counted as full after two steps, before the hammers have had time to arrive.
  EXPECT_EQ(board.pipeInt, 3);
  // Pins 0, 2 and 4 are the three reds. Pin 0 is taken too, although it is covered and its colour
  // is still hidden.
  for (std::size_t pin : {0u, 2u, 4u}) EXPECT_TRUE(HammerOf(game, pin).autoMergerEnable) << "pin " << pin;
  game.Wait(0.6);
  // The full box has been carried off by now and the next one, the blue box, is open.
  EXPECT_EQ(board.Order, 1);
  // Placed by the booster: the piggy bank is carried away whole.
  EXPECT_EQ(board.Pipes[0]->GetComponent<tapwright::PiggyControl>()->piggyLevel, 0);
  EXPECT_EQ(game.Stored("autocount"), 0);
}

}  // namespace
