// The streamed music track: one WAV file read from disk into a few queued
// buffers that the per-frame update refills, and the track rotation.
#include <AL/al.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "platform/system/system.h"
#include "sound/sound_internal.h"
#include "sound/waves.h"

f32 g_SoundMusicVolume = 89.0f;

namespace {

constexpr int kMusicBuffers = 4;

struct MusicStream {
  CWaves wave;
  ALuint source = 0;
  ALuint buffers[kMusicBuffers] = {};
  bool loop = false;
  bool atEnd = false;  // the file has no more samples to queue
  u32 chunkBytes = 0;
  std::vector<u8> chunk;
};
MusicStream g_music;
i32 g_track = 1;  // the last track number handed out

// Reads the next chunk into the buffer; false when the track has ended.
bool FillBuffer(ALuint buffer) {
  MusicStream& m = g_music;
  if (m.atEnd) return false;
  u32 got = m.wave.Read(m.chunk.data(), m.chunkBytes);
  if (got == 0 && m.loop && m.wave.Rewind()) got = m.wave.Read(m.chunk.data(), m.chunkBytes);
  if (got == 0) {
    m.atEnd = true;
    return false;
  }
  const WaveFormat& f = m.wave.Format();
  alBufferData(buffer, f.AlFormat(), m.chunk.data(), static_cast<ALsizei>(got), static_cast<ALsizei>(f.rate));
  return true;
}

i32 NextTrack(i32 t) { return t >= 7 || t < 2 ? 2 : t + 1; }

}  // namespace

void Music_Play(const char* name, u8 loop) {
  if (!g_SoundEnabled) return;
  Sound_StopMusic();
  if (g_GameSettings.music_volume <= 0 || !name || !*name) return;
  if (!Sys_IsSafeRelativePath(name)) {
    Console_Printf(L"Music: unsafe track name \"%hs\" refused", name);
    return;
  }
  std::string path = "music\\44\\" + std::string(name);
  MusicStream& m = g_music;
  if (!m.wave.Open(path.c_str())) return;

  // A quarter of a second per buffer, whole frames.
  const WaveFormat& f = m.wave.Format();
  m.chunkBytes = std::max<u32>(f.rate * f.blockAlign / 4, 4096);
  m.chunkBytes -= m.chunkBytes % f.blockAlign;
  m.chunk.assign(m.chunkBytes, 0);
  m.loop = loop != 0;
  m.atEnd = false;

  alGetError();
  alGenSources(1, &m.source);
  if (alGetError() != AL_NO_ERROR) {
    m.source = 0;
    m.wave.Close();
    Console_Printf(L"Music: no source for \"%hs\"", path.c_str());
    return;
  }
  alGenBuffers(kMusicBuffers, m.buffers);
  if (alGetError() != AL_NO_ERROR) {
    std::fill(std::begin(m.buffers), std::end(m.buffers), 0u);
    Sound_StopMusic();
    Console_Printf(L"Music: no buffers for \"%hs\"", path.c_str());
    return;
  }
  Sound_PlaceSource(m.source, nullptr);
  Music_ApplyGain();
  for (ALuint b : m.buffers) {
    if (!FillBuffer(b)) break;
    alSourceQueueBuffers(m.source, 1, &b);
  }
  alSourcePlay(m.source);
  Console_Printf(L"Music: playing \"%hs\"%ls", path.c_str(), m.loop ? L" (looping)" : L"");
}

void Music_Update() {
  MusicStream& m = g_music;
  if (!m.source) return;
  ALint processed = 0;
  alGetSourcei(m.source, AL_BUFFERS_PROCESSED, &processed);
  while (processed-- > 0) {
    ALuint b = 0;
    alSourceUnqueueBuffers(m.source, 1, &b);
    if (b && FillBuffer(b)) alSourceQueueBuffers(m.source, 1, &b);
  }
  ALint state = AL_STOPPED, queued = 0;
  alGetSourcei(m.source, AL_SOURCE_STATE, &state);
  alGetSourcei(m.source, AL_BUFFERS_QUEUED, &queued);
  if (state == AL_PLAYING) return;
  if (queued > 0) {
    // The stream ran dry between two frames: carry on from the queue.
    alSourcePlay(m.source);
  } else {
    Sound_StopMusic();
  }
}

void Sound_StopMusic() {
  MusicStream& m = g_music;
  Sound_DeleteSource(&m.source);
  Sound_DeleteBuffers(m.buffers, kMusicBuffers);
  m.wave.Close();
  m.chunk.clear();
  m.atEnd = false;
}

void Music_ApplyGain() {
  if (g_music.source) alSourcef(g_music.source, AL_GAIN, g_SoundMusicVolume / 255.0f);
}

void Sound_SetMusicVolume(i32 volume) {
  if (!g_SoundEnabled) return;
  g_SoundMusicVolume = static_cast<f32>(std::clamp(volume, 0, 255));
  Music_ApplyGain();
}

bool Sound_GetMusicVolume(i32* volume) {
  if (!g_SoundEnabled || !g_music.source) return false;
  if (volume) *volume = static_cast<i32>(g_SoundMusicVolume);
  return true;
}

bool Music_IsPlaying() { return g_SoundEnabled && g_music.source != 0; }

ALuint Music_GetSource() { return g_music.source; }

const char* Music_NextTrackName(u8 random) {
  static char name[16];
  g_track = NextTrack(g_track);
  if (random && Math_Rand() / 32767.0f > 0.5f) g_track = NextTrack(g_track);
  std::snprintf(name, sizeof(name), "%d.wav", g_track);
  return name;
}
