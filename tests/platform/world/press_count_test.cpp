/*
 * Checks that the input's press count rises by one for each queued tap, whether it meets a
 * collider, the interface or nothing, in the Step that delivers it.
 */
#include <gtest/gtest.h>

#include "platform/services/input.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/ui_canvas.h"
#include "platform/world/world.h"

namespace {

TEST(PressCountTest, EveryDeliveredTapCountsOnceInTheFrameThatDeliversIt) {
  platform::World world;
  platform::SceneObject& canvasObject = world.CreateObject("Canvas");
  canvasObject.AddComponent<platform::Canvas>();
  platform::SceneObject& control = world.CreateObject("control", &canvasObject);
  auto& rect = control.AddComponent<platform::RectTransform>();
  rect.sizeDelta = {1080.0f, 200.0f};
  rect.SetAnchoredPosition({0.0f, 0.0f});
  control.AddComponent<platform::Image>();
  platform::SceneObject& collider = world.CreateObject("collider");
  world.Step();

  world.QueueTap(collider);                         // a tap on a collider
  world.QueueScreenTap({540.0f, 960.0f});           // one the interface takes
  world.QueueScreenTap({540.0f, 100.0f});           // one that meets nothing
  EXPECT_EQ(world.GetInput().PressCount(), 0u) << "counted when delivered, not when queued";
  world.Step();
  EXPECT_EQ(world.GetInput().PressCount(), 3u);
  // With no new taps queued, a further Step leaves the total at 3: the count carries over between
  // frames, and a delivered tap is not counted again.
  world.Step();
  EXPECT_EQ(world.GetInput().PressCount(), 3u);
}

}  // namespace
