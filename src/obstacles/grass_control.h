#pragma once

#include <vector>

#include "game_types.h"
#include "platform/scene/component.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "platform/tasks/task.h"

namespace tapwright {

/// A patch of grass tied to a list of hammers: once every one of them reports itself active,
/// its pieces shrink away one after another.
class GrassControl final : public platform::Component {
 public:
  ObjectList hooks;        ///< designer data: the watched hammers (each carries a Hook)
  ObjectList hiddenGrass;  ///< designer data: the grass pieces, cleared in this order
  platform::Ref<platform::ParticleEffect> grassParticle;  ///< designer data: played once per piece
  bool over = false;       ///< the grass has cleared
  int counter = 0;         ///< (internal) active hammers counted in the current check

  /// Seconds between two checks of the watched hammers.
  static constexpr double kCheckSeconds = 0.2;
  /// Seconds between the starts of two pieces' shrinking.
  static constexpr double kPieceStepSeconds = 0.1;
  /// Each piece shrinks to nothing over this many seconds, after a start delay.
  static constexpr float kPieceShrinkSeconds = 0.475f;
  static constexpr float kPieceShrinkDelay = 0.12f;

  void Start() override;

 private:
  platform::Task CheckLoop();
  void ShrinkPiece(const ObjectRef& piece) const;
  bool IsWatchedActive(const ObjectRef& hammer) const;
};

/// A loose piece with a physics body: the first time it touches anything it comes free of its
/// parent, waits a moment, shrinks away and is removed.
class Fractures final : public platform::Component {
 public:
  /// The start delay of the shrink is drawn between these (seconds).
  static constexpr float kMinShrinkDelay = 1.1f;
  static constexpr float kMaxShrinkDelay = 1.6f;
  /// Seconds the shrink takes.
  static constexpr float kShrinkSeconds = 0.2f;

  void OnContact(const platform::Contact& contact) override;
};

}  // namespace tapwright
