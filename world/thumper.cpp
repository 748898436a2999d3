// Thumpers: posts that thump the ground and draw enemies to them; with the
// owner's perk 54 they blow up at the end of their life.
#include "engine/engine.h"
#include "render/render.h"
#include "sound/sound.h"
#include "online/online.h"
#include "world/devices_internal.h"
#include "world/world.h"

CThumper* g_Thumpers = nullptr;

namespace {
u32 g_ThumperNextId = 0;
constexpr f32 kThumpPeriod = 0.13333334f;

void SpawnThumpRing(const Vec3& at) {
  SpriteEffect* e = Effect_Spawn(Texture_Load("textures\\fx\\smoke\\smokering.tga"), &at, nullptr, 10.0f);
  if (!e) return;
  e->size = 29.527559f + 19.685041f * Math_RandomFloat01();
  e->growth = 75.0f;
  e->largestSize = 196.8504f;
  e->opacity = 0;
  e->fadeSpeed = 0.55f;
  e->spin = 0;
  e->blendSrc = 5;
  e->blendDst = 6;
  e->rotation = Math_RandomFloat(0, 360.0f) * kDegToRad;
}
}  // namespace

CThumper* Thumper_Create(const Vec3* position, CActor* owner, f32 life) {
  if (!position) return nullptr;
  CActor* actor = Devices_CreateModel("thumper", *position);
  if (!actor) return nullptr;
  actor->objectKind = kKindThumper;
  CThumper* t = new CThumper;
  t->id = ++g_ThumperNextId;
  t->next = g_Thumpers;
  g_Thumpers = t;
  t->authority = World_AuthorityByte();
  t->position = *position;
  t->life = life;
  t->owner = owner;
  t->actor = actor;
  Actor_PlayAnimation(actor, 1, false, 0.3f, true, 1.0f);
  if (t->authority) Enemies_ForceRepath();
  return t;
}

CThumper* Thumper_FindNearest(const Vec3& point) {
  return Devices_Nearest(g_Thumpers, point, [](const CThumper* t) { return t->authority != 0; });
}

void Thumper_Update(f32 dt) {
  for (CThumper** link = &g_Thumpers; *link;) {
    CThumper* t = *link;
    t->thumpTimer += dt;
    if (t->thumpTimer > kThumpPeriod) {
      t->thumpTimer = 0;
      Sound_PlayAt("weapons\\thumper.wav", &t->position, 0);
      SpawnThumpRing(t->position);
      g_CameraShake = 1.968504f;
    }
    t->age += dt;
    if (t->age > t->life) {
      if (t->owner && t->authority && t->owner->perks[54]) Explosion_Create(t->owner, 4, &t->position, nullptr);
      *link = t->next;
      Devices_DestroyNode(t);
      continue;
    }
    link = &t->next;
  }
}

void Thumper_Delete(CThumper* t, bool free) {
  if (!t) return;
  Devices_Unlink(&g_Thumpers, t);
  if (free) Devices_DestroyNode(t);
}

bool Thumper_DeleteById(u32 id) { return Devices_DeleteWhere(&g_Thumpers, [id](const CThumper* t) { return t->id == id; }); }

void Thumper_DeleteFirst() { Devices_DeleteFirst(&g_Thumpers); }

void Thumper_DeleteAll() {
  while (g_Thumpers) Thumper_DeleteFirst();
}

i32 Thumper_Count() { return Devices_Count(g_Thumpers); }
