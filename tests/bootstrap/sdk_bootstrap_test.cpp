/*
 * Holds back the publisher SDK's readiness and watches what the start-up scene and the demo screen
 * do before and after it. A test calls BecomeReady on the ManualSdk, and the next Step lets its
 * Tick run the waiting listeners, which open the game scene or enable the demo's buttons.
 * BootstrapWorld owns the world that ties these together and turns named controls into screen
 * taps. A few tests use the real game world instead, whose desktop SDK becomes ready by itself, to
 * check the scene order, a restart and the demo option of the command line.
 */
#include "bootstrap/sdk_bootstrap.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bootstrap/game_app.h"
#include "bootstrap/sdk_demo_scene.h"
#include "bootstrap/start_scene.h"
#include "driver/command_line.h"
#include "frame/level_lifecycle.h"
#include "frame/progress_store.h"
#include "platform/services/publisher_sdk.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/ui_canvas.h"
#include "platform/world/world.h"
#include "support/game_world.h"

namespace {

using tapwright::HalcyraDemo;

/// An SDK that becomes ready only when the test says so, and writes down the order of the
/// calls it gets.
class ManualSdk final : public platform::PublisherSdk {
 public:
  std::vector<std::string> calls;  ///< "listen" and "initialize", in order

  // Only sets the flag. The listeners run in the next Tick, so a test has to step the world before
  // it looks for an effect.
  void BecomeReady() { ready_ = true; }

  // The listener is queued even if the SDK is already ready, and then runs at the next Tick rather
  // than inside this call.
  void AddReadyListener(std::function<void()> listener) override {
    calls.push_back("listen");
    listeners_.push_back(std::move(listener));
  }
  // Initializing does not make this SDK ready, which lets a test hold the world in the waiting
  // state for as long as it likes.
  void Initialize() override { calls.push_back("initialize"); }
  bool IsReady() const override { return ready_; }
  // The callback has no name because it is never called: the three Notify methods only record the
  // event, its level and its text, in the order they arrive.
  void NotifyLevelStarted(platform::LevelType type, int64_t level, std::function<void()>, const std::string& text) override {
    notifications_.push_back({"level_started", type, level, text});
  }
  void NotifyLevelCompleted(platform::LevelType type, int64_t level, std::function<void()>, const std::string& text) override {
    notifications_.push_back({"level_completed", type, level, text});
  }
  void NotifyLevelFailed(platform::LevelType type, int64_t level, std::function<void()>, const std::string& text) override {
    notifications_.push_back({"level_failed", type, level, text});
  }
  void Tick() override {
    // Before readiness the listeners stay queued, so none is lost however many frames pass.
    if (!ready_) return;
    // The list is emptied before the first call, so each listener runs once. One that registers
    // another listener while running does not disturb this loop, and the new one waits for the
    // next Tick.
    for (const auto& listener : std::exchange(listeners_, {})) listener();
  }
  const std::vector<platform::SdkNotification>& Notifications() const override { return notifications_; }

 private:
  bool ready_ = false;
  std::vector<std::function<void()>> listeners_;
  std::vector<platform::SdkNotification> notifications_;
};

/// A world with the start-up scene, a stand-in game scene and the demo screen, on a ManualSdk.
class BootstrapWorld {
 public:
  explicit BootstrapWorld(const char* firstScene) {
    auto sdk = std::make_unique<ManualSdk>();
    // The plain pointer is taken before the move below hands the SDK to the world definition,
    // after which `sdk` is null.
    sdk_ = sdk.get();
    platform::WorldDef def;
    def.sdk = std::move(sdk);
    world_ = std::make_unique<platform::World>(std::move(def));
    // The order of registration gives the build indexes: start scene 0, game scene 1, demo 2. The
    // start-up test expects index 1 for the game.
    world_->Scenes().Register(tapwright::kStartScene, tapwright::BuildStartScene);
    // One named object is enough to show that the game scene was built, without starting a game.
    world_->Scenes().Register(tapwright::kGameScene, [](platform::World& w) { w.CreateObject("GameScene"); });
    world_->Scenes().Register(tapwright::kSdkDemoScene, tapwright::BuildSdkDemoScene);
    world_->Scenes().LoadScene(firstScene);
  }

  platform::World& World() { return *world_; }
  ManualSdk& Sdk() { return *sdk_; }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world_->Step();
  }
  const std::string& Scene() const { return world_->Scenes().ActiveSceneName(); }

  // Searches the roots in order, hidden objects included, and returns the first match, or null
  // when no root has one.
  template <class T>
  T* Find() const {
    for (platform::SceneObject* root : world_->Roots())
      if (T* found = root->GetComponentInChildren<T>(true)) return found;
    return nullptr;
  }

  /// A player's tap at the centre of the control named `name`, and the frame that takes it.
  void Tap(const std::string& name) {
    platform::SceneObject* control = world_->Find(name);
    // A missing control ends only this helper. The calling test goes on, with its failure already
    // recorded.
    ASSERT_NE(control, nullptr) << name;
    // The tap goes to the middle of the two corners: (100, 200) and (300, 260) give (200, 230).
    // That point is in canvas units, so it is converted to screen units before it is queued.
    const auto [low, high] = control->GetComponent<platform::RectTransform>()->CanvasRect();
    const auto* canvas = control->GetComponentInParent<platform::Canvas>();
    world_->QueueScreenTap(world_->Ui().CanvasToScreen((low + high) * 0.5f, *canvas));
    Step();
  }

 private:
  std::unique_ptr<platform::World> world_;
  // Does not own the SDK and is valid only as long as `world_` lives.
  ManualSdk* sdk_ = nullptr;
};

// ---- the start-up scene ---------------------------------------------------------------------

TEST(StartSceneTest, StaysOnScreenUntilTheSdkIsReadyThenOpensTheGameSceneOnce) {
  BootstrapWorld boot(tapwright::kStartScene);
  // Many frames without readiness show that the start scene does not move on after a delay.
  boot.Step(120);
  EXPECT_EQ(boot.Scene(), tapwright::kStartScene);
  ASSERT_NE(boot.Find<tapwright::QuorvaneTest>(), nullptr);
  EXPECT_EQ(boot.Sdk().calls, (std::vector<std::string>{"listen", "initialize"})) << "the listener comes first";
  boot.Sdk().BecomeReady();
  boot.Step();
  EXPECT_EQ(boot.Scene(), tapwright::kGameScene) << "loaded at the end of the frame the SDK became ready";
  EXPECT_NE(boot.World().Find("GameScene"), nullptr);
  EXPECT_EQ(boot.Find<tapwright::QuorvaneTest>(), nullptr);
  // Further frames must not lead on to another scene.
  boot.Step(10);
  EXPECT_EQ(boot.World().Scenes().ActiveSceneIndex(), 1);
}

struct ReadyCase {
  const char* component;
  // Adds the component and calls its ready method directly, so the outcome does not depend on the
  // SDK, which never becomes ready in this test.
  std::function<void(platform::SceneObject&)> addAndTellReady;
  bool opensTheGame;
};

void PrintTo(const ReadyCase& c, std::ostream* out) { *out << c.component; }

class ReadyListenerTest : public ::testing::TestWithParam<ReadyCase> {};

TEST_P(ReadyListenerTest, OnlyTheInitializerOpensTheGameWhenToldTheSdkIsReady) {
  // Begins in the demo scene, so the game scene can become active only through the component under
  // test.
  BootstrapWorld boot(tapwright::kSdkDemoScene);
  boot.Step();
  GetParam().addAndTellReady(boot.World().CreateObject(GetParam().component));
  boot.Step();
  // Compares two truth values, so the test fails both when the game should open and does not, and
  // when it opens unasked.
  EXPECT_EQ(boot.Scene() == tapwright::kGameScene, GetParam().opensTheGame);
}

// The component name also becomes the end of the test name, so it must be unique and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Components, ReadyListenerTest,
    ::testing::Values(ReadyCase{"TessmarkInitializer",
                                [](platform::SceneObject& o) {
                                  o.AddComponent<tapwright::TessmarkInitializer>().OnHalcyraReady();
                                },
                                true},
                      ReadyCase{"Tessmark",
                                [](platform::SceneObject& o) { o.AddComponent<tapwright::Tessmark>().OnHalcyraReady(); },
                                false}),
    [](const auto& info) { return std::string(info.param.component); });

TEST(StartSceneTest, TheGameOpensInTheStartSceneAndPlaysTheGameSceneFromItsFirstFrame) {
  // The in-memory store keeps this run away from a player's saved progress.
  auto world = tapwright::CreateGameWorld({.storePath = tapwright::kMemoryStorePath});
  EXPECT_EQ(world->Scenes().BuildIndexOf(tapwright::kStartScene), 0);
  EXPECT_EQ(world->Scenes().BuildIndexOf(tapwright::kGameScene), 1);
  EXPECT_EQ(world->Scenes().BuildIndexOf(tapwright::kSdkDemoScene), 2);
  // The desktop SDK is ready at its first tick, so frame 0 builds both scenes in turn.
  world->Step();
  EXPECT_EQ(world->Scenes().ActiveSceneName(), tapwright::kGameScene);
  EXPECT_TRUE(tapwright::LevelManager::instance);
}

TEST(StartSceneTest, ARestartReloadsTheGameSceneNotTheStartScene) {
  testsupport::GameWorld game({.levels = testsupport::SameLevels(1)});
  game.Boot();
  tapwright::GameManager::instance->RestartScene();
  game.Boot();
  EXPECT_EQ(game.World().Scenes().ActiveSceneName(), tapwright::kGameScene);
  EXPECT_EQ(game.Find<tapwright::QuorvaneTest>(), nullptr);
  // One event comes from each Boot, both for level 1: the restart plays the same level again.
  EXPECT_EQ(game.SdkEvents(), (std::vector<std::string>{"level_started 1", "level_started 1"}));
}

// ---- the demo screen ------------------------------------------------------------------------

/// The button states of the demo: started, completed, failed.
struct Buttons {
  bool started;
  bool completed;
  bool failed;
  // Lets a test compare all three buttons in one EXPECT_EQ.
  bool operator==(const Buttons&) const = default;
};

Buttons ButtonsOf(const HalcyraDemo& demo) {
  return {demo.levelStartedButton->interactable, demo.levelCompletedButton->interactable,
          demo.levelFailedButton->interactable};
}

TEST(SdkDemoTest, NoButtonWorksBeforeTheSdkIsReady) {
  BootstrapWorld boot(tapwright::kSdkDemoScene);
  boot.Step(30);
  const HalcyraDemo& demo = *boot.Find<HalcyraDemo>();
  EXPECT_EQ(boot.Sdk().calls, (std::vector<std::string>{"listen", "initialize"}));
  EXPECT_EQ(ButtonsOf(demo), (Buttons{false, false, false}));
  // Real taps on the disabled buttons, to check that nothing reaches the SDK and not only that the
  // flags are off.
  for (const char* name : {"sdk_level_started", "sdk_level_completed", "sdk_level_failed"}) boot.Tap(name);
  EXPECT_TRUE(boot.Sdk().Notifications().empty());
  EXPECT_EQ(demo.readinessStateText->text, "False");
  EXPECT_EQ(demo.currentLevelText->text, "1");
  boot.Sdk().BecomeReady();
  boot.Step();
  EXPECT_EQ(demo.readinessStateText->text, "True");
  // Only the start of a level can be reported first. The other two buttons need a started level.
  EXPECT_EQ(ButtonsOf(demo), (Buttons{true, false, false}));
}

TEST(SdkDemoTest, CompletionsRaiseTheLevelNumberAndFailuresKeepIt) {
  BootstrapWorld boot(tapwright::kSdkDemoScene);
  boot.Sdk().BecomeReady();
  boot.Step();
  const HalcyraDemo& demo = *boot.Find<HalcyraDemo>();
  struct Press {
    const char* control;
    const char* event;
    // The number sent with the event, while `shown` is the text after the press. Completing level
    // 1 sends 1 and then shows 2.
    int64_t level;
    Buttons after;
    const char* shown;
  };
  // The rows are one continuous session, so their order matters: each press needs the button
  // states left by the row before. Level 2 fails, is started again under the same number, and only
  // its completion leads to 3.
  const Press presses[] = {
      {"sdk_level_started", "level_started", 1, {false, true, true}, "1"},
      {"sdk_level_completed", "level_completed", 1, {true, false, false}, "2"},
      {"sdk_level_started", "level_started", 2, {false, true, true}, "2"},
      {"sdk_level_failed", "level_failed", 2, {true, false, false}, "2"},
      {"sdk_level_started", "level_started", 2, {false, true, true}, "2"},
      {"sdk_level_completed", "level_completed", 2, {true, false, false}, "3"},
  };
  for (const Press& press : presses) {
    const std::size_t before = boot.Sdk().Notifications().size();
    boot.Tap(press.control);
    // Exactly one notification may come from each press. Stopping here also keeps back() below
    // from reading an empty list.
    ASSERT_EQ(boot.Sdk().Notifications().size(), before + 1) << press.control;
    const platform::SdkNotification& sent = boot.Sdk().Notifications().back();
    EXPECT_EQ(sent.event, press.event);
    EXPECT_EQ(sent.level, press.level);
    EXPECT_EQ(sent.type, platform::LevelType::Regular);
    EXPECT_EQ(sent.customText, "");
    EXPECT_EQ(ButtonsOf(demo), press.after) << press.control;
    EXPECT_EQ(demo.currentLevelText->text, press.shown) << press.control;
  }
}

TEST(SdkDemoTest, TheCommandLineOptionOpensTheDemoInsteadOfTheGame) {
  const tapwright::CommandLineRead read = tapwright::ReadCommandLine({"--sdk-demo", "--store", ":memory:"});
  ASSERT_TRUE(read.value) << read.error;
  EXPECT_EQ(read.value->options.firstScene, tapwright::kSdkDemoScene);
  // With no arguments the ordinary start scene is kept.
  EXPECT_EQ(tapwright::ReadCommandLine({}).value->options.firstScene, tapwright::kStartScene);
  auto world = tapwright::CreateGameWorld(read.value->options);
  world->Step();
  world->Step();
  EXPECT_EQ(world->Scenes().ActiveSceneName(), tapwright::kSdkDemoScene);
  EXPECT_FALSE(tapwright::LevelManager::instance) << "no game was started";
  // Readiness alone reports nothing, since no button was tapped.
  EXPECT_TRUE(world->Sdk().Notifications().empty());
  platform::SceneObject* started = world->Find("sdk_level_started");
  ASSERT_NE(started, nullptr);
  EXPECT_TRUE(started->GetComponent<platform::Button>()->interactable) << "the desktop SDK is ready at once";
}

}  // namespace
