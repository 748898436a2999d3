// Textured world quads with a caller's blend pair: the drawing of the
// world's own effects (tracers, ground sprites).
#include <vector>

#include "render/fxdraw.h"
#include "render/render.h"

void WorldQuad_Draw(TextureHandle texture, const WorldVertex* quads, u32 quadCount, u32 srcBlend, u32 dstBlend) {
  GfxDevice* dev = Gfx_GetDevice();
  if (!dev || !dev->InScene() || !quads || quadCount == 0) return;
  // 16-bit indices: at most 16000 quads a call.
  constexpr u32 kMaxQuads = 16000;
  FxDraw_SetEffectStates(dev);
  dev->SetTexture(0, texture);
  // The game's textures carry their coverage (and the sprite's opacity) in
  // alpha, not in black edges: a source factor of one would add the whole
  // square, so it is weighted by alpha.
  dev->SetRenderState(kGfxRsSrcBlend, srcBlend == kGfxBlendOne ? kGfxBlendSrcAlpha : srcBlend);
  dev->SetRenderState(kGfxRsDestBlend, dstBlend);
  std::vector<u16> indices;
  for (u32 first = 0; first < quadCount; first += kMaxQuads) {
    const u32 n = quadCount - first < kMaxQuads ? quadCount - first : kMaxQuads;
    indices.clear();
    for (u32 q = 0; q < n; ++q)
      for (u16 k : {0, 1, 2, 0, 2, 3}) indices.push_back(static_cast<u16>(q * 4 + k));
    dev->DrawIndexedPrimitiveUP(kGfxTriangleList, n * 4, n * 2, indices.data(), quads + first * 4, sizeof(WorldVertex));
  }
  dev->SetTexture(0, nullptr);
  Gfx_SetDefaultRenderStates(dev);
}
