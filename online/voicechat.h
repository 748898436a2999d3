// Voice chat between the lobby's members (the game client owns the object).
// Voice travels on its own peer-to-peer channel: 701 keep-alives (the type
// word alone) and 702 voice (type, length n, n bytes of the service's voice
// blob, n at most 1024).
#pragma once

#include <map>

#include "engine/types.h"
#include "online/gameclient.h"

namespace online {
class Service;
}

struct VoicePeer {
  u32 sessionState = 4;  // 0 established, 4 new, else the connection's error
  u64 lastVoice = 0;     // tick of the last voice heard
  u64 lastKeepAlive = 0; // tick of the last packet sent to it
  u8 active = 0;         // cleared by a peer sync, set by adding the peer
};

class CVoiceChatImpl final : public CVoiceChat {
 public:
  explicit CVoiceChatImpl(IGameEngine* engine);
  ~CVoiceChatImpl() override;
  void StartRecording() override;
  void StopRecording() override;
  void RunFrame() override;
  void BeginPeerSync() override;
  void AddPeer(u64 id) override;
  bool IsTalking(u64 id) const override;
  bool IsTransmitting() const override;
  void EndAll() override;

  // A packet of the voice channel from the transport's verified sender.
  bool HandleVoiceData(u64 sender, u32 type, const u8* data, u32 length);
  bool IsRecording() const { return recording_; }
  std::size_t PeerCount() const { return peers_.size(); }
  // A peer's session state; ~0 for no peer.
  u32 PeerState(u64 id) const;

 private:
  u64 Now() const;

  IGameEngine* engine_ = nullptr;
  online::Service* layer_ = nullptr;  // the callbacks' service
  int tokens_[2] = {0, 0};
  std::map<u64, VoicePeer> peers_;
  u64 localId_ = 0;
  bool recording_ = false;
  u64 lastOwnVoice_ = 0;
  u8 decoded_[22050];  // one received packet's samples at 11025 Hz
};

CVoiceChat* VoiceChat_Create(IGameEngine* engine);

// What voice came to over the run (the shut-down line).
struct VoiceTotals {
  u32 sent = 0;
  u32 received = 0;
  u32 samplesPlayed = 0;
};
const VoiceTotals& VoiceChat_Totals();
void VoiceChat_ResetTotals();
