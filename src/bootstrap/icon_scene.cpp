/*
 * Fills a world with a fixed arrangement: an orthographic camera aimed at the origin, with a crate
 * and a hammer placed around that point. The entry point looks up one palette colour and hands it
 * to both builders, so the two pieces match.
 */
#include "bootstrap/icon_scene.h"

#include <cmath>
#include <string>

#include <glm/glm.hpp>

#include "art/game_art.h"
#include "bootstrap/game_palette.h"
#include "frame/utilities.h"
#include "hammers/hammer_template.h"
#include "platform/render/camera.h"
#include "platform/render/render.h"
#include "platform/scene/scene_object.h"
#include "platform/world/world.h"

namespace tapwright {
namespace {

using platform::SceneObject;

constexpr std::size_t kIconColour = 2;  // red: the strongest at icon size on a light sky
constexpr float kCameraPitch = 50.0f;  // degrees below the horizon
constexpr float kCameraDistance = 15.0f;
constexpr float kBoxScale = 2.7f;
constexpr float kHammerScale = 1.3f;
constexpr float kHammerTurn = 32.0f;  // degrees about y: across the box, head toward the viewer's right

// Scales red, green and blue but keeps alpha, so a darker shade stays as opaque as its source.
platform::Color Shade(platform::Color colour, float factor) {
  return {colour.r * factor, colour.g * factor, colour.b * factor, colour.a};
}

void BuildCamera(platform::World& world) {
  SceneObject& object = world.CreateObject("Main Camera");
  object.SetTag("MainCamera");
  // Looking down at kCameraPitch toward the box's middle.
  const float pitch = glm::radians(kCameraPitch);
  // The same pitch sets place and tilt, which keeps the origin mid-picture: at 50 degrees and
  // distance 15 the camera stands near (0, 11.5, -9.6).
  object.SetPosition(kCameraDistance * glm::vec3(0.0f, std::sin(pitch), -std::cos(pitch)));
  object.SetEulerAngles({kCameraPitch, 0.0f, 0.0f});
  auto& camera = object.AddComponent<platform::Camera>();
  camera.orthographic = true;
  camera.orthographicSize = 2.45f;
  camera.background = platform::Color{0.55f, 0.8f, 0.95f, 1.0f};
}

void BuildBox(platform::World& world, platform::Color colour) {
  SceneObject& box = world.CreateObject("box");
  // The crate mesh is 0.4 high with its floor at 0, so at scale 2.7 it spans y from -0.5 to 0.58.
  box.SetPosition({0.0f, -0.5f, 0.0f});
  box.SetLocalScale(glm::vec3(kBoxScale));
  platform::AddMeshRenderer(box, "box", {colour, Shade(colour, 0.7f)});
}

void BuildHammer(platform::World& world, platform::Color colour) {
  SceneObject& hammer = world.CreateObject("hammer");
  hammer.SetPosition({-0.1f, 0.45f, -0.1f});
  hammer.SetEulerAngles({0.0f, kHammerTurn, 0.0f});
  hammer.SetLocalScale(glm::vec3(kHammerScale));
  SceneObject& body = world.CreateObject("body", &hammer);
  platform::AddMeshRenderer(body, "hammer-body", {colour, Shade(colour, 0.8f)});
  SceneObject& head = world.CreateObject("head", &hammer);
  // Half a head length short of the hammer's +x end, in units before kHammerScale.
  head.SetLocalPosition({hammer_shape::kLength / 2.0f - hammer_shape::kHeadLength / 2.0f, 0.0f, 0.0f});
  platform::AddMeshRenderer(head, "hammer-head", {{0.6f, 0.6f, 0.62f, 1.0f}});
}

}  // namespace

// Each call creates new objects, so the world should start empty.
void BuildIconScene(platform::World& world) {
  RegisterGameArt(world.GetResources());
  const platform::Color colour = MaterialUtils::GetColor(kPaletteCodes[kIconColour]);
  BuildCamera(world);
  BuildBox(world, colour);
  BuildHammer(world, colour);
}

}  // namespace tapwright
