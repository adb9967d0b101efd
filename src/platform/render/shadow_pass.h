#pragma once

#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/scene_frame.h"

namespace platform {

class GlProgram;

/// The sun's view of the scene: a depth map of every caster for the lit slots' shadows and a
/// coverage map (1 where a caster covers the sun's view) for the floor's, kShadowMapSize texels a
/// side over the light's box. Most frames of a puzzle are still, so the maps are drawn again only
/// when a caster or the light moved, and then only where the casters that moved were and are.
class ShadowPass {
 public:
  /// Draws with `program` (the depth program) and `instances`, which outlive it.
  ShadowPass(const GlProgram& program, InstanceBuffer& instances);
  ~ShadowPass();
  ShadowPass(const ShadowPass&) = delete;
  ShadowPass& operator=(const ShadowPass&) = delete;

  /// Fits the light's box to the frame (everything drawn, cut down to what the camera sees, out
  /// to whole steps of 2 world units) and sets its lightViewProjection.
  static void Fit(SceneFrame& frame);
  /// Brings the maps up to date with the frame's casters; leaves its framebuffer bound.
  void Draw(const SceneFrame& frame, RenderStats& stats);
  /// The maps hold nothing known: the next frame draws them whole (the meshes they remember by
  /// address are gone).
  void Forget();
  unsigned DepthTexture() const { return depthTexture_; }
  unsigned CoverageTexture() const { return coverageTexture_; }

 private:
  const GlProgram& program_;
  InstanceBuffer& instances_;
  unsigned depthTexture_ = 0;
  unsigned coverageTexture_ = 0;
  unsigned framebuffer_ = 0;
  // What the maps hold: the casters drawn into them, by mesh, under this light.
  std::vector<std::pair<const GpuMesh*, glm::mat4>> casters_;
  glm::mat4 light_{0.0f};
};

}  // namespace platform
