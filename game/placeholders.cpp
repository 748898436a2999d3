// Stand-ins for game-rules calls whose real code is not written yet.
#include "game/game.h"

// Stands in for the rules' sound pitch value (bullet time): always normal pitch.
f32 Game_GetSoundPitch() { return 1.0f; }
