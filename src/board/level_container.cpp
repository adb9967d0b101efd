/*
 * Runs one level's board: a row of boxes that hammers fill three at a time, and a waiting area for
 * hammers that do not match the open box. A full box starts PipesChange, which opens the next one,
 * slides the row and then lets WaitAreaToPipes move matching parked hammers in, which can fill
 * that box and start the cycle again. The last box leads to the win, a full waiting area or an ice
 * dead end to the loss. These steps are timed tasks that overlap, so they share counters:
 * `pipeInt` is the next free slot, `Order` the open box, and `boxChangesPending_` holds back the
 * loss check.
 */
#include "board/level_container.h"

#include <algorithm>
#include <string>

#include "board/hammer_shape.h"
#include "board/level_layout.h"
#include "board/pipe.h"
#include "board/waiting_pin.h"
#include "feedback/audio_manager.h"
#include "feedback/haptic.h"
#include "frame/level_lifecycle.h"
#include "frame/progress_store.h"
#include "hammers/hammer_group.h"
#include "hammers/hook.h"
#include "obstacles/ice_control.h"
#include "platform/core/log.h"
#include "platform/render/render.h"
#include "platform/scene/scene_object.h"
#include "platform/tween/tween.h"
#include "platform/world/world.h"
#include "rewards/coin_flyers.h"
#include "ui/game_panel.h"
#include "ui/ui_manager.h"

namespace tapwright {

namespace {

using platform::Ease;
namespace tween = platform::tween;

// Layout of the row: the open box stands at x 0, each later one kBoxSpacing further along -x.
constexpr float kBoxSpacing = 6.0f;
constexpr float kBoxY = 8.0f;
constexpr float kBoxZ = -1.0f;
constexpr glm::vec3 kRowBoxAngles{-73.0f, 0.0f, 0.0f};
constexpr float kRowBoxScale = 1.5f;
// Short enough to look instant, yet still a tween: the row is not in place when Start returns.
constexpr float kLayoutSeconds = 0.01f;
constexpr glm::vec3 kFloorScale{0.205f, 1.0f, 0.5f};
constexpr glm::vec3 kFloorPosition{-2.04f, 0.01f, -0.3f};

// A box's children follow a fixed order: 0 to 2 are the slot points, 3 to 5 the nails that belong
// to them. Slot n therefore has its nail at child n + 3.
constexpr int kSlotPointsPerBox = 3;
constexpr int kFlyersPerPayout = 8;
// Seconds between flyers; eight of them take 0.48 s.
constexpr double kFlyerInterval = 0.06;
constexpr double kPassStep = 0.02;

// Gives null both for an empty reference and for an object without the component, so callers need
// a single test.
template <class T>
T* ComponentOf(const ObjectRef& object) {
  return object ? object->GetComponent<T>() : nullptr;
}

// Null while there is no UI manager or it has no panel; callers must expect that.
GamePanel* CurrentGamePanel() {
  return UIManager::instance ? UIManager::instance->gamePanel.Get() : nullptr;
}

}  // namespace

void LightTapticWhenVibrationOn() {
  if (DataManager::instance && DataManager::instance->vibration) Haptic::LightTaptic();
}

// ---------------------------------------------------------------------------------------------
// set-up

void LevelContainer::Awake() {
  // The first container keeps the role; a later one does not replace it while the first is set.
  if (!instance) instance = this;
}

// Boxes are taken in child order, which becomes the order of play. The list has to be complete
// before CalculatePipesBox, which places each box by its index. Only the first box is opened here;
// later ones are opened by PipesChange.
void LevelContainer::Start() {
  if (LevelManager::instance) cam = LevelManager::instance->cam;
  if (boxes) {
    for (int i = 0; i < boxes->ChildCount(); ++i) Pipes.emplace_back(boxes->GetChild(i));
  }
  if (Pipes.empty()) {
    platform::LogError("board", "the level has no boxes: nothing can be filled");
  } else if (Pipe* first = ComponentOf<Pipe>(Pipes[0])) {
    first->emptySlot = 3;
    pipeColor = first->pipeColor;
    AppendSlotPoints(*Pipes[0]);
  }
  CameraSizeCalculate();
  TutorialCheck();
  CalculatePipesBox();
  levelWood = 0;
  levelMoney = 0;
}

// Glides from the current size to the fitted one in 0.3 s. The callback holds a checked reference
// because the camera may be gone before the tween ends.
void LevelContainer::CameraSizeCalculate() {
  platform::Camera* camera = cam.Get();
  if (camera == nullptr) return;
  const platform::Ref<platform::Camera> target(camera);
  const float fitted = level_layout::CameraFit(cameraSize, GetWorld().ScreenSize());
  tween::Value(Object(), camera->orthographicSize, fitted, 0.3f, [target](float size) {
    if (target) target->orthographicSize = size;
  });
}

// The level flags are tested one after another, so if several are set, each overlay is shown but
// only the last is remembered in `tutorialOverlay`.
void LevelContainer::TutorialCheck() {
  const GamePanel* panel = CurrentGamePanel();
  if (panel == nullptr) return;
  const auto show = [this](const ObjectRef& overlay) {
    tutorialOverlay = overlay;
    if (overlay) overlay->SetActive(true);
  };
  if (tutorialLevel1) show(panel->tutorialM1);
  if (tutorialLevel2) show(panel->tutorialM2);
  if (tutorialLevel3) show(panel->tutorialM3);
}

void LevelContainer::CalculatePipesBox() {
  platform::SceneObject* ground = GetWorld().Find("Ground");
  for (std::size_t i = 0; i < Pipes.size(); ++i) {
    if (!Pipes[i]) continue;
    platform::SceneObject& box = *Pipes[i];
    // Box 0 stands at x 0, box 1 at -6, box 2 at -12. SlideRow relies on this even spacing.
    tween::LocalMove(box, {-kBoxSpacing * static_cast<float>(i), kBoxY, kBoxZ}, kLayoutSeconds);
    tween::LocalRotate(box, kRowBoxAngles, kLayoutSeconds);
    tween::Scale(box, kRowBoxScale, kLayoutSeconds);
  }
  for (const ObjectRef& slot : WaitingPoints) {
    platform::SceneObject* visual = slot ? slot->GetChild(0) : nullptr;
    if (auto* renderer = visual != nullptr ? visual->GetComponent<platform::MeshRenderer>() : nullptr) {
      renderer->castShadows = false;
    }
  }
  if (platform::SceneObject* floor = ground != nullptr ? ground->GetChild(0) : nullptr) {
    tween::Scale(*floor, kFloorScale, kLayoutSeconds);
    tween::LocalMove(*floor, kFloorPosition, kLayoutSeconds);
  } else {
    platform::LogError("board", "no \"Ground\" with a floor plate in the scene");
  }
}

// ---------------------------------------------------------------------------------------------
// box filling and box change

platform::SceneObject* LevelContainer::OpenBox() const {
  // After the last box has been filled `Order` equals the number of boxes, and the result is null.
  if (Order < 0 || Order >= static_cast<int>(Pipes.size())) return nullptr;
  return Pipes[static_cast<std::size_t>(Order)].Get();
}

// Call once after each hammer added to `PipeValue`. The third starts the change, while 4 or 5,
// reached before the count is reset, start nothing. Calling it twice at 3 would start two changes.
void LevelContainer::CheckPipeArea() {
  const bool fullMultiple = PipeValue >= 3 && PipeValue <= 36 && PipeValue % 3 == 0;
  if (!fullMultiple && !(PipeValue == 39 && !checkPipe)) return;
  StartTask(PipesChange());
  checkPipe = true;
}

// The change takes about 1.4 s in steps. `Order` moves on after the first 0.5 s but `pipeOrder`
// only at the end, so in between `pipeOrder + 1` is the box being opened and `Order - 1` the full
// one. In the first change that is box 1 and box 0.
platform::Task LevelContainer::PipesChange() {
  FailPipe = true;
  if (checkSuccess) co_return;
  // Counted from before the first wait until just before the waiting pass starts, so that a pass
  // still running from an earlier change does not declare the level lost.
  ++boxChangesPending_;
  co_await platform::WaitSeconds{0.5};

  const int boxCount = static_cast<int>(Pipes.size());
  const bool nextBoxExists = pipeOrder + 1 < boxCount;
  Order += 1;
  if (nextBoxExists && Pipes[static_cast<std::size_t>(pipeOrder + 1)]) AppendSlotPoints(*Pipes[static_cast<std::size_t>(pipeOrder + 1)]);
  // Drops the full box's points, so the next box's three become entries 0 to 2 and `pipeInt` can
  // restart at 0. After the last box nothing was appended and the list ends up empty, which
  // WaitAreaToPipes treats as no room.
  PipePoints.erase(PipePoints.begin(), PipePoints.begin() + std::min<std::ptrdiff_t>(kSlotPointsPerBox, std::ssize(PipePoints)));
  pipeInt = 0;
  PipeValue = 0;
  co_await platform::WaitSeconds{0.2};

  if (nextBoxExists) {
    if (const Pipe* next = ComponentOf<Pipe>(Pipes[static_cast<std::size_t>(pipeOrder + 1)])) pipeColor = next->pipeColor;
  }
  GetWood();
  if (Order - 1 >= 0 && Order - 1 < boxCount && Pipes[static_cast<std::size_t>(Order - 1)]) {
    platform::SceneObject& fullBox = *Pipes[static_cast<std::size_t>(Order - 1)];
    // Presses down the three nails of the full box, including one whose hammer has not finished
    // its own strike, before the box slides away.
    for (int nail = kSlotPointsPerBox; nail < 2 * kSlotPointsPerBox; ++nail) {
      if (platform::SceneObject* n = fullBox.GetChild(nail)) tween::LocalMoveY(*n, hammer_pose::kNailDownY, 0.05f);
    }
  }
  co_await platform::WaitSeconds{0.2};

  const bool lastBox = pipeOrder == boxCount - 1;
  SlideRow(lastBox);
  if (lastBox) {
    pipeOrder += 1;
    StartTask(GameSuccess());
  }
  // Raised only after SlideRow, which reads `index` as the box that is leaving.
  index += 1;
  if (AudioManager::instance) AudioManager::instance->ChangePipe();
  co_await platform::WaitSeconds{0.5};

  // Null after the last box, when there is nothing left to open.
  if (Pipe* opened = OpenBox() != nullptr ? OpenBox()->GetComponent<Pipe>() : nullptr) opened->emptySlot = 3;
  pipeOrder += 1;
  // Lowered before the pass starts; otherwise the pass would see its own box change as pending and
  // skip the loss check.
  --boxChangesPending_;
  StartTask(WaitAreaToPipes());
}

// Child order is kept, since `pipeInt` indexes both the slot points and, shifted by three, the
// nails.
void LevelContainer::AppendSlotPoints(platform::SceneObject& box) {
  for (int i = 0; i < kSlotPointsPerBox; ++i) PipePoints.emplace_back(box.GetChild(i));
}

// Moves the row towards +x. With `index` 0, box 0 goes from 0 to 12, box 1 from -6 to 0 and box 2
// from -12 to -6; on the last change every box moves by 12. Targets are measured from the current
// position, so a slide started during another would leave the boxes off the grid.
void LevelContainer::SlideRow(bool lastBox) {
  for (std::size_t i = 0; i < Pipes.size(); ++i) {
    if (!Pipes[i]) continue;
    platform::SceneObject& box = *Pipes[i];
    const bool leaving = lastBox || static_cast<int>(i) == index;
    const float shift = leaving ? 2.0f * kBoxSpacing : kBoxSpacing;
    tween::LocalMoveX(box, box.LocalPosition().x + shift, lastBox ? 0.4f : 0.3f).SetEase(Ease::OutBounce);
  }
}

// ---------------------------------------------------------------------------------------------
// waiting area

platform::Task LevelContainer::WaitAreaToPipes() {
  // A level already won leaves the waiting hammers and the lock as they are.
  if (checkSuccess) co_return;
  // The loop walks a copy because sent hammers are erased from the live list and its contents may
  // change during the waits. The index also names the waiting slot, so hammer i is taken to hang
  // in slot i.
  const ObjectList snapshot = WaitingElements;
  int moved = 0;
  for (std::size_t i = 0; i < snapshot.size(); ++i) {
    Hook* hammer = ComponentOf<Hook>(snapshot[i]);
    // An empty entry ends the search; hammers behind it stay for a later pass.
    if (hammer == nullptr) break;
    // A box that is full already (a tap may have filled it during the pass), or gone, takes
    // no further hammer: it waits for the next box.
    const bool boxHasRoom = OpenBox() != nullptr && pipeInt < kSlotPointsPerBox && pipeInt < std::ssize(PipePoints);
    if (hammer->colorType != pipeColor || moved >= kSlotPointsPerBox || !boxHasRoom) {
      co_await platform::WaitSeconds{kPassStep};
      continue;
    }
    SendWaitingHammerToBox(*hammer);
    if (i < WaitingPoints.size()) {
      if (auto* slot = ComponentOf<WaitingPin>(WaitingPoints[i])) slot->swing = false;
    }
    std::erase_if(WaitingElements, [&](const ObjectRef& waiting) { return waiting == snapshot[i]; });
    moved += 1;
    // Both counters rise only after the hammer is sent, because sending uses `pipeInt` as the free
    // slot. CheckPipeArea comes last so that it sees the new total.
    PipeValue += 1;
    pipeInt += 1;
    CheckPipeArea();
    co_await platform::WaitSeconds{kPassStep};
  }

  // At least four sweeps: a `totalPin` of 5 gives 4, one of 7 gives 6. Each sweep reaches one slot
  // further back than the one before, closing the gaps from the front.
  const int lastSweep = std::max(4, totalPin - 1);
  for (int sweep = 1; sweep <= lastSweep; ++sweep) {
    if (sweep > 1) co_await platform::WaitSeconds{kPassStep};
    WaitingAreaOrganizer(sweep);
  }

  // Recounted from the list, so hammers sent to the box drop out of the number GameFail compares.
  waitingInt = static_cast<int>(WaitingElements.size());
  // When this pass has filled the box again, the hammers parked meanwhile wait for the pass of
  // that box change, which may still make room for them.
  if (boxChangesPending_ == 0) {
    FailPipe = false;
    GameFail();
  }
  // The market and the unlock window keep the board locked for as long as they are open.
  const GamePanel* panel = CurrentGamePanel();
  if (panel == nullptr || !panel->WindowOpen()) locker = false;
}

// The caller must have checked that `pipeInt` lies within `PipePoints`, as the slot point is used
// without a test. The nail is found through the slot point's parent, so it belongs to the same box
// even if another one opens later.
void LevelContainer::SendWaitingHammerToBox(Hook& hammer) {
  platform::SceneObject& slotPoint = *PipePoints[static_cast<std::size_t>(pipeInt)];
  platform::SceneObject* box = slotPoint.Parent();
  platform::SceneObject* nail = box != nullptr ? box->GetChild(pipeInt + kSlotPointsPerBox) : nullptr;
  platform::SceneObject& self = hammer.Object();

  tween::Jump(self, slotPoint.Position(), 0.4f, 1, 0.25f).SetEase(Ease::InSine);
  self.SetParent(&slotPoint, true);
  tween::Scale(self, hammer_pose::kBoxScale, 0.25f);
  tween::LocalRotate(self, hammer_pose::kBoxAngles, 0.26f);

  // The tweens outlive this call, and the hammer, box or nail may be destroyed meanwhile. The
  // callbacks hold references and test them again at each stage.
  const platform::Ref<Hook> ref(hammer);
  const ObjectRef boxRef(box);
  const ObjectRef nailRef(nail);
  // The stages run one after another: 0.26 s of flight, 0.26 s towards the same pose, then the
  // strike, with the nail going down after 0.1 s and taking 0.05 s. FinishInBox is thus called
  // about 0.67 s after the start.
  tween::LocalMove(self, hammer_pose::kBoxPosition, 0.26f).SetEase(Ease::InSine).OnComplete([ref, boxRef, nailRef] {
    if (!ref) return;
    if (AudioManager::instance) AudioManager::instance->SendHook();
    tween::LocalMove(ref->Object(), hammer_pose::kBoxPosition, 0.26f).SetEase(Ease::InSine).OnComplete([ref, boxRef, nailRef] {
      if (!ref) return;
      if (auto* strike = ref->Object().GetComponent<platform::Animation>()) strike->SetEnabled(true);
      // Without a nail the strike still plays, but the chain ends here and FinishInBox is not
      // called.
      if (!nailRef) return;
      tween::LocalMoveY(*nailRef, hammer_pose::kNailDownY, 0.05f).SetDelay(0.1f).OnComplete([ref, boxRef] {
        // The box the hammer went into, even when the box change has opened the next one meanwhile.
        if (ref && boxRef) ref->FinishInBox(*boxRef, Hook::BoxArrival::FromWaiting);
      });
    });
  });
}

// Moves hammers one slot forward wherever the slot ahead is free. Going from high to low lets a
// hammer pass several gaps in one sweep: from slot 3 to 2, then from 2 to 1. The start is capped
// at the last slot, so no slots at all means no work.
void LevelContainer::WaitingAreaOrganizer(int _i) {
  for (int i = std::min(_i, static_cast<int>(WaitingPoints.size()) - 1); i >= 1; --i) {
    const WaitingPin* from = ComponentOf<WaitingPin>(WaitingPoints[static_cast<std::size_t>(i)]);
    WaitingPin* to = ComponentOf<WaitingPin>(WaitingPoints[static_cast<std::size_t>(i - 1)]);
    if (from == nullptr || to == nullptr || to->hook || !from->hook) continue;
    platform::SceneObject& hammer = *from->hook;
    platform::SceneObject& slot = to->Object();
    tween::Jump(hammer, slot.Position(), 0.3f, 1, 0.2f).SetEase(Ease::InSine);
    tween::LocalRotate(hammer, hammer_pose::kWaitingAngles, 0.21f);
    tween::LocalMove(hammer, hammer_pose::kWaitingPosition, 0.21f);
    to->swing = false;
    to->hook = &hammer;
    hammer.SetParent(&slot, true);
  }
}

// ---------------------------------------------------------------------------------------------
// outcome and payouts

void LevelContainer::GameFail() {
  // More hammers than slots is full too: two taps within one turn during a box change can park
  // one past the last slot, and a level left like that would refuse every tap and never end.
  if (waitingInt >= totalPin && !checkFail) StartTask(FailDelay());
}

// Gives the player 0.7 s in which the count or the number of slots may still change, then looks
// again. `checkFail` is raised first so that GameFail cannot start a second countdown, and it
// stays raised once the level is lost.
platform::Task LevelContainer::FailDelay() {
  checkFail = true;
  co_await platform::WaitSeconds{0.7};
  if (waitingInt >= totalPin) {
    if (LevelManager::instance) LevelManager::instance->Fail();
    co_return;
  }
  // A level that has ended meanwhile (the ice dead end) stays closed to taps.
  const bool decided = LevelManager::instance && LevelManager::instance->decided;
  if (!decided) checkFail = false;
}

platform::Task LevelContainer::GameSuccess() {
  co_await platform::WaitSeconds{0.5};
  if (LevelManager::instance) LevelManager::instance->Success();
  co_await platform::WaitSeconds{0.2};
  // A level lost before the win was registered pays nothing.
  if (checkSuccess) GetCoin();
}

// The whole amount is added in one call before the first flyer starts. The number of flyers is
// fixed and does not depend on the amount, which is 0 without a panel.
void LevelContainer::GetCoin() {
  const GamePanel* panel = CurrentGamePanel();
  const int amount = panel != nullptr ? panel->levelAddMoney : 0;
  if (GameManager::instance) GameManager::instance->AddMoney(amount);
  levelMoney += amount;
  StartTask(LaunchFlyers(Reward::Coin));
}

// Launches the flyers only; no amount of wood is added here. PipesChange calls it once per box and
// does not wait for it.
void LevelContainer::GetWood() { StartTask(LaunchFlyers(Reward::Wood)); }

// Waits before each launch, so the first flyer leaves after 0.06 s. The haptic tick comes even
// when LaunchFlyer finds nothing to launch.
platform::Task LevelContainer::LaunchFlyers(Reward reward) {
  for (int launched = 0; launched < kFlyersPerPayout; ++launched) {
    co_await platform::WaitSeconds{kFlyerInterval};
    LaunchFlyer(reward);
    LightTapticWhenVibrationOn();
  }
}

void LevelContainer::LaunchFlyer(Reward reward) const {
  const GamePanel* panel = CurrentGamePanel();
  if (panel == nullptr) return;
  if (reward == Reward::Coin) {
    if (CoinManager::Instance && panel->moneypos) CoinManager::Instance->Setup(*panel->moneypos);
  } else {
    if (WoodManager::Instance && panel->woodpos) WoodManager::Instance->Setup(*panel->woodpos);
  }
}

// ---------------------------------------------------------------------------------------------
// ice

void LevelContainer::IceSolver() {
  // Goes by index and copies the reference, so the loop stays valid if ChangeIceLevel alters the
  // list. Pins that are gone, or whose group is missing or still locked, are passed over.
  for (std::size_t i = 0; i < icedHammer.size(); ++i) {
    const ObjectRef pin = icedHammer[i];
    if (!pin) continue;
    const hammergroup* group = pin->GetComponentInChildren<hammergroup>();
    if (group == nullptr || group->locked) continue;
    if (IceControl* ice = pin->GetComponentInChildren<IceControl>()) ice->ChangeIceLevel();
  }
}

// The second test covers the time between the last hammer and the moment PipesChange raises
// `Order`. With four boxes that is `Order` 3 and `PipeValue` 3; afterwards `Order` is 4 and the
// first test holds.
bool LevelContainer::AllBoxesFilled() const {
  const int boxCount = static_cast<int>(Pipes.size());
  return Order >= boxCount || (Order == boxCount - 1 && PipeValue >= kSlotPointsPerBox);
}

// The level is at a dead end when no hammer has `enable` equal to 1. `lockedIndex` counts the
// hammers that do, so zero means lost. An empty list is left out first, as it would also count to
// zero.
void LevelContainer::IceCheck() {
  if (AllHammers.empty()) return;
  // Hammers left over once every box is full cannot lose a level that is being won.
  if (AllBoxesFilled()) return;
  lockedIndex = 0;
  for (const ObjectRef& hammer : AllHammers) {
    if (const Hook* hook = ComponentOf<Hook>(hammer); hook != nullptr && hook->enable == 1) lockedIndex += 1;
  }
  if (lockedIndex == 0) StartTask(FailIceCheck());
}

// Unlike FailDelay, this does not look again after the wait: once started, it reports the loss.
platform::Task LevelContainer::FailIceCheck() {
  co_await platform::WaitSeconds{0.5};
  if (LevelManager::instance) LevelManager::instance->Fail();
}

}  // namespace tapwright
