// Game rules, levels and missions: what the other subsystems may call of it.
#pragma once

#include "engine/types.h"

// ---- Game state --------------------------------------------------------------

// A game is in progress (the in-game flag).
bool Game_IsInGame();
// 0 missions, 1 survival, 2 free play or barricade, 3 fallback, 4 tutorial.
i32 Game_GetType();
bool Game_IsPracticeMode();
bool Game_IsKingOfTheHill();
bool Game_IsGameOver();
// 1.0 while the death view runs.
f32 Game_GetDeathViewValue();
bool Game_IsLevelComplete();

// ---- Per-frame rules (called by the game frame) -------------------------------

void Players_UpdateActors(f32 dt);
void Players_SyncFromPhysics();
void Players_UpdateCommsTimers(f32 dt);
void Game_UpdateRules(f32 dt);
void Game_UpdateKingOfTheHill(f32 dt);
void Game_UpdateSkill(bool apply);
void Enemies_PlaceGroundMarkers();
void Level_MarkSpawnPoints();
// Clears the players' character flags (the end of a round).
void Players_ClearCharacterFlags();

// ---- Players -----------------------------------------------------------------

// The point the camera follows.
Vec3 Players_GetFocusPoint();
// The first local player's slot, -1 when none.
i32 Players_GetFirstLocalSlot();
// The first local player's pad index, -1 when none or it has no pad.
i32 Players_GetFirstLocalPadIndex();
bool Players_AnyAlive();
// The tutorial waits for the player.
bool Tutorial_IsHolding();
// The level's sound pitch (1.0; lowered in bullet time); new sounds start with it.
f32 Game_GetSoundPitch();
