#pragma once

#include <array>
#include <functional>
#include <memory>

#include <glm/glm.hpp>

#include "platform/scene/component.h"
#include "platform/core/engine_object.h"
#include "platform/resources/sprite.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui_canvas.h"

namespace tapwright {

/// The two pictures of a settings toggle.
struct SettingsSprite {
  std::shared_ptr<const platform::Sprite> on;   ///< shown while the setting is on
  std::shared_ptr<const platform::Sprite> off;  ///< shown while the setting is off
};

/// The fold-out settings menu: a gear button that spins and slides the sound, vibration and
/// colour-marks toggles out from behind it (or back in); each toggle flips its setting and
/// stores it at once.
class SettingsPanel final : public platform::Component {
 public:
  /// Seconds of the open and close animation started by the gear.
  static constexpr float kAnimationSeconds = 0.3f;
  /// Scale of an open toggle.
  static constexpr float kOpenScale = 0.7f;

  platform::Ref<platform::RectTransform> settingsIcon;     ///< designer data: the gear picture, spun by every press
  platform::Ref<platform::RectTransform> settingsButton;   ///< designer data: the toggles start hidden at its place
  platform::Ref<platform::RectTransform> soundButton;      ///< designer data: authored where it sits when open
  platform::Ref<platform::RectTransform> vibrationButton;  ///< designer data: authored where it sits when open
  platform::Ref<platform::Image> soundImg;                 ///< designer data: the sound toggle's icon
  platform::Ref<platform::Image> vibrationImg;             ///< designer data: the vibration toggle's icon
  platform::Ref<platform::RectTransform> marksButton;      ///< designer data: authored where it sits when open
  platform::Ref<platform::Image> marksImg;                 ///< designer data: the colour-marks toggle's icon
  SettingsSprite soundSprites;                             ///< designer data: soundImg's pictures for sound on and off
  SettingsSprite vibrationSprites;                         ///< designer data: vibrationImg's pictures for vibration on and off
  SettingsSprite marksSprites;                             ///< designer data: marksImg's pictures for colour marks on and off
  glm::vec2 soundStartPos{0.0f};      ///< (internal) the sound toggle's open place, canvas pixels
  glm::vec2 vibrationStartPos{0.0f};  ///< (internal) the vibration toggle's open place, canvas pixels
  glm::vec2 marksStartPos{0.0f};      ///< (internal) the colour-marks toggle's open place, canvas pixels
  bool isOpen = false;                ///< (internal) the menu is open
  platform::Sequence activeTween;     ///< (internal) the open or close sequence started last

  void Start() override;

  void OnPressSettingsButton();
  /// Spins the gear one turn and slides the toggles out over `duration` seconds.
  void AppearSettings(float duration);
  /// Spins the gear one turn the other way and slides the toggles back in.
  void DisappearSettings(float duration);
  void OnPressSoundButton();
  void OnPressVibrationButton();
  void OnPressMarksButton();

 private:
  /// A toggle of the menu: its button, its icon and its open place.
  struct Toggle {
    const platform::Ref<platform::RectTransform>& button;
    const platform::Ref<platform::Image>& icon;
    glm::vec2 open;
  };
  std::array<Toggle, 3> Toggles() const;
  /// Completes the sequence started last, then starts one whose calls run `slide` on each
  /// toggle, all together.
  void RestartSequence(std::function<void(const Toggle&)> slide);
};

}  // namespace tapwright
