// Voice-chat playback: one queued source per sender, fed with 16-bit mono
// PCM as the packets arrive.
#include <AL/al.h>

#include <algorithm>
#include <vector>

#include "engine/engine.h"
#include "sound/sound_internal.h"

namespace {

// One queue per player who may talk; each holds a small pool of buffers.
constexpr int kVoiceSenders = 4;
constexpr int kVoiceBuffersPerSender = 16;
constexpr u32 kMinVoiceRate = 8000;
constexpr u32 kMaxVoiceRate = 48000;

struct VoiceQueue {
  bool assigned = false;
  u64 sender = 0;
  ALuint source = 0;
  ALuint buffers[kVoiceBuffersPerSender] = {};
  std::vector<ALuint> free;
};

VoiceQueue g_queues[kVoiceSenders];

u64 SenderId(u32 low, u32 high) { return (static_cast<u64>(high) << 32) | low; }
bool g_voiceReady = false;
bool g_voiceStarted = false;
u32 g_voiceRate = 11025;
f32 g_voiceGain = 1.0f;

void ReclaimProcessed(VoiceQueue& q) {
  ALint processed = 0;
  alGetSourcei(q.source, AL_BUFFERS_PROCESSED, &processed);
  while (processed-- > 0) {
    ALuint b = 0;
    alSourceUnqueueBuffers(q.source, 1, &b);
    if (b) q.free.push_back(b);
  }
}

bool IsIdle(VoiceQueue& q) {
  ALint state = AL_STOPPED, queued = 0;
  alGetSourcei(q.source, AL_SOURCE_STATE, &state);
  alGetSourcei(q.source, AL_BUFFERS_QUEUED, &queued);
  return state != AL_PLAYING && queued == 0;
}

// The sender's queue; a new sender takes a free queue or one gone quiet.
VoiceQueue* QueueFor(u64 sender) {
  for (VoiceQueue& q : g_queues)
    if (q.assigned && q.sender == sender) return &q;
  for (VoiceQueue& q : g_queues)
    if (!q.assigned) {
      q.assigned = true;
      q.sender = sender;
      return &q;
    }
  for (VoiceQueue& q : g_queues) {
    ReclaimProcessed(q);
    if (IsIdle(q)) {
      q.sender = sender;
      return &q;
    }
  }
  return nullptr;
}

}  // namespace

bool Sound_VoiceChatInit(u32 sampleRate) {
  if (!g_SoundEnabled) return false;
  Sound_VoiceChatStop();
  if (sampleRate < kMinVoiceRate || sampleRate > kMaxVoiceRate) {
    Console_Printf(L"Sound_VoiceChatInit(): Failed (sample rate %u)", sampleRate);
    return false;
  }
  g_voiceRate = sampleRate;
  alGetError();
  for (VoiceQueue& q : g_queues) {
    q = VoiceQueue{};
    alGenSources(1, &q.source);
    if (alGetError() != AL_NO_ERROR) {
      q.source = 0;
      break;
    }
    alGenBuffers(kVoiceBuffersPerSender, q.buffers);
    if (alGetError() != AL_NO_ERROR) {
      std::fill(std::begin(q.buffers), std::end(q.buffers), 0u);
      break;
    }
    q.free.assign(std::begin(q.buffers), std::end(q.buffers));
    Sound_PlaceSource(q.source, nullptr);
    alSourcef(q.source, AL_GAIN, g_voiceGain);
  }
  g_voiceReady = true;
  for (VoiceQueue& q : g_queues) {
    if (!q.source || q.free.empty()) {
      Console_Printf(L"Sound_VoiceChatInit(): Failed (no sources)");
      Sound_VoiceChatStop();
      return false;
    }
  }
  Console_Printf(L"Sound_VoiceChatInit(): OK");
  return true;
}

void Sound_VoiceChatStart(i32 volume) {
  if (!g_voiceReady) return;
  g_voiceGain = static_cast<f32>(std::clamp(volume, 0, 255)) / 255.0f;
  g_voiceStarted = true;
  for (VoiceQueue& q : g_queues) {
    alSourcef(q.source, AL_GAIN, g_voiceGain);
    ALint queued = 0;
    alGetSourcei(q.source, AL_BUFFERS_QUEUED, &queued);
    if (queued > 0) alSourcePlay(q.source);
  }
}

void Sound_VoiceChatStop() {
  for (VoiceQueue& q : g_queues) {
    Sound_DeleteSource(&q.source);
    Sound_DeleteBuffers(q.buffers, kVoiceBuffersPerSender);
    q = VoiceQueue{};
  }
  g_voiceReady = false;
  g_voiceStarted = false;
}

void Sound_VoiceChatSubmit(u32 senderLow, u32 senderHigh, const void* pcm, u32 bytes) {
  if (!g_voiceReady || !pcm) return;
  bytes &= ~1u;  // whole 16-bit samples
  if (bytes == 0) return;
  VoiceQueue* q = QueueFor(SenderId(senderLow, senderHigh));
  if (!q) return;
  ReclaimProcessed(*q);
  if (q->free.empty()) return;  // too far behind: drop this packet
  ALuint b = q->free.back();
  q->free.pop_back();
  alBufferData(b, AL_FORMAT_MONO16, pcm, static_cast<ALsizei>(bytes), static_cast<ALsizei>(g_voiceRate));
  alSourceQueueBuffers(q->source, 1, &b);
  if (!g_voiceStarted) return;
  ALint state = AL_STOPPED;
  alGetSourcei(q->source, AL_SOURCE_STATE, &state);
  if (state != AL_PLAYING) alSourcePlay(q->source);
}

void Voice_Update() {
  if (!g_voiceReady) return;
  for (VoiceQueue& q : g_queues) ReclaimProcessed(q);
}

ALuint Voice_GetSource(u32 senderLow, u32 senderHigh) {
  const u64 sender = SenderId(senderLow, senderHigh);
  for (const VoiceQueue& q : g_queues)
    if (q.assigned && q.sender == sender) return q.source;
  return 0;
}
