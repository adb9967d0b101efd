#pragma once

#include "platform/render/gl_shader.h"

namespace platform {

/// Texels a side of the light's depth and coverage maps.
inline constexpr int kShadowMapSize = 1024;
/// How far apart the shadow's taps lie, in texels of the light's map. On the floor, which reads
/// the coverage map, the edge fades over about six texels (some eight pixels at 540 x 960); on
/// the casters themselves a wide spread would compare a slanted face with its own depth beside
/// it and speckle it, so they take a narrower one.
inline constexpr float kFloorShadowSpread = 2.5f;
inline constexpr float kLitShadowSpread = 1.5f;

/// Instance flags, carried in the emission's w.
inline constexpr float kFlagUnlit = 1.0f;
inline constexpr float kFlagNoShadows = 2.0f;

/// The GL programs the scene is drawn with (each built at its first use, see GlProgram).
struct ScenePrograms {
  /// Their linked binaries are kept in `binaries` (none: built from their source every time).
  explicit ScenePrograms(const ProgramBinaries* binaries);

  GlProgram picture;   ///< copies a kept picture of the scene into a frame
  GlProgram lit;       ///< mesh slots lit by the sun and the sky, shadowed from the light's depth map
  GlProgram floor;     ///< the floor, shadowed from the light's coverage map
  GlProgram depth;     ///< the casters' depth and coverage as the light sees them
  GlProgram particle;  ///< particles and trail dots, facing the camera
  GlProgram vignette;  ///< the camera's vignette over the frame
};

}  // namespace platform
