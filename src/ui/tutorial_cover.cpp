/*
 * Recomputes each covered button's visibility every frame from the overlays and its interactable
 * flag, so unlocking one brings it back without any call here.
 */
#include "ui/tutorial_cover.h"

#include <algorithm>

#include "platform/scene/scene_object.h"

namespace tapwright {

void TutorialCover::Update(float /*deltaTime*/) {
  const bool shown = std::any_of(overlays.begin(), overlays.end(),
                                 [](const ObjectRef& overlay) { return overlay && overlay->ActiveInHierarchy(); });
  for (const platform::Ref<platform::Button>& button : covered) {
    platform::CanvasGroup* group = button ? button->Object().GetComponent<platform::CanvasGroup>() : nullptr;
    if (group == nullptr) continue;
    const bool hidden = shown && !button->interactable;
    const float alpha = hidden ? 0.0f : 1.0f;
    if (group->alpha != alpha) group->alpha = alpha;
    // Zero alpha only makes the button invisible; this is what lets presses through.
    group->blocksRaycasts = !hidden;
  }
}

}  // namespace tapwright
