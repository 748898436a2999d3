// Game rules, levels and missions: what the other subsystems may call of it.
#pragma once

#include "engine/types.h"

// The level's sound pitch (1.0; lowered in bullet time); new sounds start with it.
f32 Game_GetSoundPitch();
