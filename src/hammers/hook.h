#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "game_types.h"
#include "platform/scene/component.h"
#include "platform/core/engine_object.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "platform/tasks/task.h"
#include "platform/tween/tween.h"

namespace tapwright {

class LevelContainer;
class MaterialManager;
class AudioManager;
class ShakeEffect;
class Pin;
class Pipe;
class ColourMark;

/// One hammer: its colours, its look-ahead rays, its flights.
class Hook final : public platform::Component {
 public:
  /// How a hammer reached a box: it decides the burst it shows and whether a piggy bank counts it.
  enum class BoxArrival { Tapped, AutoMerged, FromWaiting };

  platform::Ref<LevelContainer> _lc;        ///< (internal) the board
  platform::Ref<MaterialManager> _mm;       ///< (internal) the palette
  platform::Ref<AudioManager> _am;          ///< (internal) the sound player
  bool locked = false;                      ///< nothing depends on it
  platform::Ref<ShakeEffect> shake;         ///< the hammer's own shake
  ObjectRef trails;                         ///< designer data: trail effect, hidden on landing
  platform::Ref<platform::MeshRenderer> _sm;  ///< (internal) body renderer: slot 0 body, slot 1 shade
  ObjectList rayPoints;                     ///< designer data: where the look-ahead rays start
  ObjectRef vida;                           ///< the pin's part that shrinks when the hammer leaves
  bool isActive = false;                    ///< designer data: set by the strike animation on landing
  int hammersColorIndex = 0;                ///< palette index from the colour entry
  int colorType = 0;                        ///< palette index matched against the open box
  ObjectRef HammerHead;                     ///< designer data: the head (its renderer takes head colours)
  platform::Ref<ColourMark> colourMark;     ///< designer data: the colour mark on the head, shown with the colours
  platform::Ref<Pin> pin;                   ///< the pin that created the group
  int enable = 0;                           ///< 1 = counts as playable
  int fakeColorType = 0;                    ///< palette index of the entry, hidden or not
  bool autoMergerEnable = false;            ///< taken by the auto merger
  platform::TweenHandle tw;                 ///< (internal) the running dark-look tween
  float raycastDistance = 3.0f;             ///< world units: length of each look-ahead ray
  ObjectList lastHitObject;                 ///< groups the rays found (repeats, at most 9)
  ObjectList lastHitObjectChild;            ///< child 0 of each of those groups
  bool rayOver = false;                     ///< rays stopped for good (the group was tapped)
  bool rayLastObj = false;                  ///< (internal) left the group: rays lock nothing
  bool rayOn = false;                       ///< rays run (from 0.26 s after start)
  int r = 0;                                ///< (internal) hammers darkened at first sight

  void Start() override;
  void Update(float deltaTime) override;

  // flight
  void Flying();
  /// A tap's flight has somewhere to go now: the open box takes this hammer, or the level is
  /// still open and a usable waiting slot is free. Asked when the tap's turn ends.
  bool HasPlaceToFly() const;
  platform::Task Delay();
  platform::Task TutoOne();
  void AutoMerger();

  // looks and rays
  void ColorChanger();
  void ColorChangerAutoMerger();
  void ColorChangerDark();
  void ColorHidden();
  void ColorAlert();
  void Ray();

  /// The end of every arrival in `box`, once the nail has been struck: trail off, shrink to
  /// nothing, burst, and one piggy level where the arrival counts for the bank.
  void FinishInBox(platform::SceneObject& box, BoxArrival arrival);

 private:
  /// The open box's Pipe when it takes this hammer from its pin now, else null.
  Pipe* BoxThatTakesThisHammer() const;
  struct LookTweens {
    platform::TweenHandle body;
    platform::TweenHandle shade;
    platform::TweenHandle head;
  };

  platform::Task StartRoutine();
  /// The pin's colour entry for this hammer is Empty: the place holds no hammer.
  bool HoldsNoHammer() const;
  platform::Task Loop();
  /// What one look-ahead ray does with what it met.
  void PerformRaycast(const platform::RaycastHit& hit);

  /// The box flight of a tap and of the auto merger: into slot `pipeInt` of the open box.
  void FlyIntoOpenBox(Pipe& openBox, BoxArrival arrival);
  void FlyIntoWaitingArea();
  // One per ray point: a ray point asks the same each frame, answered from memory while
  // nothing has changed.
  std::vector<platform::RepeatedCast> rayCasts_;
  // From the first frame until the rays proper start, the rays lock the groups they meet and
  // change no look.
  bool locksBeforeRays_ = false;

  /// Leaves the pin: off the board's list and out of the group, which stays where it is.
  platform::SceneObject* LeavePin();
  /// Colour tweens of the body, shade and head toward palette materials (null: part untouched).
  LookTweens Tint(const platform::Material* body, const platform::Material* shade,
                  const platform::Material* head, float seconds);
  /// The first Pin from this hammer upward.
  Pin* PinAbove() const;
  /// The Pin on the parent of the hammer's parent (its own pin while it sits on it).
  Pin* PinOfHammer() const;
};

}  // namespace tapwright
