// Particle effect templates, their instances and emitters.
#include "render/effects.h"
#include "render/fxlist.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/engine.h"
#include "world/world.h"
#include "render/fxdraw.h"
#include "render/render.h"

namespace {

constexpr int kMaxInstances = 2048;
constexpr int kMaxEmitters = 128;

std::vector<EffectTemplate> g_templates;
EffectInstance* g_instances = nullptr;
int g_instanceCount = 0;
Emitter* g_emitters = nullptr;
int g_emitterCount = 0;

const EmitterTemplate kEmitterTemplates[3] = {
    {kFxSmoke, 12.0f, 3.0f, 10.0f},        // the trail of a flying gib
    {kFxBloodSpray1, 20.0f, 1.5f, 40.0f},  // the two blood emitters
    {kFxBloodSpray2, 14.0f, 1.0f, 30.0f},
};

}  // namespace

void Effects_CreateTemplates() {
  if (!g_templates.empty()) return;
  auto add = [](i32 id, const char* tex, f32 life, f32 size, f32 growth, f32 gravity, f32 drag, Vec3 rise,
                u32 color, u8 additive) {
    EffectTemplate t;
    t.id = id;
    t.texture = tex;
    t.life = life;
    t.size = size;
    t.growth = growth;
    t.gravity = gravity;
    t.drag = drag;
    t.rise = rise;
    t.color = color;
    t.additive = additive;
    g_templates.push_back(t);
  };
  add(kFxExp1, "textures\\fx\\exp1.tga", 0.6f, 30.0f, 1.5f, 0, 2.0f, {0, 20, 0}, 0xFFFFFFFF, 1);
  add(kFxGlow, "textures\\fx\\glow.tga", 0.5f, 25.0f, 0.5f, 0, 0, {}, 0xFFFFE0A0, 1);
  add(kFxSmoke, "textures\\fx\\smoke\\smoke1.tga", 2.0f, 20.0f, 1.2f, 0, 1.0f, {0, 25, 0}, 0x80FFFFFF, 0);
  add(kFxExplosion, "textures\\fx\\explosion.tga", 0.8f, 80.0f, 1.0f, 0, 0, {}, 0xFFFFFFFF, 1);
  add(kFxExplosion2, "textures\\fx\\explosion2.tga", 0.8f, 100.0f, 1.0f, 0, 0, {}, 0xFFFFFFFF, 1);
  add(kFxBloodCloud, "textures\\fx\\blood\\bloodcloud.tga", 0.7f, 20.0f, 1.0f, 0, 1.0f, {}, 0xC0FFFFFF, 0);
  add(kFxBloodSpray1, "textures\\fx\\blood\\bloodspray1.tga", 0.6f, 8.0f, 0.5f, 386.0f, 0, {}, 0xFFFFFFFF, 0);
  add(kFxBloodSpray2, "textures\\fx\\blood\\bloodspray2.tga", 0.6f, 8.0f, 0.5f, 386.0f, 0, {}, 0xFFFFFFFF, 0);
  add(kFxBloodSpray3, "textures\\fx\\blood\\bloodspray3.tga", 0.6f, 8.0f, 0.5f, 386.0f, 0, {}, 0xFFFFFFFF, 0);
  add(kFxDustSoil, "textures\\dustsoil.tga", 1.2f, 18.0f, 1.0f, 100.0f, 1.5f, {}, 0xC0FFFFFF, 0);
  add(kFxDust, "textures\\dust.tga", 1.5f, 16.0f, 1.0f, 0, 1.5f, {0, 10, 0}, 0xA0FFFFFF, 0);
  add(kFxFlame, "textures\\fx\\flame.tga", 0.5f, 12.0f, 2.0f, 0, 0.5f, {0, 15, 0}, 0xFFFFFFFF, 1);
  add(kFxFlame2, "textures\\fx\\flame.tga", 0.4f, 9.0f, 2.5f, 0, 0.5f, {0, 20, 0}, 0xFFFFC080, 1);
  add(kFxFire, "textures\\fx\\fire\\fire.tga", 0.7f, 14.0f, 1.5f, 0, 0.5f, {0, 30, 0}, 0xFFFFFFFF, 1);
  add(kFxGasLanding, "textures\\fx\\smoke\\smoke1.tga", 2.5f, 40.0f, 2.0f, 0, 1.0f, {0, 8, 0}, 0x9080FF80, 0);
  add(kFxHitBlood1, "textures\\fx\\blood\\bloodspray1.tga", 0.4f, 10.0f, 1.0f, 300.0f, 0, {}, 0xFFFFFFFF, 0);
  add(kFxHitBlood2, "textures\\fx\\blood\\bloodcloud.tga", 0.5f, 14.0f, 1.5f, 0, 1.0f, {}, 0xC0FFFFFF, 0);
  add(kFxItem, "textures\\fx\\item.tga", 1.0f, 4.0f, 0, 0, 0, {0, 30, 0}, 0xFFFFFFFF, 1);
  // The bursts of a hit or a death: thrown clots that fall.
  add(kFxBloodBurst, "textures\\fx\\blood\\bloodburst.tga", 0.6f, 12.0f, 1.0f, 300.0f, 0.5f, {}, 0xFFFFFFFF, 0);
  add(kFxBloodBurst2, "textures\\fx\\blood\\bloodburst2.tga", 0.5f, 10.0f, 1.2f, 300.0f, 0.5f, {}, 0xE0FFFFFF, 0);
}

const EffectTemplate* Effects_GetTemplate(i32 id) {
  for (const EffectTemplate& t : g_templates)
    if (t.id == id) return &t;
  return nullptr;
}

EffectInstance* Effects_Spawn(i32 templateId, u8 force, const Vec3* position, const Vec3* velocity,
                              const Vec3* extra, f32 scale) {
  const EffectTemplate* t = Effects_GetTemplate(templateId);
  if (!t || !position) return nullptr;
  if (g_instanceCount >= kMaxInstances && force && g_instances) {
    // New instances sit at the head, so this drops the most recent one.
    EffectInstance* dead = g_instances;
    g_instances = dead->next;
    delete dead;
    --g_instanceCount;
  }
  if (g_instanceCount >= kMaxInstances) return nullptr;
  auto* e = new EffectInstance;
  e->tmpl = t;
  e->position = *position;
  if (velocity) e->velocity = *velocity;
  if (extra) e->extra = *extra;
  e->scale = scale;
  e->rotation = Math_RandomFloat(0.0f, 2.0f * kPi);
  e->next = g_instances;
  g_instances = e;
  ++g_instanceCount;
  return e;
}

void Effects_RemoveByOwner(const CActor* owner) {
  if (!owner) return;
  FxList_RemoveIf(&g_instances, &g_instanceCount, [owner](EffectInstance* e) { return e->owner == owner; });
}

void Effects_ClearInstances() {
  FxList_Clear(&g_instances, &g_instanceCount);
}

int Effects_GetCount() { return g_instanceCount; }

i32 Effects_HitBloodTemplate(i32 which) { return which ? kFxHitBlood2 : kFxHitBlood1; }

i32 Effects_GasLandingTemplate() { return kFxGasLanding; }

void Effects_ReleaseAll() {
  Effects_ClearInstances();
  Emitters_Clear();
  Billboards_Clear();
  Billboards2_Clear();
  BlobShadows_Clear();
  DamageIndicators_Clear();
  Decals_Clear();
  Explosions_Clear();
}

EffectInstance* Effects_GetInstances() { return g_instances; }

Vec3 Effects_OwnerPosition(const CActor* owner) {
  Vec3 p;
  // The position query reads the physics body of thrown pieces; it changes nothing.
  Actor_GetPosition(const_cast<CActor*>(owner), &p);
  return p;
}

const EmitterTemplate* Emitter_GetTemplate(int which) {
  if (which < 0 || which >= 3) return nullptr;
  return &kEmitterTemplates[which];
}

Emitter* Emitter_Create(const EmitterTemplate* tmpl, const Vec3* position, const CActor* owner) {
  if (!tmpl || g_emitterCount >= kMaxEmitters) return nullptr;
  auto* e = new Emitter;
  e->tmpl = tmpl;
  if (position) e->position = *position;
  e->owner = owner;
  e->next = g_emitters;
  g_emitters = e;
  ++g_emitterCount;
  return e;
}

void Emitter_SetOwner(Emitter* emitter, const CActor* owner) {
  if (emitter) emitter->owner = owner;
}

void Emitters_RemoveByOwner(const CActor* owner) {
  if (!owner) return;
  FxList_RemoveIf(&g_emitters, &g_emitterCount, [owner](Emitter* e) { return e->owner == owner; });
}

void Emitters_Clear() {
  FxList_Clear(&g_emitters, &g_emitterCount);
}

int Emitters_GetCount() { return g_emitterCount; }

Emitter* Emitters_GetList() { return g_emitters; }

void Effects_Update(f32 dt) {
  if (dt < 0) dt = 0;
  // Emitters first, so what they emit this frame moves with the rest.
  FxList_RemoveIf(&g_emitters, &g_emitterCount, [dt](Emitter* e) {
    e->age += dt;
    if (e->tmpl->life > 0 && e->age >= e->tmpl->life) return true;
    if (e->owner) {
      e->position = Effects_OwnerPosition(e->owner) + e->offset;
    }
    e->carry += e->tmpl->rate * dt;
    while (e->carry >= 1.0f) {
      e->carry -= 1.0f;
      Vec3 v{Math_RandomFloat(-0.3f, 0.3f), 1.0f, Math_RandomFloat(-0.3f, 0.3f)};
      v = Vec3_Normalize(v) * e->tmpl->speed;
      Effects_Spawn(e->tmpl->effect, 0, &e->position, &v, nullptr, 1.0f);
    }
    return false;
  });
  FxList_RemoveIf(&g_instances, &g_instanceCount, [dt](EffectInstance* e) {
    e->age += dt;
    if (e->age >= e->tmpl->life) return true;
    const EffectTemplate& t = *e->tmpl;
    e->velocity.y -= t.gravity * dt;
    if (t.drag > 0) e->velocity *= std::fmax(0.0f, 1.0f - t.drag * dt);
    e->position += (e->velocity + t.rise) * dt;
    return false;
  });
}

void Effects_Draw() {
  if (!g_instances || !Gfx_GetDevice()) return;
  // One texture per template, looked up once a frame.
  GfxTexture* textures[kFxTemplateCount] = {};
  for (const EffectTemplate& t : g_templates)
    if (t.id > 0 && t.id < kFxTemplateCount) textures[t.id] = FxDraw_Texture(t.texture.c_str(), kFxTexSoftSpot);

  struct Item {
    const EffectInstance* e;
    f32 depth;
  };
  std::vector<Item> blended, added;
  for (const EffectInstance* e = g_instances; e; e = e->next)
    (e->tmpl->additive ? added : blended).push_back({e, FxDraw_ViewDepth(e->position)});
  // Alpha-blended particles far to near; additive ones in any order, so by
  // texture to keep the draw calls few.
  std::sort(blended.begin(), blended.end(), [](const Item& a, const Item& b) { return a.depth > b.depth; });
  std::stable_sort(added.begin(), added.end(),
                   [](const Item& a, const Item& b) { return a.e->tmpl->id < b.e->tmpl->id; });

  FxBatch batch;
  auto add = [&](const Item& it, FxBlend blend) {
    const EffectInstance& e = *it.e;
    const EffectTemplate& t = *e.tmpl;
    if (it.depth <= 0) return;  // behind the camera
    const f32 life = t.life > 0 ? t.life : 1.0f;
    const f32 k = std::fmin(1.0f, e.age / life);
    const f32 half = t.size * e.scale * (1.0f + t.growth * e.age);
    FxVertex q[4];
    FxDraw_FacingQuad(e.position, half, e.rotation, FxDraw_ScaleAlpha(t.color, 1.0f - k), q);
    GfxTexture* tex = t.id > 0 && t.id < kFxTemplateCount ? textures[t.id] : nullptr;
    batch.Add(tex ? tex : FxDraw_Generated(kFxTexSoftSpot), blend, q);
  };
  for (const Item& it : blended) add(it, kFxBlendAlpha);
  for (const Item& it : added) add(it, kFxBlendAdditive);
  batch.Flush();
}
