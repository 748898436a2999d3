// Stand-ins for combat functions whose real versions are not built yet.
#include "combat/combat.h"

// Stands in for the character sound throttles' frame step.
void CharacterSounds_BeginFrame(f32) {}
