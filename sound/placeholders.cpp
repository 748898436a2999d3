// Stand-ins for sound functions whose real versions are not built yet.
#include "sound/sound.h"

// Stands in for the per-frame sound update.
void Sound_Update() {}
// Stands in for placing the OpenAL listener.
void Sound_SetListener(const Vec3&, const Vec3&, const Vec3&) {}
// Stands in for the per-frame music step.
void Music_Update(f32) {}
