/*
 * Runs the panel shown during play: it refreshes the coin, wood and booster numbers, spends and
 * sells the two boosters, and opens and closes the market and unlock windows. Start loads the
 * saved counts and unlock flags and lays out the waiting area through SwitchSlot; Update then
 * copies the current numbers into the labels. Pressing an unlocked booster spends a use, or opens
 * the market when its count is zero, and both purchases go through Buy. A changed booster count is
 * stored at once, and the board is reached through LevelContainer::instance.
 */
#include "ui/game_panel.h"

#include <algorithm>
#include <climits>
#include <charconv>
#include <cmath>
#include <memory>
#include <string>

#include "board/level_container.h"
#include "board/pipe.h"
#include "board/waiting_pin.h"
#include "frame/level_lifecycle.h"
#include "frame/progress_store.h"
#include "hammers/hook.h"
#include "hammers/pin.h"
#include "obstacles/ice_control.h"
#include "platform/services/input.h"
#include "platform/scene/scene_object.h"
#include "platform/world/world.h"

namespace tapwright {

namespace {

constexpr float kCoinPulseScale = 1.2f;
constexpr float kAddMoneySeconds = 0.3f;
constexpr int kDeveloperCoins = 1000;
constexpr int kPackUses = 3;
constexpr int kLargestSlotStage = 3;
constexpr int kBoxCapacity = 3;
constexpr double kNotEnoughMoneySeconds = 2.5;
constexpr double kAutoMergerBusySeconds = 1.5;

/// One row of the waiting-area stages: which bar extensions show, where the bar stands and
/// how many slots it offers.
struct SlotStage {
  bool firstExtension;
  bool secondExtension;
  float barX;
  int capacity;
};
// Read at SlotIndex - 1: stage 2 shows the first extension, moves the bar to -0.75 and offers 6
// slots. SwitchSlot checks the index against kLargestSlotStage alone, so that constant must equal
// the number of rows.
constexpr SlotStage kSlotStages[] = {
    {false, false, 0.0f, 5},
    {true, false, -0.75f, 6},
    {true, true, -1.75f, 7},
};

// An empty reference is skipped, so a scene that leaves a designer field unset still runs.
void SetShown(const ObjectRef& object, bool shown) {
  if (object) object->SetActive(shown);
}

bool Shown(const ObjectRef& object) { return object && object->ActiveSelf(); }

void SetInteractable(const platform::Ref<platform::Button>& button, bool interactable) {
  if (button) button->interactable = interactable;
}

void ShowNumber(const platform::Ref<platform::Text>& label, int value) {
  if (label) label->text = std::to_string(value);
}

/// The value truncated toward zero, held within the 32-bit range (the float nearest the largest
/// total lies above it).
int Truncated(float value) {
  // The clamp works in double, which holds both int limits exactly: 2147483648.0f becomes
  // 2147483647 instead of overflowing the cast, and -7.9 becomes -7.
  return static_cast<int>(std::clamp<double>(std::trunc(value), INT_MIN, INT_MAX));
}

/// The number a label shows; 0 when it shows none.
int ShownNumber(const platform::Text* label) {
  if (label == nullptr) return 0;
  const std::string& text = label->text;
  int value = 0;
  // On text without a leading number, from_chars leaves value untouched, so the result stays 0;
  // trailing text is ignored, so "120 coins" reads as 120.
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

platform::KeyValueStore& StoreOf(const platform::Component& component) { return component.GetWorld().Store(); }

/// An iced pin whose hammer the auto merger takes loses its ice: the ice is hidden, the pin
/// leaves the board's iced list and its other hammers can be tapped again.
void MeltIce(LevelContainer& board, platform::SceneObject& hammer) {
  // The climb is exactly two levels, hammer to group to pin, so the hammer must still hang under
  // its pin when this is called.
  platform::SceneObject* group = hammer.Parent();
  platform::SceneObject* stackPin = group != nullptr ? group->Parent() : nullptr;
  if (stackPin == nullptr) return;
  if (IceControl* ice = stackPin->GetComponentInChildren<IceControl>(true)) {
    // The object hidden is two levels above fracOne, which takes everything below it out of view
    // as well.
    if (ice->fracOne && ice->fracOne->Parent() != nullptr && ice->fracOne->Parent()->Parent() != nullptr)
      ice->fracOne->Parent()->Parent()->SetActive(false);
    ice->ice = false;
  }
  if (Pin* pin = stackPin->GetComponent<Pin>()) {
    pin->ice = false;
    const platform::SceneObject* pinObject = &pin->Object();
    std::erase_if(board.icedHammer, [pinObject](const ObjectRef& entry) { return entry.Get() == pinObject; });
  }
}

/// The slots of the open box that the auto merger may fill. None when every box is full, and
/// none while a box change is under way: until the next box has opened it takes no hammer,
/// and one sent to it would be left lying off its pin.
int FreeSlotsOfOpenBox(const LevelContainer* board) {
  const platform::SceneObject* open = board != nullptr ? board->OpenBox() : nullptr;
  const Pipe* box = open != nullptr ? open->GetComponent<Pipe>() : nullptr;
  if (box == nullptr) return 0;
  // The smaller of two counts wins: with pipeInt 1 and emptySlot 1 the box could hold 2 more by
  // the first count, but only 1 hammer may be sent.
  return std::min(kBoxCapacity - board->pipeInt, box->emptySlot);
}

}  // namespace

// The label is found by position: the first child of the coin panel's second child. Reordering
// those children makes this return null or another text, and callers skip the label on null.
platform::Text* GamePanel::moneyText() const {
  platform::SceneObject* holder = coinPanelRect ? coinPanelRect->Object().GetChild(1) : nullptr;
  platform::SceneObject* label = holder != nullptr ? holder->GetChild(0) : nullptr;
  return label != nullptr ? label->GetComponent<platform::Text>() : nullptr;
}

platform::Button* GamePanel::restartButton() const {
  return restartButtonRect ? restartButtonRect->Object().GetComponent<platform::Button>() : nullptr;
}

// ---- start-up and per-frame refresh -----------------------------------------------------------

void GamePanel::Start() {
  const platform::KeyValueStore& store = StoreOf(*this);
  autoMergeCount = store.GetInt(keys::kAutoCount, 0);
  addSlotCount = store.GetInt(keys::kSlotCount, 0);
  // Zero means no stage has been set yet; stages count from 1, and SwitchSlot would leave the
  // layout alone for 0.
  if (SlotIndex == 0) SlotIndex = 1;
  SwitchSlot();
  if (platform::Button* button = restartButton()) {
    // The listener holds a reference it tests before use, so a press after the panel is gone does
    // nothing.
    platform::Ref<GamePanel> self(this);
    button->AddListener([self] {
      if (self) self->OnClickRestartButton();
    });
  }
  if (levelText && GameManager::instance) levelText->text = "LEVEL " + std::to_string(GameManager::instance->level);
  if (store.GetInt(keys::kLockSlot, 0) == 1) {
    SetShown(lockslotimg, false);
    lockedSlot = false;
    SetInteractable(addslotbtn, true);
  }
  // The auto merger's flag opens both boosters, even when the slot flag is not stored.
  if (store.GetInt(keys::kLockAuto, 0) == 1) {
    SetShown(lockslotimg, false);
    SetShown(lockautoimg, false);
    lockedAuto = false;
    lockedSlot = false;
    SetInteractable(autohammerbtn, true);
    SetInteractable(addslotbtn, true);
  }
}

void GamePanel::Update(float /*deltaTime*/) {
  GameManager* game = GameManager::instance.Get();
  if (game != nullptr) {
    // The Update phase comes before the tween phase, so while SetMoney's count is running its
    // number replaces this one later in the same frame.
    if (platform::Text* coins = moneyText()) coins->text = std::to_string(game->money);
    ShowNumber(woodText, game->wood);
    const platform::Input& input = GetWorld().GetInput();
    if (game->developerKeys && input.KeyboardPresent()) {
      if (input.GetKeyDown(platform::Key::H) && LevelManager::instance) LevelManager::instance->Success();
      if (input.GetKeyDown(platform::Key::M)) game->AddMoney(kDeveloperCoins);
    }
  }
  ShowNumber(autoMergeCountTEXT, autoMergeCount);
  ShowNumber(addSlotCountTEXT, addSlotCount);
}

// ---- coin counter, restart, skip ------------------------------------------------------------

void GamePanel::SetMoney(float to, float duration) {
  // The earlier count is stopped first; otherwise two tweens would write different numbers to the
  // same label.
  tween.Kill(false);
  // Two loops of half the duration, out and back, make the pulse last as long as the count: 0.3
  // seconds gives 0.15 up and 0.15 down.
  if (coinPanelRect)
    platform::tween::Scale(coinPanelRect->Object(), kCoinPulseScale, duration * 0.5f)
        .SetEase(platform::Ease::Linear)
        .SetLoops(2, platform::LoopType::Yoyo);
  const platform::Ref<GamePanel> self(this);
  auto show = [self](float value) {
    if (!self) return;
    if (platform::Text* coins = self->moneyText()) coins->text = std::to_string(Truncated(value));
  };
  // Counting starts from the number on the label, not from the stored money, so a call made during
  // a count goes on without a jump.
  const auto startFrom = static_cast<float>(ShownNumber(moneyText()));
  tween = platform::tween::Value(Object(), startFrom, to, duration, show);
  tween.OnComplete([show, to] { show(to); });
}

void GamePanel::AddMoney(int amount) { SetMoney(static_cast<float>(inGameCurrency + amount), kAddMoneySeconds); }

void GamePanel::NextLevell() {
  if (LevelManager::instance) LevelManager::instance->Success();
}

void GamePanel::OnClickRestartButton() {
  if (GameManager::instance) GameManager::instance->RestartScene();
}

// ---- waiting-area layout --------------------------------------------------------------------

void GamePanel::SwitchSlot() {
  LevelContainer* board = LevelContainer::instance.Get();
  if (board == nullptr || board->WaitingPins.empty() || !board->WaitingPins[0]) return;
  platform::SceneObject& bar = *board->WaitingPins[0];
  // The list is rebuilt from the bar's children before the stage is checked, so it is refreshed
  // even when SlotIndex is out of range. It takes slots whatever the stage; the stage's capacity
  // goes to totalPin.
  board->WaitingPoints.clear();
  for (int i = 0; i < bar.ChildCount(); ++i) {
    // A child without a slot would leave a hole in the list that the waiting area reads.
    if (WaitingPin* slot = bar.GetChild(i)->GetComponentInChildren<WaitingPin>(true))
      board->WaitingPoints.emplace_back(&slot->Object());
  }
  if (SlotIndex < 1 || SlotIndex > kLargestSlotStage) return;
  const SlotStage& stage = kSlotStages[SlotIndex - 1];
  if (board->WaitingPins.size() > 1) SetShown(board->WaitingPins[1], stage.firstExtension);
  if (board->WaitingPins.size() > 2) SetShown(board->WaitingPins[2], stage.secondExtension);
  bar.SetLocalPosition({stage.barX, 0.0f, 0.0f});
  board->totalPin = stage.capacity;
}

// ---- boosters -------------------------------------------------------------------------------

void GamePanel::SlotAdd() {
  if (lockedSlot) return;
  // With no uses left the press only opens the market; the next check ends it, and buying there
  // does not apply the slot by itself.
  if (addSlotCount == 0) OpenMarket(true);
  if (addSlotCount <= 0) return;
  // Checked before anything is spent, so a press at the last stage costs no use.
  if (SlotIndex >= kLargestSlotStage) return;
  SlotIndex += 1;
  SwitchSlot();
  addSlotCount -= 1;
  StoreOf(*this).SetInt(keys::kSlotCount, addSlotCount);
}

void GamePanel::AutoMerger() {
  if (lockedAuto) return;
  LevelContainer* board = LevelContainer::instance.Get();
  // Counted before any launch, since launches change the board.
  const int needed = FreeSlotsOfOpenBox(board);
  if (autoMergeCount == 0) OpenMarket(false);
  // onAutoMerger stays set for 1.5 seconds after a launch, so a quick second press cannot spend
  // another use.
  if (autoMergeCount <= 0 || onAutoMerger) return;
  autoMergeCount -= 1;
  StoreOf(*this).SetInt(keys::kAutoCount, autoMergeCount);
  onAutoMerger = true;
  StartTask(DelayAutoMerger());
  if (board == nullptr) return;

  newAllHammers.clear();
  for (const ObjectRef& entry : board->AllHammers) {
    // Only hammers whose fakeColorType matches the open box's colour are candidates, kept in the
    // order of AllHammers.
    const Hook* hammer = entry ? entry->GetComponent<Hook>() : nullptr;
    if (hammer != nullptr && hammer->fakeColorType == board->pipeColor) newAllHammers.push_back(entry);
  }
  // With 2 free slots and 5 matching hammers, 2 are sent. A negative count of free slots is raised
  // to 0 below, which keeps the iterator range valid.
  const int sent = std::min(needed, static_cast<int>(newAllHammers.size()));
  // Copies: each launch takes its hammer off the board's lists.
  const ObjectList chosen(newAllHammers.begin(), newAllHammers.begin() + std::max(sent, 0));
  for (const ObjectRef& entry : chosen) {
    platform::SceneObject* object = entry.Get();
    Hook* hammer = object != nullptr ? object->GetComponent<Hook>() : nullptr;
    if (hammer == nullptr) continue;
    Pin* pin = object->GetComponentInParent<Pin>(true);
    // The ice goes before the launch because MeltIce finds the pin through the hammer's parents.
    if (pin != nullptr && pin->ice) MeltIce(*board, *object);
    if (pin != nullptr && !pin->colorObjects.empty()) pin->colorObjects[0].hidden = false;
    hammer->autoMergerEnable = true;
    hammer->ColorChangerAutoMerger();
    hammer->AutoMerger();
  }
}

platform::Task GamePanel::DelayAutoMerger() {
  co_await platform::WaitSeconds{kAutoMergerBusySeconds};
  onAutoMerger = false;
}

// ---- market ---------------------------------------------------------------------------------

void GamePanel::OpenMarket(bool slotPage) {
  // Exactly one page is shown, and locker is set on the board until a close clears it.
  SetShown(market, true);
  SetShown(slotPanel, slotPage);
  SetShown(autoPanel, !slotPage);
  if (LevelContainer::instance) LevelContainer::instance->locker = true;
}

void GamePanel::MarketSlot() { Buy(SlotPrice, addSlotCount, keys::kSlotCount); }

void GamePanel::MarketAutoMerger() { Buy(AutoMergerPrice, autoMergeCount, keys::kAutoCount); }

// count and key must name the same booster, because count is changed in place and then stored
// under key.
void GamePanel::Buy(int price, int& count, const char* key) {
  GameManager* game = GameManager::instance.Get();
  if (game == nullptr) return;
  // Having exactly the price is enough. When the coins fall short, the market stays open and only
  // the message appears.
  if (game->money < price) {
    StartTask(NotEnoughMoney());
    return;
  }
  MarketClose();
  // The uses are written before the coins are taken, so the save that the payment makes keeps
  // them too: a quit right after buying never costs coins for uses that are then gone.
  count = AddWithin(count, kPackUses, 0, INT_MAX);
  StoreOf(*this).SetInt(key, count);
  game->AddMoney(-price);
}

void GamePanel::MarketClose() {
  SetShown(market, false);
  SetShown(autoPanel, false);
  SetShown(slotPanel, false);
  if (LevelContainer::instance) LevelContainer::instance->locker = false;
}

platform::Task GamePanel::NotEnoughMoney() {
  SetShown(notenoughmoney, true);
  // The task waits here without holding up the frame, so Buy returns while the message is still
  // showing.
  co_await platform::WaitSeconds{kNotEnoughMoneySeconds};
  SetShown(notenoughmoney, false);
}

// ---- unlock window --------------------------------------------------------------------------

void GamePanel::UnlockOpenSlot() {
  SetShown(unlock, true);
  SetShown(autoPanelUnlock, false);
  SetShown(slotPanelUnlock, true);
}

void GamePanel::UnlockOpenAuto() {
  SetShown(unlock, true);
  SetShown(autoPanelUnlock, true);
  SetShown(slotPanelUnlock, false);
}

void GamePanel::UnlockClose() {
  SetShown(unlock, false);
  SetShown(autoPanelUnlock, false);
  SetShown(slotPanelUnlock, false);
  // The same flag serves the market, so closing this window releases the board whichever window
  // had set it.
  if (LevelContainer::instance) LevelContainer::instance->locker = false;
  const int level = GameManager::instance ? GameManager::instance->level : 0;
  platform::KeyValueStore& store = StoreOf(*this);
  if (level == kSlotUnlockLevel) {
    SetShown(lockslotimg, false);
    lockedSlot = false;
    addSlotCount = AddWithin(addSlotCount, 1, 0, INT_MAX);
    store.SetInt(keys::kSlotCount, addSlotCount);
    SetInteractable(addslotbtn, true);
  }
  // This level opens both boosters but adds a use to the auto merger alone.
  if (level == kAutoUnlockLevel) {
    SetShown(lockautoimg, false);
    SetShown(lockslotimg, false);
    lockedAuto = false;
    lockedSlot = false;
    autoMergeCount = AddWithin(autoMergeCount, 1, 0, INT_MAX);
    store.SetInt(keys::kAutoCount, autoMergeCount);
    SetInteractable(autohammerbtn, true);
  }
}

// The pages inside the windows and the message about missing coins do not count as open windows.
bool GamePanel::WindowOpen() const { return Shown(market) || Shown(unlock); }

}  // namespace tapwright
