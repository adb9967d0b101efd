/*
 * Builds in code the object trees behind the "hammers" template and the two hit bursts, and
 * registers them by name for Pin and Hook to load. A template here is a function that makes a new
 * tree under a given parent on each call. The order in which children are created is part of the
 * contract: Pin takes child 0 of the group as the hammer, and Hook takes child 0 of the hammer as
 * its body renderer. References Hook needs to the head, mark, ray points and trail are filled in
 * while the tree is built.
 */
#include "hammers/hammer_template.h"

#include <string>

#include "art/bursts.h"
#include "art/hammer_art.h"
#include "hammers/colour_mark.h"
#include "hammers/hammer_group.h"
#include "hammers/hook.h"
#include "hammers/shake_effect.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "platform/scene/scene_object.h"
#include "platform/world/world.h"

namespace tapwright {

namespace {

using namespace hammer_shape;

// Across the head's top face (0.7 by 0.9), leaving a rim of grey around the symbol.
constexpr float kMarkSize = 0.56f;

// The hammer's parts start in these neutral colours; Hook's tweens later move the body, shade and
// head towards palette colours.
platform::Material Plain(std::string name, platform::Color color, std::string shader = "lit") {
  platform::Material material;
  material.name = std::move(name);
  material.color = color;
  material.shader = std::move(shader);
  return material;
}

// The clip stays disabled until Hook::FlyIntoOpenBox enables it at the end of the flight, so its
// event time counts from the landing and not from the creation of the hammer.
void AddStrike(platform::SceneObject& hammer, Hook& hook) {
  auto& strike = hammer.AddComponent<platform::Animation>();
  strike.clip = "strike";
  strike.length = kStrikeSeconds;
  strike.pose = StrikePose;
  // The head has met the nail: the grass around the boxes watches for this.
  strike.events.push_back({kStrikeHitSeconds, [ref = platform::Ref<Hook>(hook)] {
                             // The event tests a Ref instead of holding a plain pointer, since it
                             // fires long after this function has returned.
                             if (ref) ref->isActive = true;
                           }});
  // The landing in a box plays it.
  strike.SetEnabled(false);
}

// The body must be the first child created, because Hook looks it up as child 0. The other parts
// are reached through references stored in the hook, so their order among themselves matters less.
platform::SceneObject& BuildHammer(platform::World& world, platform::SceneObject& group) {
  platform::SceneObject& hammer = world.CreateObject("hammer", &group);
  auto& hook = hammer.AddComponent<Hook>();
  hook.raycastDistance = kRayDistance;
  hammer.AddComponent<ShakeEffect>();
  AddStrike(hammer, hook);

  // The meshes are modelled in the group's frame to hammer_shape's size.
  platform::SceneObject& body = world.CreateObject("body", &hammer);
  // Hook::Tint addresses these materials by slot number, 0 for the body and 1 for the shade, so
  // the list must keep this order.
  auto& bodyRenderer = body.AddComponent<platform::MeshRenderer>();
  bodyRenderer.mesh = "hammer-body";
  bodyRenderer.materials = {Plain("hammer-body", {1.0f, 1.0f, 1.0f, 1.0f}),
                            Plain("hammer-shade", {0.8f, 0.8f, 0.8f, 1.0f})};

  platform::SceneObject& head = world.CreateObject("head", &hammer);
  // Sets the head flush with the +x end of the hammer. With a length of 3 and a head of 1, the
  // centre would lie at 1.5 - 0.5 = 1.0 and the head would reach from 0.5 to 1.5.
  head.SetLocalPosition({kLength / 2.0f - kHeadLength / 2.0f, 0.0f, 0.0f});
  auto& headRenderer = head.AddComponent<platform::MeshRenderer>();
  headRenderer.mesh = "hammer-head";
  headRenderer.materials = {Plain("hammer-head", {0.6f, 0.6f, 0.6f, 1.0f})};
  hook.HammerHead = &head;

  // The colour mark lies on the head's top face, the largest face the camera sees of a hammer.
  platform::SceneObject& mark = world.CreateObject("mark", &head);
  mark.SetLocalPosition({0.0f, kThickness / 2.0f, 0.0f});
  mark.SetLocalScale({kMarkSize, 0.3f, kMarkSize});
  auto& markRenderer = mark.AddComponent<platform::MeshRenderer>();
  markRenderer.materials = {Plain("hammer-mark", {0.15f, 0.15f, 0.15f, 1.0f})};
  markRenderer.castShadows = false;
  // The mark has no mesh yet and stays off, so it shows nothing before the hammer's colour may be
  // seen.
  markRenderer.SetEnabled(false);
  hook.colourMark = &mark.AddComponent<ColourMark>();

  // Just under the group's collider, so that a ray never meets its own group.
  const float rayY = -kThickness / 2.0f - kRayStartBelow;
  // Hook::Ray casts one ray from each of these points, in this order, and skips a hit on the same
  // collider as the ray before.
  for (std::size_t i = 0; i < kRayPointX.size(); ++i) {
    platform::SceneObject& point = world.CreateObject("ray-" + std::to_string(i), &hammer);
    point.SetLocalPosition({kRayPointX[i], rayY, 0.0f});
    hook.rayPoints.emplace_back(&point);
  }

  platform::SceneObject& trail = world.CreateObject("trail", &hammer);
  StyleHammerTrail(trail.AddComponent<platform::TrailRenderer>());
  hook.trails = &trail;
  return hammer;
}

}  // namespace

// The tag and the collider sit on the group and not on the hammer, so a ray from above finds the
// group, which carries the lock, and reaches its hammer as child 0. When a hammer flies off, they
// stay behind with the group.
platform::Template HammerTemplate() {
  return [](platform::World& world, platform::SceneObject* parent) -> platform::SceneObject& {
    platform::SceneObject& group = world.CreateObject("hammers", parent);
    group.SetTag("Hammer");
    group.AddComponent<hammergroup>();
    auto& collider = group.AddComponent<platform::BoxCollider>();
    collider.SetCenter({0.0f, 0.0f, 0.0f});
    collider.SetSize({kLength, kThickness, kWidth});
    BuildHammer(world, group);
    return group;
  };
}

// The flag is captured by value because the returned function runs long after this call has ended.
platform::Template HammerParticleTemplate(bool piggy) {
  return [piggy](platform::World& world, platform::SceneObject* parent) -> platform::SceneObject& {
    platform::SceneObject& root = world.CreateObject(piggy ? "hammerparticlepig" : "hammerparticle", parent);
    auto& burst = root.AddComponent<platform::ParticleEffect>();
    burst.effect = piggy ? "hammer-hit-piggy" : "hammer-hit";
    burst.style = piggy ? kPiggyBurst : kSparkBurst;
    burst.duration = 0.8f;
    burst.playOnAwake = true;
    burst.removeWhenDone = true;
    burst.color = piggy ? platform::Color{1.0f, 0.75f, 0.8f, 1.0f} : platform::Color{1.0f, 0.95f, 0.7f, 1.0f};
    return root;
  };
}

// These names must match the strings that Pin::StartRoutine and Hook::FinishInBox ask for, and
// must be registered before the first pin starts; a pin that finds no "hammers" template logs an
// error and creates no group.
void RegisterHammerResources(platform::Resources& resources) {
  resources.RegisterTemplate("hammers", HammerTemplate());
  resources.RegisterTemplate("hammerparticle", HammerParticleTemplate(false));
  resources.RegisterTemplate("hammerparticlepig", HammerParticleTemplate(true));
}

}  // namespace tapwright
