/*
 * Saves, narrows and rebinds the place GL draws into, and keeps the scene's offscreen colour,
 * depth and multisample storage at the size asked for. Fit and Begin allocate only when the size
 * changes, so repeating them with the same size costs little. The multisampled path is Begin, the
 * caller's drawing, then Resolve, whose texture PictureCopy can put into a target. All of it works
 * through GL's global bindings: the context must be current, even for the destructors, and several
 * methods leave a different framebuffer bound than they found.
 */
#include "platform/render/render_targets.h"

#include <algorithm>
#include <string>

#include <GLES3/gl3.h>

#include "platform/core/log.h"
#include "platform/render/gl_shader.h"

namespace platform {

Target Target::Bound() {
  Target target;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &target.framebuffer);
  glGetIntegerv(GL_VIEWPORT, target.viewport.data());
  target.scissor = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
  glGetIntegerv(GL_SCISSOR_BOX, target.scissorBox.data());
  return target;
}

// A region counts from the viewport's corner, GL's scissor box from the framebuffer's, so the
// viewport's origin is added: with a viewport at (100, 50), the region (10, 20) to (30, 60)
// becomes the box {110, 70, 20, 40}. A scissor box already set is replaced, not intersected.
Target Target::Within(const PixelRect& region) const {
  Target within = *this;
  within.scissor = true;
  within.scissorBox = {viewport[0] + region.x0, viewport[1] + region.y0, region.x1 - region.x0, region.y1 - region.y0};
  return within;
}

// Undoes the shift made by Within. The box is not clipped to the viewport, so the result can reach
// outside it.
PixelRect Target::Region() const {
  const glm::ivec2 size(viewport[2], viewport[3]);
  return scissor ? PixelRect{scissorBox[0] - viewport[0], scissorBox[1] - viewport[1],
                             scissorBox[0] - viewport[0] + scissorBox[2], scissorBox[1] - viewport[1] + scissorBox[3]}
                 : PixelRect::Whole(size);
}

void Target::Bind() const {
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(framebuffer));
  glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
  if (scissor) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(scissorBox[0], scissorBox[1], scissorBox[2], scissorBox[3]);
  } else {
    glDisable(GL_SCISSOR_TEST);
  }
}

bool Target::HasDepth() const {
  // GL_DEPTH_BITS describes the framebuffer bound for drawing, so the target must be bound before
  // the query.
  Bind();
  GLint depthBits = 0;
  glGetIntegerv(GL_DEPTH_BITS, &depthBits);
  return depthBits > 0;
}

ColourTexture::~ColourTexture() {
  glDeleteFramebuffers(1, &framebuffer_);
  glDeleteTextures(1, &texture_);
}

void ColourTexture::Fit(glm::ivec2 size, const char* purpose) {
  if (size == size_) return;
  if (framebuffer_ == 0) {
    glGenFramebuffers(1, &framebuffer_);
    glGenTextures(1, &texture_);
  }
  glBindTexture(GL_TEXTURE_2D, texture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // The default minifying filter expects mipmaps; with level 0 alone the texture would count as
  // incomplete and could not be sampled.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    LogError("gl", std::string("the framebuffer for ") + purpose +
                       " is incomplete; the scene will show nothing there");
  // Recorded even after a failure, so an incomplete framebuffer is reported once per change of
  // size and not on every call.
  size_ = size;
}

SceneImage::~SceneImage() { glDeleteRenderbuffers(1, &depth_); }

bool SceneImage::Fit(glm::ivec2 size) {
  if (size == size_) return false;
  // Depth first: once the picture exists its depth is attached, and WebGL counts a framebuffer
  // whose attachments differ in size as incomplete.
  if (depth_ == 0) glGenRenderbuffers(1, &depth_);
  glBindRenderbuffer(GL_RENDERBUFFER, depth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
  colour_.Fit(size, "the scene's picture");
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(colour_.AsTarget().framebuffer));
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
  // On the first call colour_.Fit checked the framebuffer before any depth was attached, so the
  // pair is checked again here.
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    LogError("gl", "the framebuffer for the scene's picture is incomplete; the scene will show nothing");
  size_ = size;
  return true;
}

Multisampled::Multisampled(int requested) {
  GLint most = 1;
  glGetIntegerv(GL_MAX_SAMPLES, &most);
  // std::clamp needs its upper bound to be no less than its lower, hence the inner max. A request
  // for 8 where the GL offers 4 gives 4; a request for 0 gives 1.
  samples_ = std::clamp(requested, 1, std::max(most, 1));
}

Multisampled::~Multisampled() {
  glDeleteRenderbuffers(1, &colour_);
  glDeleteRenderbuffers(1, &depth_);
  glDeleteFramebuffers(1, &framebuffer_);
}

std::optional<Target> Multisampled::Begin(glm::ivec2 size) {
  if (size != size_) Resize(size);
  // Resize remembers a refused size too, so asking for it again returns none at once, without
  // another attempt.
  if (!complete_) return std::nullopt;
  return Target{static_cast<int>(framebuffer_), {0, 0, size.x, size.y}, false};
}

const ColourTexture& Multisampled::Resolve() {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(resolved_.AsTarget().framebuffer));
  // A blit is clipped by the scissor test, so one left on by the drawing would cut the picture. It
  // stays off afterwards.
  glDisable(GL_SCISSOR_TEST);
  glBlitFramebuffer(0, 0, size_.x, size_.y, 0, 0, size_.x, size_.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  // The samples are not needed again: a tiled GPU then never writes them out to memory.
  const std::array<GLenum, 2> attachments = {GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT};
  // This must follow the blit. The samples are undefined from here on, so a second Resolve needs
  // the scene drawn again first.
  glInvalidateFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLsizei>(attachments.size()), attachments.data());
  return resolved_;
}

void Multisampled::Resize(glm::ivec2 size) {
  if (framebuffer_ == 0) {
    glGenFramebuffers(1, &framebuffer_);
    glGenRenderbuffers(1, &colour_);
    glGenRenderbuffers(1, &depth_);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glBindRenderbuffer(GL_RENDERBUFFER, colour_);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_RGBA8, size.x, size.y);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
  glBindRenderbuffer(GL_RENDERBUFFER, depth_);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_DEPTH_COMPONENT24, size.x, size.y);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  // complete_ still holds the previous size's outcome here, so a run of refused sizes warns once,
  // and a warning comes again only after a size that worked.
  if (!complete && complete_)
    LogWarning("gl", "no framebuffer of " + std::to_string(samples_) + " samples a pixel can be made at " +
                         std::to_string(size.x) + "x" + std::to_string(size.y) +
                         "; the scene is drawn without smoothing");
  complete_ = complete;
  size_ = size;
  if (complete_) resolved_.Fit(size, "the smoothed scene");
}

PictureCopy::PictureCopy(const GlProgram& program) : program_(program) {
  // No attribute is ever enabled in this vertex array: the picture program makes its corners from
  // gl_VertexID.
  glGenVertexArrays(1, &vertexArray_);
  glGenFramebuffers(1, &readFramebuffer_);
}

PictureCopy::~PictureCopy() {
  glDeleteVertexArrays(1, &vertexArray_);
  glDeleteFramebuffers(1, &readFramebuffer_);
}

// Into a framebuffer object a picture is copied by a blit, a copy of memory where the formats
// match; into the window's own framebuffer it is drawn, since a software renderer converts the
// pixels of a blit into the window's format on the calling thread, and shares a draw out among
// its threads.
void PictureCopy::Draw(unsigned texture, const Target& target, const PixelRect& region) const {
  // One region serves as source and destination, because the picture matches the viewport. With a
  // viewport at (100, 50), picture pixels (10, 20) to (30, 60) land at (110, 70) to (130, 110).
  const auto& v = target.viewport;
  if (target.framebuffer != 0) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, readFramebuffer_);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(target.framebuffer));
    glDisable(GL_SCISSOR_TEST);
    glBlitFramebuffer(region.x0, region.y0, region.x1, region.y1, v[0] + region.x0, v[1] + region.y0, v[0] + region.x1,
                      v[1] + region.y1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // Restores the target's scissor and binds it for reading as well as drawing, in place of the
    // blit's source.
    target.Bind();
    return;
  }
  target.Bind();
  // The triangle covers the whole viewport, so the scissor is what confines the writing to the
  // region.
  glEnable(GL_SCISSOR_TEST);
  glScissor(v[0] + region.x0, v[1] + region.y0, region.x1 - region.x0, region.y1 - region.y0);
  program_.Use();
  // gl_FragCoord counts from the framebuffer's corner; the shader subtracts this origin to find
  // the picture's pixel.
  glUniform2i(program_.Uniform("uOrigin"), target.viewport[0], target.viewport[1]);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture);
  glUniform1i(program_.Uniform("uPicture"), 0);
  // Depth testing and blending stay off after the draw, since Target::Bind restores neither.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glBindVertexArray(vertexArray_);
  // Vertices 0, 1 and 2 become (-1, -1), (3, -1) and (-1, 3), a triangle that contains the whole
  // clip square.
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  target.Bind();
}

}  // namespace platform
