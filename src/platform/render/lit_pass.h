#pragma once

#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/render/particles.h"
#include "platform/render/scene_frame.h"

namespace platform {

class ShadowPass;
struct ScenePrograms;

/// The scene as the camera sees it, into the target: the opaque slots grouped by mesh and slot,
/// one instanced call a group, nearest group first, lit per corner by the sun and the sky and
/// shadowed per pixel from the shadow pass's maps (the floor from its coverage map); then the
/// particles and trail dots, the transparent slots back to front and the camera's vignette.
/// Drawing a part of the target (its scissor), it leaves out the slots wholly outside it.
class LitPass {
 public:
  /// Draws with `programs`, `instances` and the maps of `shadow`, which outlive it.
  LitPass(const ScenePrograms& programs, InstanceBuffer& instances, const ShadowPass& shadow);
  ~LitPass();
  LitPass(const LitPass&) = delete;
  LitPass& operator=(const LitPass&) = delete;

  /// The direction towards the sun, for a camera turned by `cameraRotation`: lighting is set in
  /// the camera's frame, so the scene looks the same however the camera is turned.
  static glm::vec3 ToSun(const glm::quat& cameraRotation);
  /// Marks the frame's floors: flat receivers that cast nothing, face the sun and have every
  /// caster on their sunny side, shaded from the coverage map.
  static void MarkFloors(SceneFrame& frame);
  /// Draws the frame (whose slots it sorts) with `particles` into the bound `target`, with depth
  /// testing and culling set up; the shadow maps are up to date.
  void Draw(SceneFrame& frame, const Target& target, const std::vector<Particle>& particles, RenderStats& stats);

 private:
  void UseLitProgram(const GlProgram& program, const SceneFrame& frame) const;
  void DrawItems(const SceneFrame& frame, const std::vector<DrawItem>& items, bool transparent, RenderStats& stats);
  void DrawParticles(const SceneFrame& frame, const std::vector<Particle>& particles, RenderStats& stats);
  void DrawVignette(const SceneFrame& frame, RenderStats& stats);

  const ScenePrograms& programs_;
  InstanceBuffer& instances_;
  const ShadowPass& shadow_;
  unsigned quadVertexArray_ = 0;
  unsigned quadBuffer_ = 0;
  unsigned particleBuffer_ = 0;
  unsigned vignetteVertexArray_ = 0;
  unsigned vignetteBuffer_ = 0;
  int vignetteVertexCount_ = 0;
};

}  // namespace platform
