// The blood layer: a render target over the ground into which blood splats
// are painted for good when the blood-patch setting is "Unlimited".
#include <vector>

#include "engine/engine.h"
#include "render/effects.h"
#include "render/fxdraw.h"
#include "render/render.h"

namespace {

constexpr f32 kLift = 0.3f;           // inches above the ground, under the decals
constexpr size_t kMaxPending = 4096;  // splats waiting for the next draw

struct Splat {
  Vec3 position;
  f32 heading;
  f32 size;
};

GfxTexture* g_layer = nullptr;
std::vector<Splat> g_pending;

struct ScreenVertex {
  f32 x, y, z, rhw;
  u32 colour;
  f32 u, v;
};

void ClearTarget() {
  GfxDevice* dev = Gfx_GetDevice();
  if (!dev || !g_layer) return;
  GfxTexture* old = dev->GetRenderTarget();
  if (dev->SetRenderTarget(g_layer) != kGfxOk) return;
  dev->Clear(kGfxClearTarget, 0x00000000u, 1.0f, 0);
  dev->SetRenderTarget(old);
}

// Paints the queued splats into the layer (inside the scene).
void PaintPending(GfxDevice* dev) {
  if (g_pending.empty()) return;
  GfxTexture* old = dev->GetRenderTarget();
  const GfxViewport viewport = dev->GetViewport();
  if (dev->SetRenderTarget(g_layer) != kGfxOk) return;
  Gfx_SetDefaultRenderStates(dev);
  dev->SetRenderState(kGfxRsZEnable, 0);
  dev->SetRenderState(kGfxRsZWriteEnable, 0);
  dev->SetSamplerState(0, kGfxSampAddressU, kGfxAddrClamp);
  dev->SetSamplerState(0, kGfxSampAddressV, kGfxAddrClamp);
  dev->SetTexture(0, FxDraw_Generated(kFxTexBloodSplat));
  dev->SetFVF(kGfxFvfXyzRhw | kGfxFvfDiffuse | kGfxFvfTex1);
  const f32 texelsPerInch = kBloodLayerSize / (2.0f * kBloodLayerHalfExtent);
  std::vector<ScreenVertex> verts;
  std::vector<u16> indices;
  auto flush = [&]() {
    if (verts.empty()) return;
    dev->DrawIndexedPrimitiveUP(kGfxTriangleList, static_cast<u32>(verts.size()), static_cast<u32>(indices.size() / 3),
                                indices.data(), verts.data(), sizeof(ScreenVertex));
    verts.clear();
    indices.clear();
  };
  for (const Splat& s : g_pending) {
    // The splat's corners on the ground, mapped to the layer's texels: x to
    // the right, z up the texture.
    FxVertex q[4];
    FxDraw_GroundQuad(s.position, s.size, s.size, s.heading, kFxBloodColour, q);
    const u16 base = static_cast<u16>(verts.size());
    for (const FxVertex& v : q)
      verts.push_back({(v.x + kBloodLayerHalfExtent) * texelsPerInch, (kBloodLayerHalfExtent - v.z) * texelsPerInch, 0,
                       1, v.colour, v.u, v.v});
    for (u16 k : {0, 1, 2, 0, 2, 3}) indices.push_back(static_cast<u16>(base + k));
    if (verts.size() >= 60000) flush();
  }
  flush();
  g_pending.clear();
  dev->SetTexture(0, nullptr);
  dev->SetRenderTarget(old);
  dev->SetViewport(viewport);
  Gfx_SetDefaultRenderStates(dev);
}

}  // namespace

bool BloodLayer_Create() {
  GfxDevice* dev = Gfx_GetDevice();
  if (!dev) return false;
  if (!g_layer) {
    g_layer = dev->CreateRenderTarget(kBloodLayerSize, kBloodLayerSize);
    if (!g_layer) {
      Console_Printf(L"BloodLayer_Create(): Failed");
      return false;
    }
  }
  g_pending.clear();
  ClearTarget();
  return true;
}

void BloodLayer_Clear() {
  g_pending.clear();
  ClearTarget();
}

void BloodLayer_Release() {
  // The device owns the target and frees it with itself.
  if (g_layer && Gfx_GetDevice()) g_layer->Release();
  g_layer = nullptr;
  g_pending.clear();
}

bool BloodLayer_IsActive() { return g_layer && g_GameSettings.numpatches == 100; }

void BloodLayer_AddSplat(const Vec3& position, f32 heading, f32 size) {
  if (!g_layer || g_pending.size() >= kMaxPending) return;
  g_pending.push_back({position, heading, size});
}

int BloodLayer_GetPendingCount() { return static_cast<int>(g_pending.size()); }

GfxTexture* BloodLayer_GetTexture() { return g_layer; }

void BloodLayer_Draw() {
  GfxDevice* dev = Gfx_GetDevice();
  if (!g_layer || !dev || !dev->InScene()) return;
  PaintPending(dev);
  FxVertex q[4];
  FxDraw_GroundQuad({0, kLift, 0}, kBloodLayerHalfExtent, kBloodLayerHalfExtent, 0, 0xFFFFFFFFu, q);
  FxBatch batch;
  batch.Add(g_layer, kFxBlendPremultiplied, q);
  batch.Flush();
}
