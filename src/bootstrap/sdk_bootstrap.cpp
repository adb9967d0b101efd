#include "bootstrap/sdk_bootstrap.h"

#include <limits>
#include <string>

#include "bootstrap/game_app.h"
#include "platform/services/publisher_sdk.h"
#include "platform/world/world.h"

namespace tapwright {

namespace {

// The SDK keeps its listeners for as long as it lives, longer than any scene: each listener
// holds a weak reference and does nothing once its component is gone.
template <class Listener>
void ListenForReady(Listener& listener) {
  listener.GetWorld().Sdk().AddReadyListener([self = platform::Ref<Listener>(listener)] {
    if (self) self->OnHalcyraReady();
  });
}

void SetInteractable(const platform::Ref<platform::Button>& button, bool interactable) {
  if (button) button->interactable = interactable;
}

}  // namespace

// ---- QuorvaneTest ---------------------------------------------------------------------------

void QuorvaneTest::Awake() {
  ListenForReady(*this);
  GetWorld().Sdk().Initialize();
}

void QuorvaneTest::OnHalcyraReady() { GetWorld().Scenes().LoadScene(kGameScene); }

// ---- TessmarkInitializer --------------------------------------------------------------------

void TessmarkInitializer::OnHalcyraReady() { GetWorld().Scenes().LoadScene(kGameScene); }

// ---- HalcyraDemo ----------------------------------------------------------------------------

void HalcyraDemo::Awake() {
  ListenForReady(*this);
  GetWorld().Sdk().Initialize();
  SetButtons(false, false);
}

void HalcyraDemo::Update(float /*deltaTime*/) {
  if (currentLevelText) currentLevelText->text = std::to_string(_currentLevel);
}

void HalcyraDemo::OnHalcyraReady() {
  if (readinessStateText) readinessStateText->text = "True";
  SetButtons(true, false);
}

void HalcyraDemo::StartLevel() {
  GetWorld().Sdk().NotifyLevelStarted(platform::LevelType::Regular, _currentLevel, nullptr, "");
  SetButtons(false, true);
}

void HalcyraDemo::CompleteLevel() {
  GetWorld().Sdk().NotifyLevelCompleted(platform::LevelType::Regular, _currentLevel, nullptr, "");
  SetButtons(true, false);
  // The demo counts up one level per completion; it stops at the largest number it can send.
  if (_currentLevel < std::numeric_limits<std::int32_t>::max()) ++_currentLevel;
}

void HalcyraDemo::FailLevel() {
  GetWorld().Sdk().NotifyLevelFailed(platform::LevelType::Regular, _currentLevel, nullptr, "");
  SetButtons(true, false);
}

void HalcyraDemo::SetButtons(bool startEnabled, bool endEnabled) {
  SetInteractable(levelStartedButton, startEnabled);
  SetInteractable(levelFailedButton, endEnabled);
  SetInteractable(levelCompletedButton, endEnabled);
}

}  // namespace tapwright
