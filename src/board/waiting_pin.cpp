#include "board/waiting_pin.h"

#include <array>

#include "platform/tween/ease.h"
#include "platform/services/random.h"
#include "platform/scene/scene_object.h"
#include "platform/tween/tween.h"
#include "platform/world/world.h"

namespace tapwright {

namespace {

constexpr float kSwingDegrees = 36.0f;
constexpr float kSwingBeat = 0.075f;

// One swing of the pendulum: the target angle as a share of the swing, its length in beats.
struct SwingStep {
  float share;
  float beats;
  platform::Ease ease;
};
constexpr std::array<SwingStep, 6> kSwing = {{
    {1.0f, 3.0f, platform::Ease::InOutSine},
    {-1.0f, 3.0f, platform::Ease::InOutSine},
    {1.0f, 4.0f, platform::Ease::InOutQuad},
    {-2.0f / 3.0f, 5.0f, platform::Ease::InOutCubic},
    {1.0f / 3.0f, 5.0f, platform::Ease::InOutCubic},
    {0.0f, 4.0f, platform::Ease::OutQuint},
}};
// The third swing, back toward the first side, reaches a little more or less far.
constexpr std::size_t kUnevenStep = 2;
constexpr float kUnevenDegrees = 2.0f;

// Plays step `step` of the swing on `slot` and chains the next one to its end.
void Swing(const platform::Ref<platform::SceneObject>& slot, std::size_t step, float value, float duration) {
  if (step >= kSwing.size() || !slot) return;
  if (step == kUnevenStep) value += slot->GetWorld().GetRandom().Range(-kUnevenDegrees, kUnevenDegrees);
  const SwingStep& swing = kSwing[step];
  const glm::vec3 angles = slot->LocalEulerAngles();
  platform::tween::LocalRotate(*slot, {angles.x, value * swing.share, angles.z}, swing.beats * duration)
      .SetEase(swing.ease)
      .OnComplete([slot, step, value, duration] { Swing(slot, step + 1, value, duration); });
}

}  // namespace

void WaitingPin::Update(float /*deltaTime*/) {
  platform::SceneObject& self = Object();
  // Only the slot's own visual is left: the hammer has moved on.
  if (self.ChildCount() == 1) hook.Reset();
  if (hook && !swing) {
    SwingObject(self, kSwingDegrees, kSwingBeat);
    swing = true;
  }
}

void WaitingPin::SwingObject(platform::SceneObject& kTransform, float value, float duration) {
  Swing(platform::Ref<platform::SceneObject>(kTransform), 0, value, duration);
}

}  // namespace tapwright
