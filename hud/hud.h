// HUD: what the other subsystems may call of it.
#pragma once

#include "engine/types.h"

struct CActor;

// ---- Not built yet: placeholders (hud/placeholders.cpp) ---------------------------

// Adds a HUD message line of a type that stays for the given seconds.
void* Hud_AddMessage(const wchar_t* text, i32 type, f32 seconds);
// Places a message at a screen point.
void Hud_SetMessagePosition(void* message, f32 x, f32 y);
// Drops the HUD's references to an actor that is going away.
void Hud_ForgetActor(CActor* actor);
void Hud_DrawSmallBar(f32 x, f32 y, f32 value);
