// Sound: what the other subsystems may call of it.
#pragma once

#include "engine/types.h"

using SoundHandle = u32;

// ---- Not built yet: placeholders (sound/placeholders.cpp) -------------------------

SoundHandle Sound_PlayFile(const char* file, const Vec3* position, u8 loop);
bool Sound_IsPlaying(SoundHandle handle);
void Sound_Stop(SoundHandle handle);
void Sound_SetVolume(SoundHandle handle, i32 volume);
// Plays a world object's sound, positioned only when 3D sound is on.
SoundHandle Sound_PlayAt(const char* file, const Vec3* position, u8 flag);
