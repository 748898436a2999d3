// Stand-ins for sound functions that are not built yet; sound stays silent.
#include "sound/sound.h"

// Stands in for playing a WAV file: nothing plays.
SoundHandle Sound_PlayFile(const char*, const Vec3*, u8) { return 9999999; }
// Stands in for the playing test.
bool Sound_IsPlaying(SoundHandle) { return false; }
// Stands in for stopping one sound.
void Sound_Stop(SoundHandle) {}
// Stands in for one sound's volume.
void Sound_SetVolume(SoundHandle, i32) {}
// Stands in for the world objects' positioned play.
SoundHandle Sound_PlayAt(const char*, const Vec3*, u8) { return 9999999; }
