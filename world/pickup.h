// Pickups, weapon pickups, medkits, medic and victim characters, summoned
// ally copies, the bouncing betty and the thrown grenade.
#pragma once

#include <string>
#include <vector>

#include "engine/types.h"

struct CActor;

// The grenade hint: when the first grenades of the tutorial or of the first
// mission appeared (ms, 0 until then). A crate spawned in the tutorial sets
// the tutorial's grenades-offered flag.
extern u32 g_GrenadeHintTime;
// The tutorial's weapon hint has been shown.
extern u8 g_WeaponHintShown;

// Every pickup asked for, in order: the model name, or "weapon N" (the kill
// rules' tests read it; they clear it).
extern std::vector<std::string> g_PickupSpawnLog;
CActor* World_SpawnPickup(const Vec3* position, const char* modelName);
CActor* World_SpawnWeaponPickup(const Vec3* position, i32 weaponIndex);
CActor* World_SpawnMedkit(const Vec3* point);
CActor* World_SpawnMedicNpc(const Vec3* position, f32 yawDeg);
CActor* World_SpawnVictimNpc(const Vec3* position, f32 yawDeg);
CActor* World_SpawnPlayerActor(const Vec3* position, const char* modelName, f32 life, f32 yawDeg, i32 weapon,
                               CActor* owner);
CActor* World_SpawnAllyByIndex(const Vec3& position, i32 index, f32 life, f32 yawDeg, i32 weapon, CActor* owner);
void World_SpawnBouncingBetty(CActor* owner, CActor* trigger);
void World_ThrowGrenade(CActor* thrower, const Vec3* start, const Vec3* direction);
CActor* World_FindNearestNpc(const Vec3* point, f32* outDistance);
CActor* World_FindLivingNpc();
CActor* World_GetDeadScarecrow();
CActor* World_FindDeadVictim();
void World_KillAllNpcs();
