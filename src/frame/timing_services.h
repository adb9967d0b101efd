#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include <glm/glm.hpp>

#include "platform/render/camera.h"
#include "platform/scene/component.h"
#include "platform/core/engine_object.h"
#include "platform/physics/physics.h"
#include "platform/ui/ui_canvas.h"

namespace tapwright {

/// Runs one callback after a number of seconds and one after a number of frames. App-wide:
/// the first instance is kept across scene loads; later copies remove themselves at once.
class DelayManager final : public platform::Component {
 public:
  using Callback = std::function<void()>;

  static inline platform::Ref<DelayManager> instance;

  Callback onCompleteWithDuration;    ///< (internal) the pending time delay's callback, or empty
  Callback onCompleteWithFrameCount;  ///< (internal) the pending frame delay's callback, or empty
  float duration = 0.0f;              ///< (internal) seconds left on the pending time delay
  int frameCount = 0;                 ///< (internal) frames left on the pending frame delay

  void Awake() override;
  void Update(float deltaTime) override;

  /// A time delay when the first argument is a number of seconds. Takes double so that a
  /// literal such as 0.5 picks this overload rather than the frame count one.
  void Delay(double _duration, Callback _onComplete);
  /// A frame delay when the first argument is a whole number of frames.
  void Delay(int _frameCount, Callback _onComplete);
  /// Replaces any pending time delay.
  void DelayWithDuration(float _duration, Callback _onComplete);
  /// Replaces any pending frame delay; 0 or less fires in the next frame as 1 does.
  void DelayWithFrameCount(int _frameCount, Callback _onComplete);
  void CancelDuration();
  void CancelFrameCount();
  void CancelAll();

 private:
  /// Whether a delay requested in `requestFrame` may count down in the current frame.
  bool CountsThisFrame(std::int64_t requestFrame) const;
  void EndDuration();
  void EndFrameCount();

  // A delay requested during a frame's updates starts counting in the next frame, so its
  // timing does not depend on whether the requester updates before or after this service.
  std::int64_t durationRequestFrame_ = -1;
  std::int64_t frameCountRequestFrame_ = -1;
};

/// Follows the pointer: keeps an on-screen cursor under it, remembers the press in progress and
/// casts a ray into the 3D scene through the cursor (or the pressed point) every physics step.
/// Sits on a full-screen UI element that receives the pointer presses.
class InputManager final : public platform::Component, public platform::PointerHandler {
 public:
  static inline platform::Ref<InputManager> instance;

  /// The press in progress; empty while no pointer is down.
  std::optional<platform::PointerEvent> eventData;
  /// Designer data: the ray goes through the cursor (true) or through the pressed point (false).
  bool useCursor = true;
  /// (internal) the cursor image: the rectangle of the component's child 0.
  platform::Ref<platform::RectTransform> cursor;
  /// The main camera, taken at start-up.
  platform::Ref<platform::Camera> c;
  /// The result of the last ray cast (empty when it hit nothing).
  platform::RaycastHit hit;
  /// Designer data: screen pixels added to the pressed point when the cursor is not used.
  glm::vec2 rayOffset{0.0f, 0.0f};

  /// Cursor scale while a press is held and while it is not.
  static constexpr float kPressedCursorScale = 0.15f;
  static constexpr float kReleasedCursorScale = 0.2f;
  /// Seconds the cursor takes to change its scale.
  static constexpr float kCursorScaleSeconds = 0.15f;

  void Awake() override;
  void Start() override;
  void Update(float deltaTime) override;
  void FixedUpdate(float stepSeconds) override;
  void OnPointerDown(const platform::PointerEvent& event) override;
  void OnPointerUp(const platform::PointerEvent& event) override;

 private:
  /// The screen point the ray goes through this step, or none.
  std::optional<glm::vec2> RayScreenPoint() const;
  /// Where the cursor's pivot is on the screen (pixels, origin top-left).
  std::optional<glm::vec2> CursorScreenPosition() const;
  void ScaleCursor(float scale);
};

}  // namespace tapwright
