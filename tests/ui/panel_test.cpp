/*
 * Tests panel fading, the main panel's first labels and the blinking text on small scenes built by
 * hand, without booting the game. Each fixture or test makes its own world, adds just the
 * components it needs and moves time on with World::Step(). PanelTest counts frames exactly and
 * records when completion callbacks ran, because the order of hiding and calling back is part of
 * what it checks. BlinkTextTest works in seconds, which it converts to frames at 60 per second.
 */
#include "ui/panel.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "frame/progress_store.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/ui_canvas.h"
#include "platform/world/world.h"

namespace {

using tapwright::TutorialPanel;

/// One shown panel on a canvas, and a journal of when its completion callbacks ran.
class PanelTest : public ::testing::Test {
 protected:
  // The panel starts active, so a test that fades in first has to call Active(false).
  PanelTest() {
    platform::SceneObject& canvas = world_.CreateObject("Canvas");
    canvas.AddComponent<platform::Canvas>();
    platform::SceneObject& object = world_.CreateObject("Panel", &canvas);
    object.AddComponent<platform::RectTransform>();
    group_ = &object.AddComponent<platform::CanvasGroup>();
    panel_ = &object.AddComponent<TutorialPanel>();
  }

  bool Shown() const { return panel_->Object().ActiveSelf(); }
  float Alpha() const { return group_->alpha; }
  // Each step is one frame of 1/60 s.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world_.Step();
  }
  /// A fade asked for between two frames takes its start in the next frame, so it ends
  /// 0.5 s (30 frames) after that one.
  static constexpr int kHalfSecond = 31;
  /// A callback that notes the frame it ran in and whether the panel was shown then.
  std::function<void()> Note() {
    // Evaluated when the callback runs, not when it is made, so the entry tells whether the panel
    // had been hidden by then. It keeps a pointer to the fixture and must not outlive it.
    return [this] { calls_.push_back({world_.Clock().Frame(), Shown()}); };
  }

  struct Call {
    std::int64_t frame;
    bool shownThen;
  };
  // Holds the scene that group_ and panel_ point into, so the two pointers are valid only as long
  // as it is.
  platform::World world_;
  platform::CanvasGroup* group_ = nullptr;
  TutorialPanel* panel_ = nullptr;
  std::vector<Call> calls_;
};

TEST_F(PanelTest, ActiveSetsAlphaAndVisibilityAtOnce) {
  panel_->Active(false);
  EXPECT_FALSE(Shown());
  EXPECT_EQ(Alpha(), 0.0f);
  panel_->Active(true);
  EXPECT_TRUE(Shown());
  EXPECT_EQ(Alpha(), 1.0f);
}

TEST_F(PanelTest, FadeOutStaysVisibleForItsDurationThenHidesBeforeTheCallback) {
  Frames(1);
  const std::int64_t start = world_.Clock().Frame();
  panel_->ActiveSmooth(false, 0.5f, Note());
  Frames(15);
  EXPECT_TRUE(Shown());
  EXPECT_GT(Alpha(), 0.0f);
  EXPECT_LT(Alpha(), 1.0f);
  // With the 15 frames before, this makes 30: one for the start and 29 of the fade, so the panel
  // must still be visible. The next frame is the 31st and ends it.
  Frames(kHalfSecond - 16);
  EXPECT_TRUE(Shown());
  EXPECT_TRUE(calls_.empty());
  Frames(1);
  EXPECT_FALSE(Shown());
  EXPECT_EQ(Alpha(), 0.0f);
  ASSERT_EQ(calls_.size(), 1u);
  EXPECT_EQ(calls_[0].frame, start + kHalfSecond);
  EXPECT_FALSE(calls_[0].shownThen);
}

TEST_F(PanelTest, FadeInShowsAtOnceAndStaysShownAfterTheCallback) {
  panel_->Active(false);
  panel_->ActiveSmooth(true, 0.5f, Note());
  EXPECT_TRUE(Shown());
  // The panel becomes active at once, but fully transparent, so it does not flash up before the
  // fade begins.
  EXPECT_EQ(Alpha(), 0.0f);
  Frames(kHalfSecond - 1);
  EXPECT_TRUE(calls_.empty());
  Frames(1);
  EXPECT_EQ(Alpha(), 1.0f);
  ASSERT_EQ(calls_.size(), 1u);
  EXPECT_TRUE(calls_[0].shownThen);
  Frames(10);
  EXPECT_TRUE(Shown());
}

TEST_F(PanelTest, AnEmptyCallbackCompletes) {
  panel_->ActiveSmooth(false, 0.2f, nullptr);
  // The start frame and the 12 frames of 0.2 s; an empty function must be skipped without keeping
  // the panel from hiding.
  Frames(13);
  EXPECT_FALSE(Shown());
}

TEST_F(PanelTest, FadeOutOverARunningFadeInEndsHidden) {
  panel_->Active(false);
  panel_->ActiveSmooth(true, 0.5f, nullptr);
  Frames(10);
  panel_->ActiveSmooth(false, 0.5f, nullptr);
  // Enough for both fades: the earlier one has 21 frames left and the later one needs 31.
  Frames(40);
  EXPECT_FALSE(Shown());
}

TEST_F(PanelTest, FadeInOverARunningFadeOutIsHiddenWhenTheEarlierFadeEnds) {
  panel_->ActiveSmooth(false, 0.5f, nullptr);
  Frames(10);
  panel_->ActiveSmooth(true, 0.5f, Note());
  EXPECT_TRUE(Shown());
  // These 21 frames complete the 31 of the fade-out, which hides the panel even though a fade-in
  // was asked for after it.
  Frames(kHalfSecond - 10);  // the fade-out has run its 0.5 s
  EXPECT_FALSE(Shown());
  // 21 and 10 frames make the 31 of the fade-in; its callback still runs, once, and finds the
  // panel hidden.
  Frames(10);  // the fade-in completes on the hidden panel
  ASSERT_EQ(calls_.size(), 1u);
  EXPECT_FALSE(calls_[0].shownThen);
  EXPECT_FALSE(Shown());
}

TEST(MainPanelTest, ANewPlayerSeesLevelOneAndNoCoins) {
  platform::World world;
  platform::SceneObject& managers = world.CreateObject("AppManagers");
  managers.AddComponent<tapwright::DataManager>();
  managers.AddComponent<tapwright::GameManager>();
  platform::SceneObject& canvas = world.CreateObject("Canvas");
  canvas.AddComponent<platform::Canvas>();
  platform::SceneObject& object = world.CreateObject("MainPanel", &canvas);
  object.AddComponent<platform::CanvasGroup>();
  auto& panel = object.AddComponent<tapwright::MainPanel>();
  // The labels are attached by hand and must be in place before the first Step(), after which
  // their texts are checked.
  panel.levelText = &world.CreateObject("level", &object).AddComponent<platform::Text>();
  panel.moneyText = &world.CreateObject("money", &object).AddComponent<platform::Text>();
  world.Step();
  EXPECT_EQ(panel.levelText->text, "LEVEL 1");
  EXPECT_EQ(panel.moneyText->text, "0");
}

class BlinkTextTest : public ::testing::Test {
 protected:
  BlinkTextTest() {
    platform::SceneObject& canvas = world_.CreateObject("Canvas");
    canvas.AddComponent<platform::Canvas>();
    platform::SceneObject& object = world_.CreateObject("hint", &canvas);
    rect_ = &object.AddComponent<platform::RectTransform>();
    // Deliberately off centre, so the pulse test can tell that the component moved the pivot to
    // the middle.
    rect_->pivot = {0.0f, 1.0f};
    label_ = &object.AddComponent<platform::Text>();
  }
  void Start(bool fadeOut) {
    // The mode is set before the first frame runs, so it is already known when the component
    // starts. The step below is that start frame, and Seconds() counts from there.
    label_->Object().AddComponent<tapwright::BlinkText>().fadeOut = fadeOut;
    world_.Step();
  }
  void Seconds(double seconds) {
    // Adding 0.5 rounds to the nearest frame, so a product just below a whole number does not lose
    // one: 0.5 s gives 30 steps and 1.0 s gives 60.
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) world_.Step();
  }

  platform::World world_;
  platform::RectTransform* rect_ = nullptr;
  platform::Text* label_ = nullptr;
};

TEST_F(BlinkTextTest, FadeOutBlinksBetweenItsAlphaAndPointThreeEndlessly) {
  Start(true);
  Seconds(1.0);
  EXPECT_NEAR(label_->color.a, 0.3f, 1e-4f);
  Seconds(1.0);
  EXPECT_NEAR(label_->color.a, 1.0f, 1e-4f);
  // Seven seconds in all. Each way takes one second, so odd seconds end at 0.3 and even ones at
  // 1.0.
  Seconds(5.0);
  EXPECT_NEAR(label_->color.a, 0.3f, 1e-4f);
}

TEST_F(BlinkTextTest, OtherwiseItPulsesAboutItsCentre) {
  Start(false);
  EXPECT_EQ(rect_->pivot, glm::vec2(0.5f, 0.5f));
  Seconds(0.5);
  // Halfway through the one-second way from 1.0 to 1.2, so an eased curve that is uneven there
  // would miss 1.1.
  EXPECT_NEAR(label_->Object().LocalScale().x, 1.1f, 1e-4f);  // linear
  Seconds(0.5);
  EXPECT_NEAR(label_->Object().LocalScale().x, 1.2f, 1e-4f);
  Seconds(1.0);
  EXPECT_NEAR(label_->Object().LocalScale().y, 1.0f, 1e-4f);
}

}  // namespace
