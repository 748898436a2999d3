// The device's own GLSL program: one vertex and one fragment shader whose
// uniforms the device sets from its render, light, material and
// texture-stage states before each draw. GLSL 1.20, so that any OpenGL 2.1
// class driver (and Mesa's software rasteriser) runs it.
#include "platform/gfx/gfx_device.h"

const char* const kGfxVertexShader = R"glsl(
#version 120
// Variants, defined before this text: KORVANE_SKIN (bones), KORVANE_SHADOW
// (0 none, else the filter), KORVANE_PERPIXEL (lighting per pixel).
attribute vec4 a_position;
attribute vec3 a_normal;
attribute vec4 a_colour;
attribute vec2 a_texcoord;
#if KORVANE_SKIN
// Hardware skinning: up to four bones a vertex, each bone three rows of a
// 3 x 4 matrix from the bind pose to the posed model.
attribute vec4 a_weights;
attribute vec4 a_indices;
uniform vec4 u_bones[KORVANE_BONE_ROWS];
#endif

uniform mat4 u_mvp;          // world * view * projection (OpenGL clip space)
uniform mat4 u_modelView;    // world * view, for the eye-space depth and normal
uniform mat3 u_normalMatrix; // inverse transpose of the model-view's 3x3
uniform bool u_lighting;
uniform vec3 u_sceneAmbient;
uniform vec3 u_emissive;
uniform int u_lightCount;
uniform vec3 u_lightDir[4];     // eye space, toward the light, unit length
uniform vec3 u_lightDiffuse[4];
uniform vec3 u_lightAmbient[4];
uniform bool u_fog;

varying vec4 v_colour;
varying vec2 v_texcoord;
varying float v_fogDepth;
#if KORVANE_SHADOW
uniform mat4 u_shadowMatrix;  // world * light view-projection * map bias
varying vec3 v_shadowCoord;
varying vec3 v_shade;  // the diffuse light, which the shadow map scales
#endif
#if KORVANE_PERPIXEL
varying vec3 v_normal; // eye space
#endif

void main() {
  vec3 pos = a_position.xyz;
  vec3 nrm = a_normal;
#if KORVANE_SKIN
  vec3 sp = vec3(0.0), sn = vec3(0.0);
  vec4 p4 = vec4(pos, 1.0);
  for (int k = 0; k < 4; ++k) {
    float w = a_weights[k];
    int b = int(a_indices[k] + 0.5) * 3;
    vec4 r0 = u_bones[b], r1 = u_bones[b + 1], r2 = u_bones[b + 2];
    sp += w * vec3(dot(r0, p4), dot(r1, p4), dot(r2, p4));
    sn += w * vec3(dot(r0.xyz, nrm), dot(r1.xyz, nrm), dot(r2.xyz, nrm));
  }
  pos = sp;
  nrm = sn;
#endif
  gl_Position = u_mvp * vec4(pos, 1.0);
  v_texcoord = a_texcoord;
  vec4 c = a_colour;
#if KORVANE_SHADOW
  v_shade = vec3(0.0);
  v_shadowCoord = (u_shadowMatrix * vec4(pos, 1.0)).xyz;
#endif
#if KORVANE_PERPIXEL
  v_normal = u_normalMatrix * nrm;
#else
  if (u_lighting) {
    // The vertex colour is the surface's ambient and diffuse colour.
    vec3 n = u_normalMatrix * nrm;
    float len = length(n);
    n = len > 0.0 ? n / len : vec3(0.0);
    vec3 lit = u_emissive + u_sceneAmbient * c.rgb;
#if KORVANE_SHADOW
    vec3 diffuse = vec3(0.0);
    for (int i = 0; i < 4; ++i) {
      if (i >= u_lightCount) break;
      lit += u_lightAmbient[i] * c.rgb;
      diffuse += max(dot(n, u_lightDir[i]), 0.0) * u_lightDiffuse[i] * c.rgb;
    }
    v_shade = diffuse;
#else
    for (int i = 0; i < 4; ++i) {
      if (i >= u_lightCount) break;
      lit += u_lightAmbient[i] * c.rgb + max(dot(n, u_lightDir[i]), 0.0) * u_lightDiffuse[i] * c.rgb;
    }
#endif
    c.rgb = lit;
  }
#endif
  v_colour = clamp(c, 0.0, 1.0);
  v_fogDepth = u_fog ? abs((u_modelView * vec4(pos, 1.0)).z) : 0.0;
}
)glsl";

// Stage 0: the colour and alpha operations pick from the texture and the
// (lit) vertex colour. Operation and argument codes are the device's own.
const char* const kGfxFragmentShader = R"glsl(
#version 120
uniform sampler2D u_texture;
uniform bool u_textured;
uniform int u_colourOp, u_colourArg1, u_colourArg2;
uniform int u_alphaOp, u_alphaArg1, u_alphaArg2;
uniform int u_alphaFunc;   // 0: no test, else the device's comparison code
uniform float u_alphaRef;
uniform bool u_fog;
uniform float u_fogStart, u_fogEnd;
uniform vec3 u_fogColour;
uniform bool u_lighting;

varying vec4 v_colour;
varying vec2 v_texcoord;
varying float v_fogDepth;

const int kSelectArg1 = 2, kSelectArg2 = 3, kModulate = 4, kAdd = 7, kArgTexture = 2;

vec4 Arg(int a, vec4 tex, vec4 colour) { return a == kArgTexture ? tex : colour; }

vec4 Combine(int op, int a1, int a2, vec4 tex, vec4 colour) {
  if (op == kSelectArg1) return Arg(a1, tex, colour);
  if (op == kSelectArg2) return Arg(a2, tex, colour);
  if (op == kAdd) return min(Arg(a1, tex, colour) + Arg(a2, tex, colour), 1.0);
  if (op == kModulate) return Arg(a1, tex, colour) * Arg(a2, tex, colour);
  return colour;  // disabled: the colour passes on
}

#if KORVANE_SHADOW
uniform sampler2D u_shadowMap;
uniform float u_shadowTexel, u_shadowBias;  // the kernel's step in map units
varying vec3 v_shadowCoord;
varying vec3 v_shade;

float LightReaches(vec2 uv, float depth) { return depth - u_shadowBias <= texture2D(u_shadowMap, uv).r ? 1.0 : 0.0; }

// How much of the light reaches this point: one comparison (1), or the
// share of a kernel's comparisons, 5 x 5 wide for soft edges (2) or 3 x 3
// texels for percentage-closer filtering (3). Outside the map all of it.
float ShadowLight() {
  vec3 p = v_shadowCoord;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
#if KORVANE_SHADOW == 1
  return LightReaches(p.xy, p.z);
#else
  const int reach = KORVANE_SHADOW == 2 ? 2 : 1;
  float sum = 0.0;
  for (int y = -reach; y <= reach; ++y)
    for (int x = -reach; x <= reach; ++x) sum += LightReaches(p.xy + vec2(float(x), float(y)) * u_shadowTexel, p.z);
  return sum / float((2 * reach + 1) * (2 * reach + 1));
#endif
}
#endif

#if KORVANE_PERPIXEL
uniform vec3 u_sceneAmbient;
uniform vec3 u_emissive;
uniform int u_lightCount;
uniform vec3 u_lightDir[4];
uniform vec3 u_lightDiffuse[4];
uniform vec3 u_lightAmbient[4];
varying vec3 v_normal;

// The vertex shader's lighting, per pixel from the interpolated normal.
vec3 PixelLight(vec3 c) {
  float len = length(v_normal);
  vec3 n = len > 0.0 ? v_normal / len : vec3(0.0);
  vec3 lit = u_emissive + u_sceneAmbient * c;
  vec3 diffuse = vec3(0.0);
  for (int i = 0; i < 4; ++i) {
    if (i >= u_lightCount) break;
    lit += u_lightAmbient[i] * c;
    diffuse += max(dot(n, u_lightDir[i]), 0.0) * u_lightDiffuse[i] * c;
  }
#if KORVANE_SHADOW
  diffuse *= ShadowLight();
#endif
  return clamp(lit + diffuse, 0.0, 1.0);
}
#endif

bool AlphaPasses(float a) {
  if (u_alphaFunc == 1) return false;
  if (u_alphaFunc == 2) return a < u_alphaRef;
  if (u_alphaFunc == 3) return a == u_alphaRef;
  if (u_alphaFunc == 4) return a <= u_alphaRef;
  if (u_alphaFunc == 5) return a > u_alphaRef;
  if (u_alphaFunc == 6) return a != u_alphaRef;
  if (u_alphaFunc == 7) return a >= u_alphaRef;
  return true;
}

void main() {
  vec4 colour = v_colour;
#if KORVANE_PERPIXEL
  if (u_lighting) colour.rgb = PixelLight(colour.rgb);
#elif KORVANE_SHADOW
  if (u_lighting) colour.rgb = min(colour.rgb + v_shade * ShadowLight(), 1.0);
#endif
  vec4 c = colour;
  if (u_textured) {
    vec4 tex = texture2D(u_texture, v_texcoord);
    c = vec4(Combine(u_colourOp, u_colourArg1, u_colourArg2, tex, colour).rgb,
             Combine(u_alphaOp, u_alphaArg1, u_alphaArg2, tex, colour).a);
  }
  if (!AlphaPasses(c.a)) discard;
  if (u_fog) {
    float range = u_fogEnd - u_fogStart;
    float f = range != 0.0 ? clamp((u_fogEnd - v_fogDepth) / range, 0.0, 1.0)
                           : (v_fogDepth < u_fogEnd ? 1.0 : 0.0);
    c.rgb = mix(u_fogColour, c.rgb, f);
  }
  gl_FragColor = c;
}
)glsl";

const char* const kGfxPostVertexShader = R"glsl(
#version 120
attribute vec4 a_position;  // the quad's corners in clip space
uniform float u_flipV;      // 1: drawing into the back buffer (bottom row first)
varying vec2 v_uv;
void main() {
  gl_Position = vec4(a_position.xy, 0.0, 1.0);
  v_uv = vec2(a_position.x * 0.5 + 0.5, u_flipV > 0.5 ? 0.5 - a_position.y * 0.5 : 0.5 + a_position.y * 0.5);
}
)glsl";

#define KORVANE_POST_HEADER \
  "#version 120\n"          \
  "uniform sampler2D u_tex0, u_tex1, u_tex2;\n" \
  "uniform vec4 u_p0, u_p1;\n" \
  "uniform vec2 u_texel;\n"   \
  "varying vec2 v_uv;\n"

const char* const kGfxPostFragmentShaders[kGfxPostCount] = {
    // Copy.
    KORVANE_POST_HEADER R"glsl(
void main() { gl_FragColor = vec4(texture2D(u_tex0, v_uv).rgb, 1.0); }
)glsl",
    // Bright pass: what lies above the threshold, scaled.
    KORVANE_POST_HEADER R"glsl(
void main() {
  vec3 c = texture2D(u_tex0, v_uv).rgb;
  gl_FragColor = vec4(max(c - vec3(u_p0.x), 0.0) * u_p0.y, 1.0);
}
)glsl",
    // One direction of a separable Gaussian blur.
    KORVANE_POST_HEADER R"glsl(
void main() {
  vec2 d = u_p0.xy * u_texel;
  vec3 c = texture2D(u_tex0, v_uv).rgb * 0.2270270;
  c += (texture2D(u_tex0, v_uv + d).rgb + texture2D(u_tex0, v_uv - d).rgb) * 0.1945946;
  c += (texture2D(u_tex0, v_uv + 2.0 * d).rgb + texture2D(u_tex0, v_uv - 2.0 * d).rgb) * 0.1216216;
  c += (texture2D(u_tex0, v_uv + 3.0 * d).rgb + texture2D(u_tex0, v_uv - 3.0 * d).rgb) * 0.0540541;
  c += (texture2D(u_tex0, v_uv + 4.0 * d).rgb + texture2D(u_tex0, v_uv - 4.0 * d).rgb) * 0.0162162;
  gl_FragColor = vec4(c, 1.0);
}
)glsl",
    // The scene, tone-mapped (straight up to the knee, then rolling off
    // toward white), plus the glow, then mixed with the previous frame.
    KORVANE_POST_HEADER R"glsl(
const float kKnee = 0.9;
void main() {
  vec3 x = max(texture2D(u_tex0, v_uv).rgb, 0.0);
  if (u_p0.x > 0.5) {
    vec3 over = max(x - vec3(kKnee), 0.0);
    x = min(x, vec3(kKnee)) + (1.0 - kKnee) * (vec3(1.0) - exp(-over / (1.0 - kKnee)));
  }
  if (u_p0.y > 0.0) x += texture2D(u_tex1, v_uv).rgb * u_p0.y;
  x = clamp(x, 0.0, 1.0);
  if (u_p0.z > 0.0) x = mix(x, texture2D(u_tex2, v_uv).rgb, u_p0.z);
  gl_FragColor = vec4(x, 1.0);
}
)glsl",
};
