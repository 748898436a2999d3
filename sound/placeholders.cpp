// Stand-ins for sound functions whose real versions are not built yet.
#include "sound/sound.h"

// Stands in for the game frame's per-frame music step.
void Music_Update(f32) {}
