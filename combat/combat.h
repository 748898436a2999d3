// Combat and behaviour: what the other subsystems may call of it.
#pragma once

#include "engine/types.h"

// Once per game frame: the pain-sound count back to 0, the attack-yell, die
// and hit sound clocks advanced by the frame time.
void CharacterSounds_BeginFrame(f32 dt);
