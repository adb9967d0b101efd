#pragma once

#include <functional>

#include "platform/scene/component.h"
#include "platform/ui/ui_canvas.h"

namespace tapwright {

/// Base of every panel: shows and hides its object at once or with a fade of its panel
/// group's alpha.
class Panel : public platform::Component {
 public:
  /// The panel group on the panel's own object.
  platform::CanvasGroup* group() const;
  void Active(bool isActive);
  /// Fades in (showing the object first) or out (hiding it at the end), then calls onComplete.
  void ActiveSmooth(bool isActive, float duration, std::function<void()> onComplete);
};

/// Holds the tutorial hand and instruction text.
class TutorialPanel final : public Panel {
 public:
  platform::Ref<platform::Text> instruction;  ///< designer data: the tutorial's instruction line, pulsing in size
  platform::Ref<platform::Image> hand;        ///< designer data: the pointing hand, grown and shrunk in a loop
};

/// A panel with a level number and a coin count, filled once when it appears.
class MainPanel final : public Panel {
 public:
  platform::Ref<platform::Text> levelText;  ///< designer data: gets "LEVEL " and the current level number
  platform::Ref<platform::Text> moneyText;  ///< designer data: gets the coin total
  void Start() override;
};

/// Makes a text blink (fadeOut) or pulse, endlessly.
class BlinkText final : public platform::Component {
 public:
  bool fadeOut = false;  ///< designer data: blink the alpha (true) or pulse the scale (false)
  void Start() override;
};

}  // namespace tapwright
