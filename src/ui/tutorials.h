#pragma once

#include <cstdint>
#include <string>

#include "platform/core/engine_object.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui_canvas.h"
#include "ui/panel.h"

namespace tapwright {

/// Base of the tutorials drawn with the tutorial panel's hand and instruction text. Each
/// tutorial counts how often it was ended under a store key of its own and stops showing once
/// the count reaches its limit.
class TutorialBase : public Panel {
 public:
  /// Seconds the tutorial panel takes to fade in or out.
  static constexpr float kFadeSeconds = 0.5f;

  platform::Ref<platform::RectTransform> handRect;  ///< (for subclasses) the tutorial panel's hand
  platform::Ref<platform::RectTransform> textRect;  ///< (for subclasses) the tutorial panel's instruction
  platform::Ref<platform::Text> instructionText;    ///< (for subclasses) the tutorial panel's instruction
  std::string countKey;                             ///< (internal) the store key of this tutorial's count

  /// The count stored under countKey (0 when absent).
  int GetCount() const;

 protected:
  /// Takes the tutorial panel's hand and text; removes this tutorial at once when it has
  /// already been ended `count` times or more.
  void Construct(const std::string& key, int count);
  /// Fades the tutorial panel in.
  void Activate();
  /// Stops the hand and the text, counts one more ending, fades the panel out and then
  /// removes this tutorial.
  void Deactivate();
};

/// A pointing hand that taps endlessly over an instruction, shown until the player's first
/// tap, and only while the player has never ended it.
class TutorialSample final : public TutorialBase {
 public:
  static constexpr const char* kInstruction = "TAP & HOLD TO CONTROL";
  /// Anchored places of the instruction and the hand, canvas pixels.
  static constexpr glm::vec2 kTextPosition{0.0f, -250.0f};
  static constexpr glm::vec2 kHandPosition{0.0f, -500.0f};
  /// Tilt of the hand, degrees about z.
  static constexpr float kHandTilt = 30.0f;
  /// The text pulses to this scale and back, each way taking kTextPulseSeconds.
  static constexpr float kTextPulseScale = 1.1f;
  static constexpr float kTextPulseSeconds = 2.0f;
  /// One tap of the hand: grow, shrink, rest (2.3 s in all).
  static constexpr float kHandGrowScale = 1.2f;
  static constexpr float kHandGrowSeconds = 0.3f;
  static constexpr float kHandShrinkScale = 0.8f;
  static constexpr float kHandShrinkSeconds = 0.5f;
  static constexpr float kHandRestSeconds = 1.5f;

  bool killed = false;      ///< (internal) the tutorial has been ended
  platform::Sequence tween; ///< (internal) the hand's endless tap

  void Awake() override;
  void Start() override;
  /// Ends the tutorial at the player's first tap after it appeared.
  void Update(float deltaTime) override;

 private:
  void ShowTutorial();
  void KillTutorial();
  /// The world's press count when the tutorial appeared.
  std::uint64_t pressesAtShow_ = 0;
};

/// The banner of a hard level: pops in half a second after it first appears, then wobbles.
class HardLevel final : public Panel {
 public:
  static constexpr float kDelaySeconds = 0.5f;      ///< before the banner grows
  static constexpr float kPopSeconds = 0.3f;        ///< growing and sliding in
  static constexpr glm::vec2 kImagePosition{-40.0f, -90.0f};  ///< img's anchored place, canvas pixels
  static constexpr float kWobbleDelaySeconds = 0.1f;
  static constexpr float kWobbleSeconds = 0.35f;
  static constexpr int kWobbleVibrato = 10;
  static constexpr float kWobbleElasticity = 1.0f;
  /// The wobble kicks img by an angle from this range, degrees about z.
  static constexpr float kWobbleMinDegrees = 3.0f;
  static constexpr float kWobbleMaxDegrees = 6.0f;

  platform::Ref<platform::RectTransform> img;  ///< designer data: the banner's picture

  void Start() override;
  /// A short punch rotation of img by a random angle.
  void Hard();
};

/// Shows the hard-level banner when the level that starts is flagged as hard (the banner's
/// object is authored hidden, so it plays once per level, at that moment).
class HardLevelSwitch final : public platform::Component {
 public:
  platform::Ref<HardLevel> banner;  ///< designer data: the banner to show

  /// Listens to the level manager's start event.
  void Awake() override;
  void OnLevelStart();
};

}  // namespace tapwright
