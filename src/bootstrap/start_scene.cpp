/*
 * Puts a logo, a title and a loading line on a plain canvas, then adds the component that leads on
 * to the game scene.
 */
#include "bootstrap/start_scene.h"

#include "bootstrap/plain_screen.h"
#include "bootstrap/sdk_bootstrap.h"
#include "bootstrap/ui_builder.h"
#include "platform/scene/scene_object.h"

namespace tapwright {

namespace {

constexpr platform::Color kBackground{0.93f, 0.86f, 0.74f, 1.0f};
constexpr platform::Color kInk{0.16f, 0.12f, 0.10f, 1.0f};

}  // namespace

void BuildStartScene(platform::World& world) {
  platform::SceneObject& canvas = BuildPlainScreen(world, kBackground);
  // The title card stays on screen until the publisher's SDK is ready.
  ui_builder::Picture(world, "logo", canvas, {{540.0f, 1140.0f}, {300.0f, 300.0f}}, "icons/hammer", kInk);
  ui_builder::Label(world, "title", canvas, {{540.0f, 900.0f}, {900.0f, 160.0f}}, "TAPWRIGHT", 110.0f, kInk, true);
  ui_builder::Label(world, "loading", canvas, {{540.0f, 420.0f}, {900.0f, 100.0f}}, "Loading...", 48.0f, kInk);
  // QuorvaneTest drives everything after this: its Awake registers the ready listener and
  // initialises the SDK, and the ready call loads the game scene. Without it the title card would
  // stay up.
  world.CreateObject("Bootstrap").AddComponent<QuorvaneTest>();
}

}  // namespace tapwright
