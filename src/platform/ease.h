#pragma once

namespace platform {

/// Robert Penner's easing curves. Each maps t in [0, 1] to the eased progress (0 at t = 0,
/// 1 at t = 1; Back, Elastic overshoot in between).
enum class Ease {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InBack, OutBack, InOutBack,
  InElastic, OutElastic, InOutElastic,
  InBounce, OutBounce, InOutBounce,
};

/// The ease of every tween that names none. OutQuad: quick start, soft landing.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

/// Overshoot of the Back curves (the usual 1.70158).
inline constexpr float kBackOvershoot = 1.70158f;

/// The eased progress for raw progress t (clamped to [0, 1]).
float EaseValue(Ease ease, float t);

}  // namespace platform
