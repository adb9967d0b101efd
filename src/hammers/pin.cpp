/*
 * Creates the pin's hammer group from the "hammers" template, places it on the pin and gives the
 * hammer its colour. StartRoutine builds the group and starts CheckColors, which hands out palette
 * indices at once and applies looks at the end of the frame. At 0.1 s StartRoutine links the hook
 * to the pin, opens play and takes an iced hammer out of play.
 */
#include "hammers/pin.h"

#include "board/hammer_shape.h"
#include "board/level_container.h"
#include "hammers/hammer_group.h"
#include "hammers/hook.h"
#include "platform/core/log.h"
#include "platform/render/render.h"
#include "platform/resources/resources.h"
#include "platform/scene/scene_object.h"
#include "platform/world/world.h"

namespace tapwright {

void Pin::Start() { StartTask(StartRoutine()); }

platform::Task Pin::StartRoutine() {
  if (visual) visual->SetActive(false);

  platform::World& world = GetWorld();
  platform::SceneObject& self = Object();
  const auto hammersTemplate = world.GetResources().LoadTemplate("hammers");
  if (!hammersTemplate) {
    platform::LogError("hammers", "no hammer group template at resource \"hammers\"");
    co_return;
  }
  platform::SceneObject& group = world.Instantiate(*hammersTemplate, self.Position(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  pin = &group;
  group.SetParent(&self, true);
  group.SetLocalEulerAngles(hammer_shape::kGroupAnglesInPin);
  // Turn and position are local to the pin, so the group must be its child first. Just x survives
  // from the placement above.
  group.SetLocalPosition({group.LocalPosition().x, hammer_shape::kGroupYInPin, hammer_shape::kGroupZInPin});
  // CheckColors reaches the Hook through this reference, so it must be set before that task
  // starts.
  if (!colorObjects.empty()) colorObjects[0].obj = group.GetChild(0);
  StartTask(CheckColors());

  co_await platform::WaitSeconds{0.1};
  // The group is looked up again because it may have gone during the wait.
  platform::SceneObject* groupNow = pin.Get();
  platform::SceneObject* firstHammer = groupNow != nullptr ? groupNow->GetChild(0) : nullptr;
  if (Hook* hook = firstHammer != nullptr ? firstHammer->GetComponent<Hook>() : nullptr) hook->pin = this;
  if (LevelContainer::instance) LevelContainer::instance->onStart = true;
  if (ice && groupNow != nullptr) {
    // ColorChanger has set enable to 1 by now, so the ice has to take it back here, after the
    // wait.
    if (Hook* hook = groupNow->GetComponentInChildren<Hook>()) hook->enable = 0;
  }
}

platform::Task Pin::CheckColors() {
  for (const ColorObject& entry : colorObjects) {
    const std::optional<int> palette = PaletteIndex(entry.color);
    Hook* hook = entry.obj ? entry.obj->GetComponent<Hook>() : nullptr;
    if (!palette || hook == nullptr) continue;
    hook->hammersColorIndex = *palette;
    hook->fakeColorType = *palette;
  }

  // The steps below need the palette reference and the AllHammers entry that Hook::StartRoutine
  // sets up, while the indices above must be in place before ColorChanger reads them.
  co_await platform::WaitEndOfFrame{};
  LevelContainer* board = LevelContainer::instance.Get();
  for (const ColorObject& entry : colorObjects) {
    if (!entry.obj) continue;
    if (entry.color == ColorOptions::Empty) {
      // The place holds no hammer: nothing may tap, count or move it.
      if (hammergroup* group = pin ? pin->GetComponent<hammergroup>() : nullptr) {
        std::erase_if(group->hammers, [&entry](const ObjectRef& hammer) { return hammer == entry.obj; });
      }
      if (board != nullptr) {
        std::erase_if(board->AllHammers, [&entry](const ObjectRef& hammer) { return hammer == entry.obj; });
      }
      entry.obj->SetActive(false);
    } else if (entry.hidden) {
      if (board != nullptr) board->hiddenHammer.push_back(entry.obj);
      // Stays 1 after the hidden flag has been cleared, which lets Hook::ColorChangerDark hide the
      // hammer again while it is covered.
      hiddenIndex = 1;
    } else if (Hook* hook = entry.obj->GetComponent<Hook>()) {
      hook->ColorChanger();
    }
  }
}

void Pin::ApplyColors() {
  for (const ColorObject& entry : colorObjects) {
    if (!entry.obj) continue;
    if (auto* renderer = entry.obj->GetComponent<platform::MeshRenderer>()) {
      renderer->MaterialAt(0).color = GetColor(entry.color);
    }
  }
}

platform::Color Pin::GetColor(ColorOptions /*option*/) const { return platform::Color{1.0f, 1.0f, 1.0f, 1.0f}; }

}  // namespace tapwright
