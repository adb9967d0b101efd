/*
 * Keeps two maps of the scene as the sun sees it, depth and coverage, drawn together into one
 * framebuffer. Fit works on the frame alone: it turns the drawn bounds and the camera's matrices
 * into lightViewProjection, which Draw reads, so it has to run first. Draw compares the frame's
 * casters and light with those remembered from its last drawing, then redraws nothing, one
 * rectangle or the whole map. Forget clears that memory once the meshes it points at are gone.
 */
#include "platform/render/shadow_pass.h"

#include <algorithm>
#include <cmath>

#include <GLES3/gl3.h>
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/core/log.h"
#include "platform/render/gl_shader.h"
#include "platform/render/scene_programs.h"

namespace platform {
namespace {

/// World units the light's box is widened to whole multiples of.
constexpr float kLightBoxStep = 2.0f;

}  // namespace

// Needs a current GL context. The framebuffer bound before is bound again at the end; the 2D
// texture binding is left on the coverage map.
ShadowPass::ShadowPass(const GlProgram& program, InstanceBuffer& instances) : program_(program), instances_(instances) {
  glGenTextures(1, &depthTexture_);
  glBindTexture(GL_TEXTURE_2D, depthTexture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowMapSize, kShadowMapSize, 0, GL_DEPTH_COMPONENT,
               GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Sampling compares a reference depth with the stored one and gives 1 where the reference is no
  // farther from the sun. OpenGL ES 3.0 allows linear filtering of a depth texture only with this
  // mode on.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  GLint previousFramebuffer = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFramebuffer);
  glGenFramebuffers(1, &framebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depthTexture_, 0);
  glGenTextures(1, &coverageTexture_);
  glBindTexture(GL_TEXTURE_2D, coverageTexture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kShadowMapSize, kShadowMapSize, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, coverageTexture_, 0);
  const GLenum colour = GL_COLOR_ATTACHMENT0;
  glDrawBuffers(1, &colour);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    LogError("gl", "the shadow map framebuffer is incomplete; shadows will be missing");
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousFramebuffer));
}

ShadowPass::~ShadowPass() {
  glDeleteTextures(1, &depthTexture_);
  glDeleteTextures(1, &coverageTexture_);
  glDeleteFramebuffers(1, &framebuffer_);
}

// A zero matrix equals no light that Fit makes, so the next Draw can neither return early nor
// settle for a part of the map.
void ShadowPass::Forget() {
  casters_.clear();
  light_ = glm::mat4(0.0f);
}

void ShadowPass::Fit(SceneFrame& frame) {
  // The light's box holds everything drawn, cut down to what the camera can see.
  glm::vec3 low = frame.boundsMin, high = frame.boundsMax;
  const glm::mat4 inverseViewProjection = glm::inverse(frame.viewProjection);
  glm::vec3 viewLow(1e30f), viewHigh(-1e30f);
  for (int corner = 0; corner < 8; ++corner) {
    // The three bits of the index pick the sides: corner 5 (binary 101) is (1, -1, 1). Together
    // the eight give the corners of the camera's clip volume.
    const glm::vec4 device((corner & 1) ? 1.0f : -1.0f, (corner & 2) ? 1.0f : -1.0f, (corner & 4) ? 1.0f : -1.0f, 1.0f);
    glm::vec4 world = inverseViewProjection * device;
    // Undoes the perspective: without the division the corners would not be world positions.
    world /= world.w;
    viewLow = glm::min(viewLow, glm::vec3(world));
    viewHigh = glm::max(viewHigh, glm::vec3(world));
  }
  low = glm::max(low, viewLow);
  high = glm::min(high, viewHigh);
  // The two boxes do not overlap on some axis, so nothing drawn lies in the view's box. An
  // inverted box would give a useless projection, so the whole drawn bounds are taken.
  if (low.x > high.x || low.y > high.y || low.z > high.z) {
    low = frame.boundsMin;
    high = frame.boundsMax;
  }
  // Out to whole steps of a grid, so that an object lifting a little off the ground leaves the
  // light as it is and its shadow is all that changes on screen.
  low = glm::floor(low / kLightBoxStep) * kLightBoxStep;
  // With steps of 2, a box from -0.3 to 3.1 becomes -2 to 4. An object rising from 3.1 to 3.6
  // leaves it there, and Draw still finds the same light.
  high = glm::ceil(high / kLightBoxStep) * kLightBoxStep;
  const glm::vec3 centre = (low + high) * 0.5f;
  // Half the box's diagonal plus one unit: the light's eye stands outside the box whatever the
  // sun's direction.
  const float radius = glm::length(high - low) * 0.5f + 1.0f;
  // A view cannot be built with its up vector along its line of sight, where their cross product
  // vanishes. Near that case the camera's right, at a right angle to its up, takes over.
  const glm::vec3 up = std::abs(glm::dot(frame.cameraUp, frame.toSun)) > 0.99f ? frame.cameraRight : frame.cameraUp;
  const glm::mat4 lightView = glm::lookAtLH(centre + frame.toSun * radius, centre, up);
  glm::vec3 lightLow(1e30f), lightHigh(-1e30f);
  for (int corner = 0; corner < 8; ++corner) {
    const glm::vec3 world((corner & 1) ? high.x : low.x, (corner & 2) ? high.y : low.y, (corner & 4) ? high.z : low.z);
    const glm::vec3 light(lightView * glm::vec4(world, 1.0f));
    lightLow = glm::min(lightLow, light);
    lightHigh = glm::max(lightHigh, light);
  }
  // Casters outside the seen box may still throw shadows into it: reach back to the light.
  const glm::mat4 lightProjection =
      glm::orthoLH_NO(lightLow.x, lightHigh.x, lightLow.y, lightHigh.y, 0.0f, lightHigh.z + 0.5f);
  frame.lightViewProjection = lightProjection * lightView;
}

void ShadowPass::Draw(const SceneFrame& frame, RenderStats& stats) {
  std::vector<std::pair<const GpuMesh*, glm::mat4>> sorted(frame.casters.begin(), frame.casters.end());
  // Sorting by mesh address puts the instances of one mesh side by side for the batches below. A
  // stable sort keeps the frame's order within a mesh, so an unchanged frame gives an equal list.
  std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  // Most frames of a puzzle are still: the map from the last frame serves as it is. When casters
  // moved under the same light, the map is drawn again only where they were and are.
  if (sorted == casters_ && frame.lightViewProjection == light_) return;
  const glm::ivec2 mapSize(kShadowMapSize);
  PixelRect changed = PixelRect::Whole(mapSize);
  if (frame.lightViewProjection == light_) {
    changed = {};
    // A caster that moved is in the old list with its former matrix and in the new one with its
    // present matrix, so both places join the rectangle.
    ForEachUnmatched(
        casters_, sorted, [](const auto& caster) { return HashBytes(caster.second, HashBytes(caster.first)); },
        [&](const auto& caster) {
          changed |= ScreenRect(frame.lightViewProjection, WorldCorners(*caster.first->data, caster.second), mapSize);
        });
    changed = changed.GrownWithin(2, mapSize);
  }
  // Replaced only after the comparison above, which needs the old list; sorted is not read again.
  casters_ = std::move(sorted);
  light_ = frame.lightViewProjection;
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glViewport(0, 0, kShadowMapSize, kShadowMapSize);
  glEnable(GL_SCISSOR_TEST);
  // The scissor bounds the clear as well as the draws, so texels outside the rectangle keep what
  // they hold.
  glScissor(changed.x0, changed.y0, changed.x1 - changed.x0, changed.y1 - changed.y0);
  glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // Casters wholly outside the part drawn again are left out, in the same order otherwise.
  std::vector<std::pair<const GpuMesh*, glm::mat4>> casters;
  // A caster that stayed still but reaches into the rectangle has to be drawn again, since the
  // clear wiped its part there.
  for (const auto& caster : casters_)
    if (changed == PixelRect::Whole(mapSize) ||
        changed.Meets(ScreenRect(frame.lightViewProjection, WorldCorners(*caster.first->data, caster.second), mapSize)))
      casters.push_back(caster);
  if (!casters.empty()) {
    std::vector<Instance> instances;
    instances.reserve(casters.size());
    for (const auto& [mesh, model] : casters) instances.push_back(Instance{model, glm::vec4(0.0f), glm::vec4(0.0f)});
    instances_.Upload(instances);
    program_.Use();
    glUniformMatrix4fv(program_.Uniform("uLightViewProjection"), 1, GL_FALSE, glm::value_ptr(frame.lightViewProjection));
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depths a little away from the sun, more on slanted faces, so that a lit
    // face does not shadow itself.
    glPolygonOffset(2.0f, 4.0f);
    // One call for each run of equal meshes: casters A, A, B give the runs 0 to 2 and 2 to 3, two
    // draw calls.
    for (std::size_t first = 0; first < casters.size();) {
      std::size_t last = first;
      while (last < casters.size() && casters[last].first == casters[first].first) ++last;
      const GpuMesh& mesh = *casters[first].first;
      glBindVertexArray(mesh.vertexArray);
      // OpenGL ES 3.0 has no draw call with a first instance, so the attributes themselves start
      // at this run's.
      instances_.BindAttributes(first);
      glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(mesh.data->indices.size()), GL_UNSIGNED_INT, nullptr,
                              static_cast<GLsizei>(last - first));
      ++stats.drawCalls;
      first = last;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
  }
  glDisable(GL_SCISSOR_TEST);
}

}  // namespace platform
