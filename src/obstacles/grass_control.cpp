#include "obstacles/grass_control.h"

#include <glm/glm.hpp>

#include "hammers/hook.h"
#include "platform/scene/scene_object.h"
#include "platform/tween/tween.h"
#include "platform/world/world.h"

namespace tapwright {

// ---- GrassControl -------------------------------------------------------------------------

void GrassControl::Start() { StartTask(CheckLoop()); }

// One pass every 0.2 s; once the grass has cleared, later passes would do nothing, so the
// loop ends there.
platform::Task GrassControl::CheckLoop() {
  while (!over) {
    co_await platform::WaitSeconds{kCheckSeconds};
    counter = 0;
    for (const ObjectRef& hammer : hooks) {
      if (!IsWatchedActive(hammer)) continue;
      ++counter;
      if (counter != static_cast<int>(hooks.size())) continue;
      over = true;
      // Tasks cannot await tasks, so the clearing runs inline: pieces start shrinking 0.1 s apart.
      for (const ObjectRef& piece : hiddenGrass) {
        ShrinkPiece(piece);
        co_await platform::WaitSeconds{kPieceStepSeconds};
        if (grassParticle) grassParticle->Play();
      }
    }
  }
}

void GrassControl::ShrinkPiece(const ObjectRef& piece) const {
  if (piece) platform::tween::Scale(*piece, glm::vec3(0.0f), kPieceShrinkSeconds).SetDelay(kPieceShrinkDelay);
}

bool GrassControl::IsWatchedActive(const ObjectRef& hammer) const {
  if (!hammer) return false;
  const Hook* hook = hammer->GetComponent<Hook>();
  return hook != nullptr && hook->isActive;
}

// ---- Fractures ----------------------------------------------------------------------------

void Fractures::OnContact(const platform::Contact& /*contact*/) {
  platform::SceneObject& piece = Object();
  piece.SetParent(nullptr, true);
  const float delay = GetWorld().GetRandom().Range(kMinShrinkDelay, kMaxShrinkDelay);
  platform::tween::Scale(piece, glm::vec3(0.0f), kShrinkSeconds)
      .SetDelay(delay)
      .OnComplete([target = ObjectRef(piece)] {
        if (target && !target->IsBeingDestroyed()) target->GetWorld().Destroy(*target);
      });
}

}  // namespace tapwright
