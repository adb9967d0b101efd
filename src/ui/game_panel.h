#pragma once

#include "game_types.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui_canvas.h"
#include "ui/panel.h"

namespace tapwright {

/// The heads-up display of a level: level label, coins, wood, restart, the two boosters,
/// the market and unlock windows, the tutorial overlays and the waiting-area layout.
class GamePanel final : public Panel {
 public:
  platform::Ref<platform::RectTransform> coinPanelRect;      ///< designer data; child 1 / child 0 holds the coin label
  platform::Ref<platform::RectTransform> restartButtonRect;  ///< designer data; carries the restart button
  platform::Ref<platform::Text> levelText;                   ///< designer data: gets "LEVEL " and the level number at start
  int inGameCurrency = 0;                                    ///< (internal) added to AddMoney's target
  ObjectRef tutorialM1;                                      ///< designer data: tutorial overlay 1
  ObjectRef tutorialM2;                                      ///< designer data: tutorial overlay 2
  ObjectRef tutorialM3;                                      ///< designer data: tutorial overlay 3
  ObjectRef moneypos;                                        ///< designer data: where coin flyers start
  ObjectRef woodpos;                                         ///< designer data: where wood flyers start
  ObjectRef notenoughmoney;                                  ///< designer data: the not-enough-coins notice
  platform::Ref<platform::Button> autohammerbtn;             ///< designer data: auto merger booster
  platform::Ref<platform::Button> addslotbtn;                ///< designer data: add-slot booster
  int levelAddMoney = 0;                                     ///< designer data: coins a won level pays
  platform::TweenHandle tween;                               ///< (internal) the last SetMoney count
  platform::Ref<platform::Text> woodText;                    ///< designer data: the wood counter, the working wood total
  int addSlotCount = 0;                                      ///< add-slot uses left
  int autoMergeCount = 0;                                    ///< auto merger uses left
  platform::Ref<platform::Text> autoMergeCountTEXT;          ///< designer data: shows autoMergeCount on the auto merger button
  platform::Ref<platform::Text> addSlotCountTEXT;            ///< designer data: shows addSlotCount on the add-slot button
  ObjectRef market;                                          ///< designer data: the market window
  ObjectRef unlock;                                          ///< designer data: the unlock window
  ObjectRef autoPanel;                                       ///< designer data: market page of the auto merger
  ObjectRef slotPanel;                                       ///< designer data: market page of add slot
  ObjectRef autoPanelUnlock;                                 ///< designer data: unlock page of the auto merger
  ObjectRef slotPanelUnlock;                                 ///< designer data: unlock page of add slot
  ObjectRef lockautoimg;                                     ///< designer data: lock icon over the auto merger
  ObjectRef lockslotimg;                                     ///< designer data: lock icon over add slot
  bool lockedAuto = true;                                    ///< designer data at start: auto merger locked
  bool lockedSlot = true;                                    ///< designer data at start: add slot locked
  bool onAutoMerger = false;                                 ///< (internal) an auto merger use is in progress
  int SlotIndex = 1;                                         ///< waiting-area stage 1..3 (5, 6, 7 slots)
  ObjectList newAllHammers;                                  ///< (internal) working list of the auto merger
  int SlotPrice = 0;                                         ///< designer data: coins for 3 add-slot uses
  int AutoMergerPrice = 0;                                   ///< designer data: coins for 3 auto merger uses

  /// The coin label (child 0 of child 1 of coinPanelRect).
  platform::Text* moneyText() const;
  platform::Button* restartButton() const;

  void Start() override;
  void Update(float deltaTime) override;

  void SetMoney(float to, float duration);
  void AddMoney(int amount);
  void NextLevell();
  void SwitchSlot();

  // market and boosters
  void SlotAdd();
  void AutoMerger();
  void MarketSlot();
  void MarketAutoMerger();
  void MarketClose();
  void UnlockOpenSlot();
  void UnlockOpenAuto();
  void UnlockClose();
  /// The market or the unlock window is open (the board stays locked meanwhile).
  bool WindowOpen() const;

 private:
  void OnClickRestartButton();
  void OpenMarket(bool slotPage);
  /// A pack of three uses for `price` coins, added to `count` and stored under `key`.
  void Buy(int price, int& count, const char* key);
  platform::Task NotEnoughMoney();
  platform::Task DelayAutoMerger();
};

}  // namespace tapwright
