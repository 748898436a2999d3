// Queries over the one actor list: counts, nearest actors by kind, the
// projectile hit test, and the list-wide changes that name no area. Each is
// one walk from the head, without allocation.
#include <cmath>

#include "combat/combat.h"
#include "engine/engine.h"
#include "game/game.h"
#include "platform/system/system.h"
#include "world/world.h"
#include "world/world_internal.h"

namespace {

constexpr f32 kNoDistance = 3.4028235e38f;
constexpr f32 kPickupReach = 47.244095f;  // 1.2 m whatever the body
constexpr u32 kDeadPickupGraceMs = 400;
constexpr u32 kFreshBodyMs = 1000;
constexpr u32 kLastHitAgeLimitMs = 16777215;
constexpr i32 kPerkWideHits = 5;

bool Living(const CActor* a) { return a->health > 0; }
bool LivingEnemy(const CActor* a) { return Actor_IsEnemy(a) && Living(a); }

f32 Ground(const CActor* a, const Vec3& p) { return Math_Distance2D(a->position.x, a->position.z, p.x, p.z); }

template <typename Accept>
i32 Count(Accept accept) {
  i32 n = 0;
  for (CActor* a = g_Actors; a; a = a->next)
    if (accept(a)) ++n;
  return n;
}

bool IsPlainBodyType(const CActor* a) {
  return Actor_IsZombieWoman(a) || Actor_IsZombieWhite(a) || Actor_IsZombieBlack(a) || Actor_IsZombieFat(a) ||
         Actor_IsZombieOverall2(a);
}

// Nearest by the distance to the enemy's melee point, among those whose blow
// is landing now.
CActor* NearestAttacking(const Vec3& p, Vec3* outMeleePoint, const CActor* excluded, bool bosses) {
  if (bosses && g_NoLivingBossThisPass) {
    if (outMeleePoint) *outMeleePoint = Vec3{};
    return nullptr;
  }
  CActor* best = nullptr;
  f32 bestDistance = kNoDistance;
  Vec3 bestPoint;
  for (CActor* a = g_Actors; a; a = a->next) {
    if ((a == excluded && excluded) || !Living(a)) continue;
    if (bosses ? !Actor_IsBoss(a) : !Actor_IsEnemy(a)) continue;
    if (!World_InList(a->animationId, {4, 5, 8, 16}) || !Actor_IsAttackHitWindow(a)) continue;
    Vec3 m;
    Actor_GetMeleePoint(a, &m);
    const f32 d = Math_Distance2D(m.x, m.z, p.x, p.z);
    if (d < bestDistance) {
      bestDistance = d;
      best = a;
      bestPoint = m;
    }
  }
  if (outMeleePoint) *outMeleePoint = best ? bestPoint : Vec3{};
  return best;
}

}  // namespace

u8 g_NoLivingBossThisPass = 0;

i32 World_CountLivingEnemies() { return Count(LivingEnemy); }
i32 World_CountEnemyBodies() {
  return Count([](const CActor* a) { return Actor_IsEnemy(a) && !Living(a); });
}
i32 World_CountLivingBosses() {
  return Count([](const CActor* a) { return Living(a) && Actor_IsBoss(a); });
}
i32 World_CountLivingBombers() {
  return Count([](const CActor* a) { return Living(a) && Actor_IsBomber(a); });
}
i32 World_CountBurningZombies() {
  return Count([](const CActor* a) { return LivingEnemy(a) && a->burnTimer > 0; });
}
i32 World_CountActorsInRadius(const Vec3& p, f32 radius) {
  return Count([&](const CActor* a) { return LivingEnemy(a) && Ground(a, p) <= radius; });
}
i32 World_CountBombersInRadius(const Vec3& p, f32 radius) {
  return Count([&](const CActor* a) { return Living(a) && Actor_IsBomber(a) && Ground(a, p) <= radius; });
}

CActor* World_FindNearestZombie(const Vec3* p, f32* outDistance) {
  if (!p) return nullptr;
  return World_NearestByGround(*p, outDistance, nullptr,
                 [](const CActor* a) { return LivingEnemy(a) && !Actor_IsBoss(a) && a->targetId == 0; });
}
CActor* World_FindNearestOtherZombie(const Vec3* p, f32* outDistance, const CActor* excluded) {
  if (!p) return nullptr;
  return World_NearestByGround(*p, outDistance, excluded, LivingEnemy);
}
CActor* World_FindNearestNonBoss(const Vec3& p, f32* outDistance) {
  return World_NearestByGround(p, outDistance, nullptr,
                 [](const CActor* a) { return LivingEnemy(a) && !Actor_IsBoss(a) && a->fade == 1.0f; });
}
CActor* World_FindNearestBomber(const Vec3& p, f32* outDistance, const CActor* excluded) {
  return World_NearestByGround(p, outDistance, excluded,
                 [](const CActor* a) { return Living(a) && Actor_IsBomber(a) && a->bomberArmed; });
}
CActor* World_FindNearestUntargetedEnemy(const Vec3& p, f32* outDistance, const CActor* excluded) {
  return World_NearestByGround(p, outDistance, excluded,
                 [](const CActor* a) { return LivingEnemy(a) && !HomingShot_FindByTargetId(a); });
}
CActor* World_FindNearestFreshBody(const Vec3& p, f32* outDistance, const CActor* excluded) {
  const u32 now = Sys_TimeGetTime();
  return World_NearestByGround(p, outDistance, excluded, [now](const CActor* a) {
    return !Living(a) && IsPlainBodyType(a) && now - a->deathTime <= kFreshBodyMs;
  });
}
CActor* World_FindNearestFallingBody(const Vec3& p, f32* outDistance, const CActor* excluded) {
  return World_NearestByGround(p, outDistance, excluded, [](const CActor* a) {
    if (!Actor_IsEnemy(a) || Living(a) || !World_InList(a->swapped, {0, 1, 3, 4})) return false;
    if (World_InList(a->animationId, {1, 2, 6})) return a->animationTime < 1.0f;
    return a->animationId == 15 && a->animationTime < 2.5f;
  });
}
CActor* World_FindNearestInCone(const Vec3& p, const Vec3& direction, f32* outDistance, CActor* excluded) {
  return World_NearestByGround(p, outDistance, excluded, [&](const CActor* a) {
    if (!Living(a)) return false;
    const Vec3 to = Vec3_Normalize(Vec3{a->position.x - p.x, 0, a->position.z - p.z});
    return Vec3_Dot(direction, to) > 0.25f;
  });
}
CActor* World_FindLastHitZombie(const Vec3* p, f32* outDistance, const CActor* excluded) {
  if (!p) return nullptr;
  const u32 now = Sys_TimeGetTime();
  CActor* best = nullptr;
  u32 bestAge = kLastHitAgeLimitMs;
  for (CActor* a = g_Actors; a; a = a->next) {
    if ((a == excluded && excluded) || !Living(a) || !Actor_IsBoss(a)) continue;
    const u32 age = now - a->lastHitTime;
    if (age < bestAge) {
      bestAge = age;
      best = a;
    }
  }
  if (outDistance) *outDistance = best ? Ground(best, *p) : kNoDistance;
  return best;
}
CActor* World_FindZombieInRadius(const Vec3& p, f32 radius, const CActor* excluded) {
  for (CActor* a = g_Actors; a; a = a->next) {
    if ((a == excluded && excluded) || !LivingEnemy(a)) continue;
    if (Ground(a, p) <= (radius == 0 ? a->reach : radius)) return a;
  }
  return nullptr;
}
CActor* World_FindNearestAttackingEnemy(const Vec3& p, Vec3* outMeleePoint, const CActor* excluded) {
  return NearestAttacking(p, outMeleePoint, excluded, false);
}
CActor* World_FindNearestAttackingBoss(const Vec3& p, Vec3* outMeleePoint, const CActor* excluded) {
  return NearestAttacking(p, outMeleePoint, excluded, true);
}

CActor* World_FindProjectileHit(const CActor* shooter, const Vec3& p) {
  const Vec3 ground{p.x, 0, p.z};
  const u32 now = Sys_TimeGetTime();
  f32 shooterFactor = 1.0f;
  if (shooter) {
    if (shooter->perks[kPerkWideHits]) shooterFactor *= 1.05f;
    shooterFactor *= Class_GetAccuracyFactor(shooter->playerClass);
  }
  for (CActor* a = g_Actors; a; a = a->next) {
    f32 reach;
    if (a->objectKind == kKindPickup) {
      if (!Living(a) && now - a->lastHitTime <= kDeadPickupGraceMs) continue;
      reach = kPickupReach;
    } else if (LivingEnemy(a)) {
      reach = a->reach * 0.9f * shooterFactor;
    } else {
      continue;
    }
    if (Math_Distance3D(a->position, ground) <= reach) return a;
  }
  return nullptr;
}

i32 World_DamageActorsTargeting(CActor* actor) {
  if (!actor) return 0;
  i32 n = 0;
  for (CActor* a = g_Actors; a; a = a->next) {
    if (!LivingEnemy(a) || a->target != actor) continue;
    Actor_ApplyDamage(a, 200.0f, actor, &actor->position, 0);
    ++n;
  }
  return n;
}

i32 Actors_ClearTargetRefs(const CActor* actor, u8 retarget) {
  if (!actor) return 0;
  i32 n = 0;
  for (CActor* a = g_Actors; a; a = a->next) {
    if (a->target != actor) continue;
    a->target = nullptr;
    if (retarget) a->retarget = 1;
    ++n;
  }
  return n;
}

void World_KillFadedActors() {
  for (CActor* a = g_Actors; a; a = a->next) {
    if (a->fade >= 1.0f) continue;
    Actor_Kill(a, nullptr, nullptr, 0);
    a->tint[3] = 1.0f;  // drawn opaque again; the skill-change value stays
  }
}

i32 World_RemoveLivingEnemies() {
  i32 n = 0;
  for (CActor* a = g_Actors; a;) {
    CActor* next = a->next;
    if (LivingEnemy(a)) {
      Actor_Destroy(a);
      delete a;
      ++n;
    }
    a = next;
  }
  return n;
}

void Allies_EndSummons() {
  for (CActor* a = g_Actors; a; a = a->next)
    if (a->objectKind == kKindAllyCopy && a->allyLife > 0) a->allyLife = 0.001f;
}

void World_ListSightings(std::vector<ActorSighting>* out) {
  out->clear();
  for (const CActor* a = g_Actors; a; a = a->next) {
    if (Actor_IsPlayerCharacter(a) || a->removeFlag) continue;
    ActorSighting s;
    if (LivingEnemy(a)) {
      s.kind = ActorSighting::kEnemy;
    } else if (a->available && !Actor_IsEnemy(a) && (Actor_IsCollectible(a) || Actor_IsWeaponObject(a))) {
      s.kind = Actor_IsWeaponObject(a)   ? ActorSighting::kWeaponPickup
               : Actor_IsHealthPickup(a) ? ActorSighting::kHealthPickup
                                         : ActorSighting::kPickup;
    } else if ((Actor_IsIntactBarricade(a) || Actor_IsTurret(a)) && Living(a)) {
      s.kind = ActorSighting::kDefence;
    } else {
      continue;
    }
    s.position = a->position;
    out->push_back(s);
  }
}
