// Sentry guns and weapon stations: deployed by players, placed by levels.
#pragma once

#include "engine/types.h"

struct CActor;

struct CTurret {
  CTurret* next = nullptr;
  u32 id = 0;
  u8 isAuthoritative = 1;
  Vec3 position;        // height falls from 10 m to 0
  f32 headAngle = 0;    // degrees
  f32 life = 0;         // seconds; 0 = no limit
  f32 age = 0;
  f32 buildProgress = 0;
  CActor* owner = nullptr;
  u8 isPermanent = 0;
  i32 shotsLeft = 100;
  i32 maxShots = 100;
  f32 firePhase = 0;
  Vec3 aimPoint{3937.0078f, 0, 1.0f};
  u8 hasTarget = 0;
  CActor* model = nullptr;  // owned: only the turret ends it
  u8 isWeaponStation = 0;
  u32 lastShotTime = 0;     // ms of the last refill
  u8 stopped = 0;           // out of service: set by the last shot, cleared when refilled to maxShots
  f32 heat = 0;
  u8 overheated = 0;
  f32 smokeTimer = 0;
  u32 shotCount = 0;        // shots fired, for the spent shells
};

extern CTurret* g_Turrets;

// Null when the position is missing or the model cannot be made. Life 0
// makes a permanent turret.
CTurret* Turret_Deploy(const Vec3* position, CActor* owner, u8 isWeaponStation, f32 life);
void Turret_UpdateAll(f32 dt);
void Turret_DrawHudBars(f32 dt);
void Turret_Fire(CTurret* t);
void Turret_AimAt(CTurret* t, f32 dt);
bool Turret_PickTarget(CTurret* t);
void Turret_RotateHead(CTurret* t, f32 angleDeg);
// One shot more, at most once every 35 ms and never above maxShots.
bool Turret_RefillShot(CTurret* t);
f32 Turret_AddBuildProgress(CTurret* t, f32 amount);
CTurret* Turret_FindByActor(const CActor* actor);
CTurret* Turret_FindById(u32 actorId);
// The nearest permanent turret (3D distance), or null.
CTurret* Turret_FindNearestActive(const Vec3& position, f32* outDistance = nullptr);
// The nearest turret that is not permanent, or null.
CTurret* Turret_FindNearestIdle(const Vec3& position);
bool Turret_DeleteById(u32 id);
void Turret_DeleteAll();
i32 Turret_Count();
// The targeting range: 12.5 m, 4.25 m for a permanent turret.
f32 Turret_GetRange(const CTurret* t);
// The shot's damage with the station and perk factors.
f32 Turret_GetShotDamage(const CTurret* t);
// The actor is going away: no turret keeps it as owner or model.
void Turret_ForgetActor(const CActor* actor);
