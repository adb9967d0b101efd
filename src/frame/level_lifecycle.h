#pragma once

#include <optional>
#include <string>

#include "game_types.h"
#include "platform/render/camera.h"
#include "platform/scene/component.h"
#include "platform/core/engine_object.h"
#include "platform/core/event.h"
#include "platform/ui/ui_canvas.h"

namespace tapwright {

class GameManager;

/// Raised when a level ends: true for a win.
class EndGameEvent final : public platform::Event<bool> {};

/// Starts and ends a level of the game scene.
class LevelManager final : public platform::Component {
 public:
  static inline platform::Ref<LevelManager> instance;

  platform::Event<> startEvent;                 ///< raised at the end of the level set-up
  platform::Ref<platform::Camera> cam;          ///< designer data: the scene's camera
  EndGameEvent endGameEvent;                    ///< raised when the level is decided
  /// The first Success or Fail decides the level; later calls do nothing.
  bool decided = false;
  /// Template number in play (0 while none was built).
  int templateNumber = 0;
  /// Why the level template could not be built, empty when it was.
  std::string loadError;
  /// Designer data: the notice shown over the board when the level cannot be built.
  ObjectRef errorPanel;
  /// Designer data: the notice's text, which gets the reason.
  platform::Ref<platform::Text> errorText;

  void Awake() override;
  void Start() override;

  void Success();
  void Fail();

  /// The template number of a level by the level-loop rule; nullopt for a configuration
  /// outside 1 <= loopFrom <= count or a level below 1.
  static std::optional<int> TemplateNumber(int level, int count, int loopFrom);

 private:
  void ConstructLevel();
  /// Instantiates the template of the current level; false (and refused) when it cannot be.
  bool BuildLevel(const GameManager& game);
  /// Keeps, logs and shows why the level is not played; progress stays as it is.
  void Refuse(const std::string& reason);
  /// The level is in play and not yet decided.
  bool Undecided() const;
};

}  // namespace tapwright
