// Ground decals (blood splats, footprints) with a budget and a lifetime.
#include <algorithm>
#include <deque>

#include "render/effects.h"
#include "render/fxdraw.h"
#include "render/render.h"

namespace {

constexpr int kDecalLimit = 320;
std::deque<Decal> g_decals;
int g_max = kDecalLimit;
f32 g_lifetime = 8.0f;
constexpr f32 kLift = 0.4f;       // inches above the ground, under the blob shadows
constexpr f32 kFadeSeconds = 1.0f;

}  // namespace

void Decals_SetMax(int n) {
  g_decals.clear();
  g_max = (n < 0 || n > kDecalLimit) ? kDecalLimit : n;
}

int Decals_GetMax() { return g_max; }

void Decals_SetLifetime(f32 seconds) {
  if (seconds >= 0) g_lifetime = seconds;
}

void Decals_Add(const Vec3& position, f32 heading, f32 size, i32 kind, u32 color) {
  if (g_max <= 0) return;
  while (static_cast<int>(g_decals.size()) >= g_max) g_decals.pop_front();  // the oldest goes
  Decal d;
  d.position = position;
  d.heading = heading;
  d.size = size;
  d.kind = kind;
  d.color = color;
  d.life = g_lifetime;
  g_decals.push_back(d);
}

void Decals_Clear() { g_decals.clear(); }

void Decals_Update(f32 dt) {
  for (Decal& d : g_decals) d.age += dt;
  // Lifetimes can differ (the setting changes), so any decal may be done.
  std::erase_if(g_decals, [](const Decal& d) { return d.age >= d.life; });
}

int Decals_GetCount() { return static_cast<int>(g_decals.size()); }

const Decal* Decals_Get(int i) {
  if (i < 0 || i >= static_cast<int>(g_decals.size())) return nullptr;
  return &g_decals[static_cast<size_t>(i)];
}

void Decals_Draw() {
  if (g_decals.empty() || !Gfx_GetDevice()) return;
  GfxTexture* splat = FxDraw_Generated(kFxTexBloodSplat);
  GfxTexture* foot = FxDraw_Generated(kFxTexFootprint);
  FxBatch batch;
  for (const Decal& d : g_decals) {  // oldest first, so the newest lie on top
    const f32 left = d.life - d.age;
    const f32 a = std::min(1.0f, left / kFadeSeconds);
    if (a <= 0) continue;
    const bool footprint = d.kind == 1;
    const u32 colour = FxDraw_ScaleAlpha(FxDraw_Modulate(kFxBloodColour, d.color), a);
    Vec3 p{d.position.x, d.position.y + kLift, d.position.z};
    FxVertex q[4];
    FxDraw_GroundQuad(p, footprint ? d.size * 0.5f : d.size, d.size, d.heading, colour, q);
    batch.Add(footprint ? foot : splat, kFxBlendAlpha, q);
  }
  batch.Flush();
}
