#pragma once

#include "game_types.h"
#include "platform/scene/component.h"

namespace tapwright {

/// Shows some of the five positions of a row (`pipesone`), by how many are wanted.
class pincreator final : public platform::Component {
 public:
  int lineOnePipes = 0;  ///< designer data: how many positions to show
  ObjectList pipesone;   ///< designer data: the five positions, 0..4 from one end

  void Start() override { Creator(lineOnePipes, pipesone); }
  void Creator(int _name, const ObjectList& _list);
};

}  // namespace tapwright
