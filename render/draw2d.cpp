// Screen-space quads through the device.
#include "render/draw2d.h"

#include <cmath>

void Draw2D_SetStates(GfxDevice* dev, TextureHandle texture, Draw2DBlend blend) {
  // The defaults, without z and with clamped texels.
  Gfx_SetDefaultRenderStates(dev);
  dev->SetRenderState(kGfxRsZEnable, 0);
  dev->SetRenderState(kGfxRsZWriteEnable, 0);
  if (blend == kBlendAdditive) dev->SetRenderState(kGfxRsDestBlend, kGfxBlendOne);
  dev->SetSamplerState(0, kGfxSampAddressU, kGfxAddrClamp);
  dev->SetSamplerState(0, kGfxSampAddressV, kGfxAddrClamp);
  dev->SetTexture(0, texture);
  dev->SetFVF(kFvf2D);
}

void Draw2D_Quad(TextureHandle texture, const Vec2 corners[4], const Vec2 uv[4], u32 argb, Draw2DBlend blend) {
  GfxDevice* dev = Gfx_GetDevice();
  if (!dev) return;
  Draw2D_SetStates(dev, texture, blend);
  Vertex2D v[4];
  for (int i = 0; i < 4; ++i) v[i] = {corners[i].x, corners[i].y, 0.0f, 1.0f, argb, uv[i].x, uv[i].y};
  // Fan order: top-left, top-right, bottom-right, bottom-left.
  dev->DrawPrimitiveUP(kGfxTriangleFan, 2, v, sizeof(Vertex2D));
}

void Draw2D_RotatedCorners(f32 x, f32 y, f32 w, f32 h, f32 angle, Vec2 out[4]) {
  const f32 cx = x + w * 0.5f, cy = y + h * 0.5f;
  const f32 c = std::cos(angle), s = std::sin(angle);
  const f32 hx[4] = {-w * 0.5f, w * 0.5f, w * 0.5f, -w * 0.5f};
  const f32 hy[4] = {-h * 0.5f, -h * 0.5f, h * 0.5f, h * 0.5f};
  for (int i = 0; i < 4; ++i) {
    // y grows downwards, so this turns clockwise on screen.
    out[i].x = cx + hx[i] * c - hy[i] * s;
    out[i].y = cy + hx[i] * s + hy[i] * c;
  }
}
