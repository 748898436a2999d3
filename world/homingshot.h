// Homing shots (world/homingshot.cpp): seekers and poison darts that steer.
// Part of world/world.h.
#pragma once

#include "engine/types.h"

struct CActor;

// CHomingShot::homingType bits.
constexpr u32 kHomingPoison = 1;      // a poison dart ("poisondart"; else "seeker")
constexpr u32 kHomingSeeks = 2;       // chases a target
constexpr u32 kHomingExplodes = 4;
constexpr u32 kHomingTurnsModel = 8;  // the model faces the target

struct CHomingShot {
  CHomingShot* next = nullptr;
  u32 id = 0;
  u8 isAuthoritative = 1;
  u32 homingType = 0;
  Vec3 position;
  Vec3 direction{1, 0, 0};
  f32 speedFactor = 1.0f;  // metres per second
  f32 lifetime = 0;
  f32 age = 0;
  CActor* owner = nullptr;
  CActor* model = nullptr;
  CActor* target = nullptr;
};

extern CHomingShot* g_HomingShots;

// A new shot at the head; null without a position or when the model cannot
// be made. The fifth argument is not read.
CHomingShot* HomingShot_Spawn(u32 homingType, const Vec3* position, const Vec3* direction, CActor* owner, i32 unused,
                              f32 lifetime);
// Moves and resolves the shots this machine decides for; every shot ages and
// ends at its lifetime everywhere.
void HomingShot_UpdateAll(f32 dt);
// The shot aimed at the actor, or null.
CHomingShot* HomingShot_FindByTargetId(const CActor* actor);
// Clears the target of every shot aimed at an actor that dies or goes.
void HomingShot_ForgetOwner(CActor* actor);
// A destroyed actor: no shot keeps it as target, owner or model.
void HomingShot_ForgetActor(const CActor* actor);
void HomingShot_DeleteAll();
void HomingShot_DeleteFirst();
i32 HomingShot_Count();
