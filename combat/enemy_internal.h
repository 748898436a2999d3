// Shared pieces of the enemy behaviour files: the cycle change, type tests,
// the registry values, and the free-walking end of the behaviour.
#pragma once

#include <initializer_list>

#include "combat/combat.h"
#include "engine/types.h"
#include "world/world.h"

namespace enemy {

// The feeding effect's shared stamp (ms) and the count of enemy animation
// steps.
extern u32 g_FeedStamp;
extern u32 g_AnimationSteps;

inline bool Is(const CActor* a, u32 type) { return a && a->enemyType == type; }
inline bool InList(i32 v, std::initializer_list<i32> list) {
  for (i32 x : list)
    if (x == v) return true;
  return false;
}
// Clears the current cycle and blends n in over 0.3 s (skipped when dead,
// missing or already playing).
void ChangeCycle(CActor* a, i32 n);
// The recovery cycle: 20 with thinStagger, else 3.
inline i32 Recover(const CActor* a) { return a->thinStagger ? 20 : 3; }
// Strike reach (inches), attack interval (s), body radius (inches) and
// blow damage of the actor's definition.
f32 Reach(const CActor* a);
f32 AttackInterval(const CActor* a);
f32 BodyRadius(const CActor* a);
f32 BlowDamage(const CActor* a);
// One-shot length with the 0.3 s fade taken off when longer than that.
f32 OneShotLength(CActor* a, i32 n);
// The world position of a bone; false (and the fallback) without it.
bool BoneWorld(CActor* a, i32 bone, Vec3* out, const Vec3& fallback);
// The global hold flag: while set no enemy acts.
bool HoldSet();
// The gun zombie's shot interval at a game clock.
f32 GunShotInterval(f32 clock);
// The fuse length for the game clock and the "more time" perk.
f32 FuseLength(f32 clock, bool perk52);
// Counts one strike or lunge started.
void CountAttack();

// The end of the behaviour: turning, the walk-and-pause rhythm, the speed,
// the step, the defended points and the hand-over to the goal choice.
void FreeWalk(CActor* a, CActor* target, const Vec3& aim, f32 distance, bool noChase, u32 nowMs, f32 dt);
// Stores a found path (at most 32 cells) and walks to its first cell.
void StorePath(CActor* a);
// The aim point of a target (a remote player's aim position online).
Vec3 AimPoint(CActor* target);

}  // namespace enemy
