// The per-frame enemy update around the behaviour: the bomber's fuse, boss
// blows on other enemies, the head turn, the attack cooldown and the damage
// over time; the shared enemy state and the small helpers of the enemy files.
#include <algorithm>
#include <cmath>

#include "combat/combat.h"
#include "combat/enemy_internal.h"
#include "engine/engine.h"
#include "game/game.h"
#include "online/online.h"
#include "sound/sound.h"
#include "world/world.h"

f32 g_AlertCooldown = 0;
f32 g_RushTimer = 0;
u32 g_EnemyAttacksStarted = 0;
u32 g_EnemyFusesLit = 0;

namespace enemy {

u32 g_FeedStamp = 0;
u32 g_AnimationSteps = 0;

void ChangeCycle(CActor* a, i32 n) {
  if (!a || a->health <= 0 || n >= Actor_GetAnimationCount(a) || a->animationId == n) return;
  Actor_PlayAnimation(a, n, false, 0.3f, true, 1.0f);
}

f32 Reach(const CActor* a) {
  const RegObject* d = Actor_GetDefinition(a);
  return d ? d->damageRadius : 0.0f;
}
f32 AttackInterval(const CActor* a) {
  const RegObject* d = Actor_GetDefinition(a);
  return d ? d->attackDelay : 0.5f;
}
f32 BodyRadius(const CActor* a) {
  const RegObject* d = Actor_GetDefinition(a);
  return d ? d->attackRange : kInchesPerMeter;
}
f32 BlowDamage(const CActor* a) {
  const RegObject* d = Actor_GetDefinition(a);
  return d ? d->damage : 0.0f;
}

f32 OneShotLength(CActor* a, i32 n) {
  f32 t = Actor_GetAnimationDuration(a, n);
  return t > 0.3f ? t - 0.3f : t;
}

bool BoneWorld(CActor* a, i32 bone, Vec3* out, const Vec3& fallback) {
  *out = fallback;
  if (!a || bone < 0 || !a->calModel) return false;
  Vec3 local;
  Actor_GetBonePos(a, bone, &local);
  *out = Vec3_TransformCoord(local, Actor_GetWorldMatrix(a));
  return true;
}

bool HoldSet() { return g_GameSettings.minimalhud != 0; }

f32 GunShotInterval(f32 clock) {
  f32 interval = clock > 5.0f ? 0.1125f : 0.125f;
  for (f32 threshold : {10.0f, 15.0f, 20.0f, 25.0f, 30.0f, 35.0f, 40.0f})
    if (clock > threshold) interval *= 0.9f;
  return interval;
}

f32 FuseLength(f32 clock, bool perk52) {
  f32 fuse = 0.8f + (perk52 ? 0.7f : 0.0f);
  // The fuse shortens once the clock passes 300 s; at 0 the factor is 1.
  if (clock > 0) fuse *= std::min(1.0f, 300.0f / clock);
  return std::max(fuse, 0.4f);
}

void CountAttack() { ++g_EnemyAttacksStarted; }

Vec3 AimPoint(CActor* target) {
  Vec3 p;
  if (!target) return p;
  if (Net_IsOnlineGame() && (target->flags & kActorFlagRemote)) return *Actor_GetAimPosition(target, &p);
  return target->position;
}

}  // namespace enemy

using namespace enemy;

void Enemies_ResetLevelState() {
  g_AlertCooldown = 0;
  g_RushTimer = 0;
  g_FeedStamp = 0;
  g_AnimationSteps = 0;
  g_EnemyAttacksStarted = 0;
  g_EnemyFusesLit = 0;
}

namespace {

bool KnockedDown(const CActor* a) { return InList(a->animationId, {10, 11, 12}); }

}  // namespace

void Actor_UpdateEnemy(CActor* a, u32 nowMs, f32 dt) {
  if (!a) return;
  // 1. The bomber's fuse: once lit it burns on, and the bomber neither thinks
  // nor walks.
  // A dead bomber has burst already.
  if (Is(a, kZombieBomber) && a->health > 0) {
    if (a->fuseTimer > 0) {
      a->fuseLit = 1;
      a->fuseTimer -= dt;
      if (a->fuseTimer < 0) {
        a->fuseTimer = 0;
        Actor_ExplodeBomber(a);
      }
      return;
    }
    if (!KnockedDown(a)) {
      CActor* p = Players_FindNearestUnhidden(9, &a->position);
      if (p && p->health > 0 && Math_Distance3D(p->position, a->position) < 78.74016f) {
        a->fuseTimer = FuseLength(Game_GetClock(), Players_AnyAliveWithPerk(52));
        ++g_EnemyFusesLit;
        if (a->health > 0 && Actor_GetAnimationCount(a) > 5) Actor_PlayAnimation(a, 5, true, 0.3f, false, 1.0f);
        Sound_PlayAt("ambient\\detonatetrigger.wav", nullptr, 0);
        return;
      }
    }
  }

  // 2. A swinging boss hurts the other enemies standing in its blow.
  Vec3 blow;
  if (CActor* boss = World_FindNearestAttackingBoss(a->position, &blow, a)) {
    if (Math_Distance2D(blow.x, blow.z, a->position.x, a->position.z) <= kInchesPerMeter) {
      f32 damage = Actor_ScaleIncomingDamage(a, 2.0f * BlowDamage(boss), nowMs);
      if (damage > 0) Actor_ApplyDamage(a, damage, boss, &blow, 0);
    }
  }

  // 3. Behaviour and animation.
  Actor_UpdateZombieAI(a, nowMs, dt);
  Actor_UpdateLocomotion(a, nowMs, dt);

  // 4. The head follows the look-at point.
  if (a->lookAtActive && a->health > 0) Actor_TurnBoneTowards(a, &a->lookAtPoint);

  // 5. Attack cooldown, at half speed in bullet time.
  if (a->meleeStrikeTimer > 0) {
    a->meleeStrikeTimer -= Players_AnyAliveWithItemPower(4) ? dt * 0.5f : dt;
    if (a->meleeStrikeTimer < 0) a->meleeStrikeTimer = 0;
  }

  // 6. Damage over time drains the pool; a living enemy it brings to 0 dies.
  if (a->deathTimer == 0 && a->health > 0) {
    f32 drained = 2.0f * a->damageOverTime * dt;
    a->damageOverTime -= drained;
    if (a->maxHitPoints > 0) a->health -= drained / (a->maxHitPoints / 100.0f);
    if (a->health <= 0) {
      a->health = 0;
      a->damageOverTime = 0;
      if (!a->lastAttacker) a->lastAttacker = Players_FindNearestAlive(nullptr, &a->position);
      Actor_Kill(a, a->lastAttacker, nullptr, 0);
      return;
    }
  }
}
