// The device's own GLSL program: one vertex and one fragment shader whose
// uniforms the device sets from its render, light, material and
// texture-stage states before each draw. GLSL 1.20, so that any OpenGL 2.1
// class driver (and Mesa's software rasteriser) runs it.
#include "platform/gfx/gfx_device.h"

const char* const kGfxVertexShader = R"glsl(
#version 120
attribute vec4 a_position;
attribute vec3 a_normal;
attribute vec4 a_colour;
attribute vec2 a_texcoord;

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

void main() {
  gl_Position = u_mvp * vec4(a_position.xyz, 1.0);
  v_texcoord = a_texcoord;
  vec4 c = a_colour;
  if (u_lighting) {
    // The vertex colour is the surface's ambient and diffuse colour.
    vec3 n = u_normalMatrix * a_normal;
    float len = length(n);
    n = len > 0.0 ? n / len : vec3(0.0);
    vec3 lit = u_emissive + u_sceneAmbient * c.rgb;
    for (int i = 0; i < 4; ++i) {
      if (i >= u_lightCount) break;
      lit += u_lightAmbient[i] * c.rgb + max(dot(n, u_lightDir[i]), 0.0) * u_lightDiffuse[i] * c.rgb;
    }
    c.rgb = lit;
  }
  v_colour = clamp(c, 0.0, 1.0);
  v_fogDepth = u_fog ? abs((u_modelView * vec4(a_position.xyz, 1.0)).z) : 0.0;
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

varying vec4 v_colour;
varying vec2 v_texcoord;
varying float v_fogDepth;

const int kSelectArg1 = 2, kSelectArg2 = 3, kModulate = 4, kAdd = 7, kArgTexture = 2;

vec4 Arg(int a, vec4 tex) { return a == kArgTexture ? tex : v_colour; }

vec4 Combine(int op, int a1, int a2, vec4 tex) {
  if (op == kSelectArg1) return Arg(a1, tex);
  if (op == kSelectArg2) return Arg(a2, tex);
  if (op == kAdd) return min(Arg(a1, tex) + Arg(a2, tex), 1.0);
  if (op == kModulate) return Arg(a1, tex) * Arg(a2, tex);
  return v_colour;  // disabled: the colour passes on
}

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
  vec4 c = v_colour;
  if (u_textured) {
    vec4 tex = texture2D(u_texture, v_texcoord);
    c = vec4(Combine(u_colourOp, u_colourArg1, u_colourArg2, tex).rgb,
             Combine(u_alphaOp, u_alphaArg1, u_alphaArg2, tex).a);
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
