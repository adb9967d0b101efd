#pragma once

#include "board/hammer_shape.h"
#include "platform/resources/resources.h"

namespace tapwright {

/// Seconds into the strike clip at which the head meets the nail (the nail of a tapped hammer
/// starts down 0.4 s after the tap, about 0.13 s after the landing that starts the clip).
inline constexpr float kStrikeHitSeconds = 0.13f;
/// Length of the strike clip, seconds.
inline constexpr float kStrikeSeconds = 0.3f;

/// The "hammers" template: group root (hammergroup, collider tagged "Hammer") with one hammer
/// (Hook, ShakeEffect, strike Animation) whose child 0 is the body renderer (slot 0 body,
/// slot 1 shade), then the head, the ray points and the trail.
platform::Template HammerTemplate();

/// The burst of a hammer that has struck its nail: "hammerparticle", or "hammerparticlepig"
/// in a piggy box. It plays at once and removes itself when it has ended.
platform::Template HammerParticleTemplate(bool piggy);

/// Registers "hammers", "hammerparticle" and "hammerparticlepig".
void RegisterHammerResources(platform::Resources& resources);

}  // namespace tapwright
