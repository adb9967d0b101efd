#include "platform/render/scene_programs.h"

#include <string>
#include <string_view>

namespace platform {
namespace {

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

}  // namespace

ScenePrograms::ScenePrograms(const ProgramBinaries* binaries)
    : picture("still picture", kPictureVertex, kPictureFragment, binaries),
      lit("lit", kLitVertex, ShadowedFragment(kLitFragment, kLitShadowSpread), binaries),
      floor("floor", kLitVertex, ShadowedFragment(kFloorFragment, kFloorShadowSpread), binaries),
      depth("shadow depth", kDepthVertex, kDepthFragment, binaries),
      particle("particles", kParticleVertex, kParticleFragment, binaries),
      vignette("vignette", kVignetteVertex, kVignetteFragment, binaries) {}

}  // namespace platform
