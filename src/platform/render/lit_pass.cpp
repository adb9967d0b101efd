/*
 * Draws a frame's lit picture with GL: opaque slots, then particles, then transparent slots, then
 * the vignette. The constructor builds the particle quad and the vignette grid once, and each draw
 * then uploads its own instances and particles. MarkFloors has to run before Draw, once the
 * frame's casters and sun direction are set, because the flag it leaves on an item picks both its
 * group and its program. Draw reorders the frame's lists, and DrawItems turns each run of like
 * neighbours into one instanced call. The helpers share GL state, so each puts back the blending,
 * depth and culling that the next one relies on.
 */
#include "platform/render/lit_pass.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <map>
#include <tuple>
#include <utility>

#include <GLES3/gl3.h>
#include <glm/ext/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/render/gl_shader.h"
#include "platform/render/scene_programs.h"
#include "platform/render/shadow_pass.h"

namespace platform {
namespace {

/// Lighting, in the camera's frame, so the scene looks the same however the camera is turned:
/// the sun comes from the upper left, from the viewer's side, and throws shadows down-right.
const glm::vec3 kToSunInView = glm::normalize(glm::vec3(-0.32f, 0.42f, -0.85f));
// Also fixed in the camera's frame; UseLitProgram turns it into world space for each frame's view.
const glm::vec3 kSkyInView = glm::normalize(glm::vec3(0.0f, 0.6f, -0.8f));
const glm::vec3 kSunColour(0.5f, 0.48f, 0.44f);
const glm::vec3 kSkyColour(0.56f, 0.59f, 0.66f);
const glm::vec3 kGroundColour(0.34f, 0.32f, 0.37f);

}  // namespace

LitPass::LitPass(const ScenePrograms& programs, InstanceBuffer& instances, const ShadowPass& shadow)
    : programs_(programs), instances_(instances), shadow_(shadow) {
  // Particles: one quad, instanced.
  const std::array<float, 8> corners = {-0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
  glGenVertexArrays(1, &quadVertexArray_);
  glBindVertexArray(quadVertexArray_);
  glGenBuffers(1, &quadBuffer_);
  // The vertex array remembers the buffer bound when each attribute pointer is set, so the corners
  // and the particles have to be bound in turn, each before its own pointers.
  glBindBuffer(GL_ARRAY_BUFFER, quadBuffer_);
  glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  glGenBuffers(1, &particleBuffer_);
  glBindBuffer(GL_ARRAY_BUFFER, particleBuffer_);
  glEnableVertexAttribArray(1);
  // Reads four floats in a row starting at `position`, and the next pointer does the same from
  // `color`, so the layout of Particle is tied to these calls. A divisor of 1 steps them once a
  // particle, not once a corner.
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(Particle), reinterpret_cast<void*>(offsetof(Particle, position)));
  glVertexAttribDivisor(1, 1);
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Particle), reinterpret_cast<void*>(offsetof(Particle, color)));
  glVertexAttribDivisor(2, 1);

  // Vignette: a grid over the frame without the cells it leaves untouched, so the middle of
  // the screen costs nothing.
  std::vector<glm::vec3> vignette;
  constexpr int kCells = 12;
  // A smoothstep of the distance from the centre: 0 up to 0.55, 1 from 1.35 on. The middle of an
  // edge (1, 0) gives t = 0.5625 and a strength of about 0.59; a corner, at 1.41, gives 1.
  auto strength = [](glm::vec2 p) {
    const float d = glm::length(p);
    const float t = std::clamp((d - 0.55f) / (1.35f - 0.55f), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
  };
  for (int y = 0; y < kCells; ++y)
    for (int x = 0; x < kCells; ++x) {
      const float x0 = -1.0f + 2.0f * static_cast<float>(x) / kCells, x1 = -1.0f + 2.0f * static_cast<float>(x + 1) / kCells;
      const float y0 = -1.0f + 2.0f * static_cast<float>(y) / kCells, y1 = -1.0f + 2.0f * static_cast<float>(y + 1) / kCells;
      const std::array<glm::vec2, 4> p = {glm::vec2{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
      // Strength grows outward, so four zero corners mean the whole cell is zero. The cell
      // reaching (1/2, 1/6) ends at distance 0.53 and is dropped; the one reaching (1/2, 1/3) ends
      // at 0.60 and stays.
      if (strength(p[0]) + strength(p[1]) + strength(p[2]) + strength(p[3]) <= 0.0f) continue;
      // Two triangles a cell, each vertex holding its device position in x and y and its strength
      // in z.
      for (int i : {0, 1, 2, 0, 2, 3}) vignette.emplace_back(p[static_cast<std::size_t>(i)], strength(p[static_cast<std::size_t>(i)]));
    }
  vignetteVertexCount_ = static_cast<int>(vignette.size());
  glGenVertexArrays(1, &vignetteVertexArray_);
  glBindVertexArray(vignetteVertexArray_);
  glGenBuffers(1, &vignetteBuffer_);
  glBindBuffer(GL_ARRAY_BUFFER, vignetteBuffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vignette.size() * sizeof(glm::vec3)), vignette.data(),
               GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
  glBindVertexArray(0);
}

// Needs the context that made these objects to be current still.
LitPass::~LitPass() {
  glDeleteVertexArrays(1, &quadVertexArray_);
  glDeleteBuffers(1, &quadBuffer_);
  glDeleteBuffers(1, &particleBuffer_);
  glDeleteVertexArrays(1, &vignetteVertexArray_);
  glDeleteBuffers(1, &vignetteBuffer_);
}

// A rotation keeps the length, so the result is a unit vector for a unit quaternion.
glm::vec3 LitPass::ToSun(const glm::quat& cameraRotation) { return cameraRotation * kToSunInView; }

void LitPass::Draw(SceneFrame& frame, const Target& target, const std::vector<Particle>& particles, RenderStats& stats) {
  // Opaque ones grouped by mesh and slot, one instanced call each, the nearest groups first
  // so that the floor behind them costs little; transparent ones back to front.
  using Group = std::tuple<const GpuMesh*, int, bool>;
  const auto groupOf = [](const DrawItem& item) { return Group{item.mesh, item.slot, item.floor}; };
  std::map<Group, std::pair<float, int>> groupDepth;  // depth sum, count
  for (const DrawItem& item : frame.opaque) {
    // A group's first lookup creates its entry as zeros, so the sum needs no separate start.
    auto& [sum, count] = groupDepth[groupOf(item)];
    sum += item.depth;
    ++count;
  }
  auto meanDepth = [&](const DrawItem& item) {
    const auto& [sum, count] = groupDepth[groupOf(item)];
    return sum / static_cast<float>(count);
  };
  // Groups must stay unbroken here, or DrawItems would need more calls. With A at depths 2 and 6
  // (mean 4) and B at 3, the order is B, A2, A6. Equal means fall back to the group key, which
  // keeps two such groups from interleaving.
  std::stable_sort(frame.opaque.begin(), frame.opaque.end(), [&](const DrawItem& a, const DrawItem& b) {
    if (groupOf(a) == groupOf(b)) return a.depth < b.depth;
    const float da = meanDepth(a), db = meanDepth(b);
    if (da != db) return da < db;
    return groupOf(a) < groupOf(b);
  });
  std::stable_sort(frame.transparent.begin(), frame.transparent.end(),
                   [](const DrawItem& a, const DrawItem& b) { return a.depth > b.depth; });
  // Drawing a part of the picture, the slots wholly outside it are left out (in the same order
  // otherwise, so that the part comes out as the whole frame would): they would only be clipped.
  const glm::ivec2 size(target.viewport[2], target.viewport[3]);
  const PixelRect region = target.Region();
  const auto within = [&](const std::vector<DrawItem>& items) {
    // The filter returns a copy, so the frame's own lists stay complete even when only a part is
    // drawn.
    if (region == PixelRect::Whole(size)) return items;
    std::vector<DrawItem> kept;
    for (const DrawItem& item : items)
      if (region.Meets(ScreenRect(frame.viewProjection, WorldCorners(*item.mesh->data, item.instance.model), size)))
        kept.push_back(item);
    return kept;
  };
  DrawItems(frame, within(frame.opaque), false, stats);
  // A software renderer starts shading only when the commands are flushed: let it shade the
  // bulk of the frame while the rest is being sent.
  glFlush();
  DrawParticles(frame, particles, stats);
  // Neither particles nor transparent slots write depth, so a transparent slot blends over the
  // particles already drawn, even those nearer the camera.
  DrawItems(frame, within(frame.transparent), true, stats);
  DrawVignette(frame, stats);
  glBindVertexArray(0);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
}

// Sets every uniform anew, since uniform values belong to the program. GL ignores a location of
// -1, so a program may lack some of these names.
void LitPass::UseLitProgram(const GlProgram& program, const SceneFrame& frame) const {
  program.Use();
  glUniformMatrix4fv(program.Uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(frame.viewProjection));
  // From light clip space (-1..1) to shadow-map texture space (0..1).
  const glm::mat4 bias = glm::translate(glm::mat4(1.0f), glm::vec3(0.5f)) * glm::scale(glm::mat4(1.0f), glm::vec3(0.5f));
  // The bias scales first and then shifts: -1 becomes -0.5 + 0.5 = 0, and 1 becomes 1.
  glUniformMatrix4fv(program.Uniform("uShadowMatrix"), 1, GL_FALSE, glm::value_ptr(bias * frame.lightViewProjection));
  glUniform3fv(program.Uniform("uToSun"), 1, glm::value_ptr(frame.toSun));
  const glm::vec3 sky = glm::mat3(glm::inverse(frame.view)) * kSkyInView;
  glUniform3fv(program.Uniform("uSky"), 1, glm::value_ptr(sky));
  const glm::vec3 toViewer = -frame.cameraForward;
  glUniform3fv(program.Uniform("uToViewer"), 1, glm::value_ptr(toViewer));
  glUniform3fv(program.Uniform("uSunColour"), 1, glm::value_ptr(kSunColour));
  glUniform3fv(program.Uniform("uSkyColour"), 1, glm::value_ptr(kSkyColour));
  glUniform3fv(program.Uniform("uGroundColour"), 1, glm::value_ptr(kGroundColour));
  glActiveTexture(GL_TEXTURE0);
  // The program is recognised by its address, so callers must pass the member of `programs_`
  // itself. Both textures use unit 0, as a program reads just one of them.
  glBindTexture(GL_TEXTURE_2D, &program == &programs_.floor ? shadow_.CoverageTexture() : shadow_.DepthTexture());
  glUniform1i(program.Uniform(&program == &programs_.floor ? "uCoverage" : "uShadowMap"), 0);
}

void LitPass::MarkFloors(SceneFrame& frame) {
  // A flat receiver that casts nothing, faces the sun and has every caster on its sunny side.
  for (DrawItem& item : frame.opaque) {
    const MeshData& data = *item.mesh->data;
    // Rounds the stored float to a whole number and tests its two lowest bits: 4.0 passes, 1.0
    // does not.
    const bool receives = (static_cast<int>(item.instance.emission.w + 0.5f) & 3) == 0;
    if (!receives || data.boundsMin.y != data.boundsMax.y) continue;
    const glm::mat4& model = item.instance.model;
    // The inverse transpose keeps the normal perpendicular to the surface under uneven scaling,
    // which the model matrix alone would not.
    const glm::vec3 normal = glm::normalize(glm::transpose(glm::inverse(glm::mat3(model))) * glm::vec3(0.0f, 1.0f, 0.0f));
    const glm::vec3 point(model * glm::vec4(0.0f, data.boundsMin.y, 0.0f, 1.0f));
    if (glm::dot(normal, frame.toSun) <= 0.0f) continue;
    // A box whose eight corners lie above the plane lies above it entirely. With no casters this
    // is true as well.
    const bool beneathAll = std::all_of(frame.casters.begin(), frame.casters.end(), [&](const auto& caster) {
      const std::array<glm::vec3, 8> corners = WorldCorners(*caster.first->data, caster.second);
      // The normal has unit length, so the slack is a distance in world units: a caster resting on
      // the floor still counts when rounding puts a corner 0.0005 below it.
      return std::all_of(corners.begin(), corners.end(),
                         [&](const glm::vec3& corner) { return glm::dot(corner - point, normal) >= -1e-3f; });
    });
    item.floor = beneathAll;
  }
}

void LitPass::DrawItems(const SceneFrame& frame, const std::vector<DrawItem>& items, bool transparent, RenderStats& stats) {
  if (items.empty()) return;
  std::vector<Instance> instances;
  instances.reserve(items.size());
  for (const DrawItem& item : items) instances.push_back(item.instance);
  // Uploaded in list order, so an item's index is also its place in the instance buffer.
  instances_.Upload(instances);
  if (transparent) {
    glEnable(GL_BLEND);
    // Alpha has its own factors so that an opaque target stays opaque: 0.5 over 1 gives 0.5 + 1 *
    // 0.5 = 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Transparent slots are still tested against depth but leave none, so they can't hide what is
    // drawn after them.
    glDepthMask(GL_FALSE);
  }
  const GlProgram* inUse = nullptr;
  for (std::size_t first = 0; first < items.size();) {
    std::size_t last = first;
    // Only neighbours are joined, which keeps the back-to-front order. For A A B B B the runs are
    // 0 to 2 and 2 to 5: two calls.
    while (last < items.size() && items[last].mesh == items[first].mesh && items[last].slot == items[first].slot &&
           items[last].floor == items[first].floor)
      ++last;
    const GlProgram& program = items[first].floor ? programs_.floor : programs_.lit;
    if (&program != inUse) UseLitProgram(program, frame);
    inUse = &program;
    const GpuMesh& mesh = *items[first].mesh;
    const SubMesh& sub = mesh.data->slots[static_cast<std::size_t>(items[first].slot)];
    glBindVertexArray(mesh.vertexArray);
    // OpenGL ES 3.0 has no base instance for a draw, so the attributes themselves are pointed at
    // the run's first instance. They are vertex array state, so the mesh's array must be bound
    // before.
    instances_.BindAttributes(first);
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(sub.indexCount), GL_UNSIGNED_INT,
                            reinterpret_cast<void*>(static_cast<std::size_t>(sub.firstIndex) * sizeof(std::uint32_t)),
                            static_cast<GLsizei>(last - first));
    ++stats.drawCalls;
    stats.instances += static_cast<int>(last - first);
    first = last;
  }
  if (transparent) {
    // Depth clears obey this mask too, so leaving it off would spoil a later clear.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
}

void LitPass::DrawParticles(const SceneFrame& frame, const std::vector<Particle>& particles, RenderStats& stats) {
  if (particles.empty()) return;
  glBindBuffer(GL_ARRAY_BUFFER, particleBuffer_);
  // Gives the buffer new storage each time, so the driver need not wait for a draw still reading
  // the old particles.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particles.size() * sizeof(Particle)), particles.data(),
               GL_STREAM_DRAW);
  programs_.particle.Use();
  glUniformMatrix4fv(programs_.particle.Uniform("uView"), 1, GL_FALSE, glm::value_ptr(frame.view));
  glUniformMatrix4fv(programs_.particle.Uniform("uProjection"), 1, GL_FALSE, glm::value_ptr(frame.projection));
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(quadVertexArray_);
  glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(particles.size()));
  ++stats.drawCalls;
  // Set rather than added, unlike the draw calls, which build up over the frame.
  stats.particles = static_cast<int>(particles.size());
  glEnable(GL_CULL_FACE);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

void LitPass::DrawVignette(const SceneFrame& frame, RenderStats& stats) {
  if (frame.vignette <= 0.0f || vignetteVertexCount_ == 0) return;
  programs_.vignette.Use();
  glUniform1f(programs_.vignette.Uniform("uIntensity"), frame.vignette);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // The factors for alpha leave the target's own alpha as it was.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
  glBindVertexArray(vignetteVertexArray_);
  glDrawArrays(GL_TRIANGLES, 0, vignetteVertexCount_);
  ++stats.drawCalls;
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);
}

}  // namespace platform
