// Strikes from above: a burning strike falls from 8 m onto a chosen enemy
// and explodes on the ground.
#include "engine/engine.h"
#include "game/game.h"
#include "online/online.h"
#include "platform/gfx/gfx_device.h"
#include "render/render.h"
#include "sound/sound.h"
#include "world/world.h"

CSeeker* g_Seekers = nullptr;
i32 g_SeekerCount = 0;

namespace {
u32 g_SeekerNextId = 0;

constexpr f32 kStartHeight = 314.96063f;  // 8 m
constexpr f32 kLowest = -15.748032f;

bool IsTargeted(const CActor* a) {
  for (const CSeeker* s = g_Seekers; s; s = s->next)
    if (s->target == a) return true;
  return false;
}

CActor* NearestUntargeted(const CActor* owner) {
  CActor* best = nullptr;
  f32 bestDistance = 3.4028235e38f;
  for (CActor* a = g_Actors; a; a = a->next) {
    if (!Actor_IsEnemy(a) || a->health <= 0 || IsTargeted(a)) continue;
    f32 d = Math_Distance3D(a->position, owner->position);
    if (d < bestDistance) {
      bestDistance = d;
      best = a;
    }
  }
  return best;
}

void SpawnTrail(const Vec3& at) {
  i32 id = kFxFlame;
  if (Math_RandomFloat01() > 0.9f) id = kFxSmoke;
  else if (Math_RandomFloat01() > 0.75f) id = kFxFire;
  Effects_Spawn(id, 0, &at, nullptr, nullptr, 1.0f);
}

struct QuadVertex {
  f32 x, y, z;
  u32 colour;
  f32 u, v;
};
}  // namespace

CSeeker* Seeker_Create(CActor* owner) {
  CSeeker* s = new CSeeker;
  ++g_SeekerCount;
  s->id = ++g_SeekerNextId;
  s->fallSpeed = 1259.8425f;
  s->texture = Texture_Load("textures\\fx\\handofgod.tga");
  s->owner = owner;
  if (owner) {
    CActor* target = NearestUntargeted(owner);
    if (!target) {
      delete s;
      --g_SeekerCount;
      return nullptr;
    }
    s->position = target->position;
    s->target = target;
  }
  s->authority = World_AuthorityByte();
  s->position.y = kStartHeight;
  s->next = g_Seekers;
  g_Seekers = s;
  if (Net_IsOnlineGame() && Net_IsHost()) NetEvent_Post(2, 0, 0, &s->position, nullptr);
  return s;
}

i32 Seeker_UpdateAll(f32 dt) {
  i32 kept = 0;
  const bool anyoneAlive = Players_AnyAlive();
  for (CSeeker** link = &g_Seekers; *link;) {
    CSeeker* s = *link;
    s->position.y -= s->fallSpeed * dt;
    if (s->position.y < kLowest) s->position.y = kLowest;
    SpawnTrail(s->position);
    bool ended = false;
    if (s->position.y <= 0) {
      Sound_PlayAt("ambient\\handofgod.wav", &s->position, 0);
      Explosion_Create(s->owner, 32, &s->position, nullptr);
      ended = true;
    }
    s->age += dt;
    if (s->age > s->life || !anyoneAlive) ended = true;
    if (ended) {
      *link = s->next;
      delete s;
      --g_SeekerCount;
      continue;
    }
    ++kept;
    link = &s->next;
  }
  return kept;
}

void Seeker_DrawAll() {
  GfxDevice* dev = Gfx_GetDevice();
  if (!dev || !g_Seekers || !dev->InScene()) return;
  dev->SetRenderState(kGfxRsAlphaBlendEnable, 1);
  dev->SetRenderState(kGfxRsBlendOp, kGfxBlendOpAdd);
  dev->SetRenderState(kGfxRsZWriteEnable, 0);
  dev->SetRenderState(kGfxRsLighting, 0);
  dev->SetRenderState(kGfxRsCullMode, kGfxCullNone);
  dev->SetTextureStageState(0, kGfxTssColorOp, kGfxTopModulate);
  dev->SetTextureStageState(0, kGfxTssAlphaOp, kGfxTopModulate);
  Gfx_SetTransform(dev, kGfxWorld, Mat4_Identity());
  dev->SetFVF(kGfxFvfXyz | kGfxFvfDiffuse | kGfxFvfTex1);
  // The strike stands upright and turns its face to the camera.
  const Mat4& view = Render_GetView();
  Vec3 right{view.m[0][0], 0, view.m[2][0]};
  right = Vec3_Length(right) > 0 ? Vec3_Normalize(right) : Vec3{1, 0, 0};
  for (const CSeeker* s = g_Seekers; s; s = s->next) {
    dev->SetRenderState(kGfxRsSrcBlend, s->blendSrc);
    dev->SetRenderState(kGfxRsDestBlend, s->blendDst);
    dev->SetTexture(0, s->texture);
    const u32 colour = (static_cast<u32>(s->opacity * 255.0f) << 24) | 0xFFFFFFu;
    const Vec3 w = right * (s->width * 0.5f);
    const Vec3 bottom = s->position, top{s->position.x, s->position.y + s->height, s->position.z};
    const Vec3 c[4] = {bottom - w, top - w, top + w, bottom + w};
    const f32 uv[4][2] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
    QuadVertex v[6];
    const int order[6] = {0, 1, 2, 0, 2, 3};
    for (int i = 0; i < 6; ++i) {
      const Vec3& p = c[order[i]];
      v[i] = {p.x, p.y, p.z, colour, uv[order[i]][0], uv[order[i]][1]};
    }
    dev->DrawPrimitiveUP(kGfxTriangleList, 2, v, sizeof(QuadVertex));
  }
  dev->SetTexture(0, nullptr);
  dev->SetRenderState(kGfxRsCullMode, kGfxCullCCW);
  dev->SetRenderState(kGfxRsZWriteEnable, 1);
}

void Seeker_DeleteAll() {
  while (g_Seekers) {
    CSeeker* s = g_Seekers;
    g_Seekers = s->next;
    delete s;
  }
  g_SeekerCount = 0;
}

void Seeker_ForgetActor(const CActor* actor) {
  if (!actor) return;
  for (CSeeker* s = g_Seekers; s; s = s->next) {
    if (s->owner == actor) s->owner = nullptr;
    if (s->target == actor) s->target = nullptr;
  }
}
