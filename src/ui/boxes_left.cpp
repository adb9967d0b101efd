/*
 * Turns the board's pipe count and its Order into a caption on each update, and empties the label
 * while there is no board.
 */
#include "ui/boxes_left.h"

#include <algorithm>

#include "board/level_container.h"

namespace tapwright {

std::string BoxesLeft::Caption(int left) {
  if (left <= 0) return "ALL BOXES FILLED";
  if (left == 1) return "LAST BOX";
  return std::to_string(left) + " BOXES LEFT";
}

void BoxesLeft::Update(float /*deltaTime*/) {
  const LevelContainer* board = LevelContainer::instance.Get();
  if (!label) return;
  // With 5 pipes and Order 4 this gives 1, so the label reads LAST BOX.
  const int left = board != nullptr ? std::max(0, static_cast<int>(board->Pipes.size()) - board->Order) : 0;
  const std::string caption = board != nullptr ? Caption(left) : std::string();
  if (label->text != caption) label->text = caption;
}

}  // namespace tapwright
