// Shadow-map shadows: each game frame the characters and props whose object
// definition casts a shadow are drawn, depth only, from the level light's
// direction over the part of the level the camera sees; the level and the
// characters then sample that map while they are lit. The filter follows
// the shadows setting: hard (one comparison), soft (a wide kernel) or
// percentage-closer (3 x 3 texels); 0 draws no shadow-map shadows.
#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "render/render.h"
#include "world/world.h"

namespace {

constexpr u32 kMapSize = 1024;
// How far the view's ground footprint reaches at most (inches), and the
// depth range of the light's box around it.
constexpr f32 kMaxReach = 2400.0f;
constexpr f32 kLightDistance = 3000.0f;
constexpr f32 kDepthRange = 6000.0f;
constexpr f32 kMargin = 120.0f;
// The soft filter's reach on the ground, whatever the map's scale.
constexpr f32 kSoftReach = 9.0f;

GfxTexture* g_map = nullptr;
GfxDevice* g_mapDevice = nullptr;
bool g_unavailable = false;  // the device cannot make the map (logged once)
u8 g_mapEnabled = 1, g_blurEnabled = 1, g_qualityFlag = 0;
bool g_mapDrawn = false;

// The map of this device, made on first use.
GfxTexture* Map() {
  GfxDevice* dev = Gfx_GetDevice();
  if (!dev) return nullptr;
  if (g_mapDevice != dev) {
    g_map = nullptr;  // a new device: the old one took its textures with it
    g_mapDevice = dev;
    g_unavailable = false;
  }
  if (g_map || g_unavailable) return g_map;
  GfxTargetDesc desc;
  desc.depthOnly = true;
  std::string why;
  g_map = dev->CreateRenderTargetEx(kMapSize, kMapSize, desc, &why);
  if (!g_map) {
    g_unavailable = true;
    Console_Printf(L"Soft shadows: not available (%hs); blob shadows only", why.c_str());
  }
  return g_map;
}

// Where the view meets the ground: the corners of the screen cast from the
// eye onto the plane y = 0, each at most kMaxReach away across the ground.
void ViewFootprint(Vec3 out[8]) {
  Mat4 inv;
  if (!Mat4_Inverse(Mat4_Multiply(Render_GetView(), Render_GetProjection()), &inv)) inv = Mat4_Identity();
  const f32 corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  for (int i = 0; i < 4; ++i) {
    const Vec3 nearP = Vec3_TransformCoord(Vec3{corners[i][0], corners[i][1], 0.0f}, inv);
    const Vec3 farP = Vec3_TransformCoord(Vec3{corners[i][0], corners[i][1], 1.0f}, inv);
    Vec3 d = farP - nearP;
    Vec3 hit = farP;
    if (d.y < -1e-4f) {
      const f32 t = -nearP.y / d.y;
      if (t > 0) hit = nearP + d * t;
    }
    Vec3 across{hit.x - nearP.x, 0, hit.z - nearP.z};
    const f32 len = Vec3_Length(across);
    if (len > kMaxReach) hit = Vec3{nearP.x + across.x / len * kMaxReach, 0, nearP.z + across.z / len * kMaxReach};
    out[i] = Vec3{hit.x, 0, hit.z};
    out[i + 4] = Vec3{nearP.x, 0, nearP.z};
  }
}

}  // namespace

bool SoftShadows_IsEnabled() { return Map() != nullptr; }

void Shadows_ReleaseMap() {
  if (g_map && g_mapDevice == Gfx_GetDevice()) g_map->Release();
  g_map = nullptr;
  g_mapDevice = nullptr;
  g_unavailable = false;
  g_mapDrawn = false;
}

void SoftShadows_SetShadowMapEnabled(u8 on) { g_mapEnabled = on ? 1 : 0; }
void SoftShadows_SetBlurEnabled(u8 on) { g_blurEnabled = on ? 1 : 0; }
void SoftShadows_SetQualityFlag(u8 flag) { g_qualityFlag = flag ? 1 : 0; }
u8 SoftShadows_GetBlurEnabled() { return g_blurEnabled; }
u8 SoftShadows_GetQualityFlag() { return g_qualityFlag; }

i32 Shadows_GetMode() {
  const i32 q = g_VideoSettings.shadowquality;
  if (q <= 0 || !g_mapEnabled || !SoftShadows_IsEnabled()) return 0;
  return std::min(q, 3);
}

bool Shadows_IsCaster(const CActor* a) {
  if (!a || a->objectKind == kKindSky || !a->calModel || !a->modelTemplate || !a->modelTemplate->renderable)
    return false;
  const RegObject* def = Actor_GetDefinition(a);
  return def && ((def->flags & kRegShadowCaster) || !def->shadow.empty());
}

bool Shadows_IsDrawn() { return g_mapDrawn; }

void Shadows_RenderMap() {
  GfxDevice* dev = Gfx_GetDevice();
  g_mapDrawn = false;
  const i32 mode = dev ? Shadows_GetMode() : 0;
  if (!dev || !mode) {
    if (dev) dev->SetShadowMap(nullptr, GfxMatrix{}, 0, 0);
    return;
  }
  const Vec4& l = Render_GetLightVector();
  Vec3 dir = Vec3_Normalize(Vec3{l.x, l.y, l.z});
  if (Vec3_Length(dir) < 0.5f) dir = Vec3{0, -1, 0};

  // The light's box: centred on the view's ground footprint, wide enough
  // to hold it.
  Vec3 foot[8];
  ViewFootprint(foot);
  Vec3 centre{};
  for (const Vec3& p : foot) centre = centre + p * 0.125f;
  const Vec3 up = std::fabs(dir.z) > 0.9f ? Vec3{1, 0, 0} : Vec3{0, 0, 1};
  const Mat4 view = Mat4_LookAtLH(centre - dir * kLightDistance, centre, up);
  f32 x0 = 1e30f, x1 = -1e30f, y0 = 1e30f, y1 = -1e30f;
  for (const Vec3& p : foot) {
    const Vec3 v = Vec3_TransformCoord(p, view);
    x0 = std::min(x0, v.x);
    x1 = std::max(x1, v.x);
    y0 = std::min(y0, v.y);
    y1 = std::max(y1, v.y);
  }
  x0 -= kMargin;
  x1 += kMargin;
  y0 -= kMargin;
  y1 += kMargin;
  const Mat4 proj = Mat4_OrthoOffCenterLH(x0, x1, y0, y1, 1.0f, kDepthRange);
  const Mat4 viewProj = Mat4_Multiply(view, proj);
  Render_SetLightViewProjection(viewProj);

  const bool ownScene = !dev->InScene();
  if (ownScene && dev->BeginScene() != kGfxOk) return;
  // Nothing samples the map while it is drawn.
  dev->SetShadowMap(nullptr, GfxMatrix{}, 0, 0);
  GfxTexture* previous = dev->GetRenderTarget();
  const GfxViewport viewport = dev->GetViewport();
  if (dev->SetRenderTarget(Map()) != kGfxOk) {
    if (ownScene) dev->EndScene();
    return;
  }
  dev->Clear(kGfxClearZBuffer, 0, 1.0f, 0);
  Gfx_SetTransform(dev, kGfxView, view);
  Gfx_SetTransform(dev, kGfxProjection, proj);
  for (CActor* a = g_Actors; a; a = a->next) {
    if (!Shadows_IsCaster(a)) continue;
    const Vec3 v = Vec3_TransformCoord(a->position, view);
    if (v.x < x0 - kMargin || v.x > x1 + kMargin || v.y < y0 - kMargin || v.y > y1 + kMargin) continue;
    if (Actor_IsPlayerCharacter(a)) Actor_UpdateWeaponSubmeshes(a);
    Actor_Render(a, 0, 0);
  }
  dev->SetRenderTarget(previous);
  dev->SetViewport(viewport);
  Render_SetViewProjection(Render_GetView(), Render_GetProjection());
  if (ownScene) dev->EndScene();

  GfxMatrix m;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) m.m[i][j] = viewProj.m[i][j];
  // A few inches of depth keep lit surfaces from shadowing themselves. The
  // soft kernel's step (two steps either way) spans kSoftReach; the
  // percentage-closer one steps a texel.
  const f32 span = std::max(x1 - x0, y1 - y0);
  const f32 step = mode == 2 ? std::max(kSoftReach / 2.0f / span, 1.0f / kMapSize) : 1.0f / kMapSize;
  dev->SetShadowMap(Map(), m, mode, 2.0f / kDepthRange, step);
  g_mapDrawn = true;
}

void Shadows_EndFrame() {
  if (GfxDevice* dev = Gfx_GetDevice()) dev->SetShadowMap(nullptr, GfxMatrix{}, 0, 0);
}
