#pragma once

#include "game_types.h"
#include "platform/core/color.h"
#include "platform/scene/component.h"

namespace tapwright {

/// A box's count made visible: one peg per slot on the box's floor, dark while empty, lit by
/// every hammer that lands in the box (its nail struck) and lit until the box leaves, so the
/// player sees from afar whether the open box needs one more hammer or three.
class BoxProgress final : public platform::Component {
 public:
  ObjectList pegs;                             ///< designer data: one per slot point, in slot order
  platform::Color litColour{1.0f, 1.0f, 1.0f, 1.0f};  ///< designer data: a filled peg's colour
  int filled = 0;                              ///< hammers that have landed in this box: the pegs lit

  /// Lights the next peg.
  void AddHammer();
};

}  // namespace tapwright
