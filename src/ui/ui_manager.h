#pragma once

#include "platform/scene/component.h"
#include "platform/core/engine_object.h"

namespace tapwright {

class GamePanel;
class EndPanel;
class TutorialPanel;

/// Owns the three panels that the game flow drives and follows the level's events.
class UIManager final : public platform::Component {
 public:
  static inline platform::Ref<UIManager> instance;

  platform::Ref<GamePanel> gamePanel;          ///< designer data: the heads-up display, faded in at the level's start and out at its end
  platform::Ref<EndPanel> endPanel;            ///< designer data: the won / lost panel, faded in when the level ends
  platform::Ref<TutorialPanel> tutorialPanel;  ///< designer data: the hand and instruction of the tutorial levels

  void Awake() override;
  void Start() override;
  void StartGame();
  void EndGame(bool success);
};

}  // namespace tapwright
