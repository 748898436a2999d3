// Shared state of the sound subsystem's own files (driver, sounds, music,
// voice). Not for other subsystems.
#pragma once

#include <AL/al.h>

#include "engine/types.h"
#include "sound/sound.h"

// True while the device and context are open (owned by sound.cpp).
extern bool g_SoundEnabled;
// The sound system's volume scale, 0..255 (owned by sound.cpp): the effects
// gain of a new sound is g_SoundFxVolume / 255.
extern f32 g_SoundFxVolume;
// The music stream's volume 0..255 (owned by music.cpp).
extern f32 g_SoundMusicVolume;

// Effect sounds alive at once when "maxchannels" is not given.
constexpr i32 kDefaultSoundChannels = 64;
constexpr i32 kMaxSoundChannels = 224;
// Cached buffers kept before the unused ones are purged.
constexpr i32 kSoundBufferLimit = 192;

// The device to open by name; null (the default) opens the system's default
// device. Used by tests to ask for a device that does not exist.
void Sound_SetDeviceName(const char* name);

// The per-frame halves of Sound_Update.
void Music_Update();
void Voice_Update();
// Sets the stream's gain from g_SoundMusicVolume.
void Music_ApplyGain();

// Inspection for tests: the AL source of a live sound (0 when none), the
// number of live sounds and of cached buffers.
ALuint Sound_GetSource(SoundHandle h);
i32 Sound_GetLiveCount();
i32 Sound_GetCachedBufferCount();
// The channel limit in force (maxchannels or the default).
i32 Sound_GetChannelLimit();
// The AL source of the music stream, 0 when none.
ALuint Music_GetSource();
// The voice-playback source of a sender, 0 when it has none.
ALuint Voice_GetSource(u32 senderLow, u32 senderHigh);

// Stops a source, detaches its buffers and deletes it; *source becomes 0.
// Does nothing for 0.
void Sound_DeleteSource(ALuint* source);
// Deletes the non-zero buffers of an array and zeroes them.
void Sound_DeleteBuffers(ALuint* buffers, int count);

// Sets the common 2D/3D parameters of a new source: at the listener
// (relative, origin) without a position, else at the point in inches.
void Sound_PlaceSource(ALuint source, const Vec3* position);
// The listener position and vectors in OpenAL's frame: metres, z negated.
inline void Sound_ToAl(const Vec3& v, f32 scale, f32 out[3]) {
  out[0] = v.x * scale;
  out[1] = v.y * scale;
  out[2] = -v.z * scale;
}
