#include "frame/timing_services.h"

#include <utility>

#include "platform/scene/scene_object.h"
#include "platform/tween/tween.h"
#include "platform/world/world.h"

namespace tapwright {

namespace {

// Frame lengths are summed in float; thirty frames of 1/60 s must end a 0.5 s delay on the
// thirtieth frame, not one frame late because of the last bit of rounding.
constexpr float kDurationTolerance = 1e-5f;

}  // namespace

// ---- DelayManager -------------------------------------------------------------------------

void DelayManager::Awake() {
  if (instance && instance.Get() != this) {
    GetWorld().Destroy(*this);
    return;
  }
  instance = this;
  GetWorld().KeepAcrossLoads(Object());
}

void DelayManager::Update(float deltaTime) {
  if (onCompleteWithDuration && CountsThisFrame(durationRequestFrame_)) {
    duration -= deltaTime;
    if (duration <= kDurationTolerance) EndDuration();
  }
  if (onCompleteWithFrameCount && CountsThisFrame(frameCountRequestFrame_)) {
    frameCount -= 1;
    if (frameCount <= 0) EndFrameCount();
  }
}

void DelayManager::Delay(double _duration, Callback _onComplete) {
  DelayWithDuration(static_cast<float>(_duration), std::move(_onComplete));
}

void DelayManager::Delay(int _frameCount, Callback _onComplete) {
  DelayWithFrameCount(_frameCount, std::move(_onComplete));
}

void DelayManager::DelayWithDuration(float _duration, Callback _onComplete) {
  duration = _duration;
  onCompleteWithDuration = std::move(_onComplete);
  durationRequestFrame_ = GetWorld().Clock().Frame();
}

void DelayManager::DelayWithFrameCount(int _frameCount, Callback _onComplete) {
  frameCount = _frameCount;
  onCompleteWithFrameCount = std::move(_onComplete);
  frameCountRequestFrame_ = GetWorld().Clock().Frame();
}

void DelayManager::CancelDuration() {
  onCompleteWithDuration = nullptr;
  duration = 0.0f;
}

void DelayManager::CancelFrameCount() {
  onCompleteWithFrameCount = nullptr;
  frameCount = 0;
}

void DelayManager::CancelAll() {
  CancelDuration();
  CancelFrameCount();
}

bool DelayManager::CountsThisFrame(std::int64_t requestFrame) const {
  return requestFrame != GetWorld().Clock().Frame();
}

// The callback is moved out before it runs, because a callback that requests a delay would
// otherwise overwrite the very function object that is executing. Emptying afterwards keeps
// the rule that a same-kind request from inside the callback is dropped.
void DelayManager::EndDuration() {
  Callback callback = std::exchange(onCompleteWithDuration, nullptr);
  callback();
  onCompleteWithDuration = nullptr;
  duration = 0.0f;
}

void DelayManager::EndFrameCount() {
  Callback callback = std::exchange(onCompleteWithFrameCount, nullptr);
  callback();
  onCompleteWithFrameCount = nullptr;
  frameCount = 0;
}

// ---- InputManager -------------------------------------------------------------------------

void InputManager::Awake() {
  if (!instance) instance = this;
}

void InputManager::Start() {
  c = platform::Camera::Main(GetWorld());
  if (platform::SceneObject* child = Object().GetChild(0)) cursor = child->GetComponent<platform::RectTransform>();
}

void InputManager::Update(float /*deltaTime*/) {
  platform::RectTransform* rect = cursor.Get();
  if (rect == nullptr) return;
  const platform::Canvas* canvas = rect->Object().GetComponentInParent<platform::Canvas>();
  if (canvas == nullptr) return;
  const glm::vec2 pointer = GetWorld().GetInput().PointerPosition();
  const glm::vec2 wanted = GetWorld().Ui().ScreenToCanvas(pointer, *canvas);
  const auto [min, max] = rect->CanvasRect();
  const glm::vec2 pivotNow = min + (max - min) * rect->pivot;
  // The correction is made in world space, so it holds whatever the cursor's parents do to
  // their local spaces.
  const glm::vec3 shift(canvas->Object().LocalToWorld() * glm::vec4(wanted - pivotNow, 0.0f, 0.0f));
  platform::SceneObject& object = rect->Object();
  object.SetPosition(object.Position() + shift);
}

void InputManager::FixedUpdate(float /*stepSeconds*/) {
  const std::optional<glm::vec2> point = RayScreenPoint();
  if (!point) return;
  const platform::Camera* camera = c.Get();
  if (camera == nullptr) {
    hit = {};
    return;
  }
  hit = GetWorld().GetPhysics().Raycast(camera->ScreenPointToRay(*point));
}

void InputManager::OnPointerDown(const platform::PointerEvent& event) {
  eventData = event;
  if (useCursor) ScaleCursor(kPressedCursorScale);
}

void InputManager::OnPointerUp(const platform::PointerEvent& /*event*/) {
  eventData.reset();
  if (useCursor) ScaleCursor(kReleasedCursorScale);
}

std::optional<glm::vec2> InputManager::RayScreenPoint() const {
  if (useCursor) return CursorScreenPosition();
  if (!eventData) return std::nullopt;
  return eventData->screenPosition + rayOffset;
}

std::optional<glm::vec2> InputManager::CursorScreenPosition() const {
  const platform::RectTransform* rect = cursor.Get();
  if (rect == nullptr) return std::nullopt;
  const platform::Canvas* canvas = rect->Object().GetComponentInParent<platform::Canvas>();
  if (canvas == nullptr) return std::nullopt;
  const auto [min, max] = rect->CanvasRect();
  return GetWorld().Ui().CanvasToScreen(min + (max - min) * rect->pivot, *canvas);
}

void InputManager::ScaleCursor(float scale) {
  if (platform::RectTransform* rect = cursor.Get()) platform::tween::Scale(rect->Object(), scale, kCursorScaleSeconds);
}

}  // namespace tapwright
