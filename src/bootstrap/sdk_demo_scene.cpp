/*
 * Lays out a manual test screen for the publisher SDK on a plain canvas. BuildSdkDemoScene creates
 * the HalcyraDemo component first, then builds labels and buttons and stores pointers to them in
 * its fields. Control runs the other way at run time: a press goes through a weak reference to one
 * of the component's methods, which notifies the SDK and switches the buttons.
 */
#include "bootstrap/sdk_demo_scene.h"

#include <string>
#include <utility>

#include "bootstrap/plain_screen.h"
#include "bootstrap/sdk_bootstrap.h"
#include "bootstrap/ui_builder.h"
#include "platform/scene/scene_object.h"

namespace tapwright {

namespace {

using platform::SceneObject;
using platform::World;

constexpr platform::Color kBackground{0.16f, 0.18f, 0.24f, 1.0f};
constexpr platform::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr platform::Color kDim{0.75f, 0.78f, 0.85f, 1.0f};
constexpr platform::Color kStart{0.23f, 0.48f, 0.86f, 1.0f};
constexpr platform::Color kComplete{0.29f, 0.72f, 0.33f, 1.0f};
constexpr platform::Color kFail{0.85f, 0.30f, 0.25f, 1.0f};

/// A caption on the left and its value on the right, in one row at height y.
platform::Text& Row(World& world, SceneObject& canvas, std::string name, float y, std::string caption,
                    std::string value) {
  // The name is copied for the caption's object here and moved only in the next call, so the order
  // of the two calls matters. The boxes meet without overlapping: the caption spans x 90 to 570,
  // the value 570 to 950.
  ui_builder::Label(world, name + "Caption", canvas, {{330.0f, y}, {480.0f, 100.0f}}, std::move(caption), 52.0f, kDim);
  return ui_builder::Label(world, std::move(name), canvas, {{760.0f, y}, {380.0f, 100.0f}}, std::move(value), 60.0f,
                           kWhite, true);
}

platform::Button& DemoButton(World& world, SceneObject& canvas, std::string name, float y, platform::Color face,
                             std::string caption, const platform::Ref<HalcyraDemo>& demo,
                             void (HalcyraDemo::*action)()) {
  // The lambda copies the weak reference and the method pointer, so it does not depend on the
  // caller's variables, and a press after the component is gone does nothing.
  return ui_builder::PressButton(world, std::move(name), canvas, {{540.0f, y}, {720.0f, 160.0f}}, "ui/button", face,
                                 std::move(caption), 54.0f, [demo, action] {
                                   if (demo) (demo.Get()->*action)();
                                 });
}

}  // namespace

void BuildSdkDemoScene(World& world) {
  SceneObject& canvas = BuildPlainScreen(world, kBackground);
  auto& demo = world.CreateObject("HalcyraDemo").AddComponent<HalcyraDemo>();
  const platform::Ref<HalcyraDemo> self(demo);
  ui_builder::Label(world, "title", canvas, {{540.0f, 1700.0f}, {1000.0f, 140.0f}}, "PUBLISHER SDK DEMO", 72.0f, kWhite,
                    true);
  // "False" stands until OnHalcyraReady writes "True" into this label.
  demo.readinessStateText = &Row(world, canvas, "readiness", 1450.0f, "SDK ready", "False");
  // The "1" matches the initial _currentLevel; HalcyraDemo::Update then rewrites the text from
  // that field.
  demo.currentLevelText = &Row(world, canvas, "currentLevel", 1320.0f, "Level", "1");
  // The three buttons are 160 high and their centres 220 apart, which leaves gaps of 60 canvas
  // pixels.
  demo.levelStartedButton =
      &DemoButton(world, canvas, "sdk_level_started", 1000.0f, kStart, "LEVEL STARTED", self, &HalcyraDemo::StartLevel);
  demo.levelCompletedButton = &DemoButton(world, canvas, "sdk_level_completed", 780.0f, kComplete, "LEVEL COMPLETED",
                                          self, &HalcyraDemo::CompleteLevel);
  demo.levelFailedButton =
      &DemoButton(world, canvas, "sdk_level_failed", 560.0f, kFail, "LEVEL FAILED", self, &HalcyraDemo::FailLevel);
}

}  // namespace tapwright
