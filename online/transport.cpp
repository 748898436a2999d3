// The transport between the game and the online service: sends on the game
// and voice channels, and the read of every waiting packet each frame.
//
// The game channel carries the game messages and the authentication
// message (type 601, taken in without effect); voice has a channel of its
// own, so a voice packet of a game message's size never reaches the game's
// handlers, nor a game message the voice handler.
#include <cstring>
#include <memory>
#include <new>

#include "engine/engine.h"
#include "online/online.h"
#include "platform/online/online_service.h"

namespace {

TransportCounts g_counts;

// Packets read per channel and frame at most: a flood cannot hold the frame.
constexpr u32 kReadsPerFrame = 1024;

bool SendOn(u64 id, const void* data, u32 length, i32 sendType, i32 channel) {
  online::Service* s = Net_Layer();
  if (!s || !data || length == 0) return false;
  return s->SendP2PPacket(id, data, length, sendType, channel);
}

u32 TypeWord(const u8* data) {
  u32 w;
  std::memcpy(&w, data, 4);
  return w;
}

// Hands one packet to the handlers of its channel; true when one took it.
bool Offer(i32 channel, u64 sender, const u8* data, u32 size) {
  if (channel == kGameChannel) {
    if (Net_HandlePacket(sender, data, size)) return true;
    return size >= 4 && TypeWord(data) == kAuthMessageType;
  }
  return size >= 4 && VoiceChat_HandleVoiceData(sender, TypeWord(data), data, size);
}

void ReadChannel(PacketSource& source, i32 channel) {
  u8 buffer[kReceiveBuffer];
  for (u32 reads = 0; reads < kReadsPerFrame; ++reads) {
    u32 size = 0;
    if (!source.IsPacketAvailable(&size, channel)) return;
    u32 got = 0;
    u64 sender = 0;
    if (size > kReceiveMax) {
      // Larger than any packet of the game: read away and dropped.
      if (!source.ReadPacket(buffer, sizeof buffer, &got, &sender, channel)) return;
      ++g_counts.read;
      ++g_counts.refused;
      continue;
    }
    std::unique_ptr<u8[]> block;
    u8* data = buffer;
    u32 capacity = sizeof buffer;
    if (size > sizeof buffer) {
      block.reset(new (std::nothrow) u8[size]);
      if (!block) return;
      data = block.get();
      capacity = size;
    }
    if (!source.ReadPacket(data, capacity, &got, &sender, channel)) return;
    ++g_counts.read;
    if (got > capacity) got = capacity;
    if (Offer(channel, sender, data, got)) ++g_counts.consumed;
    else ++g_counts.refused;
  }
}

class LayerSource : public PacketSource {
 public:
  explicit LayerSource(online::Service* s) : s_(s) {}
  bool IsPacketAvailable(u32* size, i32 channel) override { return s_->IsP2PPacketAvailable(size, channel); }
  bool ReadPacket(void* data, u32 size, u32* outSize, u64* sender, i32 channel) override {
    return s_->ReadP2PPacket(data, size, outSize, sender, channel);
  }

 private:
  online::Service* s_;
};

}  // namespace

bool Transport_SendReliable(u64 id, const void* data, u32 length) {
  return SendOn(id, data, length, online::kSendReliable, kGameChannel);
}

bool Transport_SendUnreliable(u64 id, const void* data, u32 length) {
  return SendOn(id, data, length, online::kSendUnreliable, kGameChannel);
}

bool Transport_SendVoice(u64 id, const void* data, u32 length, bool noDelay) {
  return SendOn(id, data, length, noDelay ? online::kSendUnreliableNoDelay : online::kSendUnreliable, kVoiceChannel);
}

void Transport_ReadAll(PacketSource& source) {
  ReadChannel(source, kGameChannel);
  ReadChannel(source, kVoiceChannel);
}

void CVexleyClient_ReceiveNetworkData() {
  online::Service* s = Net_Layer();
  if (!s) return;
  LayerSource source(s);
  Transport_ReadAll(source);
}

TransportCounts Transport_GetCounts() { return g_counts; }

void Transport_ResetCounts() { g_counts = TransportCounts{}; }

void Transport_LogTotals() {
  Console_Printf(L"Net: read %u, consumed %u, refused %u", g_counts.read, g_counts.consumed, g_counts.refused);
}
