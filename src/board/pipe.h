#pragma once

#include "platform/scene/component.h"

namespace tapwright {

/// A box of the row. Children 0..2 are its slot points, children 3..5 its nails.
class Pipe final : public platform::Component {
 public:
  int pipeColor = 0;      ///< designer data: the box colour as a palette index
  int emptySlot = 0;      ///< room left for hammers tapped from pins (3 when it opens)
  bool cpiPiggy = false;  ///< designer data: the box is a piggy bank

  void Awake() override { emptySlot = 0; }
};

}  // namespace tapwright
