// Sound: what the other subsystems may call of it.
#pragma once

#include "engine/types.h"

// The per-frame update (streamed music and sources); nothing while sound is off.
void Sound_Update();
// Places the listener: position, the point looked at and the up direction.
void Sound_SetListener(const Vec3& position, const Vec3& lookAt, const Vec3& up);
// The per-frame music step (track end, next track, volume).
void Music_Update(f32 dt);
