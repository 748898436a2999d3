// Chickens: they cluck, climb to 2 m above their owner, circle it at 1 rad/s
// and fire with it; in their last 1.5 s they sink and fade out.
#include "world/chickens.h"

#include <cmath>

#include "combat/combat.h"
#include "engine/engine.h"
#include "render/render.h"
#include "sound/sound.h"
#include "world/world.h"

Chicken* g_Chickens = nullptr;

namespace {

constexpr f32 kM = 39.37008f;
constexpr f32 kAboveOwner = 78.74016f;  // 2 m
constexpr f32 kEndPhase = 1.5f;         // seconds before the end: sinking
constexpr f32 kLastShot = 1.0f;         // seconds before the end: no more shots
constexpr f32 kMaxShotSpeed = 20.0f;    // metres per second
constexpr i32 kPerkChickenRow7 = 23;
constexpr i32 kPerkChickenRow22 = 70;

u32 g_nextId = 0;

f32 R() { return Math_RandomFloat01(); }

void Destroy(Chicken** link) {
  Chicken* c = *link;
  *link = c->next;
  Actor_DestroyOwned(&c->actor);
  delete c;
}

// One chicken's frame: true when it ends.
bool Step(Chicken& c, f32 t) {
  c.cluckTimer -= t;
  if (c.cluckTimer < 0) {
    c.cluckTimer = 2.0f + 3.0f * R();
    Sound_PlayAt("ambient\\chicken.wav", &c.position, 0);
  }
  if (c.owner && c.age < c.life - kEndPhase) {
    const f32 goal = c.owner->position.y + kAboveOwner;
    if (c.position.y < goal) c.position.y = std::fmin(c.position.y + t * 39.370079f, goal);
    c.position.x = c.owner->position.x + std::cos(c.orbitAngle) * c.radius;
    c.position.z = c.owner->position.z + std::sin(c.orbitAngle) * c.radius;
    c.orbitAngle += t;
    c.aimPoint = c.owner->moveTarget;
  }
  c.age += t;
  const bool ends = c.age > c.life;
  if (CActor* a = c.actor) {
    if (c.age > c.life - kEndPhase) {
      Actor_PlayAnimation(a, 2, false, 0.3f, true, 1.0f);
      c.position.y -= t * 3.937008f;
      a->tint[3] = std::fmax(a->tint[3] * (1.0f - 4.0f * t), 0.0f);
    }
    a->position = c.position;
    Actor_TurnToward(a, c.aimPoint, 5.0f * t, 4.0f);
  }
  return ends;
}

}  // namespace

Chicken* Chickens_SpawnFlock(const Vec3* position, CActor* owner, f32 radius, f32 life) {
  if (!position) return nullptr;
  auto* c = new Chicken;
  c->id = ++g_nextId;
  c->next = g_Chickens;
  g_Chickens = c;
  c->position = *position;
  if (c->position.y < kM) c->position.y = kM;
  c->cluckTimer = 3.0f * R();
  c->life = life * (1.0f + 0.2f * R());
  c->orbitAngle = R() * 2.0f * kPi;
  c->radius = radius;
  c->owner = owner;
  CActor* a = Actor_CreateByName("Chicken");
  if (!a) {
    g_Chickens = c->next;
    delete c;
    return nullptr;
  }
  c->actor = a;
  a->position = c->position;
  a->enemyType = kEnemyTypeChicken;
  Actor_PlayAnimation(a, 1, false, 0.3f, true, 1.0f);
  return c;
}

void Chickens_Update(f32 dt) {
  for (Chicken** link = &g_Chickens; *link;) {
    Chicken* c = *link;
    if (Step(*c, dt)) Destroy(link);
    else link = &c->next;
  }
}

void Chickens_HitTest(CActor* owner, const Vec3& target) {
  if (!owner) return;
  i32 row = 6;
  if (owner->perks[kPerkChickenRow7]) row = 7;
  if (owner->perks[kPerkChickenRow22]) row = 22;
  const WeaponDef* w = WeaponTable_Get(row);
  if (!w) return;
  const f32 speed = std::fmin(w->projectileSpeed, kMaxShotSpeed);
  const f32 spread = Actor_GetWeaponSpread(owner) * 0.015f;
  for (Chicken* c = g_Chickens; c; c = c->next) {
    if (c->owner != owner || !(c->age < c->life - kLastShot)) continue;
    Sound_PlayAt("ambient\\cshot.wav", &c->position, 0);
    const Vec3 toward = Vec3_Normalize(target - c->position);
    Effects_Spawn(kFxSmoke, 0, &c->position, nullptr, nullptr, 1.0f);
    Effects_Spawn(kFxExp1, 0, &c->position, nullptr, nullptr, 1.0f);
    const Vec3 glow{c->position.x, c->position.y + 1.0f, c->position.z};
    Effects_Spawn(kFxGlow, 0, &glow, nullptr, nullptr, 1.0f);
    for (i32 i = 0; i < w->pellets / 2 + 1; ++i) {
      const Vec3 start = c->position + toward * (0.25f * kM);
      const f32 d = Math_Distance2D(start.x, start.z, target.x, target.z) / kM;
      Vec3 aimed = target;
      aimed.x += (2.0f * R() - 1.0f) * w->range * spread * d;
      aimed.z += (2.0f * R() - 1.0f) * w->range * spread * d;
      const Vec3 dir = Vec3_Normalize(Vec3{aimed.x - start.x, 0, aimed.z - start.z});
      const Vec3 velocity = dir * (39.370079f * speed);
      Projectile_Spawn(owner, row, &start, &velocity, nullptr, 8.0f);
    }
  }
}

i32 Chickens_Count() {
  i32 n = 0;
  for (const Chicken* c = g_Chickens; c; c = c->next) ++n;
  return n;
}

void Chickens_DeleteAll() {
  while (g_Chickens) Destroy(&g_Chickens);
}

void Chickens_DeleteFirst() {
  if (g_Chickens) Destroy(&g_Chickens);
}

void Chickens_ForgetActor(const CActor* actor) {
  if (!actor) return;
  for (Chicken* c = g_Chickens; c; c = c->next) {
    if (c->owner == actor) c->owner = nullptr;
    if (c->actor == actor) c->actor = nullptr;
  }
}
