#pragma once

#include <string>

#include "platform/core/engine_object.h"
#include "platform/scene/component.h"
#include "platform/ui/ui_canvas.h"

namespace tapwright {

/// How many boxes of the level are still to fill, the open one included: the row shows only
/// the open box and the next, so this tells the player how far the end is.
class BoxesLeft final : public platform::Component {
 public:
  platform::Ref<platform::Text> label;  ///< designer data: where the count is written

  /// What the label says with `left` boxes still to fill.
  static std::string Caption(int left);
  void Update(float deltaTime) override;
};

}  // namespace tapwright
