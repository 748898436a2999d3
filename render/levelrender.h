// The level light as the world and character draws set it on the device.
#pragma once

#include "render/render.h"

// One lit vertex of the world and character draws, as the device reads it:
// position, normal, diffuse colour, texture coordinates.
struct DrawVertex {
  f32 x, y, z;
  f32 nx, ny, nz;
  u32 diffuse;
  f32 u, v;
};
static_assert(sizeof(DrawVertex) == 36, "xyz normal diffuse tex1");
constexpr u32 kDrawFvf = kGfxFvfXyz | kGfxFvfNormal | kGfxFvfDiffuse | kGfxFvfTex1;

// Light 0 along the light vector in the diffuse colour (r, g, b), the
// ambient render state, lighting on.
void LevelRender_SetLight(GfxDevice* dev, const f32 diffuse[3], u32 ambientArgb);
// The level light: the level's directional and ambient colours, both times
// scale.
void LevelRender_ApplyLight(GfxDevice* dev, f32 scale);
