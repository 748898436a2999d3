// Voice chat between the lobby's members: the local voice to every peer
// with a session, the peers' voices to the sound system, and keep-alives
// that hold the sessions open.
#include "online/voicechat.h"

#include <cstring>

#include "engine/engine.h"
#include "online/netpacket.h"
#include "online/online.h"
#include "platform/online/voice.h"
#include "sound/sound.h"

namespace {

constexpr u32 kSessionEstablished = 0;
constexpr u32 kSessionNew = 4;
constexpr u64 kKeepAliveMs = 10000;
constexpr u64 kTalkingMs = 250;
constexpr u32 kMaxVoiceBytes = 1024;
constexpr u32 kVoiceHeader = 8;
constexpr u32 kPlaybackRate = 11025;

VoiceTotals g_totals;

void PutU32(u8* p, u32 v) { std::memcpy(p, &v, 4); }

}  // namespace

CVoiceChatImpl::CVoiceChatImpl(IGameEngine* engine) : engine_(engine) {
  layer_ = Net_Layer();
  if (!layer_) return;
  tokens_[0] = layer_->Subscribe(online::CallbackType::P2PSessionRequest, [this](const online::Callback& cb) {
    auto it = peers_.find(cb.user);
    if (it == peers_.end()) return;  // strangers are not answered here
    it->second.sessionState = kSessionEstablished;
    if (online::Service* s = Net_Layer()) s->AcceptP2PSessionWithUser(cb.user);
  });
  tokens_[1] = layer_->Subscribe(online::CallbackType::P2PSessionConnectFail, [this](const online::Callback& cb) {
    auto it = peers_.find(cb.user);
    if (it != peers_.end()) it->second.sessionState = static_cast<u32>(cb.result);
  });
}

CVoiceChatImpl::~CVoiceChatImpl() {
  EndAll();
  if (layer_)
    for (int t : tokens_)
      if (t) layer_->Unsubscribe(t);
  Console_Printf(L"Voice: sent %u, received %u, %u samples played", g_totals.sent, g_totals.received,
                 g_totals.samplesPlayed);
}

u64 CVoiceChatImpl::Now() const { return engine_ ? engine_->GetGameTickCount() : 0; }

void CVoiceChatImpl::StartRecording() {
  if (recording_) return;
  online::Service* s = Net_Layer();
  if (!s) return;
  localId_ = s->GetUserId();
  s->StartVoiceRecording();
  recording_ = true;
}

void CVoiceChatImpl::StopRecording() {
  if (online::Service* s = Net_Layer()) s->StopVoiceRecording();
  recording_ = false;
}

void CVoiceChatImpl::EndAll() {
  if (!recording_) return;
  online::Service* s = Net_Layer();
  if (s)
    for (const auto& [id, peer] : peers_) s->CloseP2PSessionWithUser(id);
  peers_.clear();
  StopRecording();
}

void CVoiceChatImpl::BeginPeerSync() {
  for (auto& [id, peer] : peers_) peer.active = 0;
}

void CVoiceChatImpl::AddPeer(u64 id) {
  if (!recording_ || id == localId_ || id == 0) return;
  auto it = peers_.find(id);
  if (it != peers_.end()) {
    it->second.active = 1;
    return;
  }
  VoicePeer p;
  p.sessionState = kSessionNew;
  p.active = 1;
  peers_[id] = p;
}

bool CVoiceChatImpl::IsTalking(u64 id) const {
  const u64 now = Now();
  if (id == localId_) return lastOwnVoice_ != 0 && now - lastOwnVoice_ < kTalkingMs;
  auto it = peers_.find(id);
  if (it == peers_.end() || it->second.sessionState != kSessionEstablished) return false;
  return it->second.lastVoice != 0 && now - it->second.lastVoice < kTalkingMs;
}

bool CVoiceChatImpl::IsTransmitting() const { return IsTalking(localId_); }

void CVoiceChatImpl::RunFrame() {
  if (!recording_) return;
  online::Service* s = Net_Layer();
  if (!s) return;
  const u64 now = Now();
  u32 size = 0;
  if (s->GetAvailableVoice(&size) == online::kVoiceOk && size > 0) {
    u8 message[kVoiceHeader + kMaxVoiceBytes];
    u32 written = 0;
    if (s->GetVoice(message + kVoiceHeader, kMaxVoiceBytes, &written) == online::kVoiceOk && written > 0) {
      PutU32(message, kVoiceDataType);
      PutU32(message + 4, written);
      for (auto& [id, peer] : peers_) {
        if (peer.sessionState != kSessionEstablished) continue;
        if (Transport_SendVoice(id, message, kVoiceHeader + written, true)) ++g_totals.sent;
        peer.lastKeepAlive = now;
      }
      lastOwnVoice_ = now;
    }
  }
  // The peers: keep-alives, then at most one inactive peer removed.
  for (auto it = peers_.begin(); it != peers_.end(); ++it) {
    VoicePeer& peer = it->second;
    if (!peer.active) {
      s->CloseP2PSessionWithUser(it->first);
      peers_.erase(it);
      break;
    }
    const bool open = peer.sessionState == kSessionEstablished || peer.sessionState == kSessionNew;
    if (open && (peer.lastKeepAlive == 0 || now - peer.lastKeepAlive > kKeepAliveMs)) {
      u8 keepAlive[4];
      PutU32(keepAlive, kVoiceKeepAliveType);
      Transport_SendVoice(it->first, keepAlive, sizeof keepAlive, false);
      peer.lastKeepAlive = now;
    }
  }
}

bool CVoiceChatImpl::HandleVoiceData(u64 sender, u32 type, const u8* data, u32 length) {
  if (type != kVoiceKeepAliveType && type != kVoiceDataType) return false;
  auto it = peers_.find(sender);
  if (it == peers_.end()) return true;  // consumed, never played
  VoicePeer& peer = it->second;
  if (type == kVoiceKeepAliveType) {
    peer.sessionState = kSessionEstablished;
    return true;
  }
  // The length word is the sender's: it must lie inside what was received.
  if (length < kVoiceHeader) return true;
  u32 n = 0;
  std::memcpy(&n, data + 4, 4);
  if (n == 0 || n > length - kVoiceHeader || n > kMaxVoiceBytes) return true;
  peer.sessionState = kSessionEstablished;
  peer.lastVoice = Now();
  ++g_totals.received;
  online::Service* s = Net_Layer();
  if (!s) return true;
  u32 bytes = 0;
  if (s->DecompressVoice(sender, data + kVoiceHeader, n, decoded_, sizeof decoded_, &bytes, kPlaybackRate) ==
          online::kVoiceOk &&
      bytes > 0) {
    Sound_VoiceChatSubmit(static_cast<u32>(sender), static_cast<u32>(sender >> 32), decoded_, bytes);
    g_totals.samplesPlayed += bytes / 2;
  }
  return true;
}

u32 CVoiceChatImpl::PeerState(u64 id) const {
  auto it = peers_.find(id);
  return it == peers_.end() ? ~0u : it->second.sessionState;
}

CVoiceChat* VoiceChat_Create(IGameEngine* engine) { return new CVoiceChatImpl(engine); }

bool VoiceChat_HandleVoiceData(u64 sender, u32 type, const u8* data, u32 length) {
  if (type != kVoiceKeepAliveType && type != kVoiceDataType) return false;
  auto* v = g_pGameClient ? dynamic_cast<CVoiceChatImpl*>(g_pGameClient->voice) : nullptr;
  if (!v || !data) return true;
  return v->HandleVoiceData(sender, type, data, length);
}

const VoiceTotals& VoiceChat_Totals() { return g_totals; }
void VoiceChat_ResetTotals() { g_totals = VoiceTotals{}; }
