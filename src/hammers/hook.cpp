/*
 * Drives one hammer from its pin to the open box or the waiting area, and decides how it looks on
 * the way. Its rays lock the groups below it each frame and remember them; when the hammer leaves,
 * Delay frees those groups, lets the remaining hammers cast again and then recolours what was
 * uncovered. Loop keeps a locked hammer dark. The flights share counters on the LevelContainer:
 * pipeInt and waitingInt name the next slot to fill and are raised at take-off, so they must
 * change together with the slot that was used.
 */
#include "hammers/hook.h"

#include <algorithm>
#include <string_view>

#include "board/box_progress.h"
#include "board/level_container.h"
#include "board/pipe.h"
#include "board/waiting_pin.h"
#include "feedback/audio_manager.h"
#include "hammers/colour_mark.h"
#include "hammers/hammer_group.h"
#include "hammers/hammer_template.h"
#include "hammers/material_manager.h"
#include "hammers/pin.h"
#include "hammers/shake_effect.h"
#include "obstacles/piggy_control.h"
#include "platform/core/log.h"
#include "platform/physics/physics.h"
#include "platform/resources/resources.h"
#include "platform/scene/scene_object.h"
#include "platform/world/world.h"

namespace tapwright {

namespace {

using platform::Ease;
namespace tween = platform::tween;

using namespace hammer_pose;

// Slots are counted from 0, so pipeInt values 0 to 2 still have room and 3 means a full box.
constexpr int kHammersPerBox = 3;

// An index outside the list gives null, which Tint takes as "leave this part alone". In a list of
// ten, 9 is the last entry and 10 gives null.
const platform::Material* PaletteEntry(const MaterialManager::MaterialList& list, int index) {
  if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
  return list[static_cast<std::size_t>(index)].get();
}

// Just the first colour entry decides whether a pin's hammer is hidden; no pin, or a pin without
// entries, counts as not hidden.
bool EntryZeroHidden(const Pin* pin) {
  return pin != nullptr && !pin->colorObjects.empty() && pin->colorObjects[0].hidden;
}

bool Contains(const ObjectList& list, const platform::SceneObject& object) {
  return std::any_of(list.begin(), list.end(), [&](const ObjectRef& entry) { return entry == &object; });
}

void Erase(ObjectList& list, const platform::SceneObject* object) {
  std::erase_if(list, [object](const ObjectRef& entry) { return entry.Get() == object; });
}

// Call this after LeavePin: the hammer is then no longer a child of the group and does not vanish
// with it.
void HideGroup(platform::SceneObject* group) {
  if (group != nullptr) group->SetActive(false);
}

// The new object is not kept, since the hammer bursts remove themselves. A missing template is
// logged and the rest of the landing goes on.
void SpawnBurst(platform::World& world, std::string_view resource, glm::vec3 position) {
  const auto burst = world.GetResources().LoadTemplate(resource);
  if (!burst) {
    platform::LogError("hammers", "no particle effect at resource \"" + std::string(resource) + "\"");
    return;
  }
  // glm's quaternion constructor takes w first, so this is the identity rotation.
  world.Instantiate(*burst, position, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

}  // namespace

void Hook::Start() { StartTask(StartRoutine()); }

void Hook::Update(float /*deltaTime*/) { Ray(); }

platform::Task Hook::StartRoutine() {
  _lc = LevelContainer::instance;
  _am = AudioManager::instance;
  _mm = MaterialManager::instance;
  platform::SceneObject& self = Object();
  if (platform::SceneObject* body = self.GetChild(0)) _sm = body->GetComponent<platform::MeshRenderer>();
  if (platform::SceneObject* group = self.Parent()) {
    if (platform::SceneObject* pinObject = group->Parent()) vida = pinObject->GetChild(0);
  }
  shake = self.GetComponent<ShakeEffect>();
  if (_lc) _lc->AllHammers.emplace_back(&self);
  // Play opens at 0.1 s, the rays' looks only at 0.26 s: until then the rays lock what they
  // cover and darken nothing, so no covered hammer can be taken in between. An Empty place
  // has no hammer to lie over anything.
  locksBeforeRays_ = !HoldsNoHammer();
  Ray();

  co_await platform::WaitSeconds{0.26};
  // From here on a hit may also change looks. With r at 0, the one immediate darkening in
  // PerformRaycast is still to be spent.
  rayOn = true;
  r = 0;
  StartTask(Loop());
}

// ---------------------------------------------------------------------------------------------
// flight

platform::SceneObject* Hook::LeavePin() {
  platform::SceneObject& self = Object();
  platform::SceneObject* group = self.Parent();
  if (_lc) Erase(_lc->AllHammers, &self);
  // The group is read before this line because the hammer's parent is gone afterwards, and callers
  // still need the group to hide it.
  self.SetParent(nullptr, true);
  return group;
}

// Tries the open box first and the next waiting slot second. The hammer leaves its pin before the
// choice is made, so it is off the board's list on whichever path follows; HasPlaceToFly answers
// beforehand without moving anything.
void Hook::Flying() {
  LevelContainer* lc = _lc.Get();
  if (lc == nullptr) return;
  if (lc->tutorialLevel1 || lc->tutorialLevel2 || lc->tutorialLevel3) StartTask(TutoOne());
  LightTapticWhenVibrationOn();
  platform::SceneObject* group = LeavePin();

  if (Pipe* box = BoxThatTakesThisHammer()) {
    FlyIntoOpenBox(*box, BoxArrival::Tapped);
    HideGroup(group);
    return;
  }
  // A decided level keeps the hammer where it is (off its pin), and its group in place.
  if (lc->checkFail || lc->checkSuccess) return;
  // With five waiting points, waitingInt 0 to 4 names a slot, while 5 ends here with a log entry.
  // FlyIntoWaitingArea relies on this check and does not repeat it.
  if (lc->waitingInt < 0 || lc->waitingInt >= static_cast<int>(lc->WaitingPoints.size()) ||
      !lc->WaitingPoints[static_cast<std::size_t>(lc->waitingInt)]) {
    platform::LogError("hammers", "no waiting slot " + std::to_string(lc->waitingInt) + " for a flying hammer");
    return;
  }
  FlyIntoWaitingArea();
  HideGroup(group);
  // Runs after FlyIntoWaitingArea, so waitingInt already counts this hammer.
  if (!lc->FailPipe) lc->GameFail();
}

// Compares colorType, which ColorChanger sets when the hammer shows its colour. With emptySlot at
// 1 and pipeInt at 2 a matching hammer still fits into the last slot; with pipeInt at 3 it is
// refused whatever emptySlot says.
Pipe* Hook::BoxThatTakesThisHammer() const {
  const LevelContainer* lc = _lc.Get();
  const platform::SceneObject* openBox = lc != nullptr ? lc->OpenBox() : nullptr;
  Pipe* box = openBox != nullptr ? openBox->GetComponent<Pipe>() : nullptr;
  // Room is a free slot as well: hammers from the waiting area fill slots without lowering
  // emptySlot, and another tap or the auto merger may have filled the box during this turn.
  if (box == nullptr || colorType != lc->pipeColor || box->emptySlot < 1 || lc->pipeInt >= kHammersPerBox) return nullptr;
  return box;
}

// Changes nothing, so it can be asked before the hammer is committed to leaving. As in Flying, a
// box that takes the hammer wins even in a decided level; the checks on the level's result apply
// to the waiting area.
bool Hook::HasPlaceToFly() const {
  const LevelContainer* lc = _lc.Get();
  if (lc == nullptr) return false;
  if (BoxThatTakesThisHammer() != nullptr) return true;
  // The smaller number limits the area: with totalPin 5 and seven points, waitingInt 5 is refused
  // although a sixth point exists.
  const int usable = std::min(lc->totalPin, static_cast<int>(lc->WaitingPoints.size()));
  return !lc->checkFail && !lc->checkSuccess && lc->waitingInt >= 0 && lc->waitingInt < usable &&
         lc->WaitingPoints[static_cast<std::size_t>(lc->waitingInt)];
}

// Matches by fakeColorType, which Pin::CheckColors fills for hidden hammers too, and never falls
// back to the waiting area.
void Hook::AutoMerger() {
  LevelContainer* lc = _lc.Get();
  if (lc == nullptr) return;
  LightTapticWhenVibrationOn();
  platform::SceneObject* group = LeavePin();

  const platform::SceneObject* openBox = lc->OpenBox();
  Pipe* box = openBox != nullptr ? openBox->GetComponent<Pipe>() : nullptr;
  // A hammer the box cannot take stays off its pin where it is; its group stays on the board.
  if (fakeColorType != lc->pipeColor || box == nullptr || box->emptySlot < 1) return;
  FlyIntoOpenBox(*box, BoxArrival::AutoMerged);
  HideGroup(group);
}

// Needs a valid _lc and a box that the caller has already found to have room. The slot number is
// copied first because pipeInt moves on at the end, while the nail lookup needs the old value.
void Hook::FlyIntoOpenBox(Pipe& openBox, BoxArrival arrival) {
  LevelContainer& lc = *_lc;
  const int slot = lc.pipeInt;
  if (slot < 0 || slot >= static_cast<int>(lc.PipePoints.size()) || !lc.PipePoints[static_cast<std::size_t>(slot)]) {
    platform::LogError("hammers", "the open box has no slot point " + std::to_string(slot));
    return;
  }
  platform::SceneObject& slotPoint = *lc.PipePoints[static_cast<std::size_t>(slot)];
  platform::SceneObject* box = lc.PipePoints[0] ? lc.PipePoints[0]->Parent() : nullptr;
  platform::SceneObject& self = Object();

  // Delay waits for the end of the frame before it frees anything. By then rayLastObj is set, so
  // this hammer's own rays cannot lock the freed groups again.
  StartTask(Delay());
  rayLastObj = true;
  openBox.emptySlot -= 1;
  tween::Scale(self, kBoxScale, 0.25f);
  // The local tweens below aim at a pose in the slot's frame, so the slot must be the parent.
  self.SetParent(&slotPoint, true);
  if (vida) tween::Scale(*vida, 0.0f, 0.1f);
  if (_am) _am->SendHook();
  tween::Jump(self, slotPoint.Position(), 0.4f, 1, 0.25f).SetEase(Ease::InSine);
  tween::LocalRotate(self, kBoxAngles, 0.26f);
  const platform::Ref<Hook> hammer(this);
  // This move ends at 0.26 s, just after the 0.25 s jump, and its end starts the strike clip. The
  // callback tests a Ref because the hammer may be gone by then.
  tween::LocalMove(self, kBoxPosition, 0.26f).SetEase(Ease::InSine).OnComplete([hammer] {
    if (!hammer) return;
    if (auto* strike = hammer->Object().GetComponent<platform::Animation>()) strike->SetEnabled(true);
    if (hammer->_lc) hammer->_lc->IceCheck();
  });
  // The nail of slot 0 is child 3 of the box, and that of slot 2 is child 5. The strike starts at
  // 0.26 s and hits 0.13 s later, at 0.39 s, so a nail that starts down at 0.4 s seems driven by
  // the blow.
  if (platform::SceneObject* nail = box != nullptr ? box->GetChild(slot + 3) : nullptr) {
    const ObjectRef boxRef(box);
    tween::LocalMoveY(*nail, kNailDownY, 0.02f).SetDelay(0.4f).OnComplete([hammer, boxRef, arrival] {
      if (hammer && boxRef) hammer->FinishInBox(*boxRef, arrival);
    });
  }
  // The counters rise at take-off and not on landing, so a hammer sent while this one is in the
  // air gets the next slot.
  lc.pipeInt += 1;
  lc.PipeValue += 1;
  lc.CheckPipeArea();
}

void Hook::FinishInBox(platform::SceneObject& box, BoxArrival arrival) {
  if (trails) trails->SetActive(false);
  platform::SceneObject& self = Object();
  // Counted from take-off, the nail is down at 0.42 s, so the shrinking runs from 0.72 s to 0.82
  // s, after the 0.3 s strike clip that began at 0.26 s has ended.
  tween::Scale(self, 0.0f, 0.1f).SetDelay(0.3f);
  const Pipe* pipe = box.GetComponent<Pipe>();
  const bool piggy = pipe != nullptr && pipe->cpiPiggy;
  // In a piggy box a tapped hammer shows the pig burst and counts for the bank, one from the
  // waiting area counts but shows the plain burst, and an auto-merged one does neither.
  const bool piggyBurst = piggy && arrival == BoxArrival::Tapped;
  SpawnBurst(GetWorld(), piggyBurst ? "hammerparticlepig" : "hammerparticle", self.Position() + kBurstOffset);
  if (auto* progress = box.GetComponent<BoxProgress>()) progress->AddHammer();
  if (piggy && arrival != BoxArrival::AutoMerged) {
    if (auto* bank = box.GetComponent<PiggyControl>()) bank->ChangeLevel();
  }
}

// The caller must have checked _lc and the slot, which are used here untested. This flight has no
// strike and no nail; those belong to a box.
void Hook::FlyIntoWaitingArea() {
  LevelContainer& lc = *_lc;
  platform::SceneObject& slot = *lc.WaitingPoints[static_cast<std::size_t>(lc.waitingInt)];
  platform::SceneObject& self = Object();

  StartTask(Delay());
  rayLastObj = true;
  if (_am) _am->SendHook();
  if (auto* waitingPin = slot.GetComponent<WaitingPin>()) waitingPin->hook = &self;
  tween::Jump(self, slot.Position(), 1.0f, 1, 0.25f).SetEase(Ease::InSine);
  tween::Scale(self, kWaitingScale, 0.25f);
  const platform::Ref<LevelContainer> board = _lc;
  tween::LocalRotate(self, kWaitingAngles, 0.26f).OnComplete([board] {
    if (board) board->IceCheck();
  });
  tween::LocalMove(self, kWaitingPosition, 0.26f);
  self.SetParent(&slot, true);
  if (vida) tween::Scale(*vida, 0.0f, 0.2f);
  // The list and the counter grow together at take-off, so the next hammer is sent to the
  // following slot while this one still flies.
  lc.WaitingElements.emplace_back(&self);
  lc.waitingInt += 1;
}

// Works in three steps: free the covered groups, let the other hammers lock again what they still
// cover, then show the colours 0.05 s later. If A and B both lie over G and A leaves, G is
// unlocked and then locked again by B within the same step. The loops walk copies, so calls made
// inside them cannot disturb the walk.
platform::Task Hook::Delay() {
  co_await platform::WaitEndOfFrame{};
  if (lastHitObject.empty()) co_return;
  for (const ObjectRef& covered : ObjectList(lastHitObject)) {
    if (!covered) continue;
    if (auto* group = covered->GetComponent<hammergroup>()) group->locked = false;
    platform::SceneObject* pinObject = covered->Parent();
    if (Pin* pinBelow = pinObject != nullptr ? pinObject->GetComponent<Pin>() : nullptr;
        pinBelow != nullptr && !pinBelow->colorObjects.empty()) {
      // ColorChanger refuses a pin whose first entry is hidden, so the flag must be cleared before
      // the recolouring below.
      pinBelow->colorObjects[0].hidden = false;
    }
  }
  // A group that another hammer still lies over is locked again by that hammer's rays now,
  // not in the next frame: that frame's taps come before its rays.
  if (_lc) {
    for (const ObjectRef& onPin : ObjectList(_lc->AllHammers)) {
      if (Hook* other = onPin ? onPin->GetComponent<Hook>() : nullptr) other->Ray();
    }
  }
  co_await platform::WaitSeconds{0.05};
  // A hammer whose group was locked again is coloured here too; its own Loop sees the lock and
  // takes it back to the dark or hidden look.
  for (const ObjectRef& coveredHammer : ObjectList(lastHitObjectChild)) {
    if (!coveredHammer) continue;
    if (auto* hook = coveredHammer->GetComponent<Hook>()) hook->ColorChanger();
  }
}

platform::Task Hook::TutoOne() {
  const auto overlay = [this]() -> platform::SceneObject* {
    return _lc ? _lc->tutorialOverlay.Get() : nullptr;
  };
  const auto setChildActive = [&overlay](int child, bool active) {
    if (platform::SceneObject* o = overlay()) {
      if (platform::SceneObject* c = o->GetChild(child)) c->SetActive(active);
    }
  };
  if (overlay() == nullptr) co_return;
  setChildActive(0, false);
  co_await platform::WaitSeconds{1.0};
  setChildActive(1, false);
  if (platform::SceneObject* o = overlay(); o != nullptr && o->ChildCount() > 2) setChildActive(2, true);
  co_await platform::WaitSeconds{3.5};
  if (platform::SceneObject* o = overlay()) o->SetActive(false);
}

// ---------------------------------------------------------------------------------------------
// looks

Pin* Hook::PinAbove() const { return Object().GetComponentInParent<Pin>(); }

// Climbs exactly two steps, while PinAbove accepts a pin at a greater distance. A hammer without a
// parent gives null, which EntryZeroHidden reads as not hidden.
Pin* Hook::PinOfHammer() const {
  platform::SceneObject* group = Object().Parent();
  platform::SceneObject* pinObject = group != nullptr ? group->Parent() : nullptr;
  return pinObject != nullptr ? pinObject->GetComponent<Pin>() : nullptr;
}

// A part that gets no tween leaves its handle empty. Callers hang their follow-up on one of the
// returned handles.
Hook::LookTweens Hook::Tint(const platform::Material* body, const platform::Material* shade,
                            const platform::Material* head, float seconds) {
  LookTweens tweens;
  if (platform::MeshRenderer* renderer = _sm.Get()) {
    if (body != nullptr) tweens.body = tween::Color(*renderer, 0, body->color, seconds);
    if (shade != nullptr) tweens.shade = tween::Color(*renderer, 1, shade->color, seconds);
  }
  platform::MeshRenderer* headRenderer = HammerHead ? HammerHead->GetComponent<platform::MeshRenderer>() : nullptr;
  if (headRenderer != nullptr && head != nullptr) tweens.head = tween::Color(*headRenderer, 0, head->color, seconds);
  return tweens;
}

// Makes the hammer playable as well as coloured: colorType, which the open box is matched against,
// is set here and not when the pin hands out its colours.
void Hook::ColorChanger() {
  if (autoMergerEnable || EntryZeroHidden(PinAbove())) return;
  ColorChangerAutoMerger();
  enable = 1;
  colorType = hammersColorIndex;
}

// Changes the look alone. It does not ask whether the entry is hidden, and leaves enable and
// colorType as they were.
void Hook::ColorChangerAutoMerger() {
  if (!_mm) return;
  Tint(PaletteEntry(_mm->colors, hammersColorIndex), PaletteEntry(_mm->darkColors, hammersColorIndex),
       _mm->Grey.get(), 0.04f);
  if (colourMark) colourMark->Reveal(hammersColorIndex);
}

// Loop calls this every 0.05 s while the group is locked. The hidden look comes first, so that a
// hidden hammer never shows its darkened colour; an iced pin or a dark tween still running leaves
// things as they are.
void Hook::ColorChangerDark() {
  Pin* pinOfHammer = PinOfHammer();
  if (EntryZeroHidden(pinOfHammer)) {
    ColorHidden();
    return;
  }
  // Delay clears the hidden flag but leaves hiddenIndex at 1. A hammer that is still covered by
  // another one therefore comes back here and is hidden again.
  if (pinOfHammer != nullptr && pinOfHammer->hiddenIndex == 1) {
    ColorHidden();
    if (!pinOfHammer->colorObjects.empty()) pinOfHammer->colorObjects[0].hidden = true;
    return;
  }
  const Pin* pinAbove = PinAbove();
  if (tw.IsActive() || (pinAbove != nullptr && pinAbove->ice)) return;
  if (!_mm) return;
  LookTweens tweens = Tint(PaletteEntry(_mm->extraColors, hammersColorIndex),
                           PaletteEntry(_mm->extraDarkColors, hammersColorIndex), _mm->coveredHead.get(), 0.04f);
  tw = tweens.body;
  const platform::Ref<Hook> hammer(this);
  tw.OnComplete([hammer] {
    if (hammer) hammer->tw = {};
  });
  enable = 0;
}

// Uses one fixed palette index for all hidden hammers, so the look says nothing about
// hammersColorIndex.
void Hook::ColorHidden() {
  if (!_mm) return;
  Tint(PaletteEntry(_mm->colors, kHiddenPaletteIndex), PaletteEntry(_mm->darkColors, kHiddenPaletteIndex),
       _mm->DarkGrey.get(), 0.01f);
  // The mark would give the colour away.
  if (colourMark) colourMark->Conceal();
}

// Flashes red for 0.025 s and then settles into the hidden or the dark look, never the playable
// one, so it suits a covered hammer. The head joins the flash just for a hidden hammer.
void Hook::ColorAlert() {
  const Pin* pinAbove = PinAbove();
  if ((pinAbove != nullptr && pinAbove->ice) || !_mm) return;
  if (EntryZeroHidden(PinOfHammer())) Tint(nullptr, nullptr, _mm->redAlert.get(), 0.025f);
  LookTweens flash = Tint(_mm->redAlert.get(), _mm->DarkredAlert.get(), nullptr, 0.025f);
  const platform::Ref<Hook> hammer(this);
  // The look to return to is chosen when the flash ends, because the pin may have been uncovered
  // in the meantime.
  flash.shade.OnComplete([hammer] {
    if (!hammer) return;
    if (EntryZeroHidden(hammer->PinOfHammer())) {
      hammer->ColorHidden();
    } else {
      hammer->ColorChangerDark();
    }
  });
}

// ---------------------------------------------------------------------------------------------
// look-ahead rays

bool Hook::HoldsNoHammer() const {
  const Pin* pin = PinOfHammer();
  if (pin == nullptr) return false;
  const platform::SceneObject& self = Object();
  return std::any_of(pin->colorObjects.begin(), pin->colorObjects.end(), [&self](const Pin::ColorObject& entry) {
    return entry.obj == &self && entry.color == Pin::ColorOptions::Empty;
  });
}

void Hook::Ray() {
  // Neither flag is set before StartRoutine has run, so earlier calls from Update do nothing.
  // rayOver outranks both.
  if (rayOver || !(rayOn || locksBeforeRays_)) return;
  const glm::vec3 direction = Object().Up() * -raycastDistance;
  const platform::Physics& physics = GetWorld().GetPhysics();
  // PerformRaycast never changes this hammer's ray points, so they need no copy.
  rayCasts_.resize(rayPoints.size());
  // If the rays meet A, A, B, A in turn, PerformRaycast runs for A, B and A again, and the last
  // run finds A already listed. Starting from null also skips leading rays that meet nothing.
  const platform::BoxCollider* previousHit = nullptr;
  for (std::size_t i = 0; i < rayPoints.size(); ++i) {
    const platform::SceneObject* origin = rayPoints[i].Get();
    if (origin == nullptr) continue;
    const platform::RaycastHit hit = rayCasts_[i].Raycast(physics, origin->Position(), direction, raycastDistance);
    // A ray that meets what the ray before it met has nothing left to do: the group is locked,
    // the first sight is spent and the group is on the list (or the list is full), or the
    // collider is not a hammer's and neither ray does anything.
    if (hit.collider != previousHit) PerformRaycast(hit);
    previousHit = hit.collider;
  }
  // The two lists are cleaned separately, so the same index need not mean the same group in both;
  // Delay walks each on its own.
  std::erase_if(lastHitObject, [](const ObjectRef& entry) { return !entry; });
  std::erase_if(lastHitObjectChild, [](const ObjectRef& entry) { return !entry; });
}

void Hook::PerformRaycast(const platform::RaycastHit& hit) {
  if (rayLastObj || !hit || !hit.collider->Object().CompareTag("Hammer")) return;
  platform::SceneObject& coveredGroup = hit.collider->Object();
  if (auto* group = coveredGroup.GetComponent<hammergroup>()) group->locked = true;
  platform::SceneObject* coveredHammer = coveredGroup.GetChild(0);
  // The first sight's darkening belongs to the rays proper (from 0.26 s); the locks before
  // them change no look.
  if (rayOn && r == 0) {
    // Just the first group met is darkened at once. If the rays meet two groups, the second turns
    // dark through its own hammer's Loop, about 0.05 s later at most.
    if (Hook* hook = coveredHammer != nullptr ? coveredHammer->GetComponent<Hook>() : nullptr) hook->ColorChangerDark();
    r += 1;
  }
  // Each covered group is kept once: with repeats the nine places filled up in the first
  // frames, and a group uncovered later (by the auto merger) was locked but never freed.
  if (lastHitObject.size() > 8 || Contains(lastHitObject, coveredGroup)) return;
  lastHitObject.emplace_back(&coveredGroup);
  lastHitObjectChild.emplace_back(coveredHammer);
}

// Polls the lock because other hammers' rays set it without telling this one. It only darkens; the
// way back to the playable look is Delay of the hammer that leaves.
platform::Task Hook::Loop() {
  for (;;) {
    co_await platform::WaitSeconds{0.05};
    platform::SceneObject* parent = Object().Parent();
    hammergroup* group = parent != nullptr ? parent->GetComponent<hammergroup>() : nullptr;
    // Once the hammer has left its group it is never darkened again.
    if (group == nullptr) co_return;
    if (group->locked) ColorChangerDark();
  }
}

}  // namespace tapwright
