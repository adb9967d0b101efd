#include "platform/render/scene_renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <tuple>
#include <optional>

#include <GLES3/gl3.h>
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/render/camera.h"
#include "platform/render/changed_region.h"
#include "platform/core/log.h"
#include "platform/resources/resources.h"
#include "platform/render/render.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/ui_canvas.h"
#include "platform/world/world.h"

namespace platform {
namespace {

constexpr int kShadowMapSize = 1024;
/// How far apart the shadow's taps lie, in texels of the light's map. On the floor, which reads
/// the coverage map, the edge fades over about six texels (some eight pixels at 540 x 960); on
/// the casters themselves a wide spread would compare a slanted face with its own depth beside
/// it and speckle it, so they take a narrower one.
constexpr float kFloorShadowSpread = 2.5f;
/// World units the light's box is widened to whole multiples of.
constexpr float kLightBoxStep = 2.0f;
constexpr float kLitShadowSpread = 1.5f;

/// Lighting, in the camera's frame, so the scene looks the same however the camera is turned:
/// the sun comes from the upper left, from the viewer's side, and throws shadows down-right.
const glm::vec3 kToSunInView = glm::normalize(glm::vec3(-0.32f, 0.42f, -0.85f));
const glm::vec3 kSkyInView = glm::normalize(glm::vec3(0.0f, 0.6f, -0.8f));
const glm::vec3 kSunColour(0.5f, 0.48f, 0.44f);
const glm::vec3 kSkyColour(0.56f, 0.59f, 0.66f);
const glm::vec3 kGroundColour(0.34f, 0.32f, 0.37f);

/// What a renderer of an unknown mesh draws; every world's resources hold it.
constexpr const char* kStandInMesh = "cube";

/// Instance flags, carried in the emission's w.
constexpr float kFlagUnlit = 1.0f;
constexpr float kFlagNoShadows = 2.0f;

// Lighting is worked out per corner: the meshes are flat-shaded, so a face's corners share
// its normal and per-corner light equals per-pixel light, at a fraction of the cost on a
// software renderer. Only the shadow is looked up per pixel.
const char* const kLitVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in float aAlpha;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 iEmission;
uniform mat4 uViewProjection;
uniform mat4 uShadowMatrix;
uniform vec3 uToSun;
uniform vec3 uSky;
uniform vec3 uToViewer;
uniform vec3 uSunColour;
uniform vec3 uSkyColour;
uniform vec3 uGroundColour;
out vec4 vBase;       // everything but the sun's share, alpha included
out vec3 vSun;        // the sun's share where no shadow falls
out vec3 vShadow;     // shadow-map coordinates; z < 0 when no shadow can fall here
void main() {
  mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
  vec4 world = model * vec4(aPosition, 1.0);
  gl_Position = uViewProjection * world;
  int flags = int(iEmission.w + 0.5);
  float alpha = iColor.a * aAlpha;
  if ((flags & 1) != 0) {
    vBase = vec4(iColor.rgb + iEmission.rgb, alpha);
    vSun = vec3(0.0);
    vShadow = vec3(0.0, 0.0, -1.0);
    return;
  }
  mat3 linear = mat3(model);
  // The inverse transpose of rotation * scale is rotation / scale: divide by the squared scale.
  vec3 scale2 = max(vec3(dot(linear[0], linear[0]), dot(linear[1], linear[1]), dot(linear[2], linear[2])), vec3(1e-8));
  vec3 n = normalize(linear * (aNormal / scale2));
  float sun = max(dot(n, uToSun), 0.0);
  vec3 ambient = mix(uGroundColour, uSkyColour, dot(n, uSky) * 0.5 + 0.5);
  float facing = clamp(1.0 - dot(n, uToViewer), 0.0, 1.0);
  float rim = facing * facing * facing * 0.1;
  vBase = vec4(iColor.rgb * ambient + rim + iEmission.rgb, alpha);
  vSun = iColor.rgb * uSunColour * sun;
  vShadow = ((flags & 2) == 0 && sun > 0.0) ? (uShadowMatrix * world).xyz : vec3(0.0, 0.0, -1.0);
}
)";

// What the lit and the floor programs share. A shadow keeps 60 % of the sun's light: light
// enough that a shadow never reads as another object. It is looked up at four points
// around the pixel, the corners of a square turned so that no two share a row or a column of
// the light's map, SPREAD texels wide, each read filtered between its four nearest texels: the
// edge fades softly instead of stepping along the map's grid, whose stairs read as the outline
// of a thing.
const char* const kShadowedFragmentHead = R"(#version 300 es
precision mediump float;
in vec4 vBase;
in vec3 vSun;
in highp vec3 vShadow;
out vec4 fragColor;
const float kShadowLight = 0.6;
const highp float kTexel = SPREAD / float(SHADOW_MAP_SIZE);
const highp vec2 kTaps[4] = vec2[4](vec2(-0.25, -0.75) * kTexel, vec2(0.75, -0.25) * kTexel,
                                    vec2(0.25, 0.75) * kTexel, vec2(-0.75, 0.25) * kTexel);
)";

const char* const kLitFragment = R"(
uniform highp sampler2DShadow uShadowMap;
void main() {
  float lit = 1.0;
  if (vShadow.z >= 0.0) {
    float seen = 0.0;
    for (int i = 0; i < 4; ++i) seen += texture(uShadowMap, vec3(vShadow.xy + kTaps[i], vShadow.z));
    lit = mix(kShadowLight, 1.0, seen * 0.25);
  }
  fragColor = vec4(vBase.rgb + vSun * lit, vBase.a);
}
)";

// The floor: everything that casts a shadow stands over it, so a shadow falls on it wherever a
// caster covers it as the sun sees it. The light's coverage map, filtered, gives the same soft
// edge as the depth comparison at a fraction of its cost, over most of the screen.
const char* const kFloorFragment = R"(
uniform sampler2D uCoverage;
void main() {
  float covered = 0.0;
  for (int i = 0; i < 4; ++i) covered += texture(uCoverage, vShadow.xy + kTaps[i]).r;
  fragColor = vec4(vBase.rgb + vSun * mix(1.0, kShadowLight, covered * 0.25), vBase.a);
}
)";

/// A program's fragment shader that reads the shadow: the shared head, its taps `spread` texels
/// of the light's map apart, then its own part.
std::string ShadowedFragment(const char* body, float spread) {
  std::string head = kShadowedFragmentHead;
  const auto put = [&](std::string_view token, const std::string& value) {
    head.replace(head.find(token), token.size(), value);
  };
  put("SPREAD", std::to_string(spread));
  put("SHADOW_MAP_SIZE", std::to_string(kShadowMapSize));
  return head + body;
}

const char* const kDepthVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
uniform mat4 uLightViewProjection;
void main() {
  gl_Position = uLightViewProjection * mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPosition, 1.0);
}
)";

const char* const kDepthFragment = R"(#version 300 es
precision mediump float;
layout(location = 0) out vec4 coverage;
void main() { coverage = vec4(1.0); }
)";

const char* const kParticleVertex = R"(#version 300 es
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iCentre;
layout(location = 2) in vec4 iColor;
uniform mat4 uView;
uniform mat4 uProjection;
out vec2 vCorner;
out vec4 vColor;
void main() {
  vec4 view = uView * vec4(iCentre.xyz, 1.0);
  view.xy += aCorner * iCentre.w;
  vCorner = aCorner * 2.0;
  vColor = iColor;
  gl_Position = uProjection * view;
}
)";

const char* const kParticleFragment = R"(#version 300 es
precision mediump float;
in vec2 vCorner;
in vec4 vColor;
out vec4 fragColor;
void main() {
  float d = length(vCorner);
  float alpha = vColor.a * (1.0 - smoothstep(0.75, 1.0, d));
  fragColor = vec4(mix(vec3(1.0), vColor.rgb, smoothstep(0.0, 0.6, d)), alpha);
}
)";

// One triangle over the whole viewport, each pixel fetched from a picture of the scene.
const char* const kPictureVertex = R"(#version 300 es
void main() {
  vec2 corner = vec2(float((gl_VertexID & 1) << 2) - 1.0, float((gl_VertexID & 2) << 1) - 1.0);
  gl_Position = vec4(corner, 0.0, 1.0);
}
)";

const char* const kPictureFragment = R"(#version 300 es
precision mediump float;
uniform sampler2D uPicture;
uniform ivec2 uOrigin;
out vec4 fragColor;
void main() { fragColor = texelFetch(uPicture, ivec2(gl_FragCoord.xy) - uOrigin, 0); }
)";

const char* const kVignetteVertex = R"(#version 300 es
layout(location = 0) in vec3 aPoint;
out float vStrength;
void main() {
  vStrength = aPoint.z;
  gl_Position = vec4(aPoint.xy, 0.0, 1.0);
}
)";

const char* const kVignetteFragment = R"(#version 300 es
precision mediump float;
in float vStrength;
uniform float uIntensity;
out vec4 fragColor;
void main() { fragColor = vec4(0.05, 0.03, 0.12, clamp(vStrength * uIntensity, 0.0, 1.0)); }
)";

glm::vec4 ToVec4(const Color& c) { return {c.r, c.g, c.b, c.a}; }

/// The corners of a mesh's bounding box placed in the world.
std::array<glm::vec3, 8> WorldCorners(const MeshData& data, const glm::mat4& model) {
  std::array<glm::vec3, 8> corners;
  for (std::size_t corner = 0; corner < corners.size(); ++corner) {
    const glm::vec3 local((corner & 1) ? data.boundsMax.x : data.boundsMin.x, (corner & 2) ? data.boundsMax.y : data.boundsMin.y,
                          (corner & 4) ? data.boundsMax.z : data.boundsMin.z);
    corners[corner] = glm::vec3(model * glm::vec4(local, 1.0f));
  }
  return corners;
}

/// Whether points all lie beyond one face of the clip volume, so nothing between them is seen.
bool OutsideClipVolume(const glm::mat4& viewProjection, const std::array<glm::vec3, 8>& points) {
  std::array<int, 6> beyond{};  // per face: -x, +x, -y, +y, -z, +z
  for (const glm::vec3& point : points) {
    const glm::vec4 clip = viewProjection * glm::vec4(point, 1.0f);
    for (int axis = 0; axis < 3; ++axis) {
      beyond[static_cast<std::size_t>(2 * axis)] += clip[axis] < -clip.w;
      beyond[static_cast<std::size_t>(2 * axis + 1)] += clip[axis] > clip.w;
    }
  }
  return std::any_of(beyond.begin(), beyond.end(), [&](int count) { return count == static_cast<int>(points.size()); });
}

const Color* FindColour(const std::map<std::string, Color>& colours, std::initializer_list<const char*> names) {
  for (const char* name : names)
    if (auto it = colours.find(name); it != colours.end()) return &it->second;
  return nullptr;
}

}  // namespace

/// The pixels a set of world points covers on screen, as a viewport `size` large shows them; the
/// whole viewport when one of them lies behind a perspective camera.
template <std::size_t N>
PixelRect SceneRenderer::ScreenRect(const glm::mat4& viewProjection, const std::array<glm::vec3, N>& points,
                                    glm::ivec2 size) {
  glm::vec2 low(1e30f), high(-1e30f);
  for (const glm::vec3& point : points) {
    const glm::vec4 clip = viewProjection * glm::vec4(point, 1.0f);
    if (!(clip.w > 1e-6f)) return PixelRect::Whole(size);
    const glm::vec2 device = glm::vec2(clip) / clip.w;
    low = glm::min(low, device);
    high = glm::max(high, device);
  }
  return PixelRect::FromDevice(low, high, size);
}

struct SceneRenderer::GpuMesh {
  std::shared_ptr<const MeshData> data;
  unsigned vertexArray = 0;
  unsigned vertexBuffer = 0;
  unsigned indexBuffer = 0;
  bool vertexAlpha = false;  // some corner fades: always drawn blended
};

struct SceneRenderer::Instance {
  glm::mat4 model;
  glm::vec4 color;
  glm::vec4 emission;  // rgb added after lighting; w holds the flags
  friend bool operator==(const Instance&, const Instance&) = default;
};

struct SceneRenderer::DrawItem {
  GpuMesh* mesh;
  int slot;
  Instance instance;
  float depth;  // along the camera's forward axis
  bool floor = false;  // shaded by the light's coverage map, see kFloorFragment
  friend bool operator==(const DrawItem&, const DrawItem&) = default;
};

/// Where a frame is drawn: the bound framebuffer, its viewport and whether the scissor test is on.
struct SceneRenderer::Target {
  GLint framebuffer = 0;
  std::array<GLint, 4> viewport{};
  bool scissor = false;
  std::array<GLint, 4> scissorBox{};  // while the scissor test is on
  /// The same place, drawing only inside `region` of its viewport.
  Target Within(const PixelRect& region) const {
    Target within = *this;
    within.scissor = true;
    within.scissorBox = {viewport[0] + region.x0, viewport[1] + region.y0, region.x1 - region.x0, region.y1 - region.y0};
    return within;
  }
  void Bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(framebuffer));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    if (scissor) {
      glEnable(GL_SCISSOR_TEST);
      glScissor(scissorBox[0], scissorBox[1], scissorBox[2], scissorBox[3]);
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
  }
};

/// Everything a frame of the scene shows, so that two frames can be told to look the same.
struct SceneRenderer::Picture {
  GLint framebuffer;
  std::array<GLint, 4> viewport;
  glm::mat4 view;
  glm::mat4 projection;
  Color background;
  float vignette;
  std::vector<DrawItem> opaque;
  std::vector<DrawItem> transparent;
  std::vector<std::pair<GpuMesh*, glm::mat4>> casters;
  glm::mat4 light;  // the shadow map's view and projection
  friend bool operator==(const Picture&, const Picture&) = default;
};

/// What the scene's picture holds: the frame last drawn into it, and where its particles were.
struct SceneRenderer::Shown {
  Picture picture;
  std::optional<PixelRect> particles;  // none when there were none
  float floorY = 0.0f;                 // the lowest point drawn, where shadows end
  bool smoothed = false;               // it is the smoothed picture, not the scene's own
  bool direct = false;                 // it is the target itself, drawn into straight
};

/// A single-sample RGBA8 colour texture with its framebuffer, as large as the scene's viewport.
class SceneRenderer::ColourTexture {
 public:
  ColourTexture() = default;
  ColourTexture(const ColourTexture&) = delete;
  ColourTexture& operator=(const ColourTexture&) = delete;
  ~ColourTexture() {
    glDeleteFramebuffers(1, &framebuffer_);
    glDeleteTextures(1, &texture_);
  }
  /// Makes it `size` pixels large unless it is already (what it held is then lost); `purpose`
  /// names it in messages.
  void Fit(glm::ivec2 size, const char* purpose) {
    if (size == size_) return;
    if (framebuffer_ == 0) {
      glGenFramebuffers(1, &framebuffer_);
      glGenTextures(1, &texture_);
    }
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
      LogError("gl", std::string("the framebuffer for ") + purpose +
                         " is incomplete; the scene will show nothing there");
    size_ = size;
  }
  unsigned Texture() const { return texture_; }
  /// Its whole area, as a place to draw into or copy from.
  Target AsTarget() const { return Target{static_cast<GLint>(framebuffer_), {0, 0, size_.x, size_.y}, false}; }

 private:
  unsigned framebuffer_ = 0;
  unsigned texture_ = 0;
  glm::ivec2 size_{0};
};

/// The scene's own picture, colour and depth, kept from frame to frame: a frame draws into it only
/// where something changed, and copies it into the frame. A still scene costs the copy; an object
/// in flight costs the part of the screen it crosses.
class SceneRenderer::SceneImage {
 public:
  SceneImage() = default;
  SceneImage(const SceneImage&) = delete;
  SceneImage& operator=(const SceneImage&) = delete;
  ~SceneImage() { glDeleteRenderbuffers(1, &depth_); }
  /// Makes it `size` pixels large; true when it was made anew (what it held is lost then).
  bool Fit(glm::ivec2 size) {
    if (size == size_) return false;
    // Depth first: once the picture exists its depth is attached, and WebGL counts a framebuffer
    // whose attachments differ in size as incomplete.
    if (depth_ == 0) glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
    colour_.Fit(size, "the scene's picture");
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(colour_.AsTarget().framebuffer));
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
      LogError("gl", "the framebuffer for the scene's picture is incomplete; the scene will show nothing");
    size_ = size;
    return true;
  }
  unsigned Texture() const { return colour_.Texture(); }
  /// The picture as a place to draw into, drawing only inside `region`.
  Target Within(const PixelRect& region) const { return colour_.AsTarget().Within(region); }

 private:
  ColourTexture colour_;
  unsigned depth_ = 0;
  glm::ivec2 size_{0};
};

/// The scene drawn with several samples a pixel, so that its edges are smoothed, then averaged
/// into a texture of the same format and size: the one multisample resolve that OpenGL ES 3.0
/// and WebGL2 allow whatever the frame's own format (a window's may lack alpha, and resolving
/// into it is refused then). From the texture the picture is drawn into the frame, as a kept
/// still picture is, and a still picture is kept from it.
class SceneRenderer::Multisampled {
 public:
  /// `requested` samples a pixel, capped at what the GL offers; Samples() says how many.
  explicit Multisampled(int requested) {
    GLint most = 1;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    samples_ = std::clamp(requested, 1, std::max(most, 1));
  }
  Multisampled(const Multisampled&) = delete;
  Multisampled& operator=(const Multisampled&) = delete;
  ~Multisampled() {
    glDeleteRenderbuffers(1, &colour_);
    glDeleteRenderbuffers(1, &depth_);
    glDeleteFramebuffers(1, &framebuffer_);
  }
  int Samples() const { return samples_; }
  /// Where a scene `size` pixels large is drawn; none when the GL cannot make it (then the scene
  /// is drawn with one sample a pixel, as the message says).
  std::optional<Target> Begin(glm::ivec2 size) {
    if (size != size_) Resize(size);
    if (!complete_) return std::nullopt;
    return Target{static_cast<GLint>(framebuffer_), {0, 0, size.x, size.y}, false};
  }
  /// The texture the samples were last averaged into.
  const ColourTexture& Resolved() const { return resolved_; }
  /// The samples averaged into the texture, whose area holds the picture from then on.
  const ColourTexture& Resolve() {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(resolved_.AsTarget().framebuffer));
    glDisable(GL_SCISSOR_TEST);
    glBlitFramebuffer(0, 0, size_.x, size_.y, 0, 0, size_.x, size_.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // The samples are not needed again: a tiled GPU then never writes them out to memory.
    const std::array<GLenum, 2> attachments = {GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT};
    glInvalidateFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLsizei>(attachments.size()), attachments.data());
    return resolved_;
  }

 private:
  void Resize(glm::ivec2 size) {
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
    if (!complete && complete_)
      LogWarning("gl", "no framebuffer of " + std::to_string(samples_) + " samples a pixel can be made at " +
                           std::to_string(size.x) + "x" + std::to_string(size.y) +
                           "; the scene is drawn without smoothing");
    complete_ = complete;
    size_ = size;
    if (complete_) resolved_.Fit(size, "the smoothed scene");
  }

  int samples_ = 1;
  unsigned framebuffer_ = 0;
  unsigned colour_ = 0;
  unsigned depth_ = 0;
  glm::ivec2 size_{0};
  bool complete_ = true;  // until a size is refused
  ColourTexture resolved_;
};

struct SceneRenderer::Frame {
  Camera* camera = nullptr;
  glm::mat4 view{1.0f};
  glm::mat4 projection{1.0f};
  glm::mat4 viewProjection{1.0f};
  glm::vec3 cameraPosition{0.0f};
  glm::vec3 cameraRight{1.0f, 0.0f, 0.0f};
  glm::vec3 cameraUp{0.0f, 1.0f, 0.0f};
  glm::vec3 cameraForward{0.0f, 0.0f, 1.0f};
  std::vector<DrawItem> opaque;
  std::vector<DrawItem> transparent;
  std::vector<std::pair<GpuMesh*, glm::mat4>> casters;
  glm::vec3 boundsMin{1e30f};
  glm::vec3 boundsMax{-1e30f};
  glm::mat4 lightViewProjection{1.0f};
  glm::vec3 toSun{0.0f, 1.0f, 0.0f};
  Color background{0.1f, 0.1f, 0.12f, 1.0f};
  float vignette = 0.0f;
  Target target;
  /// What it shows; none without a camera or with an empty viewport.
  std::optional<Picture> picture;
  /// Where its particles and trails are drawn: they change every frame they are there.
  std::optional<PixelRect> particles;
};

SceneRenderer::SceneRenderer(int msaaSamples, const ProgramBinaries* binaries)
    : image_(std::make_unique<SceneImage>()),
      multisampled_(msaaSamples > 1 ? std::make_unique<Multisampled>(msaaSamples) : nullptr),
      picture_("still picture", kPictureVertex, kPictureFragment, binaries),
      lit_("lit", kLitVertex, ShadowedFragment(kLitFragment, kLitShadowSpread), binaries),
      floor_("floor", kLitVertex, ShadowedFragment(kFloorFragment, kFloorShadowSpread), binaries),
      depth_("shadow depth", kDepthVertex, kDepthFragment, binaries),
      particle_("particles", kParticleVertex, kParticleFragment, binaries),
      vignette_("vignette", kVignetteVertex, kVignetteFragment, binaries) {
  if (multisampled_ != nullptr && multisampled_->Samples() < 2) multisampled_.reset();
  glGenVertexArrays(1, &pictureVertexArray_);
  glGenFramebuffers(1, &pictureReadFramebuffer_);
  glGenBuffers(1, &instanceBuffer_);

  glGenTextures(1, &shadowTexture_);
  glBindTexture(GL_TEXTURE_2D, shadowTexture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowMapSize, kShadowMapSize, 0, GL_DEPTH_COMPONENT,
               GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  GLint previousFramebuffer = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFramebuffer);
  glGenFramebuffers(1, &shadowFramebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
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

  // Particles: one quad, instanced.
  const std::array<float, 8> corners = {-0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
  glGenVertexArrays(1, &quadVertexArray_);
  glBindVertexArray(quadVertexArray_);
  glGenBuffers(1, &quadBuffer_);
  glBindBuffer(GL_ARRAY_BUFFER, quadBuffer_);
  glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  glGenBuffers(1, &particleBuffer_);
  glBindBuffer(GL_ARRAY_BUFFER, particleBuffer_);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(Particle), reinterpret_cast<void*>(offsetof(Particle, position)));
  glVertexAttribDivisor(1, 1);
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Particle), reinterpret_cast<void*>(offsetof(Particle, color)));
  glVertexAttribDivisor(2, 1);

  // Vignette: a grid over the frame without the cells it leaves untouched, so the middle of
  // the screen costs nothing.
  std::vector<glm::vec3> vignette;
  constexpr int kCells = 12;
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
      if (strength(p[0]) + strength(p[1]) + strength(p[2]) + strength(p[3]) <= 0.0f) continue;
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

SceneRenderer::~SceneRenderer() {
  ForgetMeshes();
  glDeleteVertexArrays(1, &pictureVertexArray_);
  glDeleteFramebuffers(1, &pictureReadFramebuffer_);
  glDeleteBuffers(1, &instanceBuffer_);
  glDeleteTextures(1, &shadowTexture_);
  glDeleteTextures(1, &coverageTexture_);
  glDeleteFramebuffers(1, &shadowFramebuffer_);
  glDeleteVertexArrays(1, &quadVertexArray_);
  glDeleteBuffers(1, &quadBuffer_);
  glDeleteBuffers(1, &particleBuffer_);
  glDeleteVertexArrays(1, &vignetteVertexArray_);
  glDeleteBuffers(1, &vignetteBuffer_);
}

void SceneRenderer::ForgetMeshes() {
  for (auto& [name, mesh] : meshes_) {
    glDeleteVertexArrays(1, &mesh->vertexArray);
    glDeleteBuffers(1, &mesh->vertexBuffer);
    glDeleteBuffers(1, &mesh->indexBuffer);
  }
  meshes_.clear();
  unknownMeshes_.clear();
  // Both remember meshes by their address.
  shadowCasters_.clear();
  shadowLight_ = glm::mat4(0.0f);
  shown_.reset();
}

void SceneRenderer::UseMeshesOf(const Resources& resources) {
  if (&resources == meshResources_ && resources.MeshesStamp() == meshesStamp_) return;
  ForgetMeshes();
  meshResources_ = &resources;
  meshesStamp_ = resources.MeshesStamp();
}

SceneRenderer::GpuMesh& SceneRenderer::MeshFor(const std::string& name) {
  if (auto it = meshes_.find(name); it != meshes_.end()) return *it->second;
  std::shared_ptr<const MeshData> found = meshResources_->FindMesh(name);
  if (found == nullptr) {
    if (unknownMeshes_.insert(name).second)
      LogWarning("render", "no mesh is named '" + name + "'; a cube stands in for it");
    if (name != kStandInMesh) return MeshFor(kStandInMesh);
    found = std::make_shared<const MeshData>();
  }
  auto mesh = std::make_unique<GpuMesh>();
  mesh->data = std::move(found);
  const MeshData* const data = mesh->data.get();
  mesh->vertexAlpha = std::any_of(data->vertices.begin(), data->vertices.end(),
                                  [](const MeshVertex& v) { return v.alpha < 1.0f; });
  glGenVertexArrays(1, &mesh->vertexArray);
  glBindVertexArray(mesh->vertexArray);
  glGenBuffers(1, &mesh->vertexBuffer);
  glBindBuffer(GL_ARRAY_BUFFER, mesh->vertexBuffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data->vertices.size() * sizeof(MeshVertex)),
               data->vertices.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, alpha)));
  glGenBuffers(1, &mesh->indexBuffer);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh->indexBuffer);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data->indices.size() * sizeof(std::uint32_t)),
               data->indices.data(), GL_STATIC_DRAW);
  for (GLuint location = 3; location <= 8; ++location) {
    glEnableVertexAttribArray(location);
    glVertexAttribDivisor(location, 1);
  }
  glBindVertexArray(0);
  GpuMesh& result = *mesh;
  meshes_.emplace(name, std::move(mesh));
  return result;
}

void SceneRenderer::Collect(World& world, Frame& frame) {
  frame.camera = Camera::Main(world);
  if (frame.camera == nullptr) return;
  const SceneObject& cameraObject = frame.camera->Object();
  frame.view = frame.camera->ViewMatrix();
  frame.projection = frame.camera->ProjectionMatrix();
  frame.viewProjection = frame.projection * frame.view;
  frame.cameraPosition = cameraObject.Position();
  const glm::quat rotation = cameraObject.Rotation();
  frame.cameraRight = rotation * glm::vec3(1.0f, 0.0f, 0.0f);
  frame.cameraUp = rotation * glm::vec3(0.0f, 1.0f, 0.0f);
  frame.cameraForward = rotation * glm::vec3(0.0f, 0.0f, 1.0f);
  frame.toSun = rotation * kToSunInView;
  frame.background = frame.camera->background;
  if (auto* volume = cameraObject.GetComponent<PostProcessVolume>();
      volume != nullptr && volume->IsActiveAndEnabled() && volume->profile.vignette && volume->profile.vignette->active)
    frame.vignette = volume->profile.vignette->intensity;
  for (SceneObject* root : world.Roots())
    if (root->ActiveSelf()) CollectObject(*root, glm::mat4(1.0f), frame);
}

void SceneRenderer::CollectObject(SceneObject& object, const glm::mat4& parentMatrix, Frame& frame) {
  // Canvases are drawn by the interface renderer, over the scene.
  if (object.GetComponent<Canvas>() != nullptr) return;
  glm::mat4 matrix = parentMatrix * object.LocalMatrix();
  if (const auto* animation = object.GetComponent<Animation>(); animation != nullptr && animation->Enabled())
    matrix = matrix * animation->Pose();
  for (const auto& component : object.Components()) {
    if (!component->Enabled()) continue;
    if (const auto* trail = dynamic_cast<const TrailRenderer*>(component.get())) {
      TrackTrail(*trail, matrix);
    } else if (const auto* renderer = dynamic_cast<const MeshRenderer*>(component.get())) {
      GpuMesh& mesh = MeshFor(renderer->mesh);
      const MeshData& data = *mesh.data;
      const std::array<glm::vec3, 8> corners = WorldCorners(data, matrix);
      for (const glm::vec3& corner : corners) {
        frame.boundsMin = glm::min(frame.boundsMin, corner);
        frame.boundsMax = glm::max(frame.boundsMax, corner);
      }
      // Off screen it still throws its shadow, but its own triangles would only be clipped away.
      const bool seen = !OutsideClipVolume(frame.viewProjection, corners);
      const Color* baseOverride = FindColour(renderer->overrides, {"_BaseColor", "_Color"});
      const Color* emissionOverride = FindColour(renderer->overrides, {"_EmissionColor"});
      bool anyUnlit = false;
      for (std::size_t slot = 0; slot < data.slots.size(); ++slot) {
        if (data.slots[slot].indexCount == 0) continue;
        static const Material kWhite;
        const Material& material = renderer->materials.empty()
                                       ? kWhite
                                       : renderer->materials[std::min(slot, renderer->materials.size() - 1)];
        const Color colour = baseOverride != nullptr ? *baseOverride : material.color;
        if (colour.a <= 0.002f) continue;
        const Color* emission = emissionOverride != nullptr ? emissionOverride : FindColour(material.colors, {"_EmissionColor"});
        const bool unlit = material.shader == "unlit";
        anyUnlit = anyUnlit || unlit;
        float flags = (unlit ? kFlagUnlit : 0.0f) + (renderer->receiveShadows ? 0.0f : kFlagNoShadows);
        DrawItem item{&mesh, static_cast<int>(slot),
                      Instance{matrix, ToVec4(colour), glm::vec4(emission != nullptr ? glm::vec3(emission->r, emission->g, emission->b) : glm::vec3(0.0f), flags)},
                      glm::dot(glm::vec3(matrix[3]) - frame.cameraPosition, frame.cameraForward)};
        if (seen) (colour.a < 0.999f || mesh.vertexAlpha ? frame.transparent : frame.opaque).push_back(item);
      }
      if (renderer->castShadows && !anyUnlit) frame.casters.emplace_back(&mesh, matrix);
    } else if (const auto* effect = dynamic_cast<const ParticleEffect*>(component.get())) {
      AppendBurst(*effect, glm::vec3(matrix[3]), frame.cameraRight, frame.cameraUp, particles_);
    }
  }
  for (int i = 0; i < object.ChildCount(); ++i) {
    SceneObject* child = object.GetChild(i);
    if (child != nullptr && child->ActiveSelf()) CollectObject(*child, matrix, frame);
  }
}

void SceneRenderer::TrackTrail(const TrailRenderer& renderer, const glm::mat4& matrix) {
  TrailHistory& trail = trails_[&renderer];
  trail.seenInFrame = frameCount_;
  const glm::vec3 position(matrix[3]);
  auto& points = trail.points;
  if (points.empty() || glm::distance(points.back().second, position) > 1e-4f) points.emplace_back(now_, position);
  points.erase(points.begin(), std::find_if(points.begin(), points.end(),
                                            [&](const auto& point) { return now_ - point.first <= renderer.seconds; }));
  if (points.size() < 2) return;
  const Color colour = renderer.color;
  const float spacing = renderer.spacing;
  // Dots along the path, newest first, thinning and fading towards the oldest.
  float travelled = 0.0f;
  float total = 0.0f;
  for (std::size_t i = 1; i < points.size(); ++i) total += glm::distance(points[i - 1].second, points[i].second);
  for (std::size_t i = points.size() - 1; i > 0; --i) {
    const glm::vec3 from = points[i].second, to = points[i - 1].second;
    const float length = glm::distance(from, to);
    const float start = std::fmod(spacing - std::fmod(travelled, spacing), spacing);
    for (float along = start; along < length; along += spacing) {
      const float share = 1.0f - (travelled + along) / std::max(total, 1e-4f);
      Particle dot;
      dot.position = from + (to - from) * (along / std::max(length, 1e-4f));
      dot.size = renderer.width * (0.3f + 0.7f * share);
      dot.color = colour;
      dot.color.a *= share;
      particles_.push_back(dot);
    }
    travelled += length;
  }
}

void SceneRenderer::DropStaleTrails() {
  for (auto it = trails_.begin(); it != trails_.end();)
    it = it->second.seenInFrame == frameCount_ ? std::next(it) : trails_.erase(it);
}

void SceneRenderer::FitShadow(Frame& frame) const {
  // The light's box holds everything drawn, cut down to what the camera can see.
  glm::vec3 low = frame.boundsMin, high = frame.boundsMax;
  const glm::mat4 inverseViewProjection = glm::inverse(frame.viewProjection);
  glm::vec3 viewLow(1e30f), viewHigh(-1e30f);
  for (int corner = 0; corner < 8; ++corner) {
    const glm::vec4 device((corner & 1) ? 1.0f : -1.0f, (corner & 2) ? 1.0f : -1.0f, (corner & 4) ? 1.0f : -1.0f, 1.0f);
    glm::vec4 world = inverseViewProjection * device;
    world /= world.w;
    viewLow = glm::min(viewLow, glm::vec3(world));
    viewHigh = glm::max(viewHigh, glm::vec3(world));
  }
  low = glm::max(low, viewLow);
  high = glm::min(high, viewHigh);
  if (low.x > high.x || low.y > high.y || low.z > high.z) {
    low = frame.boundsMin;
    high = frame.boundsMax;
  }
  // Out to whole steps of a grid, so that an object lifting a little off the ground leaves the
  // light as it is and its shadow is all that changes on screen.
  low = glm::floor(low / kLightBoxStep) * kLightBoxStep;
  high = glm::ceil(high / kLightBoxStep) * kLightBoxStep;
  const glm::vec3 centre = (low + high) * 0.5f;
  const float radius = glm::length(high - low) * 0.5f + 1.0f;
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

void SceneRenderer::UploadInstances(const std::vector<Instance>& instances) {
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  const std::size_t bytes = instances.size() * sizeof(Instance);
  if (bytes > instanceCapacity_) {
    instanceCapacity_ = std::max(bytes, instanceCapacity_ * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_STREAM_DRAW);
  }
  if (bytes > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances.data());
}

void SceneRenderer::BindInstanceAttributes(std::size_t firstInstance) {
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  const std::size_t base = firstInstance * sizeof(Instance);
  for (GLuint column = 0; column < 4; ++column)
    glVertexAttribPointer(3 + column, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          reinterpret_cast<void*>(base + offsetof(Instance, model) + column * sizeof(glm::vec4)));
  // The colour and emission go to the depth pass as well, which reads neither: an enabled
  // attribute with no buffer behind it fails the draw in WebGL (and is undefined in GLES).
  glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), reinterpret_cast<void*>(base + offsetof(Instance, color)));
  glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                        reinterpret_cast<void*>(base + offsetof(Instance, emission)));
}

void SceneRenderer::DrawShadowPass(const Frame& frame) {
  std::vector<std::pair<const GpuMesh*, glm::mat4>> sorted(frame.casters.begin(), frame.casters.end());
  std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  // Most frames of a puzzle are still: the map from the last frame serves as it is. When casters
  // moved under the same light, the map is drawn again only where they were and are.
  if (sorted == shadowCasters_ && frame.lightViewProjection == shadowLight_) return;
  const glm::ivec2 mapSize(kShadowMapSize);
  PixelRect changed = PixelRect::Whole(mapSize);
  if (frame.lightViewProjection == shadowLight_) {
    changed = {};
    ForEachUnmatched(
        shadowCasters_, sorted, [](const auto& caster) { return HashBytes(caster.second, HashBytes(caster.first)); },
        [&](const auto& caster) {
          changed |= ScreenRect(frame.lightViewProjection, WorldCorners(*caster.first->data, caster.second), mapSize);
        });
    changed = changed.GrownWithin(2, mapSize);
  }
  shadowCasters_ = std::move(sorted);
  shadowLight_ = frame.lightViewProjection;
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
  glViewport(0, 0, kShadowMapSize, kShadowMapSize);
  glEnable(GL_SCISSOR_TEST);
  glScissor(changed.x0, changed.y0, changed.x1 - changed.x0, changed.y1 - changed.y0);
  glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // Casters wholly outside the part drawn again are left out, in the same order otherwise.
  std::vector<std::pair<const GpuMesh*, glm::mat4>> casters;
  for (const auto& caster : shadowCasters_)
    if (changed == PixelRect::Whole(mapSize) ||
        changed.Meets(ScreenRect(frame.lightViewProjection, WorldCorners(*caster.first->data, caster.second), mapSize)))
      casters.push_back(caster);
  if (!casters.empty()) {
    std::vector<Instance> instances;
    instances.reserve(casters.size());
    for (const auto& [mesh, model] : casters) instances.push_back(Instance{model, glm::vec4(0.0f), glm::vec4(0.0f)});
    UploadInstances(instances);
    depth_.Use();
    glUniformMatrix4fv(depth_.Uniform("uLightViewProjection"), 1, GL_FALSE, glm::value_ptr(frame.lightViewProjection));
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    for (std::size_t first = 0; first < casters.size();) {
      std::size_t last = first;
      while (last < casters.size() && casters[last].first == casters[first].first) ++last;
      const GpuMesh& mesh = *casters[first].first;
      glBindVertexArray(mesh.vertexArray);
      BindInstanceAttributes(first);
      glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(mesh.data->indices.size()), GL_UNSIGNED_INT, nullptr,
                              static_cast<GLsizei>(last - first));
      ++stats_.drawCalls;
      first = last;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
  }
  glDisable(GL_SCISSOR_TEST);
}

void SceneRenderer::UseLitProgram(const GlProgram& program, const Frame& frame) const {
  program.Use();
  glUniformMatrix4fv(program.Uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(frame.viewProjection));
  // From light clip space (-1..1) to shadow-map texture space (0..1).
  const glm::mat4 bias = glm::translate(glm::mat4(1.0f), glm::vec3(0.5f)) * glm::scale(glm::mat4(1.0f), glm::vec3(0.5f));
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
  glBindTexture(GL_TEXTURE_2D, &program == &floor_ ? coverageTexture_ : shadowTexture_);
  glUniform1i(program.Uniform(&program == &floor_ ? "uCoverage" : "uShadowMap"), 0);
}

void SceneRenderer::MarkFloors(Frame& frame) const {
  // A flat receiver that casts nothing, faces the sun and has every caster on its sunny side.
  for (DrawItem& item : frame.opaque) {
    const MeshData& data = *item.mesh->data;
    const bool receives = (static_cast<int>(item.instance.emission.w + 0.5f) & 3) == 0;
    if (!receives || data.boundsMin.y != data.boundsMax.y) continue;
    const glm::mat4& model = item.instance.model;
    const glm::vec3 normal = glm::normalize(glm::transpose(glm::inverse(glm::mat3(model))) * glm::vec3(0.0f, 1.0f, 0.0f));
    const glm::vec3 point(model * glm::vec4(0.0f, data.boundsMin.y, 0.0f, 1.0f));
    if (glm::dot(normal, frame.toSun) <= 0.0f) continue;
    const bool beneathAll = std::all_of(frame.casters.begin(), frame.casters.end(), [&](const auto& caster) {
      const std::array<glm::vec3, 8> corners = WorldCorners(*caster.first->data, caster.second);
      return std::all_of(corners.begin(), corners.end(),
                         [&](const glm::vec3& corner) { return glm::dot(corner - point, normal) >= -1e-3f; });
    });
    item.floor = beneathAll;
  }
}

void SceneRenderer::DrawItems(const Frame& frame, const std::vector<DrawItem>& items, bool transparent) {
  if (items.empty()) return;
  std::vector<Instance> instances;
  instances.reserve(items.size());
  for (const DrawItem& item : items) instances.push_back(item.instance);
  UploadInstances(instances);
  if (transparent) {
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
  }
  const GlProgram* inUse = nullptr;
  for (std::size_t first = 0; first < items.size();) {
    std::size_t last = first;
    while (last < items.size() && items[last].mesh == items[first].mesh && items[last].slot == items[first].slot &&
           items[last].floor == items[first].floor)
      ++last;
    const GlProgram& program = items[first].floor ? floor_ : lit_;
    if (&program != inUse) UseLitProgram(program, frame);
    inUse = &program;
    const GpuMesh& mesh = *items[first].mesh;
    const SubMesh& sub = mesh.data->slots[static_cast<std::size_t>(items[first].slot)];
    glBindVertexArray(mesh.vertexArray);
    BindInstanceAttributes(first);
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(sub.indexCount), GL_UNSIGNED_INT,
                            reinterpret_cast<void*>(static_cast<std::size_t>(sub.firstIndex) * sizeof(std::uint32_t)),
                            static_cast<GLsizei>(last - first));
    ++stats_.drawCalls;
    stats_.instances += static_cast<int>(last - first);
    first = last;
  }
  if (transparent) {
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
}

void SceneRenderer::DrawParticles(const Frame& frame) {
  if (particles_.empty()) return;
  glBindBuffer(GL_ARRAY_BUFFER, particleBuffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particles_.size() * sizeof(Particle)), particles_.data(),
               GL_STREAM_DRAW);
  particle_.Use();
  glUniformMatrix4fv(particle_.Uniform("uView"), 1, GL_FALSE, glm::value_ptr(frame.view));
  glUniformMatrix4fv(particle_.Uniform("uProjection"), 1, GL_FALSE, glm::value_ptr(frame.projection));
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(quadVertexArray_);
  glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(particles_.size()));
  ++stats_.drawCalls;
  stats_.particles = static_cast<int>(particles_.size());
  glEnable(GL_CULL_FACE);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

void SceneRenderer::DrawVignette(const Frame& frame) {
  if (frame.vignette <= 0.0f || vignetteVertexCount_ == 0) return;
  vignette_.Use();
  glUniform1f(vignette_.Uniform("uIntensity"), frame.vignette);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
  glBindVertexArray(vignetteVertexArray_);
  glDrawArrays(GL_TRIANGLES, 0, vignetteVertexCount_);
  ++stats_.drawCalls;
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);
}

void SceneRenderer::Prepare(World& world) {
  stats_ = {};
  particles_.clear();
  ++frameCount_;
  now_ = world.Clock().Time();
  UseMeshesOf(world.GetResources());
  frame_ = std::make_unique<Frame>();
  Frame& frame = *frame_;
  Collect(world, frame);
  DropStaleTrails();
  Target& target = frame.target;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &target.framebuffer);
  glGetIntegerv(GL_VIEWPORT, target.viewport.data());
  target.scissor = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
  glGetIntegerv(GL_SCISSOR_BOX, target.scissorBox.data());
  // A minimised window shows nothing.
  if (frame.camera == nullptr || target.viewport[2] <= 0 || target.viewport[3] <= 0) return;
  if (!frame.opaque.empty() || !frame.transparent.empty()) {
    MarkFloors(frame);
    FitShadow(frame);
  }
  frame.picture = Picture{target.framebuffer, target.viewport, frame.view,       frame.projection,
                          frame.background,   frame.vignette,  frame.opaque,     frame.transparent,
                          frame.casters,      frame.lightViewProjection};
  if (!particles_.empty()) frame.particles = ParticlesRect(frame);
}

bool SceneRenderer::ShowsAsLastDrawn() const {
  return frame_ != nullptr && frame_->picture && !frame_->particles && shown_ != nullptr && !shown_->particles &&
         *frame_->picture == shown_->picture;
}

bool SceneRenderer::TargetHasDepth() const {
  frame_->target.Bind();
  GLint depthBits = 0;
  glGetIntegerv(GL_DEPTH_BITS, &depthBits);
  return depthBits > 0;
}

void SceneRenderer::Draw(SceneOverlay* overlay, bool targetKeeps, bool targetHoldsLast) {
  if (frame_ == nullptr) return;
  Frame& frame = *frame_;
  const glm::ivec2 size(frame.target.viewport[2], frame.target.viewport[3]);
  if (!frame.picture) {
    DrawFrame(frame, frame.target);  // it only clears
    if (overlay != nullptr) {
      frame.target.Bind();
      overlay->DrawOver(size);
    }
    shown_.reset();
    return;
  }
  const bool smoothed = DrawSmoothed(frame, size, overlay);
  // A target that keeps its frame and has a depth buffer of its own is its own picture: the
  // scene is drawn straight into it, only where something changed, and nothing is copied. On a
  // software renderer, going from one framebuffer to the next waits for the first one's drawing,
  // so a picture of its own would cost that wait and the copy every frame.
  const bool direct = !smoothed && targetKeeps && TargetHasDepth();
  if (direct) {
    if (!targetHoldsLast || (shown_ != nullptr && !shown_->direct)) shown_.reset();
    DrawChanges(frame, size, overlay, [&](const PixelRect& region) { return frame.target.Within(region); });
  } else if (!smoothed) {
    if (image_->Fit(size) || (shown_ != nullptr && (shown_->smoothed || shown_->direct))) shown_.reset();
    const std::optional<PixelRect> changed =
        DrawChanges(frame, size, overlay, [&](const PixelRect& region) { return image_->Within(region); });
    // A target that kept the last frame takes only what changed.
    if (!targetHoldsLast) {
      DrawPicture(image_->Texture(), frame.target, PixelRect::Whole(size));
    } else if (changed) {
      DrawPicture(image_->Texture(), frame.target, *changed);
    }
  }
  shown_ = std::make_unique<Shown>(
      Shown{std::move(*frame.picture), frame.particles, frame.boundsMin.y, smoothed, direct});
  frame.target.Bind();
}

template <class Within>
std::optional<PixelRect> SceneRenderer::DrawChanges(Frame& frame, glm::ivec2 size, SceneOverlay* overlay,
                                                    Within within) {
  std::optional<PixelRect> changed = PixelRect::Whole(size);
  if (shown_ != nullptr) {
    changed = ChangedRegion(*shown_, frame, size);
    if (const std::optional<PixelRect> over = overlay != nullptr ? overlay->ChangedRegion(size) : std::nullopt)
      changed = changed ? (*changed |= *over) : *over;
  }
  if (!changed) {
    stats_.reusedImage = true;
    return changed;
  }
  const Target target = within(*changed);
  DrawFrame(frame, target);
  if (overlay != nullptr) {
    target.Bind();
    overlay->DrawOver(size);
  }
  stats_.redrawnShare = static_cast<float>(changed->Area()) / static_cast<float>(PixelRect::Whole(size).Area());
  return changed;
}

int SceneRenderer::Samples() const { return multisampled_ != nullptr ? multisampled_->Samples() : 1; }

// Samples are not kept from frame to frame: a frame that changes is drawn whole, as a GPU (the
// only one that smooths by default) does at little cost; a still one copies the last picture.
bool SceneRenderer::DrawSmoothed(Frame& frame, glm::ivec2 size, SceneOverlay* overlay) {
  if (multisampled_ == nullptr) return false;
  const std::optional<Target> samples = multisampled_->Begin(size);
  if (!samples) return false;
  if (ShowsAsLastDrawn() && shown_->smoothed && (overlay == nullptr || overlay->ShowsAsLastDrawn(size))) {
    DrawPicture(multisampled_->Resolved().Texture(), frame.target, PixelRect::Whole(size));
    stats_.reusedImage = true;
    return true;
  }
  DrawFrame(frame, *samples);
  const ColourTexture& resolved = multisampled_->Resolve();
  // The overlay draws its own soft edges: it goes over the averaged picture, with one sample.
  if (overlay != nullptr) {
    resolved.AsTarget().Bind();
    overlay->DrawOver(size);
  }
  DrawPicture(resolved.Texture(), frame.target, PixelRect::Whole(size));
  stats_.redrawnShare = 1.0f;
  return true;
}

std::optional<PixelRect> SceneRenderer::ChangedRegion(const Shown& shown, const Frame& frame, glm::ivec2 size) const {
  const Picture& before = shown.picture;
  const Picture& now = *frame.picture;
  // Anything that moves every pixel: the camera, the light, the background, the vignette.
  if (before.framebuffer != now.framebuffer || before.viewport != now.viewport || before.view != now.view ||
      before.projection != now.projection || before.background != now.background ||
      before.vignette != now.vignette || before.light != now.light)
    return PixelRect::Whole(size);
  PixelRect changed;
  if (shown.particles) changed |= *shown.particles;
  if (frame.particles) changed |= *frame.particles;
  const auto itemHash = [](const DrawItem& item) {
    return HashBytes(item.instance, HashBytes(item.mesh, HashBytes(item.slot, HashBytes(item.floor))));
  };
  const auto itemRect = [&](const DrawItem& item) {
    changed |= ScreenRect(frame.viewProjection, WorldCorners(*item.mesh->data, item.instance.model), size);
  };
  ForEachUnmatched(before.opaque, now.opaque, itemHash, itemRect);
  ForEachUnmatched(before.transparent, now.transparent, itemHash, itemRect);
  const float floorY = std::min(shown.floorY, frame.boundsMin.y);
  ForEachUnmatched(
      before.casters, now.casters, [](const auto& caster) { return HashBytes(caster.second, HashBytes(caster.first)); },
      [&](const auto& caster) { changed |= ShadowRect(frame, *caster.first->data, caster.second, floorY, size); });
  if (changed.Empty()) return std::nullopt;
  return changed.GrownWithin(2, size);
}

// A directional light throws a caster's shadow into the box swept by the caster moving away from
// the sun down to the lowest point of the scene, widened by the softness of the shadow's edge.
PixelRect SceneRenderer::ShadowRect(const Frame& frame, const MeshData& mesh, const glm::mat4& model, float floorY,
                                    glm::ivec2 size) const {
  if (frame.toSun.y < 0.05f) return PixelRect::Whole(size);
  const std::array<glm::vec3, 8> corners = WorldCorners(mesh, model);
  std::array<glm::vec3, 16> swept;
  for (std::size_t i = 0; i < corners.size(); ++i) {
    swept[i] = corners[i];
    swept[i + 8] = corners[i] - frame.toSun * (std::max(corners[i].y - floorY, 0.0f) / frame.toSun.y);
  }
  const PixelRect rect = ScreenRect(frame.viewProjection, swept, size);
  // The light's map is a square of kShadowMapSize texels over the light's box; an edge fades over
  // a few of them.
  const glm::vec3 across(frame.lightViewProjection[0][0], frame.lightViewProjection[1][0], frame.lightViewProjection[2][0]);
  const float texel = 2.0f / std::max(glm::length(across), 1e-6f) / static_cast<float>(kShadowMapSize);
  const std::array<glm::vec3, 2> span = {corners[0], corners[0] + frame.cameraRight * texel * (kFloorShadowSpread + 2.0f)};
  const PixelRect spread = ScreenRect(frame.viewProjection, span, size);
  return rect.GrownWithin(spread.x1 - spread.x0 + 1, size);
}

PixelRect SceneRenderer::ParticlesRect(const Frame& frame) const {
  const glm::ivec2 size(frame.target.viewport[2], frame.target.viewport[3]);
  PixelRect rect;
  for (const Particle& particle : particles_) {
    const glm::vec3 right = frame.cameraRight * (particle.size * 0.5f);
    const glm::vec3 up = frame.cameraUp * (particle.size * 0.5f);
    const std::array<glm::vec3, 4> corners = {particle.position - right - up, particle.position + right - up,
                                              particle.position - right + up, particle.position + right + up};
    rect |= ScreenRect(frame.viewProjection, corners, size);
  }
  return rect.GrownWithin(2, size);
}

// Into a framebuffer object a picture is copied by a blit, a copy of memory where the formats
// match; into the window's own framebuffer it is drawn, since a software renderer converts the
// pixels of a blit into the window's format on the calling thread, and shares a draw out among
// its threads.
void SceneRenderer::DrawPicture(unsigned texture, const Target& target, const PixelRect& region) const {
  const auto& v = target.viewport;
  if (target.framebuffer != 0) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, pictureReadFramebuffer_);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(target.framebuffer));
    glDisable(GL_SCISSOR_TEST);
    glBlitFramebuffer(region.x0, region.y0, region.x1, region.y1, v[0] + region.x0, v[1] + region.y0, v[0] + region.x1,
                      v[1] + region.y1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    target.Bind();
    return;
  }
  target.Bind();
  glEnable(GL_SCISSOR_TEST);
  glScissor(v[0] + region.x0, v[1] + region.y0, region.x1 - region.x0, region.y1 - region.y0);
  picture_.Use();
  glUniform2i(picture_.Uniform("uOrigin"), target.viewport[0], target.viewport[1]);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture);
  glUniform1i(picture_.Uniform("uPicture"), 0);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glBindVertexArray(pictureVertexArray_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  target.Bind();
}

void SceneRenderer::DrawFrame(Frame& frame, const Target& target) {
  target.Bind();
  glClearColor(frame.background.r, frame.background.g, frame.background.b, 1.0f);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (frame.camera == nullptr) return;
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // Outward faces turn clockwise on screen: the world is left-handed and the projection keeps it so.
  glFrontFace(GL_CW);

  if (!frame.opaque.empty() || !frame.transparent.empty()) {
    DrawShadowPass(frame);
    target.Bind();
  }
  // Opaque ones grouped by mesh and slot, one instanced call each, the nearest groups first
  // so that the floor behind them costs little; transparent ones back to front.
  using Group = std::tuple<const GpuMesh*, int, bool>;
  const auto groupOf = [](const DrawItem& item) { return Group{item.mesh, item.slot, item.floor}; };
  std::map<Group, std::pair<float, int>> groupDepth;  // depth sum, count
  for (const DrawItem& item : frame.opaque) {
    auto& [sum, count] = groupDepth[groupOf(item)];
    sum += item.depth;
    ++count;
  }
  auto meanDepth = [&](const DrawItem& item) {
    const auto& [sum, count] = groupDepth[groupOf(item)];
    return sum / static_cast<float>(count);
  };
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
  const PixelRect region = target.scissor ? PixelRect{target.scissorBox[0] - target.viewport[0],
                                                      target.scissorBox[1] - target.viewport[1],
                                                      target.scissorBox[0] - target.viewport[0] + target.scissorBox[2],
                                                      target.scissorBox[1] - target.viewport[1] + target.scissorBox[3]}
                                          : PixelRect::Whole(size);
  const auto within = [&](const std::vector<DrawItem>& items) {
    if (region == PixelRect::Whole(size)) return items;
    std::vector<DrawItem> kept;
    for (const DrawItem& item : items)
      if (region.Meets(ScreenRect(frame.viewProjection, WorldCorners(*item.mesh->data, item.instance.model), size)))
        kept.push_back(item);
    return kept;
  };
  DrawItems(frame, within(frame.opaque), false);
  // A software renderer starts shading only when the commands are flushed: let it shade the
  // bulk of the frame while the rest is being sent.
  glFlush();
  DrawParticles(frame);
  DrawItems(frame, within(frame.transparent), true);
  DrawVignette(frame);
  glBindVertexArray(0);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
}

}  // namespace platform
