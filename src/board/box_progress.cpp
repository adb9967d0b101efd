#include "board/box_progress.h"

#include "platform/render/render.h"
#include "platform/scene/scene_object.h"
#include "platform/tween/tween.h"

namespace tapwright {

namespace {

// Quick enough to show with the strike that lit it.
constexpr float kLightSeconds = 0.05f;

}  // namespace

void BoxProgress::AddHammer() {
  if (filled >= static_cast<int>(pegs.size())) return;
  platform::SceneObject* peg = pegs[static_cast<std::size_t>(filled)].Get();
  ++filled;
  if (auto* look = peg != nullptr ? peg->GetComponent<platform::MeshRenderer>() : nullptr)
    platform::tween::Color(*look, 0, litColour, kLightSeconds);
}

}  // namespace tapwright
