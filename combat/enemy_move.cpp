// Enemy movement: the walking end of the behaviour (turning, the walk and
// pause rhythm, speed, the step, the defended points) and the choice of the
// walking goal, with or without a path search; and the small geometric
// operations the enemy code shares.
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "combat/combat.h"
#include "combat/enemy_internal.h"
#include "engine/engine.h"
#include "game/game.h"
#include "hud/hud.h"
#include "online/online.h"
#include "world/world.h"

using namespace enemy;

namespace {

constexpr f32 kUnreached = 3.4028235e38f;

f32 Ground(const Vec3& a, const Vec3& b) { return Math_Distance2D(a.x, a.z, b.x, b.z); }

bool IsSlowTurner(const CActor* a) { return Is(a, kBossGun) || Is(a, kBossGrenade) || Is(a, kBossMinigun); }

f32 GunWalkTurnFactor(f32 clock) {
  if (clock < 300) return 0.2f;
  if (clock < 600) return 0.25f;
  if (clock < 900) return 0.3f;
  if (clock < 1200) return 0.35f;
  if (clock < 1500) return 0.4f;
  return 0.425f;
}

// The walk phase w of the pause rhythm (the brawler never pauses: -1).
f32 WalkPhase(const CActor* a, bool noChase) {
  f32 w = static_cast<f32>(a->id % 6) + 8.0f;
  if (noChase) w *= 0.25f;
  if (Actor_IsBoss(a)) {
    if (Game_GetType() == kGameMissions) w *= 2.0f;
    if (Is(a, kBossGrenade) || Is(a, kBossMinigun)) w = Math_RandomFloat(3.0f, 5.0f);
  }
  return w;
}

f32 PauseLength(const CActor* a, f32 w) {
  const bool boss = Actor_IsBoss(a);
  f32 len = w + 2.0f;
  if (boss && Game_GetType() == kGameMissions) len = 2.0f;
  if (Is(a, kBossMinigun)) len = Math_RandomFloat(5.0f, 8.0f);
  if (Is(a, kZombieMachete)) len *= 1.5f;
  if (Math_RandomFloat01() < 0.25f) len = 0;
  if (Game_IsKingOfTheHill() && Math_RandomFloat01() < 0.5f) len = 0;
  if (Game_GetType() == kGameMissions) len = 0;
  if (Is(a, kZombieFatHeadless)) len = 0;
  if (a->provoked) len = 0;
  if (Game_IsBarricade()) {
    if (g_Game.kills > static_cast<i32>(Wave_GetSize(g_Game.wave)) - 15) len = 0;
    len *= 0.25f;
    const i32 map = Game_GetMapIndex();
    if ((map == 0 || map == 2) && Game_GetNetMode() == kNetSingle) len = 0;
    if (map == 1 && Players_Count() > 1) len = 0;
  }
  if (Is(a, kBossGrenade) || Is(a, kBossMinigun)) len += Math_RandomFloat(3.0f, 5.0f);
  if (!Level_IsInsideBounds(a->position.x, a->position.y, a->position.z)) len = 0;
  return len;
}

f32 WalkTypeFactor(const CActor* a) {
  switch (a->enemyType) {
    case kZombieThin: return 1.35f;
    case kZombieBaseball: return 1.4f;
    case kZombieOverall2: return 1.25f;
    case kZombieOld: return 1.1f;
    case kZombieMachete: return 1.25f;
    case kZombieBlack2: return 1.2f;
    default: return 1.0f;
  }
}

void ClearSurround(CActor* a) {
  Actor_SetTarget(a, 0);
  a->surroundArrived = 0;
}

// The defended points of the current level; returns how many.
int DefendedPoints(Vec3 out[2]) {
  if (Game_IsCustomLevel()) {
    if (g_TargetPoint.x == kTargetPointUnset || g_TargetPoint.z == kTargetPointUnset) return 0;
    out[0] = g_TargetPoint;
    return 1;
  }
  const u32 id = Level_GetMapId();
  const bool coop = Game_IsBarricadeCoop();
  if (Game_GetMapIndex() == 0) {
    out[0] = g_ObjectivePoints[0] + Vec3{59.055f, 0, 0};
    out[1] = g_ObjectivePoints[1] + Vec3{59.055f, 0, 0};
    return 2;
  }
  if (id == 7) {
    if (!coop) return out[0] = {-400, 0, 0}, 1;
    out[0] = {-400, 0, 130};
    out[1] = {-400, 0, -176};
    return 2;
  }
  if (id == 13) {
    if (!coop) return out[0] = {-450, 0, 0}, 1;
    out[0] = {-450, 0, 25};
    out[1] = {-450, 0, -25};
    return 2;
  }
  if (Game_GetMapIndex() == 1 && coop) {
    out[0] = {-55, 0, 500};
    out[1] = {-55, 0, -500};
    return 2;
  }
  return 0;
}

void CheckDefendedPoints(CActor* a) {
  if (!Game_IsBarricade() || !Players_AnyAlive() || a->health <= 0 || Game_IsLevelComplete() || Actor_IsBoss(a))
    return;
  Vec3 points[2];
  const int n = DefendedPoints(points);
  for (int i = 0; i < n; ++i) {
    if (Ground(a->position, points[i]) <= 59.055f) {
      Game_StartDeathCamera(a->position);
      return;
    }
  }
}

Vec3 Clamped(const Vec3& p) {
  Vec3 out;
  Level_ClampToMissionBounds(&out, p.x, p.y, p.z);
  return out;
}

Vec3 CellCentre(const Vec2& cell) {
  Vec3 c;
  PathMap_CellToWorld(&c, static_cast<i32>(cell.x), static_cast<i32>(cell.y));
  return c;
}

// Every cell on the straight line between the points is free.
bool InSight(const Vec3& from, const Vec3& to) {
  const f32 step = PathMap_GetCellSize() * 0.25f;
  const f32 length = Ground(from, to);
  const int n = step > 0 ? static_cast<int>(length / step) + 1 : 1;
  for (int i = 0; i <= n; ++i) {
    const f32 t = static_cast<f32>(i) / static_cast<f32>(n);
    if (PathMap_GetCell(Vec3_Lerp(from, to, t)) != ' ') return false;
  }
  return true;
}

f32 RandomSigned(f32 lowM, f32 highM) {
  f32 v = Math_RandomFloat(lowM, highM) * kInchesPerMeter;
  return Math_RandomFloat01() > 0.5f ? -v : v;
}

}  // namespace

namespace enemy {

void StorePath(CActor* a) {
  PathCell cells[kPathPoints];
  const i32 n = PathMap_CopyPath(cells, kPathPoints);
  for (i32 i = 0; i < n; ++i)
    a->pathPoints[i] = Vec2{static_cast<f32>(cells[i].column), static_cast<f32>(cells[i].row)};
  a->pathIndex = 0;
  a->pathCount = n;
  a->pathTruncated = PathMap_GetPathLength() > n ? 1 : 0;
  a->moveTarget = n > 0 ? CellCentre(a->pathPoints[0]) : a->position;
}

void FreeWalk(CActor* a, CActor* target, const Vec3& aim, f32 distance, bool noChase, u32 nowMs, f32 dt) {
  const bool boss = Actor_IsBoss(a);
  const i32 anim = a->animationId;

  // 1-2. Turning during attacks and recoveries; pauses end near the target.
  f32 r = dt * a->turnRate * (IsSlowTurner(a) ? 0.25f : 1.0f);
  if (target && InList(anim, {4, 8, 16})) Actor_TurnToward(a, aim, r, 6.0f);
  if (Is(a, kBossGrenade)) {
    if (InList(anim, {3, 20}) && !a->thinStagger && target) Actor_TurnToward(a, aim, dt * a->turnRate, 4.0f);
  } else if ((!target || distance < 157.48f) && a->pauseTimer > 0) {
    a->pauseTimer = 0;
  }

  // 3-4. The walk-and-pause rhythm.
  a->pauseTimer -= dt;
  if (!InList(anim, {7, 8}) && a->queuedAnimation != 8) {
    if (Is(a, kBossBrawler)) {
      a->pauseTimer = 0;
    } else {
      const f32 w = WalkPhase(a, noChase);
      if (a->pauseTimer < -w && !(a->specialTimer > 0)) a->pauseTimer = PauseLength(a, w);
      if (a->pauseTimer > 0) a->moveSpeed = 0;
    }
  }
  const bool paused = a->pauseTimer > 0;

  // 5-6. Turning while walking, on every other frame.
  a->turnToggle ^= 1;
  f32 r2 = dt * a->turnRate * 2.5f;
  if (Is(a, kBossGun)) r2 *= GunWalkTurnFactor(Game_GetClock());
  if (!(Is(a, kBossGrenade) && anim == 3 && a->health > 0)) {
    if (a->turnToggle && a->moveSpeed > 0.01f && (boss || Actor_DistanceToMoveTarget(a) > 19.685f)) {
      const Vec3 goal = (a->isEnemy && paused && target) ? aim : a->moveTarget;
      Actor_TurnToward(a, goal, r2 * 1.5f, 4.0f);
    }
  }

  // 7. Arrival, or the walk along the facing.
  const f32 toGoal = Actor_DistanceToMoveTarget(a);
  const f32 stop = a->targetId ? 19.685f : 15.748f;
  if (a->targetId && toGoal <= 19.685f) a->surroundArrived = 1;
  if (a->fuseLit || toGoal <= stop) {
    if (a->surroundArrived && a->targetId) ClearSurround(a);
    else a->moveSpeed = 0;
  } else if (a->surroundArrived && a->targetId) {
    ClearSurround(a);
  } else if (!paused) {
    a->moveDirection = Actor_GetForwardVector(a);
    f32 s = a->baseSpeed;
    if (anim == 0) s *= WalkTypeFactor(a);
    s *= Game_TimeFactor();
    if (Game_GetType() == kGameFreePlay && Game_IsPractice()) {
      if (g_Game.optZombieSpeed == 0) s *= 1.05f;
      else if (g_Game.optZombieSpeed == 2) s *= 0.9f;
    }
    if (!boss && nowMs - a->lastHitTime < 1800) s *= 0.6f;
    a->moveSpeed = s;
  }

  // 8-9. The per-actor factor and the gait of the walk cycle.
  a->moveSpeed *= a->speedFactor;
  if (anim == 5) a->moveSpeed = 0;
  if (anim == 0) {
    const f32 t = Actor_GetMixerTime(a);
    if (Is(a, kBossBrawler)) a->moveSpeed *= (t < 0.8f || t > 1.2f) ? 0.15f : 0.7f;
    else if (Is(a, kZombieFat)) a->moveSpeed *= t < 0.8f ? 0.15f : 1.0f;
    else if (boss) a->moveSpeed *= 1.2f * Game_TimeFactor();
  }

  // 10. The step.
  const f32 s = Actor_GetMoveSpeed(a, nullptr);
  Vec3 p = a->position + a->moveDirection * (dt * s * kInchesPerMeter);
  if (InList(anim, {3, 20, 4, 16, 5})) p = a->position;
  Actor_SetPosition(a, p);

  // 11-12. Defended points, then the goal choice.
  CheckDefendedPoints(a);
  if (a->fuseLit) return;
  if (!a->canPath) {
    Actor_UpdateZombieMovement(a);
  } else {
    Actor_MoveToTarget(a);
    Actor_FollowPath(a);
  }
}

}  // namespace enemy

// ---- Goal choice ---------------------------------------------------------------------

f32 Actor_GetRepathInterval(CActor* a) {
  if (!a) return 1.0f;
  if (Actor_IsBoss(a)) return Is(a, kBossMinigun) ? 4.0f + 2.0f * Math_RandomFloat01() : 1.0f;
  f32 v = 2.0f * static_cast<f32>(a->id % 5) + 1.0f;
  if (Game_IsBarricade()) {
    if (g_Game.kills > static_cast<i32>(Wave_GetSize(g_Game.wave)) - 15) v = 1.0f;
    v *= 0.5f;
  }
  if (InList(a->animationId, {7, 8})) v = 0.25f;
  if (Game_GetType() == kGameMissions && Mission_GetProgress() > 0.95f) v = 0.25f;
  return v;
}

void Actor_MoveToTarget(CActor* a) {
  if (!a) return;
  const u32 map = Level_GetMapId();
  const bool victim = a->objectKind == kKindVictimNpc;
  if (!victim && (map == 1 || map == 4)) {
    Actor_PathToTarget(a);
    return;
  }
  if (a->fuseLit || a->repathCountdown > 0) return;
  a->repathCountdown = Actor_GetRepathInterval(a);

  Vec3 goal = a->position;
  Vec3 lo, hi;
  PathMap_CellBounds(&lo, &hi);
  const Vec3& p = a->position;
  if (p.x < lo.x || p.x > hi.x || p.z < lo.z || p.z > hi.z) {
    // Lost outside the map: head for the middle of the level.
    goal.x = Math_RandomFloat(-2.0f, 2.0f) * kInchesPerMeter;
    goal.z = Math_RandomFloat(-2.0f, 2.0f) * kInchesPerMeter;
    goal.y = 0;
  } else {
    CThumper* thumper = victim ? nullptr : Thumper_FindNearest(p);
    CActor* player = victim ? Players_FindNearestAlive(nullptr, &p) : Players_FindNearestUnhidden(9, &p);
    if (!player && !thumper && InList(a->animationId, {7, 8})) ChangeCycle(a, 3);
    if (!victim && Level_HasNpcSoldiers() && !Actor_IsBoss(a) && (!player || Actor_IsRunner(a)))
      player = World_FindNearestNpc(&p, nullptr);
    if (thumper) {
      const f32 spread = static_cast<f32>(a->id % 6) * 19.685f - 59.055f;
      goal = thumper->position + Vec3{spread, 0, spread};
      a->runRequest = 0;
      if (a->animationId == 8 || (a->animationId == 7 && !a->thinStagger)) ChangeCycle(a, 0);
    } else if (player && !(Game_IsLevelComplete() && Game_IsKingOfTheHill())) {
      goal = AimPoint(player);
      if (victim) {
        goal.x = std::clamp(goal.x, -120.0f, 80.0f);
        goal.z = std::clamp(goal.z, -110.0f, 170.0f);
      }
    }
    if (map == 7 || map == 13) {
      if (Actor_MayTakeSideRoute(a) && a->sideRoute == 0 && a->id % 12 == 0) {
        a->sideRoute = 1;
        if (Game_GetNetMode() != kNetSingle && Math_RandomFloat01() > 0.5f) a->sideRoute = 2;
      }
      if (a->sideRoute == 1 || a->sideRoute == 2) {
        if (map == 7) {
          if (a->sideRoute == 1) goal = Game_GetNetMode() == kNetSingle ? Vec3{-420, 0, 0} : Vec3{-420, 0, 130};
          else goal = Vec3{-420, 0, -176};
        } else {
          goal = a->sideRoute == 1 ? Vec3{-450, 0, 25} : Vec3{-450, 0, -25};
        }
      }
    }
  }

  if (PathMap_FindPath(a->position, goal) == kPathFound) {
    StorePath(a);
  } else {
    a->moveTarget = a->position;
    a->pathIndex = a->pathCount = 0;
    a->pathTruncated = 0;
  }
}

void Actor_FollowPath(CActor* a) {
  if (!a) return;
  if (a->pathCount <= 0) {
    a->moveTarget = a->position;
    return;
  }
  const i32 count = std::min(a->pathCount, kPathPoints);
  // A waypoint within 1 m gives way to the next one; with cells of less than
  // half a metre that would cut a wall's corner, so the next one must be in
  // sight unless the waypoint itself is all but reached.
  while (a->pathIndex < count - 1) {
    const f32 d = Ground(CellCentre(a->pathPoints[a->pathIndex]), a->position);
    const Vec3 next = CellCentre(a->pathPoints[a->pathIndex + 1]);
    if (!(d <= 19.685f || (d <= kInchesPerMeter && InSight(a->position, next)))) break;
    ++a->pathIndex;
    a->moveTarget = next;
  }
  // The stored part of a longer path is walked: search again from its end.
  if (a->pathTruncated && a->pathIndex == count - 1 &&
      Ground(CellCentre(a->pathPoints[a->pathIndex]), a->position) <= kInchesPerMeter)
    a->repathCountdown = 0;
}

void Actor_UpdateZombieMovement(CActor* a) {
  if (!a) return;
  if (a->canPath) {
    const u32 map = Level_GetMapId();
    if (map == 1 || map == 4) Actor_PathToTarget(a);
    else Actor_MoveToTarget(a);
    return;
  }
  if (a->fuseLit || a->repathCountdown > 0) return;
  const Vec3 p = a->position;
  const bool boss = Actor_IsBoss(a);

  constexpr u32 kBodyEaters[] = {kZombieOld,      kZombieWhite, kZombieOverall, kZombiePatient,
                                 kZombiePatient2, kZombieThin,  kZombieBlack,   kZombieBlack2};
  if (!Players_AnyAlive() && a->id % 3 == 0 && std::find(std::begin(kBodyEaters), std::end(kBodyEaters),
                                                          a->enemyType) != std::end(kBodyEaters)) {
    if (CActor* body = Players_FindNearestDead(nullptr, &p)) BoneWorld(body, body->boneSpine1, &a->moveTarget, body->position);
    a->repathCountdown = Actor_GetRepathInterval(a);
    return;
  }

  if (CThumper* thumper = Thumper_FindNearest(p)) {
    const f32 spread = static_cast<f32>(a->id % 6) * 19.685f - 59.055f;
    a->moveTarget = Vec3{thumper->position.x + spread, 0, thumper->position.z + spread};
    a->runRequest = 0;
    a->repathCountdown = Actor_GetRepathInterval(a) * 0.5f;
    if (Is(a, kBossBrawler)) {
      a->runRequest = 1;
      ChangeCycle(a, 7);
    } else if (a->animationId == 8 || (a->animationId == 7 && !a->thinStagger)) {
      ChangeCycle(a, 0);
    }
    return;
  }

  CActor* target = Players_FindNearestUnhidden(9, &p);
  if (!target && InList(a->animationId, {7, 8})) {
    ChangeCycle(a, 3);
    a->moveTarget = p;
  }

  if (!Is(a, kBossBrawler)) {
    if (Level_HasNpcSoldiers() && !boss && (!target || Actor_IsRunner(a))) target = World_FindNearestNpc(&p, nullptr);
    if (!target) {
      Vec3 goal = p;
      if (!boss && a->id % 2 == 0) goal += Vec3{78.74f, 0, 78.74f};
      a->repathCountdown = Actor_GetRepathInterval(a);
      a->moveTarget = Clamped(goal);
      return;
    }
    if (target->health > 0) {
      Vec3 goal = AimPoint(target);
      if (Is(a, kBossGrenade) || Is(a, kBossMinigun)) {
        const f32 x = RandomSigned(4.0f, 7.0f);
        const f32 z = RandomSigned(4.0f, 7.0f);
        a->repathCountdown = Actor_GetRepathInterval(a);
        a->moveTarget = Clamped(Vec3{x, 0, z});
        return;
      }
      a->repathCountdown = Actor_GetRepathInterval(a);
      goal.y = 0;
      const bool missions = Game_GetType() == kGameMissions;
      if (InList(a->animationId, {7, 8}) || (missions && Mission_GetProgress() > 0.95f)) {
        a->moveTarget = goal;
        return;
      }
      if (missions && World_CountLivingEnemies() < 20) {
        a->repathCountdown = 0.5f;
      } else if (Math_RandomFloat01() > 0.85f) {
        if (Game_GetType() == kGameSurvival) {
          a->repathCountdown *= 2.0f;
          f32 sx = -1, sz = -1;
          if (Math_RandomFloat01() > 0.5f) sx = 1, sz = 1;
          else if (Math_RandomFloat01() > 0.5f) sx = 1, sz = -1;
          else if (Math_RandomFloat01() > 0.5f) sx = -1, sz = 1;
          goal.x = sx * Math_RandomFloat(4.0f, 11.0f) * kInchesPerMeter;
          goal.z = sz * Math_RandomFloat(4.0f, 11.0f) * kInchesPerMeter;
        } else {
          goal.x = Math_RandomFloat(-10.0f, 10.0f) * kInchesPerMeter;
          goal.z = Math_RandomFloat(-10.0f, 10.0f) * kInchesPerMeter;
        }
      }
      const MissionRecord* m = Mission_GetCurrent();
      if (missions && m && m->boundsOn) {
        goal.x = std::clamp(goal.x, std::min(m->boundsMin.x, m->boundsMax.x), std::max(m->boundsMin.x, m->boundsMax.x));
        goal.z = std::clamp(goal.z, std::min(m->boundsMin.z, m->boundsMax.z), std::max(m->boundsMin.z, m->boundsMax.z));
      }
      a->moveTarget = goal;
      return;
    }
    const f32 x = Math_RandomFloat(-8.0f, 8.0f) * kInchesPerMeter;
    const f32 z = Math_RandomFloat(-8.0f, 8.0f) * kInchesPerMeter;
    a->repathCountdown = Actor_GetRepathInterval(a);
    a->moveTarget = Clamped(Vec3{x, 0, z});
    return;
  }

  // The brawler hunts sentry guns and turbines.
  CTurret* turret = Turret_FindNearestIdle(p);
  CTurbine* turbine = Turbine_FindNearest(p);
  if (!turret && !turbine) {
    if (target) {
      a->moveTarget = target->position;
    } else {
      ChangeCycle(a, 3);
      a->moveTarget = p;
    }
    a->repathCountdown = 0.5f;
    return;
  }
  const f32 dTurret = turret ? Math_Distance3D(turret->position, p) : kUnreached;
  const f32 dTurbine = turbine ? Math_Distance3D(turbine->position, p) : kUnreached;
  Vec3 goal = a->moveTarget;
  if (dTurret < dTurbine) goal = turret->position;
  else if (dTurbine < dTurret) goal = turbine->position;
  goal.y = 0;
  a->moveTarget = goal;
  a->runRequest = 1;
  a->repathCountdown = 0.5f;
  ChangeCycle(a, 7);
}

// ---- Small operations ------------------------------------------------------------------

f64 Actor_AngleToTarget(const CActor* a, const Vec3& point, f32 minimumDeg) {
  if (!a) return 0;
  const f64 direction = Math_HeadingDegrees(a->position, point);
  const f64 heading = static_cast<f64>(a->yaw) * kRadToDeg - 90.0;
  const f64 r = Math_AngleDifference(direction, heading);
  return std::fabs(r) > minimumDeg ? -r : 0.0;
}

void Actor_TurnToward(CActor* a, const Vec3& point, f32 rate, f32 minimumDeg) {
  if (!a) return;
  const f64 angle = Actor_AngleToTarget(a, point, minimumDeg) * kDegToRad;
  if (angle != 0 && std::fabs(angle) >= minimumDeg * kDegToRad) a->yaw += static_cast<f32>(angle * rate);
}

f32 Actor_DistanceToMoveTarget(const CActor* a) { return a ? Ground(a->position, a->moveTarget) : 0.0f; }

f32 Actor_DistanceToNearestPlayer(const CActor* a) {
  if (!a) return kUnreached;
  CActor* p = Players_FindNearestAlive(nullptr, &a->position);
  return p ? Ground(a->position, p->position) : kUnreached;
}

CActor* Actor_FindFarthestPlayer(CActor* a) {
  if (!a) return nullptr;
  CActor* best = nullptr;
  f32 bestDistance = 0;
  for (i32 s = 0; s < 4; ++s) {
    CActor* p = Player_GetActor(static_cast<u32>(s));
    if (!p || p == a) continue;
    Vec3 at = p->position;
    if (p->physicsActor && !InList(p->objectKind, {kKindBarricade, kKindFence})) Actor_GetPosition(p, &at);
    const f32 d = Math_Distance3D(a->position, at);
    if (d > bestDistance) {
      bestDistance = d;
      best = p;
    }
  }
  return best;
}

bool Actor_CanWalkTo(const CActor* a, const Vec3& point) {
  if (!a || !a->canPath) return true;
  const u32 map = Level_GetMapId();
  if (map == 5) return false;
  Vec3 along{point.x - a->position.x, 0, point.z - a->position.z};
  const Vec3 probe = point - Vec3_Normalize(along) * 19.685f;
  if (PathMap_GetCell(probe) != ' ') return false;
  if (Game_IsBarricade() && (map == 1 || map == 4)) {
    if (a->position.x >= 118.11f && point.x < 78.74f) return false;
    if (a->position.x >= -49.21f && point.x < -98.43f) return false;
  }
  return true;
}

bool Actor_IsFacingBarricade(const CActor* a) {
  if (!a) return false;
  const u32 map = Level_GetMapId();
  if ((map != 1 && map != 4) || a->position.x < 216.535f) return false;
  if (PathMap_GetCell(a->position - Vec3{19.685f, 0, 0}) == ' ') return false;
  const CActor* block = nullptr;
  f32 best = 0;
  for (CActor* o = g_Actors; o; o = o->next) {
    if (o->objectKind != kKindBarricade) continue;
    const f32 d = Math_Distance3D(o->position, a->position);
    if (!block || d < best) {
      block = o;
      best = d;
    }
  }
  return block && best <= 59.055f && block->position.x <= a->position.x;
}

bool Actor_MayTakeSideRoute(const CActor* a) {
  if (!a) return false;
  const i32 index = Game_GetMapIndex();
  const u32 map = Level_GetMapId();
  if (index == 1 || index == 2 || map == 5 || Actor_IsBoss(a) || Is(a, kZombieBomber)) return false;
  f32 threshold = -118.11f;
  if (Game_IsBarricade() && index == 0 && Game_GetNetMode() == kNetSingle && g_Game.wave > 5) threshold = 196.85f;
  if (Game_IsBarricade() && (map == 7 || map == 13)) return true;
  if (a->position.x < threshold) return true;
  for (i32 s = 0; s < 4; ++s)
    if (CActor* p = Player_GetActor(static_cast<u32>(s)); p && p->position.x < threshold) return true;
  return false;
}

bool Actor_IsRunner(const CActor* a) {
  if (!a || Actor_IsBoss(a) || Is(a, kZombieBomber)) return false;
  if (a->id % 5 == 0) return true;
  if (Players_Count() > 2 && a->id % 7 == 0) return true;
  const MissionRecord* m = Mission_GetCurrent();
  if (Game_GetType() == kGameMissions && !Game_IsLevelComplete() && m && m->victim) return a->id % 3 == 0;
  return false;
}
