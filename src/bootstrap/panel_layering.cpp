/*
 * Scans the panel's children in order and moves the element to the index of the first one named
 * "market".
 */
#include "bootstrap/panel_layering.h"

namespace tapwright {

namespace {

constexpr const char* kFirstWindow = "market";

}  // namespace

void PlaceBeneathWindows(platform::SceneObject& element, platform::SceneObject& gamePanel) {
  for (int i = 0; i < gamePanel.ChildCount(); ++i) {
    if (gamePanel.GetChild(i)->Name() != kFirstWindow) continue;
    // Returning at once matters, as the move changes the order being scanned.
    element.SetSiblingIndex(i);
    return;
  }
}

}  // namespace tapwright
