#pragma once

#include "game_types.h"
#include "platform/render/camera.h"
#include "platform/scene/component.h"
#include "platform/core/engine_object.h"
#include "platform/tasks/task.h"

namespace tapwright {

class Hook;

/// A light haptic tap, when the player has vibration on: the feedback of every flight and
/// of every payout flyer.
void LightTapticWhenVibrationOn();

/// The board of one level and the shared state of play: the boxes, the waiting area, the
/// counters and the flags that stop play once the level is decided.
class LevelContainer final : public platform::Component {
 public:
  static inline platform::Ref<LevelContainer> instance;

  int levelWood = 0;           ///< wood earned in this level
  int levelMoney = 0;          ///< coins earned in this level
  int totalPin = 0;            ///< usable waiting slots: 5, 6 or 7
  ObjectList WaitingPoints;    ///< the waiting slots in order (objects carrying a WaitingPin)
  ObjectList WaitingPins;      ///< designer data: [0] the bar whose children are slots, [1], [2] its extensions
  ObjectList WaitingElements;  ///< hammers in the waiting area, in arrival (= slot) order
  ObjectList AllHammers;       ///< hammers still on their pins
  ObjectList PipePoints;       ///< slot points of the open box (three; six during a box change)
  ObjectList icedHammer;       ///< pins that are iced now
  ObjectList hiddenHammer;     ///< hammers that started hidden
  ObjectList Pipes;            ///< the boxes in order
  bool checkFail = false;      ///< a failure is pending or final
  bool checkSuccess = false;   ///< the level is won
  bool locker = false;         ///< a window (unlock, market) locks the board
  bool hardLevel = false;      ///< designer data: a hard level (shows the banner)
  bool onStart = false;        ///< the pins have opened play
  int pipeInt = 0;             ///< hammers delivered to the open box, 0..3
  int pipeOrder = 0;           ///< index of the box the box change is leaving
  int Order = 0;               ///< index of the open box
  bool tutorialLevel1 = false; ///< designer data: shows tutorial overlay 1
  bool tutorialLevel2 = false; ///< designer data: shows tutorial overlay 2
  bool tutorialLevel3 = false; ///< designer data: shows tutorial overlay 3
  ObjectRef tutorialOverlay;   ///< the overlay shown in this level
  int waitingInt = 0;          ///< hammers in the waiting area
  int pipeColor = 0;           ///< colour of the open box (palette index)
  platform::Ref<platform::Camera> cam;  ///< the board camera
  bool FailPipe = false;       ///< fail test deferred while a box change and its pass run
  float cameraSize = 10.0f;    ///< designer data: orthographic size the camera moves to (half the view height, world units)
  ObjectRef boxes;             ///< designer data: parent of the boxes
  int lockedIndex = 0;         ///< (internal) playable hammers found by the last dead-end check
  int index = 0;               ///< (internal) row moves done so far
  int PipeValue = 0;           ///< hammers delivered to the open box (with pipeInt)
  bool checkPipe = false;      ///< (internal) set at the first full box

  void Awake() override;
  void Start() override;

  // set-up
  void CameraSizeCalculate();
  void TutorialCheck();
  void CalculatePipesBox();

  // box filling and box change
  /// The open box, or null when every box has been filled.
  platform::SceneObject* OpenBox() const;
  void CheckPipeArea();
  platform::Task PipesChange();

  // waiting area
  platform::Task WaitAreaToPipes();
  void WaitingAreaOrganizer(int _i);

  // outcome and payouts
  void GameFail();
  platform::Task FailDelay();
  platform::Task GameSuccess();
  void GetCoin();
  void GetWood();

  // ice
  void IceSolver();
  void IceCheck();
  platform::Task FailIceCheck();

 private:
  enum class Reward { Coin, Wood };
  /// Eight flyers of one reward, 0.06 s apart, each with a light tap.
  platform::Task LaunchFlyers(Reward reward);
  void LaunchFlyer(Reward reward) const;
  void SendWaitingHammerToBox(Hook& hammer);
  /// Children 0..2 of a box, its slot points, go to the end of PipePoints.
  void AppendSlotPoints(platform::SceneObject& box);
  /// The row slides along x at the box change; the full box leaves it.
  void SlideRow(bool lastBox);
  /// Every box has been filled (the last one may still wait for its box change).
  bool AllBoxesFilled() const;

  /// Box changes begun whose waiting-area pass has not started yet.
  int boxChangesPending_ = 0;
};


}  // namespace tapwright
