#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "game_types.h"
#include "platform/scene/component.h"

namespace tapwright {

/// Lays a level out on the screen's shape (level_layout::FitScreen): the camera's size and
/// where it looks, and the box row and the waiting bar, which keep their place on screen under
/// the top edge. It fits once when the level is built and again whenever the screen changes
/// shape (a window resized, a phone turned).
class ScreenFitter final : public platform::Component {
 public:
  /// One of the top rows: its place and scale as built for the 9:16 screen.
  struct Frame {
    ObjectRef object;
    glm::vec3 position{0.0f};
    glm::vec3 scale{1.0f};
  };
  float levelCameraSize = 10.0f;  ///< the level file's camera size, for the 9:16 screen
  std::vector<Frame> frames;      ///< the box row, the open box's frame and the waiting bar, as built

  /// Remembers a top row as it stands now.
  void AddFrame(platform::SceneObject& frame);
  /// Fits the level to the world's screen now.
  void Fit();
  void Update(float deltaTime) override;

 private:
  float fittedAspect_ = 0.0f;
};

}  // namespace tapwright
