// Turbines: spinning machines that keep enemies away, or with perk 45 pull
// them in and shred them.
#include "combat/combat.h"
#include "engine/engine.h"
#include "online/online.h"
#include "platform/system/system.h"
#include "render/render.h"
#include "sound/sound.h"
#include "world/devices_internal.h"
#include "world/world.h"

CTurbine* g_Turbines = nullptr;

namespace {
u32 g_TurbineNextId = 0;

// Pulls and pushes are given in metres a second.
constexpr f32 kMps = 39.370079f;

void SpawnDust(const CTurbine* t) {
  Vec3 p{t->position.x + 19.685039f * Math_RandomFloat01() - 9.8425197f,
         31.496063f + 7.874016f * Math_RandomFloat01(),
         t->position.z + 19.685039f * Math_RandomFloat01() - 9.8425197f};
  Effects_Spawn(kFxSmoke, 0, &p, nullptr, nullptr, 1.0f);
  p.x += 19.685039f * Math_RandomFloat01() - 9.8425197f;
  p.z += 19.685039f * Math_RandomFloat01() - 9.8425197f;
  p.y += 7.874016f + 3.937008f * Math_RandomFloat01();
  Effects_Spawn(kFxSmoke, 0, &p, nullptr, nullptr, 1.0f);
}

void ActOnEnemies(CTurbine* t, f32 dt) {
  const f32 reach = t->charged ? 108.267715f : 157.48032f;
  const u32 now = Sys_TimeGetTime();
  for (CActor* a = g_Actors; a; a = a->next) {
    if (!Actor_IsEnemy(a) || Actor_IsBrawler(a)) continue;
    const f32 d = Math_Distance3D(a->position, t->position);
    if (!(t->spin * reach > d)) continue;
    Vec3 u{a->position.x - t->position.x, 0, a->position.z - t->position.z};
    if (Vec3_Length(u) > 0) u = Vec3_Normalize(u);
    const bool living = a->health > 0;
    if (t->shredder) {
      if (d > 11.811024f) a->position -= u * (dt * (living ? 1.5f : 0.05f) * kMps);
      if (d < 15.748032f && living && !Actor_IsBoss(a)) {
        Actor_ApplyDamage(a, 500, t->owner, &t->position, 16);
        ++t->shredCount;
        if (t->shredCount >= 10 && t->owner && Actor_IsPlayerCharacter(t->owner))
          Actor_AwardAchievement(t->owner, 7);
      }
    } else {
      if (t->charged && now - a->burnTickTime > 500) {
        a->burnTickTime = now;
        a->damageOverTime = 100;
      }
      a->position += u * (dt * (living ? 3.5f : 0.1f) * kMps);
    }
  }
}
}  // namespace

CTurbine* Turbine_Create(const Vec3* position, CActor* owner, f32 life) {
  if (!position) return nullptr;
  CActor* actor = Devices_CreateModel("turbine", *position);
  if (!actor) return nullptr;
  actor->objectKind = kKindTurbine;
  CTurbine* t = new CTurbine;
  t->id = ++g_TurbineNextId;
  t->next = g_Turbines;
  g_Turbines = t;
  t->authority = World_AuthorityByte();
  t->position = *position;
  t->life = life;
  t->owner = owner;
  t->actor = actor;
  t->shredder = owner && owner->perks[45] ? 1 : 0;
  t->charged = owner && owner->perks[15] ? 1 : 0;
  Actor_PlayAnimation(actor, 1, false, 0.3f, true, 1.0f);
  Sound_PlayAt("ambient\\turbine.wav", &t->position, 0);
  return t;
}

CTurbine* Turbine_FindNearest(const Vec3& point) {
  return Devices_Nearest(g_Turbines, point, [](const CTurbine*) { return true; });
}

CTurbine* Turbine_FindByActorId(u32 actorId) {
  for (CTurbine* t = g_Turbines; t; t = t->next)
    if (t->actor && t->actor->id == actorId) return t;
  return nullptr;
}

i32 Turbine_Count() { return Devices_Count(g_Turbines); }

void Turbine_UpdateAll(f32 dt) {
  for (CTurbine** link = &g_Turbines; *link;) {
    CTurbine* t = *link;
    t->dustTimer += dt;
    const f32 period = t->position.y > 0 ? (1.5f + Math_RandomFloat01()) / 30.0f : 0.23333334f;
    if (t->dustTimer > period) {
      t->dustTimer = 0;
      g_CameraShake = 1.968504f;
      SpawnDust(t);
    }
    t->age += dt;
    if (t->age > t->life - 1.5f) {
      t->position.y -= dt * kMps;
      if (t->actor) t->actor->position = t->position;
    }
    const bool ended = t->age > t->life;
    t->spin += dt * 0.5f;
    if (t->spin > 1.0f) t->spin = 1.0f;
    if (t->actor) t->actor->yaw += t->spin;
    if (t->authority) ActOnEnemies(t, dt);
    if (ended) {
      *link = t->next;
      Devices_DestroyNode(t);
      continue;
    }
    link = &t->next;
  }
}

void Turbine_Delete(CTurbine* t, bool free) {
  if (!t) return;
  Devices_Unlink(&g_Turbines, t);
  if (free) Devices_DestroyNode(t);
}

bool Turbine_DeleteById(u32 id) {
  return Devices_DeleteWhere(&g_Turbines, [id](const CTurbine* t) { return t->id == id; });
}

void Turbine_DeleteFirst() { Devices_DeleteFirst(&g_Turbines); }

void Turbine_DeleteAll() {
  while (g_Turbines) Turbine_DeleteFirst();
}
