/*
 * Follows coins and wood pieces from launch to landing, frame by frame, in a hand-built reward
 * scene. A test launches a flyer with a manager's Setup, steps the clock, then reads the flyer,
 * its pool, the played clips and two counters fed by the coin manager's events. To know which coin
 * will fly, a test peeks at the top of the pool's stack before the launch. Wood is expected to
 * raise the coin manager's events too, and with them the coin sound and the panel pulse.
 */
#include "rewards/coin_flyers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "obstacles/game_world.h"
#include "platform/ui/ui_canvas.h"
#include "rewards/coin_observers.h"
#include "rewards/flyer_templates.h"
#include "rewards/object_pool.h"
#include "ui/end_panel.h"
#include "ui/game_panel.h"
#include "ui/ui_manager.h"

namespace {

using tapwright::CoinManager;
using tapwright::ObjectPool;
using tapwright::PooledObject;
using tapwright::WoodManager;

// Frames at 60 fps of one flight launched between two frames: the sequence starts in the next
// frame (elapsed 0), grows for 0.35 s, pauses 0.005 s and flies 0.4 s.
constexpr int kGrownAfter = 21;   // 0.35 s
// At 60 fps 0.755 s is 45.3 frames, so frame 45 (0.750 s) is still in flight and frame 46 (about
// 0.767 s) is the landing.
constexpr int kLandedAfter = 46;  // first frame at or past 0.755 s

/// The game scene's reward set-up: a canvas with the game and end panels, the two start points
/// and counters, the two pools with the flyer templates, the managers and both observers.
class FlyersTest : public testing::Test, public testsupport::GameWorld {
 protected:
  FlyersTest() {
    platform::World& world = World();
    // Built hidden and shown at the end, as a scene is: every component wakes with its data set.
    platform::SceneObject& scene = world.CreateObject("scene");
    scene.SetActive(false);
    platform::SceneObject& canvas = world.CreateObject("canvas", &scene);
    canvas.AddComponent<platform::Canvas>();
    canvas.AddComponent<platform::RectTransform>();

    // The panels sit away from the canvas origin, so a flyer's local position differs from the
    // counter's: under the end panel at (-50, 30), the counter at (900, 1800) is local (950,
    // 1770). A flight that mixed up the two spaces would miss its target.
    gamePanel_ = &Panel<tapwright::GamePanel>(canvas, "game-panel", {100.0f, 200.0f});
    endPanel_ = &Panel<tapwright::EndPanel>(canvas, "end-panel", {-50.0f, 30.0f});
    platform::SceneObject& ui = world.CreateObject("ui", &scene);
    auto& manager = ui.AddComponent<tapwright::UIManager>();
    manager.SetEnabled(false);
    manager.gamePanel = gamePanel_;
    manager.endPanel = endPanel_;
    tapwright::UIManager::instance = &manager;

    moneypos_ = &Point(canvas, "moneypos", {300.0f, 1500.0f});
    woodpos_ = &Point(canvas, "woodpos", {700.0f, 1500.0f});
    coinCounter_ = &Point(canvas, "coin-counter", {900.0f, 1800.0f});
    woodCounter_ = &Point(canvas, "wood-counter", {150.0f, 1800.0f});
    coinPanel_ = &Point(canvas, "coin-panel", {900.0f, 1800.0f});

    // Eight coins are ready in advance, so a test can look at the next one before Setup; the wood
    // pool starts at 0 and has to make its pieces on demand.
    coinPool_ = &Pool(scene, canvas, "coin-pool", tapwright::flyer_templates::CoinFlyer, 8);
    woodPool_ = &Pool(scene, canvas, "wood-pool", tapwright::flyer_templates::WoodFlyer, 0);

    coins_ = &world.CreateObject("coins", &scene).AddComponent<CoinManager>();
    coins_->target = coinCounter_;
    coins_->objectPool = coinPool_;
    wood_ = &world.CreateObject("wood", &scene).AddComponent<WoodManager>();
    wood_->target = woodCounter_;
    wood_->objectPool = woodPool_;
    world.CreateObject("coin-audio", &scene).AddComponent<tapwright::CoinAudioObserver>().coinManager = coins_;
    coinPanel_->AddComponent<tapwright::CoinPanelObserver>();

    scene.SetActive(true);
    coins_->OnMoved.AddListener([this] { ++moved_; });
    coins_->OnCreated.AddListener([this] { ++created_; });
    Steps(1);
  }

  template <class T>
  T& Panel(platform::SceneObject& canvas, const std::string& name, glm::vec2 at) {
    platform::SceneObject& object = Point(canvas, name, at);
    T& panel = object.AddComponent<T>();
    panel.SetEnabled(false);
    return panel;
  }
  platform::SceneObject& Point(platform::SceneObject& canvas, const std::string& name, glm::vec2 at) {
    platform::SceneObject& object = World().CreateObject(name, &canvas);
    object.AddComponent<platform::RectTransform>();
    object.SetLocalPosition({at, 0.0f});
    return object;
  }
  // The copies start under an object of their own, so a flyer found under a panel was moved there
  // by its launch. Call this while the scene is hidden, because the pool needs its size and
  // template when it sets itself up.
  ObjectPool& Pool(platform::SceneObject& scene, platform::SceneObject& canvas, const std::string& name,
                   platform::Template tmpl, std::uint32_t size) {
    ObjectPool& pool = World().CreateObject(name, &scene).AddComponent<ObjectPool>();
    pool.parent = &World().CreateObject(name + "-copies", &canvas);
    pool.initPoolSize = size;
    pool.objectToPool = std::move(tmpl);
    return pool;
  }

  /// The flyer that the next Setup on this pool will use.
  PooledObject* NextOf(ObjectPool& pool) { return pool.stack->empty() ? nullptr : pool.stack->top().Get(); }
  std::size_t CoinSounds() {
    std::size_t count = 0;
    for (const std::string& clip : Played()) count += clip == "coin";
    return count;
  }
  // Counts the copies waiting in the pool; those in flight are off the stack. The pool must have a
  // stack, which one set up without a template doesn't get.
  std::size_t Idle(ObjectPool& pool) const { return pool.stack->size(); }

  tapwright::GamePanel* gamePanel_ = nullptr;
  tapwright::EndPanel* endPanel_ = nullptr;
  platform::SceneObject* moneypos_ = nullptr;
  platform::SceneObject* woodpos_ = nullptr;
  platform::SceneObject* coinCounter_ = nullptr;
  platform::SceneObject* woodCounter_ = nullptr;
  platform::SceneObject* coinPanel_ = nullptr;
  ObjectPool* coinPool_ = nullptr;
  ObjectPool* woodPool_ = nullptr;
  CoinManager* coins_ = nullptr;
  WoodManager* wood_ = nullptr;
  // Both counters listen to coins_ alone. The wood tests read them as well, so a wood flight must
  // also raise the coin manager's events.
  int moved_ = 0;
  int created_ = 0;
};

TEST_F(FlyersTest, ACoinAppearsAroundItsPointUnderTheEndPanelAtScaleZero) {
  PooledObject* next = NextOf(*coinPool_);
  ASSERT_NE(next, nullptr);
  coins_->Setup(*moneypos_);
  platform::SceneObject& coin = next->Object();
  EXPECT_EQ(coin.Parent(), &endPanel_->Object());
  EXPECT_TRUE(coin.ActiveInHierarchy());
  // No frame has run since Setup, so Setup itself must set the scale, not the first step of the
  // growth.
  EXPECT_EQ(coin.LocalScale(), glm::vec3(0.0f));
  const glm::vec3 offset = coin.Position() - moneypos_->Position();
  EXPECT_LE(std::abs(offset.x), 50.0f);
  EXPECT_LE(std::abs(offset.y), 40.0f);
  EXPECT_NE(offset, glm::vec3(0.0f)) << "placed at random around the point";
  EXPECT_FLOAT_EQ(offset.z, 0.0f);
}

TEST_F(FlyersTest, ACoinGrowsPausesFliesAndReturnsToItsPoolToTheFrame) {
  PooledObject* next = NextOf(*coinPool_);
  coins_->Setup(*moneypos_);
  platform::SceneObject& coin = next->Object();
  const std::int64_t launch = World().Clock().Frame() + 1;  // the sequence's first frame

  while (World().Clock().Frame() < launch + kGrownAfter - 1) Steps(1);
  EXPECT_EQ(created_, 0);
  Steps(1);
  EXPECT_EQ(created_, 1);
  EXPECT_EQ(coin.LocalScale(), glm::vec3(1.0f));
  EXPECT_EQ(CoinSounds(), 1u);

  while (World().Clock().Frame() < launch + kLandedAfter - 1) Steps(1);
  EXPECT_TRUE(coin.ActiveSelf());
  EXPECT_EQ(moved_, 0);
  Steps(1);
  EXPECT_FALSE(coin.ActiveSelf());
  EXPECT_EQ(moved_, 1);
  EXPECT_EQ(NextOf(*coinPool_), next) << "back on top of its pool";
  EXPECT_EQ(coin.Parent(), &endPanel_->Object()) << "it stays under the panel it flew in";
  EXPECT_NEAR(coin.Position().x, coinCounter_->Position().x, 1e-3f);
  EXPECT_NEAR(coin.Position().y, coinCounter_->Position().y, 1e-3f);
}

TEST_F(FlyersTest, AFlyerGoesWhereTheCounterWasWhenItsMoveBegan) {
  PooledObject* next = NextOf(*woodPool_);
  EXPECT_EQ(next, nullptr) << "the wood pool starts empty";
  wood_->Setup(*woodpos_);
  const glm::vec3 counterAtLaunch = woodCounter_->Position();
  // Moves the counter after Setup but before the sequence's first frame. The piece must still land
  // at the old place, so the target has to be read inside Setup and not when the 0.4 s flight
  // starts.
  woodCounter_->SetPosition(counterAtLaunch + glm::vec3(400.0f, -300.0f, 0.0f));
  // One frame for elapsed 0 and 46 more to land.
  Steps(kLandedAfter + 1);
  ASSERT_EQ(Idle(*woodPool_), 1u);
  platform::SceneObject& piece = NextOf(*woodPool_)->Object();
  EXPECT_EQ(piece.Parent(), &gamePanel_->Object()) << "wood flies under the game panel";
  EXPECT_NEAR(piece.Position().x, counterAtLaunch.x, 1e-3f);
  EXPECT_NEAR(piece.Position().y, counterAtLaunch.y, 1e-3f);
}

/// Eight launches 0.06 s apart, as a payout makes them: frame of each launch at 60 fps.
void LaunchPayout(testsupport::GameWorld& world, const std::function<void()>& launch) {
  for (int flyer = 0; flyer < 8; ++flyer) {
    // Launches fall 3.6 frames apart, rounded up to whole frames: 0, 4, 8, 11, 15, 18, 22, 26. The
    // small subtraction keeps floating-point error from pushing a product such as 5 x 0.06 x 60 up
    // to 19. The frames are counted on the world's clock, not from this call.
    const auto due = static_cast<std::int64_t>(std::ceil(flyer * 0.06 * 60.0 - 1e-9));
    while (world.World().Clock().Frame() < due + 1) world.Steps(1);
    launch();
  }
}

TEST_F(FlyersTest, AWoodPayoutAddsTenPerLandedPieceAndFillsTheEmptyPool) {
  // A start value other than 0 shows that landings add to the level's wood and don't overwrite it:
  // after three pieces it must be 35.
  Board().levelWood = 5;
  const int storedBefore = World().Store().GetInt("wood", 0);
  const int gameBefore = Game().wood;
  LaunchPayout(*this, [this] { wood_->Setup(*woodpos_); });
  EXPECT_EQ(Idle(*woodPool_), 0u) << "all eight in flight at once";

  int landedSeen = 0;
  // Checked after every frame, so a payment made at launch or in one sum at the end would fail,
  // and so would a stored value that lags behind the landings.
  for (int frame = 0; frame < 120; ++frame) {
    Steps(1);
    ASSERT_EQ(Board().levelWood, 5 + 10 * moved_) << "10 per landed piece, as it lands";
    ASSERT_EQ(World().Store().GetInt("wood", 0), storedBefore + 10 * moved_);
    landedSeen = moved_;
  }
  EXPECT_EQ(landedSeen, 8);
  EXPECT_EQ(Game().wood, gameBefore + 80);
  EXPECT_EQ(Idle(*woodPool_), 8u);
  EXPECT_EQ(CoinSounds(), 8u) << "wood pieces play the coin sound";
  EXPECT_EQ(created_, 8);

  const std::size_t objects = World().ObjectCount();
  // The clock is already past the last due frame, so these eight launches happen with no frame
  // between them and need all eight idle copies at once.
  LaunchPayout(*this, [this] { wood_->Setup(*woodpos_); });
  Steps(120);
  EXPECT_EQ(World().ObjectCount(), objects) << "the second payout reuses the eight copies";
  EXPECT_EQ(Board().levelWood, 5 + 160);
}

TEST_F(FlyersTest, CoinsThatLandPayNothingAndRestartTheOneCoinSource) {
  Board().levelMoney = 40;
  const int storedMoney = World().Store().GetInt("money", 0);
  const int money = Game().money;
  LaunchPayout(*this, [this] { coins_->Setup(*moneypos_); });
  Steps(120);
  EXPECT_EQ(moved_, 8);
  EXPECT_EQ(Board().levelMoney, 40);
  EXPECT_EQ(Game().money, money);
  EXPECT_EQ(World().Store().GetInt("money", 0), storedMoney);

  const auto& history = dynamic_cast<platform::NullAudioBackend&>(World().Audio()).History();
  // Keeps the voice number of each coin sound. Eight plays that share one number mean that a new
  // coin restarts the sound rather than adding another on top.
  std::vector<std::uint64_t> coinVoices;
  for (const auto& play : history)
    if (play.clip == "coin") coinVoices.push_back(play.voice);
  ASSERT_EQ(coinVoices.size(), 8u);
  EXPECT_EQ(std::set<std::uint64_t>(coinVoices.begin(), coinVoices.end()).size(), 1u) << "one source, restarted";
}

TEST_F(FlyersTest, TheCoinSoundFollowsTheSoundSetting) {
  Data().sound = false;
  coins_->Setup(*moneypos_);
  wood_->Setup(*woodpos_);
  // 60 frames cover both flights in full. Both still report their creation, so the setting
  // silences the sound without stopping the event behind it.
  Steps(60);
  EXPECT_EQ(created_, 2);
  EXPECT_EQ(CoinSounds(), 0u);
}

TEST_F(FlyersTest, EveryArrivalPulsesTheCounterPanel) {
  wood_->Setup(*woodpos_);
  while (moved_ == 0) Steps(1);
  // The pulse was started in the arrival frame: 1.1 after 0.05 s (3 frames), back to 1 after 3 more.
  Steps(2);
  EXPECT_GT(coinPanel_->LocalScale().x, 1.0f);
  EXPECT_LT(coinPanel_->LocalScale().x, 1.1f);
  Steps(1);
  EXPECT_FLOAT_EQ(coinPanel_->LocalScale().x, 1.1f);
  Steps(3);
  EXPECT_FLOAT_EQ(coinPanel_->LocalScale().x, 1.0f);
}

TEST_F(FlyersTest, APoolWithoutATemplateMakesSetupDoNothing) {
  // Removed after the pool has stocked its eight coins, so the missing template must stop Setup,
  // not an empty stack.
  coinPool_->objectToPool = {};
  const std::size_t objects = World().ObjectCount();
  coins_->Setup(*moneypos_);
  Steps(60);
  EXPECT_EQ(World().ObjectCount(), objects);
  EXPECT_EQ(created_, 0);
}

TEST(FlyerTemplateTest, EachFlyerIsAnImageThatLetsTapsThroughWithItsFlyerAndMarker) {
  platform::World world;
  platform::SceneObject& coin = world.Instantiate(tapwright::flyer_templates::CoinFlyer);
  platform::SceneObject& wood = world.Instantiate(tapwright::flyer_templates::WoodFlyer);
  for (auto [object, sprite] : {std::pair{&coin, "icons/coin"}, std::pair{&wood, "icons/wood"}}) {
    SCOPED_TRACE(sprite);
    ASSERT_NE(object->GetComponent<platform::RectTransform>(), nullptr);
    const auto* image = object->GetComponent<platform::Image>();
    ASSERT_NE(image, nullptr);
    ASSERT_NE(image->sprite, nullptr);
    EXPECT_EQ(image->sprite->name, sprite);
    EXPECT_FALSE(image->raycastTarget);
    EXPECT_NE(object->GetComponent<PooledObject>(), nullptr);
  }
  ASSERT_NE(coin.GetComponent<tapwright::Coin>(), nullptr);
  // The flyer's link must lead to the marker on its own object, since that marker is what goes
  // back to the pool.
  EXPECT_EQ(coin.GetComponent<tapwright::Coin>()->pooledObject.Get(), coin.GetComponent<PooledObject>());
  ASSERT_NE(wood.GetComponent<tapwright::Wood>(), nullptr);
  EXPECT_EQ(wood.GetComponent<tapwright::Wood>()->pooledObject.Get(), wood.GetComponent<PooledObject>());
}

}  // namespace
