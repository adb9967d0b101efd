/*
 * Tests the in-game panel inside the booted game: stored counts and locks, waiting-area stages,
 * market, auto merger, coin counter and developer keys. The usual path is a GameWorld whose store
 * is filled before its first frame, Boot until the level takes taps, then Press or Key. Both of
 * these run one frame themselves, and that frame counts in the timings below. Results are read
 * from the panel's fields and labels, the board and the store, which have to agree. Panel reaches
 * the game through a static instance, so a world must be running before it is called.
 */
#include "ui/game_panel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "board/level_container.h"
#include "frame/level_lifecycle.h"
#include "frame/progress_store.h"
#include "hammers/hook.h"
#include "platform/services/input.h"
#include "support/case_name.h"
#include "support/game_world.h"
#include "ui/ui_manager.h"

namespace {

using tapwright::GameManager;
using tapwright::GamePanel;
using tapwright::LevelContainer;
using testsupport::GameWorld;
using testsupport::SameLevels;

// Looks the panel up anew on each call, so code after a restart doesn't depend on a reference
// taken before it.
GamePanel& Panel() { return *tapwright::UIManager::instance->gamePanel; }

// Three copies of the two-box level, with the given values written before the first frame runs; a
// key left out is not written at all.
GameWorld::Setup WithStore(std::map<std::string, int> store) {
  return {.levels = SameLevels(3), .store = std::move(store)};
}

/// Both boosters unlocked, with the uses and coins given.
GameWorld::Setup Unlocked(int slotUses, int autoUses, int coins = 0) {
  // Both lock keys hold 1, so tests reach the uses and prices without playing up to the unlock
  // levels.
  return WithStore({{"lockslot", 1}, {"lockauto", 1}, {"slotcount", slotUses}, {"autocount", autoUses}, {"money", coins}});
}

// ---- start-up and refresh -------------------------------------------------------------------

TEST(GamePanelStartTest, ANewPlayerSeesLevelOneNoUsesAndLockedBoosters) {
  GameWorld game(WithStore({}));
  game.Boot();
  GamePanel& panel = Panel();
  EXPECT_EQ(panel.levelText->text, "LEVEL 1");
  EXPECT_EQ(panel.moneyText()->text, "0");
  EXPECT_EQ(panel.woodText->text, "0");
  EXPECT_EQ(panel.addSlotCountTEXT->text, "0");
  EXPECT_EQ(panel.autoMergeCountTEXT->text, "0");
  EXPECT_TRUE(panel.lockedSlot);
  EXPECT_TRUE(panel.lockedAuto);
  EXPECT_TRUE(panel.lockslotimg->ActiveSelf());
  EXPECT_TRUE(panel.lockautoimg->ActiveSelf());
  // Press returns false without tapping when the button is disabled or covered, so the stage and
  // the five slots checked below must be untouched.
  EXPECT_FALSE(game.Press("addslot"));
  EXPECT_FALSE(game.Press("automerger"));
  EXPECT_EQ(panel.SlotIndex, 1);
  EXPECT_EQ(game.Board()->totalPin, 5);
}

TEST(GamePanelStartTest, StoredCountsShowFromTheFirstFrameAndSurviveARestart) {
  GameWorld game(WithStore({{"slotcount", 4}, {"autocount", 2}, {"money", 1234}, {"wood", 80}}));
  // Two frames build and start the level, far short of Boot's 0.5 s: the labels have to be right
  // before the level opens for taps.
  game.Step(2);
  EXPECT_EQ(Panel().addSlotCountTEXT->text, "4");
  EXPECT_EQ(Panel().autoMergeCountTEXT->text, "2");
  EXPECT_EQ(Panel().moneyText()->text, "1234");
  EXPECT_EQ(Panel().woodText->text, "80");
  ASSERT_TRUE(game.Press("restart"));
  game.Step(2);
  EXPECT_EQ(Panel().addSlotCountTEXT->text, "4");
  EXPECT_EQ(Panel().autoMergeCountTEXT->text, "2");
}

struct LockCase {
  int lockslot;
  int lockauto;
  bool slotUnlocked;
  bool autoUnlocked;
};

void PrintTo(const LockCase& c, std::ostream* out) { *out << "lockslot " << c.lockslot << ", lockauto " << c.lockauto; }

class StoredUnlockTest : public ::testing::TestWithParam<LockCase> {};

// The locked flag, the button and the lock picture must change together. The case with "lockslot"
// 2 stays locked, so it takes the value 1 to unlock, not just a number other than 0.
TEST_P(StoredUnlockTest, UnlocksWhatTheStoreSays) {
  const LockCase& c = GetParam();
  GameWorld game(WithStore({{"lockslot", c.lockslot}, {"lockauto", c.lockauto}}));
  game.Boot();
  GamePanel& panel = Panel();
  EXPECT_EQ(!panel.lockedSlot, c.slotUnlocked);
  EXPECT_EQ(panel.addslotbtn->interactable, c.slotUnlocked);
  EXPECT_EQ(!panel.lockslotimg->ActiveSelf(), c.slotUnlocked);
  EXPECT_EQ(!panel.lockedAuto, c.autoUnlocked);
  EXPECT_EQ(panel.autohammerbtn->interactable, c.autoUnlocked);
  EXPECT_EQ(!panel.lockautoimg->ActiveSelf(), c.autoUnlocked);
}

// A stored "lockauto" unlocks both boosters, whatever "lockslot" holds.
INSTANTIATE_TEST_SUITE_P(Flags, StoredUnlockTest,
                         ::testing::Values(LockCase{1, 0, true, false}, LockCase{0, 1, true, true},
                                           LockCase{1, 1, true, true}, LockCase{2, 0, false, false}),
                         testsupport::CaseName());

// ---- the waiting-area stages ----------------------------------------------------------------

struct StageCase {
  int slotIndex;
  // Stages 1 to 3 hold 4 + slotIndex hammers: 5, 6 and 7.
  int capacity;
  // Local x of WaitingPins[0], which shifts left as the extensions switch on: 0, then -0.75, then
  // -1.75.
  float barX;
  bool firstExtension;
  bool secondExtension;
};

void PrintTo(const StageCase& c, std::ostream* out) { *out << "slot index " << c.slotIndex; }

class SwitchSlotTest : public ::testing::TestWithParam<StageCase> {};

TEST_P(SwitchSlotTest, LaysOutTheWaitingAreaForTheStage) {
  GameWorld game(WithStore({}));
  game.Boot();
  LevelContainer& board = *game.Board();
  // Set directly, so no use is spent and values outside stages 1 to 3, such as 0 and 4, can be
  // tried.
  Panel().SlotIndex = GetParam().slotIndex;
  Panel().SwitchSlot();
  EXPECT_EQ(board.totalPin, GetParam().capacity);
  EXPECT_FLOAT_EQ(board.WaitingPins[0]->LocalPosition().x, GetParam().barX);
  EXPECT_EQ(board.WaitingPins[1]->ActiveSelf(), GetParam().firstExtension);
  EXPECT_EQ(board.WaitingPins[2]->ActiveSelf(), GetParam().secondExtension);
  // One point for each child of the first bar: points kept from an earlier build of the list would
  // make it too long.
  EXPECT_EQ(static_cast<int>(board.WaitingPoints.size()), board.WaitingPins[0]->ChildCount());
}

INSTANTIATE_TEST_SUITE_P(Stages, SwitchSlotTest,
                         ::testing::Values(StageCase{1, 5, 0.0f, false, false}, StageCase{2, 6, -0.75f, true, false},
                                           StageCase{3, 7, -1.75f, true, true},
                                           // other values rebuild the list and leave the rest as it was
                                           StageCase{0, 5, 0.0f, false, false}, StageCase{4, 5, 0.0f, false, false}),
                         testsupport::CaseName());

TEST(SlotAddTest, EachUseRaisesTheStageUntilSevenSlotsAndAFourthSpendsNothing) {
  GameWorld game(Unlocked(5, 0));
  game.Boot();
  // The presses take the stage from 1 to 2, from 2 to 3, and then nowhere. From 5 uses that leaves
  // 4, 3 and again 3, since a press at seven slots spends nothing.
  const std::vector<int> capacities = {6, 7, 7};
  const std::vector<int> usesLeft = {4, 3, 3};
  for (std::size_t i = 0; i < capacities.size(); ++i) {
    // True on the last press as well: the button still takes the tap when there is no slot left to
    // add.
    ASSERT_TRUE(game.Press("addslot"));
    EXPECT_EQ(game.Board()->totalPin, capacities[i]);
    EXPECT_EQ(Panel().addSlotCount, usesLeft[i]);
    EXPECT_EQ(game.Stored("slotcount"), usesLeft[i]);
  }
  EXPECT_EQ(Panel().SlotIndex, 3);
  ASSERT_TRUE(game.Press("restart"));
  game.Boot();
  // The added slots last for one attempt; the restarted level is back at five.
  EXPECT_EQ(game.Board()->totalPin, 5);
}

// ---- market -----------------------------------------------------------------------------------

struct BoosterCase {
  const char* button;
  const char* buy;
  const char* countKey;
  // Coins for one purchase, which gives three uses.
  int price;
  // True for the slot page of the market, false for the auto page; Count picks its counter by this
  // too.
  bool slotPage;
};

void PrintTo(const BoosterCase& c, std::ostream* out) { *out << c.button; }

const BoosterCase kSlotBooster{"addslot", "market_buy_slot", "slotcount", 300, true};
const BoosterCase kAutoBooster{"automerger", "market_buy_auto", "autocount", 500, false};

class MarketTest : public ::testing::TestWithParam<BoosterCase> {
 protected:
  /// Presses the booster without uses, which opens the market on its page.
  void OpenMarket(GameWorld& game) {
    game.Boot();
    // Needs a store without uses of this booster, or the press would spend one instead of opening
    // the market.
    ASSERT_TRUE(game.Press(GetParam().button));
    ASSERT_TRUE(Panel().market->ActiveSelf());
  }
  int Count() const { return GetParam().slotPage ? Panel().addSlotCount : Panel().autoMergeCount; }
};

TEST_P(MarketTest, ABoosterWithoutUsesOpensItsPageAndClosingUnlocksTheBoard) {
  GameWorld game(Unlocked(0, 0));
  OpenMarket(game);
  EXPECT_EQ(Panel().slotPanel->ActiveSelf(), GetParam().slotPage);
  EXPECT_EQ(Panel().autoPanel->ActiveSelf(), !GetParam().slotPage);
  // The board's locker and WindowOpen must rise and fall with the market; a locker left set would
  // outlast the window.
  EXPECT_TRUE(game.Board()->locker);
  EXPECT_TRUE(Panel().WindowOpen());
  ASSERT_TRUE(game.Press("market_close"));
  EXPECT_FALSE(Panel().market->ActiveSelf());
  EXPECT_FALSE(game.Board()->locker);
  EXPECT_FALSE(Panel().WindowOpen());
}

TEST_P(MarketTest, ExactlyThePriceBuysThreeUsesAndLeavesNoCoins) {
  // Coins equal to the price are the edge where a purchase still goes through: 300 or 500 must
  // leave exactly 0.
  GameWorld game(Unlocked(0, 0, GetParam().price));
  OpenMarket(game);
  ASSERT_TRUE(game.Press(GetParam().buy));
  EXPECT_EQ(GameManager::instance->money, 0);
  EXPECT_EQ(game.Stored("money"), 0);
  EXPECT_EQ(Count(), 3);
  EXPECT_EQ(game.Stored(GetParam().countKey), 3);
  EXPECT_FALSE(Panel().market->ActiveSelf());
  EXPECT_FALSE(game.Board()->locker);
  // A purchase does not apply the booster.
  EXPECT_EQ(game.Board()->totalPin, 5);
  EXPECT_FALSE(Panel().onAutoMerger);
}

TEST_P(MarketTest, OneCoinShortShowsTheNoticeForTwoAndAHalfSecondsAndBuysNothing) {
  // One coin below that edge, 299 or 499, so the purchase must be refused and the coins kept.
  GameWorld game(Unlocked(0, 0, GetParam().price - 1));
  OpenMarket(game);
  ASSERT_TRUE(game.Press(GetParam().buy));
  EXPECT_TRUE(Panel().notenoughmoney->ActiveSelf());
  EXPECT_TRUE(Panel().market->ActiveSelf());
  EXPECT_EQ(GameManager::instance->money, GetParam().price - 1);
  EXPECT_EQ(Count(), 0);
  game.Step(60);
  ASSERT_TRUE(game.Press(GetParam().buy));  // a second notice task, 61 frames after the first
  // Counting the first press's frame as 0, the 60 steps end at 60, the second press is 61 and
  // these 88 steps end at 149, the last frame with the notice. Frame 150 hides it, since 2.5 x 60
  // = 150. The second press does not extend the time: the first task still ends on its own
  // schedule.
  game.Step(150 - 62);
  EXPECT_TRUE(Panel().notenoughmoney->ActiveSelf());
  game.Step();
  EXPECT_FALSE(Panel().notenoughmoney->ActiveSelf());  // 150 frames (2.5 s) after the first press
  EXPECT_TRUE(Panel().market->ActiveSelf());
}

INSTANTIATE_TEST_SUITE_P(Boosters, MarketTest, ::testing::Values(kSlotBooster, kAutoBooster), testsupport::CaseName());

// A count of uses at the largest number stays there: closing the unlock window of level 5 or
// 15 neither overflows nor wraps it to a negative count.
struct FullCountCase {
  int level;
  const char* countKey;
};

void PrintTo(const FullCountCase& c, std::ostream* out) { *out << c.countKey << " at level " << c.level; }

class FullCountTest : public ::testing::TestWithParam<FullCountCase> {};

TEST_P(FullCountTest, ClosingTheUnlockWindowLeavesItAtTheLargestNumber) {
  const FullCountCase& c = GetParam();
  // Level files run up to the higher of the two unlock levels, so both cases have a file to boot.
  // Starting on an unlock level brings up the window that is closed below.
  GameWorld game({.levels = SameLevels(tapwright::kAutoUnlockLevel), .store = {{"level", c.level}, {c.countKey, INT_MAX}}});
  game.Boot();
  ASSERT_TRUE(game.Press("unlock_close"));
  const bool slot = std::string(c.countKey) == "slotcount";
  EXPECT_EQ(slot ? Panel().addSlotCount : Panel().autoMergeCount, INT_MAX);
  EXPECT_EQ(game.Stored(c.countKey), INT_MAX);
  // The count and the store are checked right after the press; the label gets one more frame to
  // catch up.
  game.Step();
  EXPECT_EQ((slot ? Panel().addSlotCountTEXT : Panel().autoMergeCountTEXT)->text, "2147483647");
}

INSTANTIATE_TEST_SUITE_P(Counts, FullCountTest,
                         ::testing::Values(FullCountCase{tapwright::kSlotUnlockLevel, "slotcount"},
                                           FullCountCase{tapwright::kAutoUnlockLevel, "autocount"}),
                         testsupport::CaseName());

// ---- auto merger ------------------------------------------------------------------------------

/// The hammers the auto merger took, by pin index.
std::vector<std::size_t> AutoMerged(const GameWorld& game) {
  std::vector<std::size_t> taken;
  const std::vector<tapwright::Pin*> pins = game.Pins();
  for (std::size_t i = 0; i < pins.size(); ++i) {
    // Only the first colour object is looked at, which is enough because these levels give each
    // pin a single colour. A pin without hammers, or whose hammer object is gone, counts as not
    // taken.
    const platform::SceneObject* hammer = pins[i]->colorObjects.empty() ? nullptr : pins[i]->colorObjects[0].obj.Get();
    if (hammer != nullptr && hammer->GetComponent<tapwright::Hook>()->autoMergerEnable) taken.push_back(i);
  }
  return taken;
}

TEST(AutoMergerTest, SendsWhatTheOpenBoxStillNeedsInBoardOrder) {
  GameWorld game(Unlocked(0, 2));
  game.Boot();
  ASSERT_TRUE(game.TapPin(0));  // a red hammer into the red box
  game.Wait(0.1);
  ASSERT_EQ(game.Board()->pipeInt, 1);
  ASSERT_TRUE(game.Press("automerger"));
  // The red box needs three and has one, so two more are due: pins 2 and 4. Pin 0 was tapped by
  // hand and carries no mark, and the blue pins 1 and 3 are passed over.
  EXPECT_EQ(AutoMerged(game), (std::vector<std::size_t>{2, 4}));
  // Already 1 + 2 = 3 after the press's single frame: the places are taken when the hammers are
  // sent.
  EXPECT_EQ(game.Board()->pipeInt, 3);
  EXPECT_EQ(Panel().autoMergeCount, 1);
  EXPECT_EQ(game.Stored("autocount"), 1);
  EXPECT_TRUE(Panel().onAutoMerger);
}

TEST(AutoMergerTest, ASecondPressWhileBusySpendsNothingAndIdlesAfterOneAndAHalfSeconds) {
  GameWorld game(Unlocked(0, 3));
  game.Boot();
  ASSERT_TRUE(game.Press("automerger"));
  const std::vector<std::size_t> first = AutoMerged(game);
  game.Wait(1.0);
  // With the first press as frame 0, the wait ends at 60, this press is 61 and the next wait ends
  // at 91, just past the 90 frames of 1.5 s. Had this press restarted the busy time, the merger
  // would still be busy at the last check.
  ASSERT_TRUE(game.Press("automerger"));
  EXPECT_EQ(Panel().autoMergeCount, 2);
  EXPECT_EQ(AutoMerged(game), first);
  game.Wait(0.5);
  EXPECT_FALSE(Panel().onAutoMerger);
}

TEST(AutoMergerTest, AFullOpenBoxSpendsAUseAndSendsNothing) {
  GameWorld game(Unlocked(0, 1));
  game.Boot();
  for (std::size_t pin : {0u, 2u, 4u}) ASSERT_TRUE(game.TapPin(pin));
  // Short enough that the full red box is still the open one; later the blue box would open and
  // need hammers.
  game.Wait(0.1);
  ASSERT_EQ(game.Board()->pipeInt, 3);
  // The press is accepted and costs the only use, although all three places are taken.
  ASSERT_TRUE(game.Press("automerger"));
  EXPECT_TRUE(AutoMerged(game).empty());
  EXPECT_EQ(Panel().autoMergeCount, 0);
}

/// One red box; its three red hammers lie on pins 0 to 2, and pin 0 is frozen.
constexpr const char* kIcedLevel = R"({
  "cameraSize": 10,
  "boxes": [{"color": "Red"}],
  "pins": [
    {"x": -2.5, "z": -1, "colors": [{"color": "Red"}], "ice": true},
    {"x": 2.5, "z": -1, "colors": [{"color": "Red"}]},
    {"x": -2.5, "z": -4, "colors": [{"color": "Red"}]}
  ]
})";

TEST(AutoMergerTest, TakingAnIcedHammerMeltsItsPin) {
  GameWorld game({.levels = {{1, kIcedLevel}}, .store = {{"lockauto", 1}, {"autocount", 1}}});
  game.Boot();
  // The pin is checked after its hammer has been taken, so the reference is to the pin and not to
  // the hammer.
  tapwright::Pin& iced = *game.Pins()[0];
  ASSERT_TRUE(iced.ice);
  // The frozen state is kept twice, in the pin's flag and in this list on the board; melting has
  // to clear both.
  ASSERT_EQ(game.Board()->icedHammer.size(), 1u);
  ASSERT_TRUE(game.Press("automerger"));
  EXPECT_EQ(AutoMerged(game), (std::vector<std::size_t>{0, 1, 2}));
  EXPECT_FALSE(iced.ice);
  EXPECT_TRUE(game.Board()->icedHammer.empty());
}

// ---- coin counter ---------------------------------------------------------------------------

TEST(SetMoneyTest, ALaterCountStartsFromTheShownNumberAndTheEarlierNeverShowsItsEnd) {
  GameWorld game(WithStore({}));
  game.Boot();
  GamePanel& panel = Panel();
  panel.SetMoney(100.0f, 1.0f);
  game.Wait(0.5);
  const int shown = std::stoi(panel.moneyText()->text);
  EXPECT_GT(shown, 0);
  EXPECT_LT(shown, 100);
  // Asked for halfway through the first count, which would reach 100 about 30 frames from now.
  // That falls within the 37 frames recorded below, so an old count still running would be caught.
  panel.SetMoney(200.0f, 0.6f);
  std::vector<int> counts;
  // A count asked for between two frames starts in the next one and ends 0.6 s after it.
  for (int frame = 0; frame < 37; ++frame) {
    game.Step();
    counts.push_back(std::stoi(panel.moneyText()->text));
  }
  EXPECT_EQ(std::count(counts.begin(), counts.end(), 100), 0);
  EXPECT_GE(counts.front(), shown);
  // Two counts writing the label in turn would make the numbers jump back and forth, which breaks
  // the order.
  EXPECT_TRUE(std::is_sorted(counts.begin(), counts.end()));
  EXPECT_EQ(counts.back(), 200);
}

TEST(SetMoneyTest, ThePulseReachesItsTopHalfwayAndIsBackAtTheEnd) {
  GameWorld game(WithStore({}));
  game.Boot();
  GamePanel& panel = Panel();
  platform::SceneObject& coins = panel.coinPanelRect->Object();
  panel.SetMoney(10.0f, 0.6f);
  // The pulse lasts 0.6 s, or 36 frames: one frame starts it, 18 bring it to its top, and the 18
  // stepped after the first check bring it back to 1.
  game.Step(19);  // 0.3 s after the frame the pulse started in
  EXPECT_NEAR(coins.LocalScale().x, 1.2f, 1e-4f);
  game.Step(18);
  EXPECT_NEAR(coins.LocalScale().x, 1.0f, 1e-4f);
}

TEST(SetMoneyTest, ACountToTheLargestTotalEndsOnIt) {
  GameWorld game(WithStore({{"money", INT_MAX}}));
  game.Boot();
  GamePanel& panel = Panel();
  // The float nearest the largest total lies just above it; the label must not wrap round.
  panel.SetMoney(static_cast<float>(INT_MAX), 0.1f);
  // The float is 2147483648, one more than an int holds. The count takes 0.1 s, 6 frames after the
  // one it starts in, so ten steps run past its end and show the final label.
  game.Step(10);
  EXPECT_EQ(panel.moneyText()->text, "2147483647");
}

// ---- developer keys -------------------------------------------------------------------------

TEST(DeveloperKeysTest, CoinsNearTheLargestTotalStopThere) {
  GameWorld game(WithStore({{"money", INT_MAX - 5}}));
  game.Boot();
  // One press adds 1000 coins, but only 5 fit below the limit, so the total must stop there
  // instead of overflowing.
  game.Key(platform::Key::M);
  EXPECT_EQ(GameManager::instance->money, INT_MAX);
  EXPECT_EQ(game.Stored("money"), INT_MAX);
  game.Step();  // the counter shows the total of the frame before
  EXPECT_EQ(Panel().moneyText()->text, "2147483647");
}

TEST(DeveloperKeysTest, EachPressActsOnce) {
  GameWorld game(WithStore({}));
  game.Boot();
  game.Key(platform::Key::M);
  // Frames without a new key-down: the total must stay at 1000, so the key acts on the press and
  // not once a frame.
  game.Step(3);
  EXPECT_EQ(GameManager::instance->money, 1000);
  game.Key(platform::Key::M);
  EXPECT_EQ(GameManager::instance->money, 2000);
  EXPECT_EQ(game.Stored("money"), 2000);
  game.Key(platform::Key::H);
  game.Step(3);
  // The first H has already completed level 1, so this one must change nothing: the level stays at
  // 2 instead of going on to 3, and the last notification is still the one for level 1.
  game.Key(platform::Key::H);
  EXPECT_EQ(GameManager::instance->level, 2);
  EXPECT_EQ(game.SdkEvents().back(), "level_completed 1");
}

TEST(DeveloperKeysTest, NothingHappensWithoutAHardwareKeyboard) {
  GameWorld game(WithStore({}));
  game.Boot();
  // Queued directly because GameWorld's Key would first mark a hardware keyboard as present, which
  // is the condition under test.
  game.World().GetInput().QueueKeyDown(platform::Key::H);
  game.World().GetInput().QueueKeyDown(platform::Key::M);
  game.Step(2);
  EXPECT_EQ(GameManager::instance->money, 0);
  EXPECT_FALSE(tapwright::LevelManager::instance->decided);
}

TEST(DeveloperKeysTest, NothingHappensWhenSwitchedOff) {
  GameWorld game({.levels = SameLevels(3), .developerKeys = false});
  game.Boot();
  // Key marks the keyboard as present, so only the developerKeys setting can be what stops H and M
  // here.
  game.Key(platform::Key::H);
  game.Key(platform::Key::M);
  EXPECT_FALSE(GameManager::instance->developerKeys);
  EXPECT_EQ(GameManager::instance->money, 0);
  EXPECT_FALSE(tapwright::LevelManager::instance->decided);
}

}  // namespace
