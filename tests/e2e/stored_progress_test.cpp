// Stored progress at the edges of its range: a level number no run can have written is repaired
// to a playable one, and the last level number is won and played again instead of wrapping round.
#include <climits>

#include <gtest/gtest.h>

#include "e2e/player_session.h"

namespace e2e {
namespace {

TEST(StoredProgressSession, AStoredLevelOfZeroIsRepairedToTheFirstLevelAndPlayed) {
  PlayerSession player;
  player.StartWith({{"level", 0}, {"money", -50}});
  const json state = player.State();
  EXPECT_EQ(state["store"]["level"], 1);
  EXPECT_EQ(state["store"]["money"], 0);
  EXPECT_EQ(state["template"], 1);
  EXPECT_TRUE(state["loadError"].is_null()) << state["loadError"];
  EXPECT_EQ(state["ui"]["hud"]["coins"], "0");
  player.TapAndSettle(0);
  EXPECT_EQ(PlaceOf(player.State(), 0), "box") << "the repaired level takes taps";
}

TEST(StoredProgressSession, TheLastLevelNumberIsWonAndPlayedAgain) {
  PlayerSession player;
  player.StartWith({{"level", INT_MAX}, {"money", INT_MAX - 10}});
  ASSERT_EQ(player.State()["template"],
            tapwright::kLevelLoopFrom + (INT_MAX - kTemplateCount - 1) % (kTemplateCount - tapwright::kLevelLoopFrom + 1));
  for (int pin : kOpenLevelWin) player.TapAndSettle(pin);
  player.Wait(2.0);
  json state = player.State();
  ASSERT_EQ(state["ui"]["endContainer"], "success");
  EXPECT_EQ(state["store"]["level"], INT_MAX);
  EXPECT_EQ(state["store"]["money"], INT_MAX) << "the payout stops at the largest total";
  ASSERT_TRUE(player.Press("continue"));
  player.Wait(0.5);
  state = player.State();
  EXPECT_EQ(state["progress"]["GameManager"]["level"], INT_MAX);
  EXPECT_FALSE(state["template"].is_null());
  EXPECT_TRUE(state["loadError"].is_null()) << state["loadError"];
  EXPECT_EQ(state["ui"]["hud"]["level"], "LEVEL 2147483647");
}

}  // namespace
}  // namespace e2e
