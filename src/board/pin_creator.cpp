#include "board/pin_creator.h"

#include <vector>

#include "platform/scene/scene_object.h"
#include "platform/tween/tween.h"

namespace tapwright {

namespace {

// Which of the five positions show for each wanted count.
std::vector<int> ShownPositions(int count) {
  switch (count) {
    case 1: return {2};
    case 2: return {1, 3};
    case 3: return {1, 2, 3};
    case 4: return {0, 1, 2, 3};
    case 5: return {0, 1, 2, 3, 4};
    default: return {};
  }
}

// Four positions of five sit off centre; this moves them back.
constexpr float kFourCentringX = 1.0f;
constexpr float kCentringSeconds = 0.01f;

}  // namespace

void pincreator::Creator(int _name, const ObjectList& _list) {
  for (int position : ShownPositions(_name)) {
    if (position >= static_cast<int>(_list.size()) || !_list[static_cast<std::size_t>(position)]) continue;
    platform::SceneObject& shown = *_list[static_cast<std::size_t>(position)];
    shown.SetActive(true);
    if (_name == 4) {
      platform::tween::Move(shown, shown.Position() + glm::vec3(kFourCentringX, 0.0f, 0.0f), kCentringSeconds);
    }
  }
}

}  // namespace tapwright
