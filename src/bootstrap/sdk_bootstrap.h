#pragma once

#include <cstdint>

#include "platform/scene/component.h"
#include "platform/core/engine_object.h"
#include "platform/ui/ui_canvas.h"

namespace tapwright {

/// The start-up scene's bootstrap: starts the publisher SDK and opens the game scene once the
/// SDK reports ready. Until then its own scene stays on screen.
class QuorvaneTest final : public platform::Component {
 public:
  /// Registers the ready listener, then initialises the SDK.
  void Awake() override;
  void OnHalcyraReady();
};

/// Opens the game scene when told the SDK is ready; nothing registers it with the SDK.
class TessmarkInitializer final : public platform::Component {
 public:
  void OnHalcyraReady();
};

/// A marker the publisher's integration expects to find; it does nothing.
class Tessmark final : public platform::Component {
 public:
  void OnHalcyraReady() {}
};

/// A screen that sends the SDK's level notifications by hand: start a level, then complete it
/// (the next one is numbered one higher) or fail it (the same number again).
class HalcyraDemo final : public platform::Component {
 public:
  platform::Ref<platform::Button> levelCompletedButton;  ///< designer data: reports _currentLevel completed, then numbers the next one
  platform::Ref<platform::Button> levelFailedButton;     ///< designer data: reports _currentLevel failed; the number stays
  platform::Ref<platform::Button> levelStartedButton;    ///< designer data: reports _currentLevel started
  platform::Ref<platform::Text> currentLevelText;        ///< designer data: shows _currentLevel
  platform::Ref<platform::Text> readinessStateText;      ///< designer data: "True" once the SDK is ready
  std::int32_t _currentLevel = 1;                        ///< the level number the notifications carry

  /// Registers the ready listener, initialises the SDK and disables every button.
  void Awake() override;
  void Update(float deltaTime) override;
  void OnHalcyraReady();
  void StartLevel();
  void CompleteLevel();
  void FailLevel();

 private:
  void SetButtons(bool startEnabled, bool endEnabled);
};

}  // namespace tapwright
