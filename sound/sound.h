// Sound: what the other subsystems may call of it.
//
// Sounds play by name from "sound\44\", once or looping, at a world point or
// at the listener; one music track streams from "music\44\"; voice chat plays
// through one queue per sender. Everything runs over OpenAL. When the driver
// fails at start-up sound is switched off: every call then does nothing and a
// play returns kNoSound.
#pragma once

#include <string>
#include <vector>

#include "engine/types.h"

// The 32-bit handle of a playing sound.
using SoundHandle = u32;
constexpr SoundHandle kNoSound = 9999999;

// ---- Driver --------------------------------------------------------------------

// Logs the device list, opens the default device and a context. Failure only
// switches sound off (false and a log line); the game goes on silent.
bool Sound_Init();
// Stops everything and releases sources, buffers, the context and the device.
void Sound_Shutdown();
// True while a device and context are open.
bool Sound_IsEnabled();

// The per-frame update: refills the music stream, reclaims finished sounds
// and spent voice buffers. Does nothing while sound is off.
void Sound_Update();

// The listener at the camera: eye position in inches, forward and up vectors
// in world axes.
void Sound_SetListener(const Vec3& eye, const Vec3& forward, const Vec3& up);

// ---- Sounds --------------------------------------------------------------------

// Plays "sound\44\" + name (a WAV file) with pitch 1.0 and the effects gain.
// With a position (inches) the sound is placed there with no roll-off over
// distance; without one it plays at the listener. loop != 0 makes it loop.
// kNoSound when nothing plays.
SoundHandle Sound_PlayFile(const char* name, const Vec3* position, u8 loop);
// The world's sound call: placed only when 3D sound is on, started at the
// level's sound pitch.
SoundHandle Sound_PlayAt(const char* name, const Vec3* position, u8 loop);
// Menu and HUD sounds: straight to Sound_PlayFile.
SoundHandle Sound_PlayRaw(const char* name, const Vec3* position, u8 loop);

// Tests: while a record is set, every sound asked of Sound_PlayFile is
// appended to it (name as given, and whether a position came with it),
// whether or not it could start. Null stops recording.
struct SoundPlayRecord {
  std::string name;
  bool placed = false;
};
void Sound_SetPlayRecord(std::vector<SoundPlayRecord>* record);
bool Sound_IsPlaying(SoundHandle h);
void Sound_Stop(SoundHandle h);
void Sound_StopAll();
// Volume 0..255: the sound's gain becomes volume / 255.
void Sound_SetVolume(SoundHandle h, i32 volume);
void Sound_SetPitch(SoundHandle h, f32 pitch);
// The pitch of every live sound.
void Sound_SetPitchAll(f32 pitch);
// Turns the settings' music and effects percentages into the sound system's
// 0..255 scale (percent * 255 / 100 * 0.5) and applies the music one.
void Sound_ApplyVolumes();

// ---- Music ---------------------------------------------------------------------

// Stops the current music and streams "music\44\" + name, looping when asked.
// Does nothing while the music volume setting is 0.
void Music_Play(const char* name, u8 loop);
// The next track name, "2.wav" to "7.wav" in turn; with random != 0 it goes
// one step further with probability 1/2.
const char* Music_NextTrackName(u8 random);
// Stops the stream, closes its file and releases its source and buffers.
void Sound_StopMusic();
// The stream's volume 0..255.
void Sound_SetMusicVolume(i32 volume);
// False when no music is open.
bool Sound_GetMusicVolume(i32* volume);
bool Music_IsPlaying();

// ---- Voice chat ----------------------------------------------------------------

// Creates the voice-playback sources and their buffers for 16-bit mono PCM
// at the given rate (11025).
bool Sound_VoiceChatInit(u32 sampleRate);
// Volume 0..255; starts the voice-playback sources.
void Sound_VoiceChatStart(i32 volume);
// Stops and deletes the voice-playback sources and buffers.
void Sound_VoiceChatStop();
// Queues 16-bit mono PCM from one sender (SteamID halves) on that sender's
// source; dropped when its queue is full.
void Sound_VoiceChatSubmit(u32 senderLow, u32 senderHigh, const void* pcm, u32 bytes);
