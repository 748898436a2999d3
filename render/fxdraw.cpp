// Batches of textured world quads for the effects, and their textures.
#include "render/fxdraw.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/engine.h"
#include "render/effects.h"

namespace {

constexpr int kTexSide = 64;
constexpr u32 kMaxQuadsPerCall = 16000;  // 16-bit indices

struct NamedTexture {
  std::string name;
  GfxTexture* texture;
};
std::vector<NamedTexture> g_named;
GfxTexture* g_generated[5] = {};

f32 Clamp01(f32 v) { return std::fmin(1.0f, std::fmax(0.0f, v)); }

// Coverage of each generated picture at (x, y) in -1..1, y down the texture.
f32 Coverage(FxGeneratedTexture which, f32 x, f32 y) {
  const f32 d = std::sqrt(x * x + y * y);
  switch (which) {
    case kFxTexSoftSpot: {
      f32 a = Clamp01(1.0f - d);
      return a * a;
    }
    case kFxTexBlobShadow: return std::pow(Clamp01((1.0f - d) / 0.6f), 1.5f);
    case kFxTexBloodSplat: {
      // A blot with a wavy rim and a few drops around it.
      f32 t = std::atan2(y, x);
      f32 rim = 0.6f + 0.07f * std::sin(5.0f * t) + 0.05f * std::sin(9.0f * t + 1.0f);
      f32 a = Clamp01((rim - d) * 14.0f);
      const f32 drops[4][3] = {{0.75f, 0.2f, 0.09f}, {-0.6f, 0.55f, 0.07f}, {0.1f, -0.8f, 0.08f}, {-0.7f, -0.45f, 0.06f}};
      for (const auto& p : drops) {
        f32 dd = std::hypot(x - p[0], y - p[1]);
        a = std::fmax(a, Clamp01((p[2] - dd) * 30.0f));
      }
      return a * 0.9f;
    }
    case kFxTexFootprint: {
      // Sole toward the top, heel toward the bottom.
      auto ellipse = [&](f32 cx, f32 cy, f32 rx, f32 ry) {
        f32 ex = (x - cx) / rx, ey = (y - cy) / ry;
        return Clamp01((1.0f - std::sqrt(ex * ex + ey * ey)) * 8.0f);
      };
      return 0.85f * std::fmax(ellipse(0.0f, -0.3f, 0.42f, 0.6f), ellipse(0.0f, 0.62f, 0.32f, 0.34f));
    }
    case kFxTexIndicator: {
      // An arrowhead: apex at the top, a notch in its base.
      if (y < -0.9f || y > 0.6f) return 0.0f;
      f32 half = (y + 0.9f) / 1.5f * 0.75f;
      f32 notch = y > 0.2f ? (y - 0.2f) / 0.4f * 0.35f : 0.0f;
      f32 ax = std::fabs(x);
      return Clamp01((half - ax) * 20.0f) * Clamp01((ax - notch) * 20.0f + (notch <= 0 ? 1.0f : 0.0f));
    }
  }
  return 0.0f;
}

GfxTexture* MakeGenerated(FxGeneratedTexture which) {
  static const char* const kNames[5] = {"<fx>\\softspot", "<fx>\\blobshadow", "<fx>\\bloodsplat", "<fx>\\footprint",
                                        "<fx>\\indicator"};
  std::vector<u8> px(static_cast<size_t>(kTexSide) * kTexSide * 4);
  const u8 grey = which == kFxTexBlobShadow ? 0 : 255;
  for (int y = 0; y < kTexSide; ++y)
    for (int x = 0; x < kTexSide; ++x) {
      f32 fx = (x + 0.5f) / kTexSide * 2.0f - 1.0f, fy = (y + 0.5f) / kTexSide * 2.0f - 1.0f;
      u8* p = &px[(static_cast<size_t>(y) * kTexSide + x) * 4];
      p[0] = p[1] = p[2] = grey;
      p[3] = static_cast<u8>(std::lround(Clamp01(Coverage(which, fx, fy)) * 255.0f));
    }
  return Texture_CreateFromPixels(kNames[which], kTexSide, kTexSide, px.data(), false);
}

}  // namespace

void FxDraw_SetEffectStates(GfxDevice* dev) {
  Gfx_SetDefaultRenderStates(dev);
  Gfx_SetTransform(dev, kGfxWorld, Mat4_Identity());
  dev->SetRenderState(kGfxRsZWriteEnable, 0);
  dev->SetSamplerState(0, kGfxSampAddressU, kGfxAddrClamp);
  dev->SetSamplerState(0, kGfxSampAddressV, kGfxAddrClamp);
  dev->SetFVF(kGfxFvfXyz | kGfxFvfDiffuse | kGfxFvfTex1);
}

void FxBatch::Add(GfxTexture* texture, FxBlend blend, const FxVertex quad[4]) {
  Quad q;
  q.texture = texture;
  q.blend = blend;
  std::memcpy(q.v, quad, sizeof q.v);
  quads_.push_back(q);
}

void FxBatch::Flush() {
  GfxDevice* dev = Gfx_GetDevice();
  if (!dev || quads_.empty() || !dev->InScene()) {
    quads_.clear();
    return;
  }
  FxDraw_SetEffectStates(dev);
  std::vector<FxVertex> verts;
  std::vector<u16> indices;
  size_t i = 0;
  while (i < quads_.size()) {
    GfxTexture* tex = quads_[i].texture;
    FxBlend blend = quads_[i].blend;
    verts.clear();
    indices.clear();
    while (i < quads_.size() && quads_[i].texture == tex && quads_[i].blend == blend &&
           verts.size() / 4 < kMaxQuadsPerCall) {
      const u16 base = static_cast<u16>(verts.size());
      verts.insert(verts.end(), quads_[i].v, quads_[i].v + 4);
      for (u16 k : {0, 1, 2, 0, 2, 3}) indices.push_back(static_cast<u16>(base + k));
      ++i;
    }
    dev->SetTexture(0, tex);
    dev->SetRenderState(kGfxRsSrcBlend, blend == kFxBlendPremultiplied ? kGfxBlendOne : kGfxBlendSrcAlpha);
    dev->SetRenderState(kGfxRsDestBlend, blend == kFxBlendAdditive ? kGfxBlendOne : kGfxBlendInvSrcAlpha);
    dev->DrawIndexedPrimitiveUP(kGfxTriangleList, static_cast<u32>(verts.size()), static_cast<u32>(indices.size() / 3),
                                indices.data(), verts.data(), sizeof(FxVertex));
  }
  quads_.clear();
  dev->SetTexture(0, nullptr);
  Gfx_SetDefaultRenderStates(dev);
}

void FxDraw_CameraAxes(Vec3* right, Vec3* up) {
  const Mat4& v = Render_GetView();
  if (right) *right = Vec3_Normalize(Vec3{v.m[0][0], v.m[1][0], v.m[2][0]});
  if (up) *up = Vec3_Normalize(Vec3{v.m[0][1], v.m[1][1], v.m[2][1]});
}

f32 FxDraw_ViewDepth(const Vec3& p) {
  const Mat4& v = Render_GetView();
  return p.x * v.m[0][2] + p.y * v.m[1][2] + p.z * v.m[2][2] + v.m[3][2];
}

void FxDraw_FacingQuad(const Vec3& c, f32 half, f32 angle, u32 colour, FxVertex out[4]) {
  Vec3 right, up;
  FxDraw_CameraAxes(&right, &up);
  const f32 cs = std::cos(angle), sn = std::sin(angle);
  const Vec3 r = (right * cs + up * sn) * half;
  const Vec3 u = (up * cs - right * sn) * half;
  const Vec3 p[4] = {c - r + u, c + r + u, c + r - u, c - r - u};
  const f32 uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int i = 0; i < 4; ++i) out[i] = FxVertex{p[i].x, p[i].y, p[i].z, colour, uv[i][0], uv[i][1]};
}

void FxDraw_GroundQuad(const Vec3& c, f32 halfWidth, f32 halfLength, f32 heading, u32 colour, FxVertex out[4]) {
  const f32 cs = std::cos(heading), sn = std::sin(heading);
  const Vec3 f = Vec3{sn, 0, cs} * halfLength;   // toward the top of the texture
  const Vec3 s = Vec3{cs, 0, -sn} * halfWidth;   // toward its right
  const Vec3 p[4] = {c - s + f, c + s + f, c + s - f, c - s - f};
  const f32 uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int i = 0; i < 4; ++i) out[i] = FxVertex{p[i].x, p[i].y, p[i].z, colour, uv[i][0], uv[i][1]};
}

u32 FxDraw_ScaleAlpha(u32 argb, f32 a) {
  const u32 alpha = static_cast<u32>(std::lround(Clamp01(a) * static_cast<f32>(argb >> 24)));
  return (argb & 0x00FFFFFFu) | (alpha << 24);
}

u32 FxDraw_Modulate(u32 a, u32 b) {
  u32 out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const u32 ca = (a >> shift) & 255u, cb = (b >> shift) & 255u;
    out |= ((ca * cb + 127u) / 255u) << shift;
  }
  return out;
}

GfxTexture* FxDraw_Generated(FxGeneratedTexture which) {
  if (which > kFxTexIndicator || !Gfx_GetDevice()) return nullptr;
  if (!g_generated[which]) g_generated[which] = MakeGenerated(which);
  return g_generated[which];
}

GfxTexture* FxDraw_Texture(const char* name, FxGeneratedTexture fallback) {
  if (!name || !*name) return FxDraw_Generated(fallback);
  for (const NamedTexture& n : g_named)
    if (n.name == name) return n.texture;
  if (!Gfx_GetDevice()) return nullptr;
  GfxTexture* t = Texture_Load(name);  // logs a missing file once, here
  if (!t) t = FxDraw_Generated(fallback);
  g_named.push_back({name, t});
  return t;
}

void FxDraw_ReleaseDeviceObjects() {
  // The textures themselves belong to the texture cache, which frees them.
  g_named.clear();
  for (GfxTexture*& t : g_generated) t = nullptr;
  BloodLayer_Release();
}
