// World simulation: what the other subsystems may call of it.
#pragma once

#include "engine/types.h"

// ---- Per-frame passes (called by the game frame) ------------------------------

void Actors_UpdateVisibility();
void Actors_UpdateAll(f32 dt);
void Actors_SavePreviousPositions();
void Actors_MoveControllers(f32 dt);
void Physics_Step(f32 dt);
void Physics_DebugRender();
void Physics_UpdateControllers();
// World objects, in the order the game frame runs them.
void Effect_UpdateAll(f32 dt);
void Projectile_UpdateAll(f32 dt);
void Thumper_Update(f32 dt);
void Chickens_Update(f32 dt);
void Saw_UpdateAll(f32 dt);
void Turbine_UpdateAll(f32 dt);
void Turret_UpdateAll(f32 dt);
void HomingShot_UpdateAll(f32 dt);
void Mine_UpdateAll(f32 dt);
i32 Bolt_UpdateAll(f32 dt);
i32 Seeker_UpdateAll(f32 dt);
// Drawing of world objects.
void Effect_DrawAll();
void Seeker_DrawAll();
void Marker_UpdateAll(f32 dt);
void Marker_DrawAll();
void Grenades_DrawFuseTimers();
void Turret_DrawHudBars(f32 dt);
