#pragma once

namespace platform {

/// Robert Penner's easing curves. Each maps raw progress t in [0, 1] to eased progress: exactly
/// 0 at t = 0 and exactly 1 at t = 1; Back and Elastic overshoot in between.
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

/// The ease of every tween that names none: OutQuad, a quick start and a soft landing, which
/// suits the game's many short moves and fades.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

/// Overshoot of the Back curves (about 10% past the end).
inline constexpr double kBackOvershoot = 1.70158;
/// Overshoot of InOutBack, scaled so that each half overshoots as much as In/OutBack does.
inline constexpr double kInOutBackOvershoot = kBackOvershoot * 1.525;

/// The eased progress for raw progress t (clamped to [0, 1]).
float EaseValue(Ease ease, float t);

}  // namespace platform
