#pragma once

#include <vector>

#include "game_types.h"
#include "platform/core/engine_object.h"
#include "platform/scene/component.h"
#include "platform/ui/ui_canvas.h"

namespace tapwright {

/// The first levels' tutorial plates lie over the booster band, where the boosters are still
/// locked: while a plate shows, a locked booster under it is hidden and lets presses through, so
/// the plate reads cleanly instead of over half-seen buttons. A booster that can be used stays.
class TutorialCover final : public platform::Component {
 public:
  ObjectList overlays;  ///< designer data: the tutorial overlays
  /// Designer data: the booster buttons under them, each with a canvas group on its object.
  std::vector<platform::Ref<platform::Button>> covered;

  void Update(float deltaTime) override;
};

}  // namespace tapwright
