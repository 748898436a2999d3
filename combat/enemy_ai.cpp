// The per-frame brain of every hostile character: what it attends to, its
// timers, attacks and specials, and whether it walks, runs, pauses, lunges or
// holds still. The animation id is the state.
#include <algorithm>
#include <cmath>

#include "combat/combat.h"
#include "combat/enemy_internal.h"
#include "engine/engine.h"
#include "game/game.h"
#include "menu/menu.h"
#include "online/online.h"
#include "render/render.h"
#include "sound/sound.h"
#include "world/world.h"

using namespace enemy;

namespace {

void CountDown(f32* t, f32 dt) { *t = std::max(*t - dt, 0.0f); }

bool IsBigBoss(const CActor* a) { return Is(a, kBossButcher) || Is(a, kBossAxe) || Is(a, kBossChainsaw); }

// A brawler drops a mine beside each idle sentry gun, thumper and turbine in
// reach, unless an armed enemy mine already lies there.
void LayBrawlerMines(CActor* a) {
  constexpr f32 kReach = 59.055f;
  const Vec3& p = a->position;
  CMine* mine = Mine_FindNearest(p);
  if (mine && Math_Distance3D(mine->position, p) <= kReach) return;
  const Vec3 at{p.x, 15.748f, p.z};
  CTurret* turret = Turret_FindNearestIdle(p);
  if (turret && Math_Distance3D(turret->position, p) <= kReach) Mine_Place(&at, a, 1, 1);
  CThumper* thumper = Thumper_FindNearest(p);
  if (thumper && Math_Distance3D(thumper->position, p) <= kReach) Mine_Place(&at, a, 1, 1);
  CTurbine* turbine = Turbine_FindNearest(p);
  if (turbine && Math_Distance3D(turbine->position, p) <= kReach) Mine_Place(&at, a, 1, 1);
}

// Feeding on a dead player: one blood burst for all feeders per 500 ms.
void Feed(CActor* a, u32 nowMs) {
  if (nowMs - g_FeedStamp < 500) return;
  CActor* body = Players_FindNearestDead(nullptr, &a->position);
  if (!body) return;
  g_FeedStamp = nowMs;
  Vec3 dir = Vec3_Normalize(body->position - a->position);
  Vec3 at = a->position + dir * (0.5f * kInchesPerMeter);
  World_SpawnBloodBurst(&at, 1);
  Fx_SpawnBloodSplats(&at, &dir, 3, 0.2f, 0, kInchesPerMeter);
}

void AlertRoll(CActor* a, bool anyAlive) {
  if (!Zombie_IsCommonTypeBit(a->enemyType) || !InList(a->animationId, {0, 3}) || !anyAlive || a->target) return;
  if (!(g_AlertCooldown <= 0 || g_RushTimer > 0)) return;
  const bool success =
      g_RushTimer > 0 || (Game_GetType() != kGameTutorial && Math_RandomFloat01() < Game_GetDifficulty());
  if (!success) return;
  a->runRequest = 1;
  if (a->onScreen || Game_IsBarricade() || Game_GetClock() < 1.0f)
    g_AlertCooldown = g_RushTimer > 0 ? 0.1f : Ai_GetDifficultyDelay();
}

void BackToWalking(CActor* a, f32 distance, bool boss) {
  if (!(distance > 118.11f) || boss || a->animationId != 7 || a->runTimer > 0) return;
  if (Game_GetType() == kGameSurvival) {
    if (Game_GetNetMode() != kNetSingle) return;
    if (Game_GetClock() > 240.0f && !(Math_RandomFloat01() <= 0.5f)) return;
  }
  ChangeCycle(a, a->thinStagger ? 7 : 0);
  a->runRequest = 0;
}

void ThrowGrenade(CActor* a) {
  Vec3 start;
  BoneWorld(a, a->boneMelee, &start, a->position + Vec3{0, kInchesPerMeter, 0});
  Vec3 point = a->position + Actor_GetForwardVector(a) * (5.0f * kInchesPerMeter);
  point.x += Math_RandomFloat(-3.0f, 3.0f) * kInchesPerMeter;
  point.z += Math_RandomFloat(-3.0f, 3.0f) * kInchesPerMeter;
  Vec3 dir = Vec3_Normalize(point - start);
  if (Vec3_Length(dir) == 0) dir = Actor_GetForwardVector(a);
  World_ThrowGrenade(a, &start, &dir);
}

f32 MinigunTurnRate(f32 clock) {
  f32 rate = 0.3f;
  for (f32 threshold : {900.0f, 1200.0f, 1500.0f, 1800.0f, 2100.0f, 2400.0f})
    if (clock > threshold) rate += 0.1f;
  return rate;
}

// Steps 10.1 to 10.17: the checks of a hostile enemy before the hold test.
void HostileChecks(CActor* a, CActor* target, const Vec3& aim, f32 distance, bool anyAlive, bool cameraMove,
                   u32 nowMs, f32 dt, f32 animTime, bool* stop) {
  const bool boss = Actor_IsBoss(a);
  Vec3 clamped;
  Level_ClampToMissionBounds(&clamped, a->position.x, a->position.y, a->position.z);
  a->position = clamped;

  if (Is(a, kBossBrawler)) LayBrawlerMines(a);

  if (Game_IsBarricade() && a->position.x < 216.535f && !Game_IsLineCrossed()) Game_SetLineCrossed();

  if (a->animationId == 14) {
    Feed(a, nowMs);
    *stop = true;
    return;
  }

  if (a->animationId == 13) {
    a->barricadeHitTimer -= dt;
    if (a->barricadeHitTimer < 0) {
      World_HitNearestBarricade(&a->position, 8.0f * static_cast<f32>(Players_Count()) + 20.0f, 0);
      a->barricadeHitTimer = 1.0f;
    }
  }

  if (Is(a, kZombieFatHeadless) && nowMs - a->spawnTime >= 7000) {
    Actor_Kill(a, nullptr, nullptr, 0);
    *stop = true;
    return;
  }

  AlertRoll(a, anyAlive);

  const bool inside = Level_IsInsideBounds(a->position.x, a->position.y, a->position.z);
  if (Is(a, kBossGun) && anyAlive && inside) {
    if (a->animationId == 0 && a->shotTimer > GunShotInterval(Game_GetClock()) && animTime > 0.125f &&
        animTime < 0.6f) {
      Actor_EnemyShoot(a);
      a->shotTimer = 0;
    }
  }

  if (Is(a, kBossMinigun) && anyAlive && a->health > 0 && a->specialTimer > 0 && a->specialTimer < 1.6666666f &&
      inside) {
    a->triggerHeldTime += dt;
    if (a->triggerHeldTime > 0.0625f) {
      a->triggerHeldTime = 0;
      Actor_EnemyShoot(a);
    }
  }

  if (Is(a, kBossChainsaw)) {
    if (!anyAlive) {
      Actor_StopLoopSound(a);
    } else {
      Vec3 blade;
      BoneWorld(a, a->boneMelee, &blade, a->position);
      if (Math_RandomFloat01() > 0.9f) Effects_Spawn(kFxSmoke, 0, &blade, nullptr, nullptr, 1.0f);
      if (a->loopVoice == static_cast<SoundHandle>(-1) && nowMs - a->spawnTime > 7500 && !Menu_IsOpen())
        a->loopVoice = Sound_PlayAt("zombiechainsaw\\loop.wav", &a->position, 1);
    }
  }

  if (a->health > 0) {
    a->barricadeCheckTimer -= dt;
    if (a->barricadeCheckTimer < 0) {
      a->barricadeCheckTimer = Math_RandomFloat(0.5f, 1.0f);
      a->facingBarricade = Actor_IsFacingBarricade(a) ? 1 : 0;
      if (a->facingBarricade && Actor_IsTypeInLocomotionSet(a)) ChangeCycle(a, 13);
    }
  }

  if (a->targetId && nowMs - a->targetTime > 8000) {
    Actor_SetTarget(a, 0);
    a->surroundArrived = 0;
  }

  BackToWalking(a, distance, boss);

  if (Is(a, kBossGrenade)) {
    const bool show = a->animationId == 18 && animTime >= 0.6666667f && animTime < 2.7333333f;
    Actor_ShowSubmesh(a, 2, show);
  }

  if (a->specialTimer > 0) {
    a->specialTimer -= dt;
    if (a->specialTimer < 0) {
      a->specialTimer = 0;
      if (IsBigBoss(a) || Is(a, kBossChainsaw)) ChangeCycle(a, 3);
      else if (Is(a, kBossGrenade) && a->health > 0) ThrowGrenade(a);
    }
  }

  const bool nothingToChase = !anyAlive || (!target && !Is(a, kBossMinigun)) ||
                              (Level_HasNpcSoldiers() && Actor_IsRunner(a) && !World_FindLivingNpc());
  if (nothingToChase) {
    a->flinchTimer = 0;
    a->queuedAnimation = -1;
    if (InList(a->animationId, {4, 5, 8, 16, 17})) ChangeCycle(a, (!boss && a->thinStagger) ? 20 : 3);
  } else if (target) {
    if (target->health > 0) {
      if (!boss) {
        if (cameraMove) {
          Camera_GetEyePosition(&a->lookAtPoint);
        } else {
          a->lookAtPoint = aim;
          a->lookAtActive = 1;
        }
      } else {
        a->lookAtPoint = Vec3{aim.x, 68.898f, aim.z};
        a->lookAtActive = 1;
      }
    } else {
      a->lookAtActive = 0;
    }
  }
}

// Step 17: no-chase, leaving a strike, the taunt, a boss's strike from a run.
// True when the update ends here.
bool CloseRange(CActor* a, CActor* target, f32 distance, bool noChase, u32 nowMs) {
  const bool boss = Actor_IsBoss(a);
  if (noChase) {
    a->runRequest = 0;
    if (InList(a->animationId, {7, 8})) ChangeCycle(a, a->thinStagger ? 7 : 0);
    a->flinchTimer = 0;
    a->queuedAnimation = -1;
    return false;
  }
  if (!target) return false;
  if (InList(a->animationId, {4, 8, 16}) && distance > 157.48f) {
    a->flinchTimer = 0;
    a->queuedAnimation = -1;
    if (a->animationId == 8) ChangeCycle(a, 7);
  }

  const bool tauntType = !Is(a, kZombieMachete) && !Is(a, kZombieBomber) && !Is(a, kZombieOverall2) &&
                         !Is(a, kZombieBaseball);
  if (!Game_IsBarricade() && !Game_IsKingOfTheHill() && a->mayTaunt && !a->provoked && tauntType &&
      !Players_AnyAliveWithItemPower(9) && target->health > 0 && !boss && a->health > 0 && distance < 78.74f) {
    const f32 wait = (Game_GetClock() / 30.0f + 5.0f) * 1000.0f;
    if (static_cast<f32>(nowMs - a->tauntStamp) > wait) {
      if (Math_RandomFloat01() > Game_GetDifficulty()) {
        ChangeCycle(a, 17);
        a->flinchTimer = Actor_GetAnimationDuration(a, 17);
        a->nextState = (!boss && a->thinStagger) ? 20 : 3;
      }
      a->tauntStamp = nowMs;
      if (Math_RandomFloat01() > 0.5f) a->mayTaunt = 0;
      return true;
    }
  }

  if (boss && Game_GetType() != kGameMissions) {
    bool strike = target->health > 0 && a->health > 0 && distance <= Reach(a) * 0.25f;
    if (strike && (Is(a, kBossMinigun) || a->lungeCooldown > 0 || Game_GetClock() > 180.0f ||
                   Game_GetSkillFactor() > 1.0f || Math_RandomFloat01() < Game_GetSkillFactor()))
      strike = false;
    if (strike && InList(a->animationId, {7, 8})) {
      a->queuedAnimation = Math_RandomFloat01() <= 0.25f ? 16 : 4;
      Actor_PlayAnimation(a, a->queuedAnimation, false, 0.3f, true, 1.0f);
      a->meleeStrikeTimer = AttackInterval(a);
      Actor_PlayAttackYell(a);
      a->runRequest = 0;
      CountAttack();
    }
  }
  return false;
}

void StartAttacks(CActor* a, CActor* target, f32 distance, u32 nowMs) {
  const bool boss = Actor_IsBoss(a);
  const bool pass = boss || (nowMs - a->lastHitTime > 500 && !a->targetId);
  if (!pass) return;
  if (a->meleeStrikeTimer == 0 && !Actor_IsInAttackAnimation(a) && a->isEnemy && a->health > 0 &&
      target->health > 0) {
    f32 strikeDistance = boss ? Reach(a) * 0.6f * (Is(a, kBossButcher) ? 0.8f : 1.0f) : Reach(a) + 19.685f;
    CActor* inReach = nullptr;
    if (distance < strikeDistance) {
      inReach = target;
    } else {
      // The spacing between radius-based strikes of all enemies.
      i32 spacing = std::max(25, static_cast<i32>(500.0f - Game_GetClock() * 0.5f));
      if (Game_GetElapsedMs() > spacing) inReach = Actor_TargetInAttackRange(a);
    }
    Actor_UpdateBoss(a, target, inReach);
  }
  Actor_MeleeAttack(a, target);
}

void LungeMove(CActor* a, const Vec3& aim, f32 dt) {
  const bool boss = Actor_IsBoss(a);
  f32 speed = (a->moveSpeed > 0 ? a->moveSpeed : 1.0f) * a->speedFactor * Game_TimeFactor() * 1.5f;
  speed *= boss ? 1.15f * (Is(a, kBossAxe) ? 0.95f : 1.0f) : 1.25f;
  Vec3 d{aim.x - a->position.x, 0, aim.z - a->position.z};
  // A lunge toward its own point goes along the facing.
  d = Vec3_Length(d) > 0 ? Vec3_Normalize(d) : Actor_GetForwardVector(a);
  Vec3 p = a->position + d * (dt * speed * kInchesPerMeter);
  Actor_SetPosition(a, p);
  Actor_TurnToward(a, aim, 2.0f * dt * a->turnRate, 4.0f);
}

}  // namespace

void Actor_UpdateZombieAI(CActor* a, u32 nowMs, f32 dt) {
  if (!a) return;
  if (a->health <= 0) {
    Actor_UpdateCorpse(a, nowMs, dt);
    return;
  }
  if (Game_GetNetMode() == kNetOnline && !Net_IsHost()) return;
  const bool cameraMove = Camera_IsInTransition();

  if (a->animationId == 7) CountDown(&a->runTimer, dt);
  const f32 animTime = Actor_GetMixerTime(a);
  CountDown(&a->lungeCooldown, dt);
  CountDown(&a->bossSpecialCooldown, dt);
  a->shotTimer += dt;

  CActor* target = Players_FindNearestUnhidden(9, &a->position);
  const bool anyAlive = Players_AnyAlive();
  const bool noChase =
      (!target && anyAlive && !Is(a, kBossMinigun)) || (Game_IsLevelComplete() && Game_IsKingOfTheHill());
  const bool boss = Actor_IsBoss(a);
  if (Level_HasNpcSoldiers() && !boss && (!target || Actor_IsRunner(a)))
    target = World_FindNearestNpc(&a->position, nullptr);

  Vec3 aim;
  f32 distance = 0;
  if (target) {
    aim = AimPoint(target);
    Vec3 body;
    Actor_GetPosition(target, &body);
    distance = Math_Distance3D(a->position, body);
  }

  if (InList(a->objectKind, {kKindScarecrow, kKindAllyCopy, kKindMedicNpc, kKindVictimNpc})) return;

  if (a->isEnemy) {
    bool stop = false;
    HostileChecks(a, target, aim, distance, anyAlive, cameraMove, nowMs, dt, animTime, &stop);
    if (stop) return;
  }

  if (boss && cameraMove && g_LevelIntroTime < 0.5f) return;
  if (HoldSet()) return;

  if (a->flinchTimer > 0) {
    a->flinchTimer -= dt;
    if (a->flinchTimer < 0) {
      a->flinchTimer = 0;
      a->meleeStrikeTimer = 0;
      Actor_PlayAnimation(a, a->nextState, false, 0.3f, true, 1.0f);
      if (a->nextState == 3 || a->nextState == 20) a->queuedAnimation = -1;
    }
  }

  if (Is(a, kBossMinigun) && target &&
      (a->animationId == 3 ||
       (a->animationId == 18 && (Game_GetClock() > 900.0f || Game_GetType() == kGameMissions))))
    Actor_TurnToward(a, aim, dt * MinigunTurnRate(Game_GetClock()), 4.0f);

  CountDown(&a->repathCountdown, dt);

  if (a->hitForce > 0) {
    if (!a->fuseLit && !Game_IsBarricade() && !Game_IsKingOfTheHill()) {
      a->position.x += dt * 500.0f * a->hitForce * a->hitOrigin.x;
      a->position.z += dt * 500.0f * a->hitForce * a->hitOrigin.z;
    }
    a->hitForce *= 1.0f - 5.0f * dt;
    if (a->hitForce < 0.01f) a->hitForce = 0;
  }

  if (a->animationId == 5) return;
  CountDown(&a->burnTimer, dt);
  CountDown(&a->smoulderTimer, dt);

  if (a->isEnemy && CloseRange(a, target, distance, noChase, nowMs)) return;

  if (InList(a->animationId, {10, 11, 12, 14, 18, 5})) {
    if (a->animationId == 14 && target) Actor_TurnToward(a, aim, dt * a->turnRate, 4.0f);
    Actor_SetPosition(a, a->position);
    return;
  }
  if (a->animationId == 17) {
    Vec3 back = a->position - Actor_GetForwardVector(a) * (dt * a->moveSpeed * 0.7f * kInchesPerMeter);
    Actor_SetPosition(a, back);
    return;
  }

  if (target && !noChase) StartAttacks(a, target, distance, nowMs);

  if (a->animationId == 8 && target) {
    LungeMove(a, aim, dt);
    return;
  }

  FreeWalk(a, target, aim, distance, noChase, nowMs, dt);
}
