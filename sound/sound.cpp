// The sound driver and the sound library: device list, device and context,
// buffers cached by file name, one source per play, the listener.
#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/engine.h"
#include "game/game.h"
#include "platform/system/system.h"
#include "sound/sound_internal.h"
#include "sound/waves.h"

bool g_SoundEnabled = false;
f32 g_SoundFxVolume = 127.5f;

namespace {

ALCdevice* g_device = nullptr;
ALCcontext* g_context = nullptr;
std::string g_deviceName;  // empty: the default device
bool g_deviceNameSet = false;
i32 g_channelLimit = kDefaultSoundChannels;

// One decoded WAV file. buffer 0 marks a file that could not be loaded, so
// that a missing or damaged sound is reported once, not on every play.
struct CachedBuffer {
  ALuint buffer = 0;
  i32 users = 0;
};
std::unordered_map<std::string, CachedBuffer> g_buffers;

// One playing sound: its own source over a cached buffer.
struct Voice {
  SoundHandle handle = kNoSound;
  ALuint source = 0;
  CachedBuffer* buffer = nullptr;
};
std::vector<Voice> g_voices;
SoundHandle g_nextHandle = 1;

std::string CacheKey(const char* name) {
  std::string key(name);
  for (char& c : key) {
    c = (c == '/') ? '\\' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return key;
}

void LogDeviceList() {
  const ALCchar* list = nullptr;
  const ALCchar* def = nullptr;
  if (alcIsExtensionPresent(nullptr, "ALC_ENUMERATE_ALL_EXT")) {
    list = alcGetString(nullptr, ALC_ALL_DEVICES_SPECIFIER);
    def = alcGetString(nullptr, ALC_DEFAULT_ALL_DEVICES_SPECIFIER);
  } else if (alcIsExtensionPresent(nullptr, "ALC_ENUMERATION_EXT")) {
    list = alcGetString(nullptr, ALC_DEVICE_SPECIFIER);
    def = alcGetString(nullptr, ALC_DEFAULT_DEVICE_SPECIFIER);
  }
  if (!list || !*list) {
    Console_Printf(L"...no sound devices found");
    return;
  }
  Console_Printf(L"...sound devices:");
  for (const ALCchar* p = list; *p; p += std::char_traits<char>::length(p) + 1) {
    Console_Printf(L"   %hs", p);
  }
  if (def && *def) Console_Printf(L"...default device: %hs", def);
}

Voice* FindVoice(SoundHandle h) {
  if (h == kNoSound) return nullptr;
  for (Voice& v : g_voices)
    if (v.handle == h) return &v;
  return nullptr;
}

void ReleaseVoice(Voice& v) {
  Sound_DeleteSource(&v.source);
  if (v.buffer) v.buffer->users--;
  v.buffer = nullptr;
  v.handle = kNoSound;
}

// Frees the sources of sounds that have finished.
void ReclaimFinished() {
  for (Voice& v : g_voices) {
    ALint state = AL_STOPPED;
    alGetSourcei(v.source, AL_SOURCE_STATE, &state);
    if (state != AL_PLAYING && state != AL_PAUSED) ReleaseVoice(v);
  }
  std::erase_if(g_voices, [](const Voice& v) { return v.handle == kNoSound; });
}

// Drops every cached buffer that no sound plays.
void PurgeUnusedBuffers() {
  for (auto it = g_buffers.begin(); it != g_buffers.end();) {
    if (it->second.users <= 0) {
      if (it->second.buffer) alDeleteBuffers(1, &it->second.buffer);
      it = g_buffers.erase(it);
    } else {
      ++it;
    }
  }
}

CachedBuffer* GetBuffer(const char* name) {
  std::string key = CacheKey(name);
  auto it = g_buffers.find(key);
  if (it != g_buffers.end()) return &it->second;
  if (static_cast<i32>(g_buffers.size()) >= kSoundBufferLimit) PurgeUnusedBuffers();

  CachedBuffer entry;
  std::string path = "sound\\44\\" + std::string(name);
  std::string samples;
  WaveFormat fmt;
  if (Wave_LoadFile(path.c_str(), &samples, &fmt)) {
    alGetError();
    alGenBuffers(1, &entry.buffer);
    if (alGetError() == AL_NO_ERROR) {
      alBufferData(entry.buffer, fmt.AlFormat(), samples.data(), static_cast<ALsizei>(samples.size()),
                   static_cast<ALsizei>(fmt.rate));
      if (alGetError() != AL_NO_ERROR) {
        Console_Printf(L"Sound: buffer for \"%hs\" refused by the driver", path.c_str());
        alDeleteBuffers(1, &entry.buffer);
        entry.buffer = 0;
      }
    } else {
      Console_Printf(L"Sound: no buffer for \"%hs\"", path.c_str());
      entry.buffer = 0;
    }
  }
  return &g_buffers.emplace(key, entry).first->second;
}

SoundHandle NewHandle() {
  SoundHandle h = g_nextHandle++;
  if (g_nextHandle == kNoSound || g_nextHandle == 0) g_nextHandle = 1;
  if (h == kNoSound || h == 0) h = NewHandle();
  return h;
}

void CloseDriver() {
  alcMakeContextCurrent(nullptr);
  if (g_context) alcDestroyContext(g_context);
  if (g_device) alcCloseDevice(g_device);
  g_context = nullptr;
  g_device = nullptr;
  g_SoundEnabled = false;
}

}  // namespace

void Sound_SetDeviceName(const char* name) {
  g_deviceNameSet = name != nullptr;
  g_deviceName = name ? name : "";
}

bool Sound_Init() {
  if (g_SoundEnabled) return true;
  LogDeviceList();
  g_channelLimit = g_MaxChannels > 0 ? std::min(g_MaxChannels, kMaxSoundChannels) : kDefaultSoundChannels;

  g_device = alcOpenDevice(g_deviceNameSet ? g_deviceName.c_str() : nullptr);
  if (!g_device) {
    Console_Printf(L"Sound_Init(): Failed (no sound device); sound is off");
    return false;
  }
  // Room for every effect channel, the music stream and the voice queues.
  const ALCint attrs[] = {ALC_MONO_SOURCES, g_channelLimit + 8, ALC_STEREO_SOURCES, 8, 0};
  g_context = alcCreateContext(g_device, attrs);
  if (!g_context || !alcMakeContextCurrent(g_context)) {
    Console_Printf(L"Sound_Init(): Failed (no sound context); sound is off");
    CloseDriver();
    return false;
  }
  const ALCchar* opened = alcGetString(g_device, ALC_ALL_DEVICES_SPECIFIER);
  if (!opened) opened = alcGetString(g_device, ALC_DEVICE_SPECIFIER);
  Console_Printf(L"...opened \"%hs\", %d channels", opened ? opened : "", g_channelLimit);
  alListenerf(AL_GAIN, 1.0f);
  alGetError();
  g_SoundEnabled = true;
  Console_Printf(L"Sound_Init(): OK");
  return true;
}

void Sound_Shutdown() {
  if (!g_SoundEnabled) return;
  Sound_StopMusic();
  Sound_VoiceChatStop();
  for (Voice& v : g_voices) ReleaseVoice(v);
  g_voices.clear();
  PurgeUnusedBuffers();
  CloseDriver();
  Console_Printf(L"Sound_Shutdown(): OK");
}

bool Sound_IsEnabled() { return g_SoundEnabled; }

void Sound_Update() {
  if (!g_SoundEnabled) return;
  ReclaimFinished();
  Music_Update();
  Voice_Update();
}

void Sound_SetListener(const Vec3& eye, const Vec3& forward, const Vec3& up) {
  if (!g_SoundEnabled) return;
  f32 pos[3];
  f32 ori[6];
  Sound_ToAl(eye, kMetersPerInch, pos);
  Sound_ToAl(forward, 1.0f, ori);
  Sound_ToAl(up, 1.0f, ori + 3);
  alListenerfv(AL_POSITION, pos);
  alListenerfv(AL_ORIENTATION, ori);
}

void Sound_DeleteSource(ALuint* source) {
  if (!*source) return;
  alSourceStop(*source);
  alSourcei(*source, AL_BUFFER, 0);
  alDeleteSources(1, source);
  *source = 0;
}

void Sound_DeleteBuffers(ALuint* buffers, int count) {
  for (int i = 0; i < count; ++i) {
    if (buffers[i]) alDeleteBuffers(1, &buffers[i]);
    buffers[i] = 0;
  }
}

void Sound_PlaceSource(ALuint source, const Vec3* position) {
  // Sounds keep their level over any distance.
  alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
  if (position) {
    f32 p[3];
    Sound_ToAl(*position, kMetersPerInch, p);
    alSourcei(source, AL_SOURCE_RELATIVE, AL_FALSE);
    alSourcefv(source, AL_POSITION, p);
  } else {
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
  }
}

namespace {
std::vector<SoundPlayRecord>* g_playRecord = nullptr;
}  // namespace

void Sound_SetPlayRecord(std::vector<SoundPlayRecord>* record) { g_playRecord = record; }

SoundHandle Sound_PlayFile(const char* name, const Vec3* position, u8 loop) {
  if (g_playRecord && name) g_playRecord->push_back({name, position != nullptr});
  if (!g_SoundEnabled || !name || !*name) return kNoSound;
  if (!Sys_IsSafeRelativePath(name)) {
    Console_Printf(L"Sound: unsafe sound name \"%hs\" refused", name);
    return kNoSound;
  }
  if (static_cast<i32>(g_voices.size()) >= g_channelLimit) {
    ReclaimFinished();
    if (static_cast<i32>(g_voices.size()) >= g_channelLimit) return kNoSound;
  }
  CachedBuffer* buf = GetBuffer(name);
  if (!buf->buffer) return kNoSound;

  ALuint source = 0;
  alGetError();
  alGenSources(1, &source);
  if (alGetError() != AL_NO_ERROR || !source) return kNoSound;
  alSourcei(source, AL_BUFFER, static_cast<ALint>(buf->buffer));
  alSourcef(source, AL_PITCH, 1.0f);
  alSourcef(source, AL_GAIN, g_SoundFxVolume / 255.0f);
  alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
  Sound_PlaceSource(source, position);
  alSourcePlay(source);
  if (alGetError() != AL_NO_ERROR) {
    Sound_DeleteSource(&source);
    return kNoSound;
  }
  buf->users++;
  Voice v;
  v.handle = NewHandle();
  v.source = source;
  v.buffer = buf;
  g_voices.push_back(v);
  return v.handle;
}

SoundHandle Sound_PlayAt(const char* name, const Vec3* position, u8 loop) {
  SoundHandle h = Sound_PlayFile(name, g_GameSettings.sound_3d ? position : nullptr, loop);
  if (h != kNoSound) Sound_SetPitch(h, Game_GetSoundPitch());
  return h;
}

SoundHandle Sound_PlayRaw(const char* name, const Vec3* position, u8 loop) {
  return Sound_PlayFile(name, position, loop);
}

bool Sound_IsPlaying(SoundHandle h) {
  if (!g_SoundEnabled) return false;
  Voice* v = FindVoice(h);
  if (!v) return false;
  ALint state = AL_STOPPED;
  alGetSourcei(v->source, AL_SOURCE_STATE, &state);
  return state == AL_PLAYING;
}

void Sound_Stop(SoundHandle h) {
  if (!g_SoundEnabled) return;
  Voice* v = FindVoice(h);
  if (!v) return;
  ReleaseVoice(*v);
  std::erase_if(g_voices, [](const Voice& x) { return x.handle == kNoSound; });
}

void Sound_StopAll() {
  if (!g_SoundEnabled) return;
  for (Voice& v : g_voices) ReleaseVoice(v);
  g_voices.clear();
}

void Sound_SetVolume(SoundHandle h, i32 volume) {
  if (!g_SoundEnabled) return;
  Voice* v = FindVoice(h);
  if (!v) return;
  volume = std::clamp(volume, 0, 255);
  alSourcef(v->source, AL_GAIN, static_cast<f32>(volume) / 255.0f);
}

void Sound_SetPitch(SoundHandle h, f32 pitch) {
  if (!g_SoundEnabled || !(pitch > 0.0f)) return;
  Voice* v = FindVoice(h);
  if (v) alSourcef(v->source, AL_PITCH, pitch);
}

void Sound_SetPitchAll(f32 pitch) {
  if (!g_SoundEnabled || !(pitch > 0.0f)) return;
  for (Voice& v : g_voices) alSourcef(v.source, AL_PITCH, pitch);
}

void Sound_ApplyVolumes() {
  i32 fx = std::clamp(g_GameSettings.fx_volume, 0, 100);
  i32 music = std::clamp(g_GameSettings.music_volume, 0, 100);
  g_SoundFxVolume = static_cast<f32>(fx * 255 / 100) * 0.5f;
  g_SoundMusicVolume = static_cast<f32>(music * 255 / 100) * 0.5f;
  Music_ApplyGain();
}

ALuint Sound_GetSource(SoundHandle h) {
  Voice* v = FindVoice(h);
  return v ? v->source : 0;
}

i32 Sound_GetLiveCount() { return static_cast<i32>(g_voices.size()); }

i32 Sound_GetCachedBufferCount() { return static_cast<i32>(g_buffers.size()); }

i32 Sound_GetChannelLimit() { return g_channelLimit; }
