// Queries over the actor list and area effects (world/world_query.cpp,
// world/world_area.cpp). Part of world/world.h.
//
// Nearest-actor queries: the best distance starts at the largest float and
// an actor replaces the best only when strictly nearer, so of two at the same
// distance the one nearer the list head wins; an out-distance, when given,
// receives the best (3.4028235e38 when nothing matched); an excluded actor
// (null: none) is skipped. "Ground" distances use x and z only.
#pragma once

#include <vector>

#include "engine/types.h"

struct CActor;

i32 World_CountLivingEnemies();
// Dead enemies still in the list.
i32 World_CountEnemyBodies();
i32 World_CountLivingBosses();
i32 World_CountLivingBombers();
i32 World_CountBurningZombies();
// Living enemies (bombers) within the ground radius.
i32 World_CountActorsInRadius(const Vec3& point, f32 radius);
i32 World_CountBombersInRadius(const Vec3& point, f32 radius);

// Living enemies that are not bosses and have no chosen target.
CActor* World_FindNearestZombie(const Vec3* point, f32* outDistance);
CActor* World_FindNearestOtherZombie(const Vec3* point, f32* outDistance, const CActor* excluded);
// Living non-bosses whose skill-change value (fade) is exactly 1.
CActor* World_FindNearestNonBoss(const Vec3& point, f32* outDistance);
// Living bombers whose charge is armed.
CActor* World_FindNearestBomber(const Vec3& point, f32* outDistance, const CActor* excluded);
// Living enemies no homing shot is aimed at.
CActor* World_FindNearestUntargetedEnemy(const Vec3& point, f32* outDistance, const CActor* excluded);
// Bodies of the five plain types dead at most 1000 ms.
CActor* World_FindNearestFreshBody(const Vec3& point, f32* outDistance, const CActor* excluded);
CActor* World_FindNearestFallingBody(const Vec3& point, f32* outDistance, const CActor* excluded);
// Living actors of any kind in front: the dot of the direction with the unit
// ground vector to the actor above 0.25.
CActor* World_FindNearestInCone(const Vec3& point, const Vec3& direction, f32* outDistance, CActor* excluded);
// The living boss hit most recently (within 16777215 ms); the out-distance is
// its ground distance.
CActor* World_FindLastHitZombie(const Vec3* point, f32* outDistance, const CActor* excluded);
// The first living enemy in list order within the ground radius, or within
// its own reach when the radius is 0.
CActor* World_FindZombieInRadius(const Vec3& point, f32 radius, const CActor* excluded);
// The enemy (boss) whose blow lands now, nearest by its melee point, which
// goes to the out point (zeros when none).
CActor* World_FindNearestAttackingEnemy(const Vec3& point, Vec3* outMeleePoint, const CActor* excluded);
CActor* World_FindNearestAttackingBoss(const Vec3& point, Vec3* outMeleePoint, const CActor* excluded);
// What a shot at the point has struck: the first living enemy whose reach
// (0.9 of its body reach, times the shooter's perk 5 and class factors)
// covers the point taken at height 0, or a pickup within 1.2 m (a dead one
// only once its last hit is more than 400 ms old). Null when none.
CActor* World_FindProjectileHit(const CActor* shooter, const Vec3& point);

// Every living enemy targeting the actor takes 200 from it; returns how many.
i32 World_DamageActorsTargeting(CActor* actor);
// Clears every target reference to the actor (setting retarget when asked);
// returns how many.
i32 Actors_ClearTargetRefs(const CActor* actor, u8 retarget);
// Kills every actor whose skill-change value is below 1 and resets its fade.
void World_KillFadedActors();
// Destroys every living enemy at once; returns how many.
i32 World_RemoveLivingEnemies();
// Summoned ally copies with life left end on their next update.
void Allies_EndSummons();

// Fire blasts: every living enemy within the ground radius takes the damage,
// burns for 6 to 8 s and shows two fire particles.
void World_IgniteZombiesInRadius(f32 damage, const Vec3* point, f32 radius, CActor* attacker, u32 damageType);
// The damage of an explosion to the living enemies: full inside the inner
// radius, half out to twice it (full distance); within 1.5 x the radius a
// non-boss is pushed away from the point (not in barricade or versus games);
// the first three damaged shout; the walk ends once more than maxCount
// (below 1: 12) were inside the inner radius.
void World_AreaDamage(f32 damage, const Vec3* point, f32 radius, f32 innerRadius, CActor* attacker, i32 maxCount,
                      u32 damageType);
// Knocks every living enemy within the ground radius down away from the
// point and deals the damage (half to bosses).
void World_AreaKnockDown(CActor* attacker, const Vec3* point, f32 radius, f32 damage, u32 damageType);
// Stuns and knocks down the living non-bosses within the radius, pushing
// them away from the source actor (the origin without one).
void World_Shockwave(f32 stunSeconds, const Vec3* point, f32 radius, CActor* source);

// What a player sees of the world: copies of the living enemies, the pickups
// lying about (weapon pickups marked) and the standing barricades and
// turrets. Read only: nothing in the list changes. Players are not listed.
struct ActorSighting {
  enum Kind : u8 { kEnemy, kPickup, kWeaponPickup, kHealthPickup, kDefence };
  Kind kind = kEnemy;
  Vec3 position;
};
// Fills out (cleared first) in list order.
void World_ListSightings(std::vector<ActorSighting>* out);
