// What an enemy goes for on the barricade maps (a thumper, the nearest
// visible player, an NPC or a fixed route point) and the path search to it.
#include "combat/combat.h"
#include "combat/enemy_internal.h"
#include "engine/engine.h"
#include "game/game.h"
#include "world/world.h"

using namespace enemy;

namespace {

// The route goal, or false when the enemy follows its target.
bool RouteGoal(const CActor* a, Vec3* goal) {
  const i32 route = a->sideRoute;
  if (route == 0) return false;
  if (Game_IsCustomLevel()) {
    if ((route == 1 || route == 2) && g_TargetPoint.x != kTargetPointUnset && g_TargetPoint.z != kTargetPointUnset) {
      *goal = g_TargetPoint;
      return true;
    }
    return false;
  }
  const u32 map = Level_GetMapId();
  const f32 lane = (static_cast<f32>(a->id % 6) - 2.5f) * kInchesPerMeter;
  if (map == 1 || map == 4) {
    if (route == 1) *goal = {-525, 0, 100};
    else if (route == 2) *goal = {-525, 0, -150};
    else *goal = {-60, 0, lane};
    return true;
  }
  if (map == 5) {
    if (route == 1) *goal = {-525, 0, 0};
    else if (route == 3) *goal = {-10, 0, lane};
    else return false;
    return true;
  }
  return false;
}

void ChooseRoute(CActor* a) {
  if (Actor_MayTakeSideRoute(a) && a->sideRoute != 1 && a->sideRoute != 2) {
    if (a->id % 4 == 0) a->sideRoute = 1;
    else if (Level_GetMapId() != 5 && Math_RandomFloat01() > 0.5f) a->sideRoute = 2;
    return;
  }
  if (a->sideRoute == 0 && !Game_IsCustomLevel() && g_Game.wave < 20 && Is(a, kZombieBomber) && a->id % 2 == 0 &&
      !Game_IsBarricadeCoop())
    a->sideRoute = 3;
}

}  // namespace

void Actor_PathToTarget(CActor* a) {
  if (!a || a->fuseLit || a->repathCountdown > 0) return;
  a->repathCountdown = Actor_GetRepathInterval(a);
  const Vec3 p = a->position;

  CThumper* thumper = Thumper_FindNearest(p);
  const bool mayPickPlayers = !(Game_IsKingOfTheHill() && !Level_IsInsideBounds(p.x, p.y, p.z));
  CActor* target = mayPickPlayers ? Players_FindNearestUnhidden(9, &p) : nullptr;
  if (!target && !thumper) {
    if (InList(a->animationId, {7, 8})) ChangeCycle(a, 3);
    a->moveTarget = p;
  }
  if (Level_HasNpcSoldiers() && !Actor_IsBoss(a) && (!target || Actor_IsRunner(a)))
    target = World_FindNearestNpc(&p, nullptr);
  if (Game_IsDeathCameraRunning()) return;

  if (Is(a, kBossMinigun) && target && Math_RandomFloat01() < 0.5f &&
      Math_Distance3D(p, target->position) <= 236.22f) {
    a->moveTarget = p;
    a->pathCount = a->pathIndex = 0;
    return;
  }

  Vec3 goal = p;
  if (thumper) {
    const f32 spread = static_cast<f32>(a->id % 6) * 0.5f * kInchesPerMeter - 1.5f * kInchesPerMeter;
    goal = thumper->position + Vec3{spread, 0, spread};
  } else if (target) {
    goal = AimPoint(target);
  }

  ChooseRoute(a);
  RouteGoal(a, &goal);

  i32 result = PathMap_FindPath(p, goal);
  const u32 map = Level_GetMapId();
  if (result != kPathFound && (map == 1 || map == 4) && p.x > 196.85f) {
    // Blocked by the barricade line: walk up to it.
    Vec3 wall;
    if (PathMap_ProbeBlockedWest(p, &wall)) {
      goal = wall + Vec3{19.69f, 0, 0};
      result = PathMap_FindPath(p, goal);
    }
  }
  if (result == kPathFound) {
    StorePath(a);
    a->facingBarricade = 0;
    if (thumper) {
      a->runRequest = 0;
      if (a->animationId == 8 || (a->animationId == 7 && !a->thinStagger)) ChangeCycle(a, 0);
    }
  } else {
    a->moveTarget = p;
    a->pathCount = a->pathIndex = 0;
    a->pathTruncated = 0;
  }
}
