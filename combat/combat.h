// Combat and behaviour: what the other subsystems may call of it.
#pragma once

#include "engine/types.h"

// Once per game frame: the pain-sound count back to 0, the attack-yell, die
// and hit sound clocks advanced by the frame time.
void CharacterSounds_BeginFrame(f32 dt);

struct CActor;

// ---- Not built yet: placeholders (combat/placeholders.cpp) ------------------------

// Per-frame steps the actor pass dispatches to, by kind.
void Actor_UpdateBurning(CActor* actor, f32 dt, u32 nowMs);
void Actor_UpdateAlly(CActor* actor, f32 dt);
void Actor_UpdateNpc(CActor* actor, f32 dt);
void Actor_UpdateScarecrow(CActor* actor, f32 dt);
void Actor_UpdatePlayer(CActor* actor, u32 nowMs, f32 dt);
void Actor_UpdatePickup(CActor* actor, u32 nowMs, f32 dt);
void Actor_UpdateEnemy(CActor* actor, u32 nowMs, f32 dt);
// A player's input and weapon steps.
void Actor_HandlePlayerInput(CActor* actor);
void Actor_UpdateWeapon(CActor* actor, f32 dt);
