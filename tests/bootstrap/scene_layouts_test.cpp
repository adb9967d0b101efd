// The designer data added to the game scene: the flyers' pools and managers, the sound table,
// and where the settings menu and the hard-level banner sit.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "feedback/sound_manager.h"
#include "frame/progress_store.h"
#include "platform/audio/audio.h"
#include "platform/scene/scene_object.h"
#include "rewards/coin_flyers.h"
#include "rewards/coin_observers.h"
#include "rewards/object_pool.h"
#include "support/case_name.h"
#include "support/game_world.h"
#include "ui/end_panel.h"
#include "ui/game_panel.h"
#include "ui/ui_manager.h"

namespace {

using tapwright::CoinManager;
using tapwright::ObjectPool;
using tapwright::WoodManager;
using testsupport::GameWorld;

// Counts the flyers waiting in the pool. A pool without a stack counts as 0, so a check against 8
// fails on the number instead of following a null pointer.
std::size_t Idle(const ObjectPool& pool) { return pool.stack ? pool.stack->size() : 0u; }

// Counts the flyers of one type that are active together with every parent above them. A flyer
// switched on under a hidden parent does not count as flying.
template <class Flyer>
int InFlight(const GameWorld& game) {
  int flying = 0;
  for (Flyer* flyer : game.FindAll<Flyer>()) flying += flyer->Object().ActiveInHierarchy() ? 1 : 0;
  return flying;
}

class RewardPoolsTest : public ::testing::Test {
 protected:
  // googletest builds a new fixture for each test, so each one starts from its own booted game and
  // may use the static managers straight away.
  RewardPoolsTest() : game_({.levels = testsupport::SameLevels(2)}) { game_.Boot(); }

  /// Taps the three red hammers: the first box fills and its change begins.
  void FillTheRedBox() {
    // The red pins are the even ones and the blue pins the odd ones, so the two helpers never tap
    // the same pin. A failed ASSERT leaves only this helper, not the test that called it.
    for (std::size_t pin : {0u, 2u, 4u}) {
      ASSERT_TRUE(game_.TapPin(pin));
      game_.Wait(0.1);
    }
  }
  void FillTheBlueBox() {
    for (std::size_t pin : {1u, 3u, 5u}) {
      ASSERT_TRUE(game_.TapPin(pin));
      game_.Wait(0.1);
    }
  }

  GameWorld game_;
};

TEST_F(RewardPoolsTest, EachPoolHoldsEightHiddenFlyersAimedAtItsCounter) {
  const CoinManager& coins = *CoinManager::Instance;
  const WoodManager& wood = *WoodManager::Instance;
  ASSERT_TRUE(coins.objectPool);
  ASSERT_TRUE(wood.objectPool);
  EXPECT_EQ(coins.objectPool->Object().Name(), "CoinPool");
  EXPECT_EQ(wood.objectPool->Object().Name(), "WoodPool");
  // Both pools go through the same checks, since they differ only in their flyers and in the
  // counter they aim at.
  for (const ObjectPool* pool : {coins.objectPool.Get(), wood.objectPool.Get()}) {
    EXPECT_EQ(Idle(*pool), 8u);
    ASSERT_TRUE(pool->parent);
    EXPECT_NE(pool->parent->GetComponentInParent<platform::Canvas>(true), nullptr) << "copies wait on the canvas";
    // ActiveSelf reads the copy's own switch, so a copy left on fails here even if something above
    // it is hidden.
    for (int i = 0; i < pool->parent->ChildCount(); ++i) EXPECT_FALSE(pool->parent->GetChild(i)->ActiveSelf());
  }
  const tapwright::EndPanel& end = *tapwright::UIManager::instance->endPanel;
  const tapwright::GamePanel& hud = *tapwright::UIManager::instance->gamePanel;
  // The target is the parent of the number's text, not the text itself, so moving the text under
  // another object in the scene breaks this match.
  EXPECT_EQ(coins.target.Get(), end.mainmoney->Object().Parent()) << "coins land on the coin total of the end panel";
  EXPECT_EQ(wood.target.Get(), hud.woodText->Object().Parent());
  EXPECT_NE(coins.target->GetComponent<tapwright::CoinPanelObserver>(), nullptr);
  const auto* sound = coins.Object().GetComponent<tapwright::CoinAudioObserver>();
  ASSERT_NE(sound, nullptr);
  EXPECT_EQ(sound->coinManager.Get(), &coins);
}

TEST_F(RewardPoolsTest, ABoxChangeFliesEightWoodPiecesThatAddEightyWoodAndComeBack) {
  FillTheRedBox();
  // The helper has already waited 0.1 s after its last tap, so this looks about 1 s after the box
  // filled, while pieces are still on their way.
  game_.Wait(0.9);
  EXPECT_GT(InFlight<tapwright::Wood>(game_), 0);
  game_.Wait(2.0);
  EXPECT_EQ(InFlight<tapwright::Wood>(game_), 0);
  EXPECT_EQ(Idle(*WoodManager::Instance->objectPool), 8u);
  // Eight pieces for 80 wood makes 10 a piece on average. The running total and the stored one are
  // both checked, so a gain that is shown but not saved fails.
  EXPECT_EQ(tapwright::GameManager::instance->wood, 80);
  EXPECT_EQ(game_.Stored(tapwright::keys::kWood), 80);
}

TEST_F(RewardPoolsTest, AWinFliesCoinsOntoTheShownCoinTotalWhichPulses) {
  FillTheRedBox();
  // Gives the change begun by the red box time to run before the blue pins are tapped.
  game_.Wait(2.0);
  FillTheBlueBox();
  platform::SceneObject& total = *CoinManager::Instance->target;
  // Starts at the resting scale of 1, so only a frame in which the total has grown can raise it.
  float largest = 1.0f;
  // Steps one frame at a time because the pulse is short-lived: a single long wait would see only
  // the scale after it ended.
  for (int frame = 0; frame < 240; ++frame) {
    game_.Step();
    largest = std::max(largest, total.LocalScale().x);
  }
  EXPECT_TRUE(total.ActiveInHierarchy()) << "the end panel shows";
  EXPECT_GT(largest, 1.0f) << "each arriving coin pulses the total";
  EXPECT_EQ(total.LocalScale().x, 1.0f);
  EXPECT_EQ(InFlight<tapwright::Coin>(game_), 0);
  EXPECT_EQ(Idle(*CoinManager::Instance->objectPool), 8u);
}

// ---- the sound table ------------------------------------------------------------------------

struct MusicCase {
  int storedSound;
  float volume;
};

void PrintTo(const MusicCase& c, std::ostream* out) { *out << "stored sound " << c.storedSound; }

class MusicTest : public ::testing::TestWithParam<MusicCase> {};

TEST_P(MusicTest, TheMusicLoopsFromTheStartAtItsVolumeOrSilentWhenSoundIsOff) {
  // The sound setting is put in the store before Boot, so the music starts under it rather than
  // being switched later.
  GameWorld game({.levels = testsupport::SameLevels(1), .store = {{"sound", GetParam().storedSound}}});
  game.Boot();
  const tapwright::SoundManager& table = *tapwright::SoundManager::instance;
  ASSERT_EQ(table.sounds.size(), 1u);
  const tapwright::Sound& music = table.sounds[0];
  EXPECT_EQ(music.name, "music");
  ASSERT_NE(music.clip, nullptr);
  EXPECT_EQ(music.clip->name, "music");
  // The table keeps 0.35 in both cases. Turning the sound off shows only in the volume of the
  // source, checked below.
  EXPECT_FLOAT_EQ(music.volume, 0.35f);
  EXPECT_TRUE(music.loop);
  EXPECT_TRUE(music.playAtStart);
  // Holds for the silent case too: the source goes on playing at volume 0 instead of being
  // stopped.
  EXPECT_TRUE(music.source->IsPlaying());
  EXPECT_FLOAT_EQ(music.source->Volume(), GetParam().volume);
  EXPECT_EQ(&music.source->Object(), &tapwright::DataManager::instance->Object()) << "an app-wide manager";
}

INSTANTIATE_TEST_SUITE_P(StoredSound, MusicTest, ::testing::Values(MusicCase{1, 0.35f}, MusicCase{0, 0.0f}),
                         testsupport::CaseName());

TEST(MusicTest, ASceneReloadKeepsTheOneTableAndDoesNotStartTheMusicAgain) {
  GameWorld game({.levels = testsupport::SameLevels(1)});
  game.Boot();
  // Kept across the reload to compare identity: a second table taking over the instance would have
  // another address.
  const tapwright::SoundManager* table = tapwright::SoundManager::instance.Get();
  tapwright::GameManager::instance->RestartScene();
  game.Boot();
  EXPECT_EQ(tapwright::SoundManager::instance.Get(), table);
  EXPECT_EQ(game.FindAll<tapwright::SoundManager>().size(), 1u);
  // Counts the starts of the music over both boots, so a restart by the second scene would give 2.
  const std::vector<std::string> sounds = game.Sounds();
  EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "music"), 1);
  EXPECT_TRUE(table->sounds[0].source->IsPlaying());
}

// ---- what covers what -----------------------------------------------------------------------

TEST(SceneLayeringTest, AnOpenWindowCoversTheSettingsMenu) {
  // Level 5 opens the unlock window as it starts.
  GameWorld game({.levels = testsupport::SameLevels(5), .store = {{"level", 5}}});
  game.Boot();
  ASSERT_TRUE(tapwright::UIManager::instance->gamePanel->unlock->ActiveInHierarchy());
  // The same press is refused while the window is open and taken once it is closed, which shows
  // that the window was the obstacle and not a missing button.
  EXPECT_FALSE(game.Press("settings"));
  ASSERT_TRUE(game.Press("unlock_close"));
  EXPECT_TRUE(game.Press("settings"));
}

}  // namespace
