// Screen-space drawing shared by the sprite, quad, line and text code.
#pragma once

#include "render/render.h"

// A pre-transformed vertex: screen pixels, depth, rhw, colour, texel.
struct Vertex2D {
  f32 x, y, z, rhw;
  u32 colour;
  f32 u, v;
};
constexpr u32 kFvf2D = kGfxFvfXyzRhw | kGfxFvfDiffuse | kGfxFvfTex1;

enum Draw2DBlend { kBlendAlpha, kBlendAdditive };

// Sets the 2D states (no z, no culling, texel times colour, alpha
// blending or additive) and the texture (null: colour only).
void Draw2D_SetStates(GfxDevice* dev, TextureHandle texture, Draw2DBlend blend);
// A quad from four corners in order top-left, top-right, bottom-right,
// bottom-left, with the texel coordinates of each.
void Draw2D_Quad(TextureHandle texture, const Vec2 corners[4], const Vec2 uv[4], u32 argb, Draw2DBlend blend);
// The corners of a w x h rectangle at (x, y) rotated by angle radians
// (clockwise on screen) about its centre.
void Draw2D_RotatedCorners(f32 x, f32 y, f32 w, f32 h, f32 angle, Vec2 out[4]);
