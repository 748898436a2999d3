// Mines (world/mine.cpp): player proximity mines and the enemies' timed
// mines. Part of world/world.h.
#pragma once

#include "engine/types.h"

struct CActor;

struct CMine {
  CMine* next = nullptr;
  u32 mineId = 0;
  u8 armed = 0;        // may go off on this machine
  u8 isEnemyMine = 0;
  Vec3 position;
  f32 age = 0;
  CActor* owner = nullptr;  // cleared when the owner is destroyed
  CActor* model = nullptr;
  u32 glowId = 0;  // the sprite effect of an enemy mine (0: none), held by id
};

extern CMine* g_Mines;

// A new mine at the head with its model ("mine" or "enemymine"); null
// without a position or when the model cannot be made (nothing is kept).
// The third argument is not read.
CMine* Mine_Place(const Vec3* position, CActor* owner, i32 unused, u8 isEnemyMine);
void Mine_UpdateAll(f32 dt);
u32 Mine_Count();
// The nearest armed enemy mine (3D distance; ties to the head), or null.
CMine* Mine_FindNearest(const Vec3& position);
// Removes the mine with that id, freeing its model and glow; true when found.
bool Mine_DeleteById(u32 mineId);
void Mine_ClearAll();
// A destroyed actor: no mine keeps it as owner or model.
void Mine_ForgetActor(const CActor* actor);
