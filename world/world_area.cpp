// Area effects over the actor list: blast damage with fall-off, fire,
// knock-downs and the stun wave. Damage goes through Actor_ApplyDamage; none
// of these unlinks an actor during its walk.
#include <cmath>

#include "combat/combat.h"
#include "engine/engine.h"
#include "game/game.h"
#include "online/online.h"
#include "render/render.h"
#include "world/world.h"

namespace {

constexpr f32 kPushStrength = 0.492126f;
constexpr f32 kKnockDownPush = 59.05512f;   // 1.5 m
constexpr f32 kShockwavePush = 59.055119f;  // 1.5 m
constexpr i32 kBigBlastVictims = 8;
constexpr u32 kExplosionKillCounterValue = 4;
const char* const kDeathShouts[3] = {"ambient\\die7.wav", "ambient\\die5.wav", "ambient\\die3.wav"};

bool LivingEnemy(const CActor* a) { return Actor_IsEnemy(a) && a->health > 0; }

}  // namespace

void World_IgniteZombiesInRadius(f32 damage, const Vec3* point, f32 radius, CActor* attacker, u32 damageType) {
  if (!point || !(radius > 0)) return;
  for (CActor* a = g_Actors; a; a = a->next) {
    if (!LivingEnemy(a)) continue;
    if (Math_Distance2D(a->position.x, a->position.z, point->x, point->z) > radius) continue;
    Actor_ApplyDamage(a, damage, attacker, point, damageType);
    a->burnTimer = 6.0f + 2.0f * Math_RandomFloat01();
    const Vec3 fire{a->position.x, (0.7f + 0.3f * Math_RandomFloat01()) * kInchesPerMeter, a->position.z};
    Effects_Spawn(kFxExp1, 0, &fire, nullptr, nullptr, 1.0f);
    const Vec3 glow{a->position.x, (1.0f + 0.2f * Math_RandomFloat01()) * kInchesPerMeter, a->position.z};
    Effects_Spawn(kFxGlow, 0, &glow, nullptr, nullptr, 1.0f);
  }
}

void World_AreaDamage(f32 damage, const Vec3* point, f32 radius, f32 innerRadius, CActor* attacker, i32 maxCount,
                      u32 damageType) {
  if (!point || radius <= 0) return;
  if (maxCount < 1) maxCount = 12;
  const f32 pushRadius = 1.5f * radius;
  const bool pushes = !Game_IsBarricade() && !Game_IsVersus();
  i32 inner = 0, shouts = 0;
  for (CActor* a = g_Actors; a; a = a->next) {
    if (!LivingEnemy(a)) continue;
    const f32 d = Math_Distance3D(a->position, *point);
    f32 amount = 0;
    if (d <= innerRadius) {
      amount = damage;
      ++inner;
      if (inner >= kBigBlastVictims && maxCount <= 12) Achievement_Unlock(ACH_EFFICIENCY, 0);
    } else if (d <= 2.0f * innerRadius) {
      amount = damage * 0.5f;
    }
    if (pushes && d < pushRadius && !Actor_IsBoss(a)) {
      const Vec3 away = Vec3_Normalize(a->position - *point);
      Actor_SetHitOrigin(a, &away, kPushStrength);
      Actor_PlayAnimation(a, 10, false, 0.3f, true, 1.0f);
    }
    if (!(amount > 0)) continue;
    const bool wasAlive = a->health > 0;
    Actor_ApplyDamage(a, amount, attacker, point, damageType);
    if (damageType == 1 && g_ExplosionCount == kExplosionKillCounterValue && wasAlive && a->health <= 0)
      Stats_AddExplosionKill();
    if (shouts < 3) Sound_PlayAt(kDeathShouts[shouts++], &a->position, 0);
    if (inner > maxCount) break;
  }
}

void World_AreaKnockDown(CActor* attacker, const Vec3* point, f32 radius, f32 damage, u32 damageType) {
  if (!point) return;
  const Vec3 ground{point->x, 0, point->z};
  for (CActor* a = g_Actors; a; a = a->next) {
    if (!LivingEnemy(a)) continue;
    if (Math_Distance2D(a->position.x, a->position.z, point->x, point->z) > radius) continue;
    const Vec3 away = Vec3_Normalize(Vec3{a->position.x - point->x, 0, a->position.z - point->z});
    Actor_KnockDown(a, &a->position, away, kKnockDownPush);
    if (damage > 0) Actor_ApplyDamage(a, Actor_IsBoss(a) ? damage * 0.5f : damage, attacker, &ground, damageType);
  }
}

void World_Shockwave(f32 stunSeconds, const Vec3* point, f32 radius, CActor* source) {
  if (!point || !(radius > 0)) return;
  const Vec3 from = source ? source->position : Vec3{};
  for (CActor* a = g_Actors; a; a = a->next) {
    if (!LivingEnemy(a) || Actor_IsBoss(a)) continue;
    if (Math_Distance3D(a->position, *point) > radius) continue;
    a->pauseTimer = stunSeconds;  // stunned: it stands
    a->repathCountdown = stunSeconds;
    a->moveTarget = a->position;
    // Pushed away from the source, as the blast and the knock-down chain
    // run: pushing toward it would carry the chain back to the user.
    Actor_KnockDown(a, &from, Vec3_Normalize(a->position - from), kShockwavePush);
    Actor_PlayPainSound(a);
  }
}
