// Barricade blocks and fences: hit, degraded stage by stage, broken through.
#pragma once

#include "engine/types.h"

struct CActor;

// Seconds until a fence hit may sound again; shared by every piece. The
// level load sets it to 0, the per-frame rules count it down.
extern f32 g_BarricadeHitCooldown;

// Stage 1..5; null otherwise or when the model is missing.
CActor* World_SpawnBarricadeBlock(const Vec3* position, i32 stage, f32 yaw, u8 createBody);
// Stage 0 ("fenceclosed") .. 5.
CActor* World_SpawnFence(const Vec3* position, i32 stage);
CActor* World_FindNearestFence(const Vec3* point, f32* outDistance);
CActor* World_FindNearestBarricadeBlock(const Vec3* point, f32* outDistance);
bool World_DamageNearestBarricade(const Vec3* point, f32 radius, f32 damage, u8 block);
void World_HitNearestBarricade(const Vec3* point, f32 damage, u8 fence);
// Replaces the first dead piece by its next stage (one a call).
void World_DegradeBarricade();
// Writes the cell character into the path-map cells under a piece: blocks
// 2 rows of 7 cells with a yaw of 1.0 to 2.0, else 6 of 2; fences 3 of 6.
void Barricade_SetPathArea(const Vec3& centre, u8 fence, f32 yaw, char cell);
// Writes it into every cell a block's body stands on any part of (the box
// that the spawn makes, turned by the yaw); fences have no body. The area
// above lies across the body: the hill's path map blocks the bodies.
void Barricade_SetBodyArea(const Vec3& centre, f32 yaw, char cell);
// The stage a piece's model stands for (-1 for any other actor).
i32 Barricade_StageOf(const CActor* a);
