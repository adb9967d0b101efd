// The boosters' unlock at levels 5 and 15, as players meet it: at a start of the app on that
// level, and by winning the level before it and pressing continue.
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "e2e/player_session.h"

namespace e2e {
namespace {

/// What one unlock level opens and hands out.
struct UnlockCase {
  int level;
  const char* page;       ///< the unlock window's page that shows
  const char* otherPage;  ///< the one that stays hidden
  const char* flagKey;    ///< stored as 1 once the window has opened
  const char* countKey;   ///< the gift's uses
  const char* countField;
  const char* button;  ///< the booster that the gift unlocks
};

void PrintTo(const UnlockCase& unlock, std::ostream* out) { *out << "level " << unlock.level; }

const UnlockCase kUnlocks[] = {
    {5, "slotPanelUnlock", "autoPanelUnlock", "lockslot", "slotcount", "addSlotCount", "addslot"},
    {15, "autoPanelUnlock", "slotPanelUnlock", "lockauto", "autocount", "autoMergeCount", "automerger"},
};

class UnlockSession : public ::testing::TestWithParam<UnlockCase> {
 protected:
  /// The window is up, on its page, and the board takes no tap behind it.
  void ExpectWindowOverALockedBoard() {
    const UnlockCase& unlock = GetParam();
    const json state = player_.State();
    EXPECT_EQ(state["progress"]["GameManager"]["level"], unlock.level);
    EXPECT_TRUE(state["ui"]["windows"]["unlock"].get<bool>());
    EXPECT_TRUE(state["ui"]["windows"][unlock.page].get<bool>());
    EXPECT_FALSE(state["ui"]["windows"][unlock.otherPage].get<bool>());
    EXPECT_TRUE(state["board"]["locker"].get<bool>());
    EXPECT_EQ(state["store"][unlock.flagKey], 1);
    EXPECT_FALSE(player_.Press(unlock.button));
    ASSERT_TRUE(player_.Tap(0));
    player_.Wait(0.5);
    EXPECT_EQ(PlaceOf(player_.State(), 0), "pin");
  }

  /// Closing the window gives exactly one use and unlocks the booster's button.
  void ExpectClosingGivesOneUse() {
    const UnlockCase& unlock = GetParam();
    ASSERT_TRUE(player_.Press("unlock_close"));
    player_.Frames(1);
    const json state = player_.State();
    EXPECT_FALSE(state["ui"]["windows"]["unlock"].get<bool>());
    EXPECT_FALSE(state["board"]["locker"].get<bool>());
    EXPECT_EQ(state["ui"]["boosters"][unlock.countField], 1);
    EXPECT_EQ(state["store"][unlock.countKey], 1);
    EXPECT_FALSE(state["ui"]["boosters"]["lockedSlot"].get<bool>());  // level 15 opens both
    EXPECT_EQ(state["ui"]["boosters"]["lockedAuto"].get<bool>(), unlock.level == 5);
    EXPECT_FALSE(state["ui"]["boosters"]["lockslotimg"].get<bool>());
    // Every booster that shows no lock can be pressed.
    EXPECT_TRUE(state["ui"]["boosters"]["addslotbtn"].get<bool>());
    EXPECT_EQ(state["ui"]["boosters"]["autohammerbtn"].get<bool>(), unlock.level == 15);
    player_.TapAndSettle(0);
    EXPECT_EQ(PlaceOf(player_.State(), 0), "box");
  }

  /// No window, a free board: a later start of the level.
  void ExpectNoWindow() {
    const json state = player_.State();
    EXPECT_FALSE(state["ui"]["windows"]["unlock"].get<bool>());
    EXPECT_FALSE(state["board"]["locker"].get<bool>());
    EXPECT_EQ(state["ui"]["boosters"][GetParam().countField], 1);  // no second gift
  }

  PlayerSession player_;
};

TEST_P(UnlockSession, AStartAtTheLevelShowsTheWindowOnceAndClosingItGivesOneUse) {
  const UnlockCase& unlock = GetParam();
  player_.StartWith({{"level", unlock.level}});
  ExpectWindowOverALockedBoard();
  ExpectClosingGivesOneUse();
  // The flag and the gift reach the disk with the next save: the wood of the first full box.
  for (int pin : {2, 4}) player_.TapAndSettle(pin);
  player_.Wait(2.0);
  ASSERT_GT(player_.State()["store"]["wood"].get<int>(), 0);
  // What the gift unlocked stays unlocked, and the window never comes back: not after a
  // restart of the level, nor at the next start of the app on it.
  ASSERT_TRUE(player_.Press("restart"));
  player_.Wait(0.5);
  ExpectNoWindow();
  player_.Relaunch();
  ExpectNoWindow();
  ASSERT_TRUE(player_.Press(unlock.button));
  player_.Frames(1);
  EXPECT_EQ(player_.State()["ui"]["boosters"][unlock.countField], 0);
}

TEST_P(UnlockSession, WinningTheLevelBeforeAndContinuingShowsTheWindowInTheSameRun) {
  const UnlockCase& unlock = GetParam();
  player_.StartWith({{"level", unlock.level - 1}});
  EXPECT_FALSE(player_.State()["ui"]["windows"]["unlock"].get<bool>());
  for (int pin : kOpenLevelWin) player_.TapAndSettle(pin);
  player_.Wait(2.0);
  ASSERT_EQ(player_.State()["ui"]["endContainer"], "success");
  ASSERT_TRUE(player_.Press("continue"));
  player_.Wait(0.5);
  ExpectWindowOverALockedBoard();
  ExpectClosingGivesOneUse();
}

TEST_P(UnlockSession, AStoredUnlockShowsNoWindowAndGivesNothing) {
  const UnlockCase& unlock = GetParam();
  player_.StartWith({{"level", unlock.level}, {unlock.flagKey, 1}});
  const json state = player_.State();
  EXPECT_FALSE(state["ui"]["windows"]["unlock"].get<bool>());
  EXPECT_FALSE(state["board"]["locker"].get<bool>());
  EXPECT_EQ(state["ui"]["boosters"][unlock.countField], 0);
  EXPECT_EQ(state["store"][unlock.countKey], nullptr);
}

INSTANTIATE_TEST_SUITE_P(BothLevels, UnlockSession, ::testing::ValuesIn(kUnlocks),
                         [](const ::testing::TestParamInfo<UnlockCase>& info) {
                           return "Level" + std::to_string(info.param.level);
                         });

}  // namespace
}  // namespace e2e
