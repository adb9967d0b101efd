// The kinds of tweens and the factories of namespace platform::tween.

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <optional>
#include <utility>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "platform/services/random.h"
#include "platform/render/render.h"
#include "platform/scene/scene_object.h"
#include "platform/tween/tween.h"
#include "platform/tween/tween_state.h"
#include "platform/ui/ui_canvas.h"
#include "platform/world/world.h"

namespace platform {

namespace {

// from at t = 0 and to at t = 1 exactly, and from all along when the two agree: a tween to
// where a value already is leaves it untouched (weighing both ends, from * (1 - t) + to * t,
// would move it by a rounding step and back).
template <class T>
T Mix(const T& from, const T& to, float t) {
  // Returning `to` itself at 1 matters because from + (to - from) can miss it by a rounding step.
  // There is no clamp, so a t beyond the range extrapolates: from 0 to 10 at 1.1 gives 11.
  return t == 1.0f ? to : from + (to - from) * t;
}

// Being a plain function, this overload wins over the template for colours, so each channel gets
// the same exact-end rule without arithmetic on Color as a whole.
Color Mix(const Color& from, const Color& to, float t) {
  return {Mix(from.r, to.r, t), Mix(from.g, to.g, t), Mix(from.b, to.b, t), Mix(from.a, to.a, t)};
}

// --- one property, from where it is to a given value ---

struct WorldPosition {
  using Target = SceneObject;
  using Value = glm::vec3;
  Value Get(Target& o) const { return o.Position(); }
  void Set(Target& o, const Value& v) const { o.SetPosition(v); }
};

struct LocalPosition {
  using Target = SceneObject;
  using Value = glm::vec3;
  Value Get(Target& o) const { return o.LocalPosition(); }
  void Set(Target& o, const Value& v) const { o.SetLocalPosition(v); }
};

// One axis of the local position; the other two stay free for other tweens.
struct LocalPositionAxis {
  using Target = SceneObject;
  using Value = float;
  int axis;
  Value Get(Target& o) const { return o.LocalPosition()[axis]; }
  // The whole vector is read again on each write, so what another tween has just put on the other
  // two axes is written back unchanged.
  void Set(Target& o, const Value& v) const {
    glm::vec3 position = o.LocalPosition();
    position[axis] = v;
    o.SetLocalPosition(position);
  }
};

struct LocalScale {
  using Target = SceneObject;
  using Value = glm::vec3;
  Value Get(Target& o) const { return o.LocalScale(); }
  void Set(Target& o, const Value& v) const { o.SetLocalScale(v); }
};

struct MaterialColor {
  using Target = MeshRenderer;
  using Value = Color;
  int slot;
  Value Get(Target& r) const { return r.MaterialAt(slot).color; }
  void Set(Target& r, const Value& v) const { r.MaterialAt(slot).color = v; }
};

struct GroupAlpha {
  using Target = CanvasGroup;
  using Value = float;
  Value Get(Target& g) const { return g.alpha; }
  void Set(Target& g, const Value& v) const { g.alpha = v; }
};

// Writes alpha alone and leaves red, green and blue as they are. Image and Text both fade through
// it.
struct GraphicAlpha {
  using Target = Graphic;
  using Value = float;
  Value Get(Target& g) const { return g.color.a; }
  void Set(Target& g, const Value& v) const { g.color.a = v; }
};

struct AnchoredPosition {
  using Target = RectTransform;
  using Value = glm::vec2;
  Value Get(Target& r) const { return r.AnchoredPosition(); }
  void Set(Target& r, const Value& v) const { r.SetAnchoredPosition(v); }
};

// Access is the policy that names the target and value types and supplies Get and Set, so one
// interpolation serves positions, scale, colour and alpha. A property that needs extra state, such
// as an axis or a slot, carries it in its Access object.
template <class Access>
class LerpTween final : public PropertyTween {
 public:
  using Target = typename Access::Target;
  using Value = typename Access::Value;

  LerpTween(Target& target, Value to, float duration, Access access = {})
      : PropertyTween(target, duration), target_(target), access_(access), to_(to) {}

 private:
  // The start is read here and not in the constructor, so a delayed or appended tween sets off
  // from where the property is when its turn comes.
  void CaptureStart() override { from_ = access_.Get(target_); }
  void Apply(float eased, float /*way*/) override { access_.Set(target_, Mix(from_, to_, eased)); }

  Target& target_;
  Access access_;
  Value from_{};
  Value to_;
};

// --- world position along hops ---

class JumpTween final : public PropertyTween {
 public:
  // A jump count of zero or less is raised to 1, so the path has at least one hop.
  JumpTween(SceneObject& target, glm::vec3 to, float power, int jumps, float duration)
      : PropertyTween(target, duration), target_(target), to_(to), power_(power), jumps_(std::max(1, jumps)) {}

 private:
  void CaptureStart() override { from_ = target_.Position(); }
  void Apply(float eased, float way) override {
    // The straight path already includes any difference in y between the ends; the hop height is
    // added on top. The two use different clocks, eased for the path and plain for the height.
    glm::vec3 position = Mix(from_, to_, eased);
    position.y += power_ * Hop(way);
    target_.SetPosition(position);
  }
  // Height above the straight path, 0..1: a parabola over each hop, 1 at its middle.
  float Hop(float way) const {
    // Outside the open range the object sits on the straight path. Within it, take 2 jumps: way
    // 0.25 gives hops 0.5, within 0.5 and height 1, the top of the first hop; way 0.5 gives hops
    // 1, within 0 and height 0, the landing between the hops.
    if (way <= 0.0f || way >= 1.0f) return 0.0f;
    const float hops = way * static_cast<float>(jumps_);
    const float within = hops - std::floor(hops);
    return 4.0f * within * (1.0f - within);
  }

  SceneObject& target_;
  glm::vec3 from_{0.0f};
  glm::vec3 to_;
  float power_;
  int jumps_;
};

// --- rotation, world or local ---

class RotateTween final : public PropertyTween {
 public:
  // The target is kept both as a quaternion and as Euler angles: the quaternion serves shortest
  // turns and the exact end, while the angles preserve full turns that a quaternion cannot tell
  // apart from standing still.
  RotateTween(SceneObject& target, glm::vec3 eulerDegrees, float duration, RotateMode mode, bool local)
      : PropertyTween(target, duration),
        target_(target),
        toEuler_(eulerDegrees),
        to_(QuatFromEuler(eulerDegrees)),
        mode_(mode),
        local_(local) {}

 private:
  void CaptureStart() override {
    from_ = local_ ? target_.LocalRotation() : target_.Rotation();
    fromEuler_ = EulerFromQuat(from_);
    // Angles come back in [0, 360); one a hair below 360 is a hair below 0, the angle a full
    // turn just left. Counting it as 360 would make the next literal turn to 360 a standstill.
    for (int axis = 0; axis < 3; ++axis)
      if (fromEuler_[axis] > 360.0f - 1e-3f) fromEuler_[axis] -= 360.0f;
  }
  void Apply(float eased, float /*way*/) override {
    // Both ends write the stored quaternions, which avoids the rounding of a trip through Euler
    // angles or slerp. The comparisons are exact, so an eased value past 1 goes on to the
    // interpolation below.
    if (eased == 0.0f) return Write(from_);
    if (eased == 1.0f) return Write(to_);
    if (mode_ == RotateMode::Shortest) return Write(glm::normalize(glm::slerp(from_, to_, eased)));
    // Angles are mixed axis by axis without wrapping: from 0 to -360 at 0.25 gives -90, and at 0.5
    // gives -180.
    Write(QuatFromEuler(Mix(fromEuler_, toEuler_, eased)));
  }
  // Must write in the same space that CaptureStart read from, hence the shared local_ flag.
  void Write(const glm::quat& rotation) {
    local_ ? target_.SetLocalRotation(rotation) : target_.SetRotation(rotation);
  }

  SceneObject& target_;
  glm::vec3 toEuler_;
  glm::quat to_;
  RotateMode mode_;
  bool local_;
  glm::quat from_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 fromEuler_{0.0f};
};

// --- shake and punch: a path of key points played over the eased progress ---

template <class T>
T AlongKeys(const std::vector<T>& keys, float eased) {
  // Needs at least two keys. KeyMoves never returns less than 2, so the paths built from it have
  // three or more.
  const int segments = static_cast<int>(keys.size()) - 1;
  // Clamping keeps an ease that overshoots from indexing outside the keys. Example with 5 keys:
  // eased 0.6 gives along 2.4, so segment 2, four tenths of the way from key 2 to key 3.
  const float along = std::clamp(eased, 0.0f, 1.0f) * static_cast<float>(segments);
  // At eased 1 the truncated index would be the last key, which has no successor. Stepping back
  // one segment makes the fraction 1, and Mix then returns the last key exactly.
  const int segment = std::min(static_cast<int>(along), segments - 1);
  return Mix(keys[segment], keys[segment + 1], along - static_cast<float>(segment));
}

// Example: 0.5 s at vibrato 10 gives 5 moves; 0.1 s gives 1, raised to 2 so that there is a key
// between the two resting ends. A negative vibrato counts as 0.
int KeyMoves(float duration, int vibrato) {
  return std::max(2, static_cast<int>(std::lround(duration * static_cast<float>(std::max(0, vibrato)))));
}

glm::vec3 RandomDirection(Random& random) {
  // Uniform over the sphere: height uniform in [-1, 1], angle around uniform.
  const float height = random.Range(-1.0f, 1.0f);
  // Height and angle are drawn in separate statements, which fixes their order; swapping them
  // would change what a given seed produces.
  const float angle = random.Range(0.0f, 2.0f * std::numbers::pi_v<float>);
  const float ring = std::sqrt(std::max(0.0f, 1.0f - height * height));
  return {ring * std::cos(angle), ring * std::sin(angle), height};
}

// Directions of a shake live on the axes that have a strength: a shake in x and y stays flat.
class ShakeDirections {
 public:
  ShakeDirections(glm::vec3 strength, float randomness, Random& random)
      : randomness_(std::clamp(randomness, 0.0f, 180.0f)), random_(random) {
    // Only whether a strength is zero counts here; its size and sign are applied later, in
    // ShakeOffsets. A strength of (2, 0, 1) gives the mask (1, 0, 1) and two free axes.
    for (int axis = 0; axis < 3; ++axis) mask_[axis] = strength[axis] != 0.0f ? 1.0f : 0.0f;
    freeAxes_ = static_cast<int>(mask_.x + mask_.y + mask_.z);
  }

  glm::vec3 First() { return Flatten(RandomDirection(random_)); }

  // The opposite of the last direction, turned by up to `randomness` degrees.
  glm::vec3 Next(glm::vec3 last) {
    const glm::vec3 back = -last;
    // On a single axis there is nothing to turn towards, so the shake just alternates sides and
    // draws no random number.
    if (freeAxes_ < 2) return back;
    // With two free axes this is the unit vector of the unused one: mask (1, 1, 0) gives (0, 0,
    // 1), and a turn about it stays in the plane.
    glm::vec3 axis = glm::vec3(1.0f) - mask_;  // a flat shake turns about the plane's normal
    if (freeAxes_ == 3) {
      // The axis must be perpendicular to `back`, so that the drawn angle is the real angle
      // between the two directions. A random vector nearly parallel to `back` gives almost no
      // cross product and could not be normalized, so a coordinate axis well away from `back`
      // takes its place.
      axis = glm::cross(back, RandomDirection(random_));
      if (glm::length(axis) < 1e-4f) axis = glm::cross(back, std::abs(back.x) < 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0));
    }
    const float degrees = random_.Range(-randomness_, randomness_);
    return Flatten(glm::angleAxis(glm::radians(degrees), glm::normalize(axis)) * back);
  }

  bool Any() const { return freeAxes_ > 0; }

 private:
  glm::vec3 Flatten(glm::vec3 direction) const {
    const glm::vec3 flat = direction * mask_;
    // Normalizing again restores the unit length lost with the masked axes. If almost nothing is
    // left, the first free axis is used: (0, 0, 1) under mask (1, 1, 0) becomes (1, 0, 0) instead
    // of a division by zero.
    if (glm::length(flat) > 1e-4f) return glm::normalize(flat);
    for (int axis = 0; axis < 3; ++axis)
      if (mask_[axis] != 0.0f) return glm::vec3(axis == 0, axis == 1, axis == 2);
    return glm::vec3(0.0f);
  }

  glm::vec3 mask_{0.0f};
  int freeAxes_ = 0;
  float randomness_;
  Random& random_;
};

// Builds the shake's key points as offsets from the rest position. All random draws happen here,
// before the tween exists, so its later updates need no random source.
std::vector<glm::vec3> ShakeOffsets(Random& random, float duration, glm::vec3 strength, int vibrato, float randomness,
                                    bool fadeOut) {
  const int moves = KeyMoves(duration, vibrato);
  std::vector<glm::vec3> offsets(moves + 1, glm::vec3(0.0f));  // first and last: the start position
  ShakeDirections directions(strength, randomness, random);
  // Without any strength the path stays all zeros and nothing is drawn from the random source.
  if (!directions.Any()) return offsets;
  glm::vec3 direction = directions.First();
  for (int move = 1; move < moves; ++move) {
    if (move > 1) direction = directions.Next(direction);
    // With 5 moves the inner keys fade to 0.8, 0.6, 0.4 and 0.2 of the strength.
    const float fade = fadeOut ? 1.0f - static_cast<float>(move) / static_cast<float>(moves) : 1.0f;
    offsets[move] = direction * strength * fade;
  }
  return offsets;
}

// Where a shaken or punched object rests. Shakes of one object that overlap (a second refused
// tap within the first shake) share it: the later one shakes around the same rest and both end
// there, rather than the later one taking the displaced position for its rest and leaving the
// object off its place.
template <class T>
struct RestOf {
  // Empty until the first tween sharing it captures its start.
  std::optional<T> value;
};

// Looks for a running tween of the same Kind, so position shakes and rotation punches never share
// a rest. RunningOn leaves out tweens inside sequences, so those are not found either. With no
// match the new tween gets an empty place of its own.
template <class Kind>
std::shared_ptr<typename Kind::RestPlace> SharedRest(TweenManager& manager, const SceneObject& target) {
  for (TweenState* state : manager.RunningOn(target))
    if (auto* same = dynamic_cast<Kind*>(state)) return same->Rest();
  return std::make_shared<typename Kind::RestPlace>();
}

class ShakePositionTween final : public PropertyTween {
 public:
  using RestPlace = RestOf<glm::vec3>;

  ShakePositionTween(SceneObject& target, float duration, std::vector<glm::vec3> offsets, bool snapping,
                     std::shared_ptr<RestPlace> rest)
      : PropertyTween(target, duration),
        target_(target),
        offsets_(std::move(offsets)),
        snapping_(snapping),
        rest_(std::move(rest)) {}

  const std::shared_ptr<RestPlace>& Rest() const { return rest_; }

 private:
  void CaptureStart() override {
    // Whichever sharing tween starts first fills the rest, even if it was created later. The
    // others must not overwrite it, since the object may already be displaced.
    if (!rest_->value) rest_->value = target_.LocalPosition();
  }
  void Apply(float eased, float /*way*/) override {
    const glm::vec3 from = *rest_->value;
    // Both ends write the rest itself, unrounded even when snapping.
    if (eased <= 0.0f || eased >= 1.0f) return target_.SetLocalPosition(from);
    const glm::vec3 position = from + AlongKeys(offsets_, eased);
    // Snapping rounds the resulting position, not the offset: rest 0.4 plus offset 1.3 goes to 2.
    // The position is absolute, so overlapping shakes do not add up; the later write in an update
    // stands.
    target_.SetLocalPosition(snapping_ ? glm::round(position) : position);
  }

  SceneObject& target_;
  std::vector<glm::vec3> offsets_;
  bool snapping_;
  std::shared_ptr<RestPlace> rest_;
};

// Share of the punch at each key: the kick, then swings to alternate sides that shrink to rest.
std::vector<float> PunchKeys(float duration, int vibrato, float elasticity) {
  const int moves = KeyMoves(duration, vibrato);
  const float overswing = std::clamp(elasticity, 0.0f, 1.0f);
  std::vector<float> keys(moves + 1, 0.0f);
  // Index 1 is valid and is not the closing key, because KeyMoves gives at least 2 moves and so at
  // least three keys.
  keys[1] = 1.0f;
  for (int move = 2; move < moves; ++move) {
    const float side = move % 2 == 0 ? -1.0f : 1.0f;
    keys[move] = side * overswing * static_cast<float>(moves - move) / static_cast<float>(moves - 1);
  }
  return keys;
}

class PunchRotationTween final : public PropertyTween {
 public:
  using RestPlace = RestOf<glm::quat>;

  PunchRotationTween(SceneObject& target, glm::vec3 punch, float duration, int vibrato, float elasticity,
                     std::shared_ptr<RestPlace> rest)
      : PropertyTween(target, duration),
        target_(target),
        punch_(punch),
        keys_(PunchKeys(duration, vibrato, elasticity)),
        rest_(std::move(rest)) {}

  const std::shared_ptr<RestPlace>& Rest() const { return rest_; }

 private:
  void CaptureStart() override {
    if (!rest_->value) rest_->value = target_.LocalRotation();
  }
  void Apply(float eased, float /*way*/) override {
    const glm::quat from = *rest_->value;
    if (eased <= 0.0f || eased >= 1.0f) return target_.SetLocalRotation(from);
    // Multiplying on the right applies the kick about the object's own axes at rest. Each update
    // starts again from the rest, so no error builds up. A punch of (0, 0, 20) at share -0.75 is a
    // turn of -15 degrees.
    target_.SetLocalRotation(from * QuatFromEuler(punch_ * AlongKeys(keys_, eased)));
  }

  SceneObject& target_;
  glm::vec3 punch_;
  std::vector<float> keys_;
  std::shared_ptr<RestPlace> rest_;
};

// --- a plain value handed to a callback ---

class ValueTween final : public PropertyTween {
 public:
  ValueTween(SceneObject& owner, float from, float to, float duration, std::function<void(float)> onValue)
      : PropertyTween(owner, duration), from_(from), to_(to), onValue_(std::move(onValue)) {}

 private:
  // Nothing to read: the start value was given at construction, and the owner serves only as the
  // base class's target.
  void CaptureStart() override {}
  void Apply(float eased, float /*way*/) override {
    // An empty callback is allowed; the tween then just runs out its time.
    if (onValue_) onValue_(Mix(from_, to_, eased));
  }

  float from_;
  float to_;
  std::function<void(float)> onValue_;
};

TweenManager& ManagerOf(const SceneObject& object) { return object.GetWorld().Tweens(); }
TweenManager& ManagerOf(const Component& component) { return component.GetWorld().Tweens(); }

// Builds a Kind with the target as its first argument and passes ownership to the tween manager of
// the target's world; the caller keeps only the handle.
template <class Kind, class Target, class... Args>
TweenHandle Play(Target& target, Args&&... args) {
  return ManagerOf(target).Add(std::make_unique<Kind>(target, std::forward<Args>(args)...));
}

}  // namespace

namespace tween {

TweenHandle Move(SceneObject& target, glm::vec3 to, float duration) {
  return Play<LerpTween<WorldPosition>>(target, to, duration);
}

TweenHandle LocalMove(SceneObject& target, glm::vec3 to, float duration) {
  return Play<LerpTween<LocalPosition>>(target, to, duration);
}

TweenHandle LocalMoveX(SceneObject& target, float to, float duration) {
  return Play<LerpTween<LocalPositionAxis>>(target, to, duration, LocalPositionAxis{0});
}

TweenHandle LocalMoveY(SceneObject& target, float to, float duration) {
  return Play<LerpTween<LocalPositionAxis>>(target, to, duration, LocalPositionAxis{1});
}

TweenHandle LocalMoveZ(SceneObject& target, float to, float duration) {
  return Play<LerpTween<LocalPositionAxis>>(target, to, duration, LocalPositionAxis{2});
}

TweenHandle Jump(SceneObject& target, glm::vec3 to, float power, int jumps, float duration) {
  return Play<JumpTween>(target, to, power, jumps, duration);
}

TweenHandle Rotate(SceneObject& target, glm::vec3 eulerDegrees, float duration, RotateMode mode) {
  return Play<RotateTween>(target, eulerDegrees, duration, mode, false);
}

TweenHandle LocalRotate(SceneObject& target, glm::vec3 eulerDegrees, float duration, RotateMode mode) {
  return Play<RotateTween>(target, eulerDegrees, duration, mode, true);
}

TweenHandle Scale(SceneObject& target, glm::vec3 to, float duration) {
  return Play<LerpTween<LocalScale>>(target, to, duration);
}

TweenHandle Scale(SceneObject& target, float uniform, float duration) {
  return Scale(target, glm::vec3(uniform), duration);
}

TweenHandle Color(MeshRenderer& target, int slot, platform::Color to, float duration) {
  // A negative slot is treated as slot 0.
  return Play<LerpTween<MaterialColor>>(target, to, duration, MaterialColor{std::max(0, slot)});
}

TweenHandle Fade(CanvasGroup& target, float alpha, float duration) {
  return Play<LerpTween<GroupAlpha>>(target, alpha, duration);
}

TweenHandle Fade(Image& target, float alpha, float duration) {
  // Passing it as a Graphic lets images and texts share one tween type.
  return Play<LerpTween<GraphicAlpha>>(static_cast<Graphic&>(target), alpha, duration);
}

TweenHandle Fade(Text& target, float alpha, float duration) {
  return Play<LerpTween<GraphicAlpha>>(static_cast<Graphic&>(target), alpha, duration);
}

TweenHandle AnchorPos(RectTransform& target, glm::vec2 to, float duration) {
  return Play<LerpTween<AnchoredPosition>>(target, to, duration);
}

TweenHandle ShakePosition(SceneObject& target, float duration, glm::vec3 strength, int vibrato, float randomness,
                          bool snapping, bool fadeOut) {
  TweenManager& manager = ManagerOf(target);
  auto offsets = ShakeOffsets(manager.GetRandom(), duration, strength, vibrato, randomness, fadeOut);
  // The search comes before Add, so it sees only earlier shakes. An earlier one is found even
  // while it still waits out its delay, and both then hold the same place, filled by whichever
  // starts first.
  auto rest = SharedRest<ShakePositionTween>(manager, target);
  return manager.Add(std::make_unique<ShakePositionTween>(target, duration, std::move(offsets), snapping, std::move(rest)));
}

TweenHandle PunchRotation(SceneObject& target, glm::vec3 punch, float duration, int vibrato, float elasticity) {
  TweenManager& manager = ManagerOf(target);
  auto rest = SharedRest<PunchRotationTween>(manager, target);
  return manager.Add(std::make_unique<PunchRotationTween>(target, punch, duration, vibrato, elasticity, std::move(rest)));
}

TweenHandle Value(SceneObject& owner, float from, float to, float duration, std::function<void(float)> onUpdate) {
  return Play<ValueTween>(owner, from, to, duration, std::move(onUpdate));
}

Sequence NewSequence(SceneObject& owner) {
  // The sequence is an ordinary entry in the manager, with the owner as its target; the returned
  // Sequence only wraps its handle and holds no steps itself.
  return Sequence(ManagerOf(owner).Add(std::make_unique<SequenceState>(owner)));
}

}  // namespace tween

}  // namespace platform
