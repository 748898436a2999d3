// Damage indicators: world-space arrows that fade by themselves.
#include "render/effects.h"
#include "render/fxdraw.h"
#include "render/fxlist.h"
#include "render/render.h"

namespace {

constexpr f32 kLife = 1.0f;
constexpr int kMax = 64;
constexpr f32 kHalfSize = 19.685039f;  // 0.5 m at scale 1
constexpr f32 kLift = 1.968504f;       // 5 cm above the point, clear of the ground
constexpr u32 kColour = 0xFFFF2010u;
const char* const kTextures[2] = {"textures\\fx\\damageindicator.tga", "textures\\fx\\damageindicatorb.tga"};
DamageIndicator* g_list = nullptr;
int g_count = 0;

}  // namespace

void DamageIndicator_Create(const Vec3* position, f32 angle, i32 kind, f32 scale) {
  if (!position || g_count >= kMax) return;
  auto* d = new DamageIndicator;
  d->position = *position;
  d->angle = angle;
  d->kind = kind;
  d->scale = scale;
  d->next = g_list;
  g_list = d;
  ++g_count;
}

void DamageIndicators_Clear() {
  FxList_Clear(&g_list, &g_count);
}

void DamageIndicators_Update(f32 dt) {
  FxList_RemoveIf(&g_list, &g_count, [dt](DamageIndicator* d) {
    d->age += dt;
    return d->age >= kLife;
  });
}

DamageIndicator* DamageIndicators_GetList() { return g_list; }

void DamageIndicators_Draw() {
  if (!g_list || !Gfx_GetDevice()) return;
  FxBatch batch;
  for (const DamageIndicator* d = g_list; d; d = d->next) {
    GfxTexture* tex = FxDraw_Texture(kTextures[d->kind == 1 ? 1 : 0], kFxTexIndicator);
    Vec3 p = d->position;
    p.y += kLift;
    const f32 half = kHalfSize * d->scale;
    FxVertex q[4];
    FxDraw_GroundQuad(p, half, half, d->angle, FxDraw_ScaleAlpha(kColour, 1.0f - d->age / kLife), q);
    batch.Add(tex, kFxBlendAlpha, q);
  }
  batch.Flush();
}
