#include "hammers/hammer_group.h"

#include "board/level_container.h"
#include "hammers/hook.h"
#include "hammers/pin.h"
#include "hammers/shake_effect.h"
#include "platform/render/camera.h"
#include "platform/scene/scene_object.h"
#include "platform/tween/tween.h"

namespace tapwright {

namespace {
// The front hammer turns to this world orientation before it flies.
constexpr glm::vec3 kTurnAngles{0.0f, 90.0f, -140.0f};
constexpr float kTurnSeconds = 0.04f;
}  // namespace

void hammergroup::Start() { StartTask(StartRoutine()); }

void hammergroup::OnTap() { Tap(); }

platform::Task hammergroup::StartRoutine() {
  co_await platform::WaitEndOfFrame{};
  platform::SceneObject& self = Object();
  platform::SceneObject* pinObject = self.Parent();
  platform::SceneObject* board = pinObject != nullptr ? pinObject->Parent() : nullptr;
  Shake = board != nullptr ? board->GetComponent<ShakeEffect>() : nullptr;
  platform::Camera* mainCamera = platform::Camera::Main(GetWorld());
  cam = mainCamera != nullptr ? &mainCamera->Object() : nullptr;
  hammersCount = static_cast<int>(hammers.size());
  // A place its pin has emptied (colour entry Empty) is hidden by now and holds no hammer.
  for (int i = 0; i < self.ChildCount(); ++i) {
    if (platform::SceneObject* child = self.GetChild(i); child->ActiveSelf()) hammers.emplace_back(child);
  }

  co_await platform::WaitEndOfFrame{};
  const Pin* pin = pinObject != nullptr ? pinObject->GetComponent<Pin>() : nullptr;
  if (pin != nullptr && !pin->colorObjects.empty() && pin->colorObjects[0].hidden) {
    if (Hook* front = self.GetComponentInChildren<Hook>()) front->ColorHidden();
  }
}

void hammergroup::Tap() {
  LevelContainer* lc = LevelContainer::instance.Get();
  if (lc == nullptr || lc->locker) return;

  platform::SceneObject& self = Object();
  const Pin* pin = self.Parent() != nullptr ? self.Parent()->GetComponentInParent<Pin>() : nullptr;
  if (locked || (pin != nullptr && pin->ice)) {
    if (Shake) Shake->Shake();
    if (ShakeEffect* cameraShake = cam ? cam->GetComponent<ShakeEffect>() : nullptr) cameraShake->Shake();
    if (Hook* front = self.GetComponentInChildren<Hook>()) front->ColorAlert();
    return;
  }
  if (lc->checkFail || lc->checkSuccess || !lc->onStart) return;
  if (hammers.empty() || !hammers.front()) return;

  if (lc->waitingInt >= lc->totalPin || lc->pipeInt > 2) return;
  // One move per turn: a second tap during the turn would crack the ice again.
  if (turning) return;
  // Only a tap that moves the hammer stops its rays. Stopped by an ignored tap, they would
  // never lock again what the hammer still lies on, and a covered hammer could be taken.
  if (Hook* front = hammers.front()->GetComponent<Hook>()) front->rayOver = true;

  lc->IceSolver();
  turning = true;
  const platform::Ref<hammergroup> group(this);
  platform::SceneObject& front = *hammers.front();
  const glm::quat rest = front.Rotation();
  platform::tween::Rotate(front, kTurnAngles, kTurnSeconds)
      .SetEase(platform::Ease::InBack)
      .OnComplete([group, rest] {
        if (!group) return;
        group->turning = false;
        if (group->hammers.empty()) return;
        if (platform::SceneObject* next = group->hammers.front().Get()) {
          // The auto merger may have taken this hammer during the turn: it has left the group
          // for its box already, and the tap has nothing left to send.
          Hook* hook = next->Parent() == &group->Object() ? next->GetComponent<Hook>() : nullptr;
          if (hook != nullptr && !hook->HasPlaceToFly()) {
            group->TurnBack(*hook, rest);
            return;
          }
          if (hook != nullptr) hook->Flying();
        }
        group->hammers.erase(group->hammers.begin());
      });
}

void hammergroup::TurnBack(Hook& hammer, const glm::quat& rest) {
  // Another tap within this turn took the last room (a slot, the box, or the level itself):
  // the hammer lies down again on its pin, and its rays cover what it covers again.
  hammer.rayOver = false;
  turning = true;
  const platform::Ref<hammergroup> group(this);
  const platform::Ref<Hook> back(hammer);
  platform::tween::Rotate(hammer.Object(), platform::EulerFromQuat(rest), kTurnSeconds)
      .OnComplete([group, back, rest] {
        if (back) back->Object().SetRotation(rest);
        if (group) group->turning = false;
      });
}

}  // namespace tapwright
