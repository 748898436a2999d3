// Summoned ally copies that chase and shoot, medic NPCs that stand and shoot,
// victim NPCs that follow the nearest player.
#include <algorithm>
#include <cmath>

#include "combat/combat.h"
#include "combat/combat_internal.h"
#include "engine/engine.h"
#include "game/game.h"
#include "platform/system/system.h"
#include "render/render.h"
#include "world/world.h"

namespace {

bool Heavy(const CActor* a) {
  const WeaponDef* w = WeaponTable_Get(a->weapon);
  return w && w->isHeavy;
}
i32 IdleCycle(const CActor* a) { return Heavy(a) ? 21 : 3; }


void CountDown(f32* t, f32 dt) { *t = std::max(*t - dt, 0.0f); }

f32 PlaneDistance(const Vec3& a, const Vec3& b) { return Math_Distance2D(a.x, a.z, b.x, b.z); }

}  // namespace

void Actor_UpdateAlly(CActor* a, f32 dt) {
  if (!a) return;
  if (a->allyLife > 0) {
    a->allyLife -= dt;
    if (a->allyLife <= 0) {
      a->allyLife = 0;
      a->queuedAnimation = -1;
      if (a->health > 0) Combat_PlayCycle(a, IdleCycle(a));
      if (!a->removalTimerSet) Actor_SetPendingValue(a, 1.0f);
      Fx_SpawnItemGlow(&a->position);
      a->noShadow = 1;
      return;
    }
  }
  if (!a->allyActive) return;
  if (static_cast<f32>(Sys_TimeGetTime() - a->spawnTime) < Math_RandomFloat(500.0f, 600.0f)) {
    a->allyFadeIn = std::min(a->allyFadeIn + 2.0f * dt, 1.0f);
    return;
  }
  f32 dist = 0;
  CActor* target = World_FindNearestOtherZombie(&a->position, &dist, a);
  if (!target) {
    Combat_PlayCycle(a, IdleCycle(a));
    return;
  }
  CountDown(&a->shotTimer, dt);
  if (PlaneDistance(a->position, target->position) > 78.74f) {
    const f32 cap = 49.21f * (1.0f + static_cast<f32>(a->id % 4) / 16.0f);
    a->moveSpeed = std::min(std::max(a->moveSpeed, 7.87f) * (1.0f + 16.0f * dt), cap);
    Actor_SetPosition(a, a->position + Actor_GetForwardVector(a) * (a->moveSpeed * dt));
    Combat_PlayCycle(a, Heavy(a) ? 31 : 30);
  } else {
    Combat_PlayCycle(a, IdleCycle(a));
  }
  if (a->shotTimer <= 0) {
    Actor_FireWeapon(a, dt, false);
    f32 cooldown = Math_RandomFloat(0.25f, 0.3f);
    if (Heavy(a)) cooldown *= Math_RandomFloat(1.65f, 1.85f);
    if (a->weapon == 22) cooldown = Math_RandomFloat(0.165f, 0.185f);
    a->shotTimer = cooldown;
  }
  Actor_TurnToward(a, target->position, 4.0f * dt, 4.0f);
}

void Actor_UpdateNpc(CActor* a, f32 dt) {
  if (!a) return;
  const WeaponDef* w = WeaponTable_Get(a->weapon);
  if (w && !w->isMelee && a->clipAmmo <= 0 && a->health > 0 && a->reloadTimer <= 0) Actor_CheckFireReady(a);
  CountDown(&a->reloadTimer, dt);
  CountDown(&a->repathCountdown, dt);
  if (a->health <= 0) return;
  CountDown(&a->shotTimer, dt);

  Vec3 blow;
  CActor* attacker = World_FindNearestAttackingEnemy(a->position, &blow, a);
  const f32 window = Game_GetClock() / 600.0f * 19.69f + 33.46f;
  if (attacker && PlaneDistance(attacker->position, a->position) <= window) {
    const RegObject* def = Actor_GetDefinition(attacker);
    const f32 amount = Actor_ScaleIncomingDamage(a, def ? def->damage : 0, Sys_TimeGetTime());
    if (amount > 0) Actor_ApplyDamage(a, amount, attacker, &blow, 0);
  }
  if (a->animationId == 18 || a->animationId == 20) return;

  if (a->objectKind == kKindVictimNpc) {
    a->health = std::min(a->health + 0.4f * dt, 100.0f);
    CActor* p = Players_FindNearestAlive(nullptr, &a->position);
    if (!p) return;
    Vec3 goal = p->position;
    if (Game_IsBarricade()) {
      goal.x = std::clamp(goal.x, -300.0f, -125.0f);
      goal.z = std::clamp(goal.z, -120.0f, 170.0f);
    }
    if (PlaneDistance(goal, a->position) > 59.06f) {
      a->moveTarget = goal;
      if (Game_IsBarricade() || Game_IsKingOfTheHill()) {
        Actor_MoveToTarget(a);
        Actor_FollowPath(a);
      }
      Actor_TurnToward(a, a->moveTarget, 3.0f * dt, 4.0f);
      Combat_PlayCycle(a, 32);
      const f32 t = Actor_GetMixerTime(a);
      const f32 speed = (t >= 1.0f && t <= 1.3f ? 1.5f : 0.7f) * kInchesPerMeter;
      const Vec3 dir = Vec3_Normalize(Vec3{a->moveTarget.x - a->position.x, 0, a->moveTarget.z - a->position.z});
      Actor_SetPosition(a, a->position + dir * (speed * dt));
    } else {
      Combat_PlayCycle(a, 33);
    }
    return;
  }
  f32 dist = 0;
  CActor* z = World_FindNearestOtherZombie(&a->position, &dist, a);
  if (z && dist <= 196.85f) {
    Actor_TurnToward(a, z->position, 4.0f * dt, 4.0f);
    Combat_PlayCycle(a, IdleCycle(a));
    if (a->shotTimer <= 0) {
      Actor_FireWeapon(a, dt, false);
      f32 cooldown;
      if (w && w->autoRate > 0) {
        cooldown = 1.5f / static_cast<f32>(w->autoRate);
      } else {
        cooldown = Math_RandomFloat(0.3f, 0.5f);
        if (Math_RandomFloat01() < 0.1f) cooldown *= 2.0f;
      }
      a->shotTimer = cooldown;
    }
  } else {
    Combat_PlayCycle(a, IdleCycle(a));
  }
}
