// Shared drawing of the world effects: textured world quads in batches, the
// camera axes for camera-facing quads, and the effects' textures.
#pragma once

#include <vector>

#include "engine/types.h"
#include "render/render.h"

using FxVertex = WorldVertex;

enum FxBlend : u8 {
  kFxBlendAlpha,     // source alpha over the scene
  kFxBlendAdditive,  // source alpha added to the scene (fire, glows)
  kFxBlendPremultiplied,  // colour already weighted by its alpha (targets painted with alpha blending)
};

// The textures the effects draw with when the game names none (or the named
// file cannot be read): made in memory once per device.
enum FxGeneratedTexture : u8 {
  kFxTexSoftSpot,    // white, alpha falling off from the centre
  kFxTexBlobShadow,  // black, soft-edged disc
  kFxTexBloodSplat,  // white blot with ragged edges (tinted blood red)
  kFxTexFootprint,   // white sole print, toes up (+v is the heel)
  kFxTexIndicator,   // white arrowhead pointing up the texture
};

// Quads collected for one pass: four vertices each, drawn as two triangles,
// in the order added, with a new draw call wherever the texture or the blend
// changes.
class FxBatch {
 public:
  void Add(GfxTexture* texture, FxBlend blend, const FxVertex quad[4]);
  // Draws and empties the batch. The device's states are set for effects
  // first (no lighting, fog or culling, z test on, z writes off) and the
  // defaults are put back afterwards.
  void Flush();
  bool Empty() const { return quads_.empty(); }

 private:
  struct Quad {
    GfxTexture* texture;
    FxBlend blend;
    FxVertex v[4];
  };
  std::vector<Quad> quads_;
};

// The states every effect draws with: the defaults (no lighting, fog or
// culling, z test on), identity world, z writes off, clamped texture
// coordinates, position-colour-texture vertices.
void FxDraw_SetEffectStates(GfxDevice* dev);

// The camera's right and up axes in the world (unit vectors).
void FxDraw_CameraAxes(Vec3* right, Vec3* up);
// Distance of a point in front of the camera (larger is farther).
f32 FxDraw_ViewDepth(const Vec3& p);
// A camera-facing square of half size turned by angle radians.
void FxDraw_FacingQuad(const Vec3& centre, f32 half, f32 angle, u32 colour, FxVertex out[4]);
// A flat square on the ground plane at height y: half width, half length,
// turned by heading radians about the vertical axis.
void FxDraw_GroundQuad(const Vec3& centre, f32 halfWidth, f32 halfLength, f32 heading, u32 colour,
                       FxVertex out[4]);
// The colour with its alpha scaled by a (0..1).
u32 FxDraw_ScaleAlpha(u32 argb, f32 a);
// Two colours multiplied channel by channel.
u32 FxDraw_Modulate(u32 a, u32 b);
// Dried blood, the colour of splats and footprints (times their own colour).
constexpr u32 kFxBloodColour = 0xF0600A08u;

// The texture of a game path, loaded once per device (null name or a file
// that cannot be read: the generated fallback).
GfxTexture* FxDraw_Texture(const char* name, FxGeneratedTexture fallback);
GfxTexture* FxDraw_Generated(FxGeneratedTexture which);
// Forgets every texture and target the effects hold (device shut-down).
void FxDraw_ReleaseDeviceObjects();
