// Shared helpers of the damage, death and gore code.
#pragma once

#include <string>
#include <vector>

#include "engine/types.h"

struct CActor;

// Indexes of CActor::killCounters, the counts behind the kill achievements.
enum KillCounter : i32 {
  kAchRightHandMan = 0,
  kAchGutBuster,
  kAchFlakJacket,
  kAchImmolation,
  kAchVaporized,
  kAchBigGame,
  kAch2X9MM,
  kAchAccuracyExpert,
  kAchCollateral,
  kAchMessy,
  kAchAtomic,
  kAchDoa,
  kAchOneShot,
  kAchFlasher,
  kAchUnseen,
  kAchLadiesFirst,
  kAchTooClose,
  kAchFirefighter,
  kAchExtinguisher,
  kAchBigHarvest,
  kAchGrenadier,
  kAchWeaponsExpert,
  kAchBossHunter,
  kAchCover,
  kAchStoppingPower,
  kAchMothsToTheFlame,
  kAchHeadhunters,
  kKillCounterCount
};

// The unit vector from the hit point to the victim (height kept or not);
// (1, 0, 0) without a point.
Vec3 Combat_HitDirection(const CActor* victim, const Vec3* hitPoint, bool keepHeight);
// Awards the achievement of that name to the actor's player slot.
void Combat_Award(CActor* a, const char* name);
// Awards the achievement of that name to every player.
void Combat_AwardAll(const char* name);
// The names of the awards made by the two calls above, the oldest first (at
// most 1000), for the developer tools and the tests.
extern std::vector<std::string> g_CombatAwardLog;
// Counts one more toward the achievement and awards it at the threshold.
void Combat_CountAchievement(CActor* a, i32 counter, i32 threshold, const char* name);

// A bone's position in the world (the actor's position for a bad bone).
Vec3 Combat_BoneWorldPosition(CActor* a, i32 bone);
// Changes the looped animation to n: only when the model has more than n
// animations and n is not current; 0.3 s cross-fade.
void Combat_PlayCycle(CActor* a, i32 n);
