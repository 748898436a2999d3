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
#include "game/game.h"
#include "online/online.h"
#include "platform/online/online_service.h"

namespace {

TransportCounts g_counts;

// Packets read per channel and frame at most: a flood cannot hold the frame.
constexpr u32 kReadsPerFrame = 1024;

// Refusals named one by one in the log; past these only the count grows, so a
// peer sending garbage cannot flood it.
constexpr u32 kRefusalsLogged = 8;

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

// Names a refused packet: its size (which tells the message), its type word
// and whether the sender was a lobby member holding a roster slot then.
void Refuse(i32 channel, u64 sender, const u8* data, u32 got, u32 size) {
  if (++g_counts.refused > kRefusalsLogged) return;
  const u32 type = got >= 4 ? TypeWord(data) : 0;
  Console_Printf(L"Net: refused %u bytes (type word %08x) on the %hs channel from %llu, %hs, slot %d", size, type,
                 channel == kGameChannel ? "game" : "voice", static_cast<unsigned long long>(sender),
                 Net_IsLobbyMember(sender) ? "a lobby member" : "no lobby member",
                 Players_SlotBySteamId(static_cast<u32>(sender), static_cast<u32>(sender >> 32)));
  if (g_counts.refused == kRefusalsLogged) Console_Printf(L"Net: further refusals are only counted");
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
      Refuse(channel, sender, buffer, got < sizeof buffer ? got : sizeof buffer, size);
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
    else Refuse(channel, sender, data, got, got);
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
