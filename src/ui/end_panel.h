#pragma once

#include "platform/core/engine_object.h"
#include "platform/ui/ui_canvas.h"
#include "ui/panel.h"

namespace tapwright {

/// One of the end panel's two alternatives (won / lost).
struct EndPanelContainer {
  platform::Ref<platform::Image> mainEmoji;             ///< the emoji picture
  platform::Ref<platform::RectTransform> self;          ///< the container's root
  platform::Ref<platform::Image> title;                 ///< heading; fades to 0.88
  platform::Ref<platform::RectTransform> continueButton;  ///< grows in with an overshoot
};

/// The panel shown when a level ends.
class EndPanel final : public Panel {
 public:
  EndPanelContainer success;    ///< designer data: the alternative shown after a win
  EndPanelContainer fail;       ///< designer data: the alternative shown after a loss
  EndPanelContainer activePanel;  ///< (internal) the container in use
  platform::Ref<platform::Text> wood;       ///< designer data: wood earned in this level
  platform::Ref<platform::Text> money;      ///< designer data: coins earned in this level
  platform::Ref<platform::Text> mainmoney;  ///< designer data: the coin total

  void Update(float deltaTime) override;
  void Success();
  void Fail();
  void OnPressRestart();
  void Appear(float duration);
  void AppearFail(float duration);
};

}  // namespace tapwright
