// The game messages: who may send which message, the dispatch to the
// handlers, the compression of the host's state, the host's outgoing queue,
// the send rates and the client's update.
//
// Every byte here comes from a peer. The sender is the id the service layer
// bound to the connection, never a value in the packet; a message from
// anyone the sender table does not name is refused before any handler sees
// it.
#include <lzo/lzo1x.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/engine.h"
#include "game/game.h"
#include "menu/menu.h"
#include "online/gameclient.h"
#include "online/online.h"
#include "platform/online/online_service.h"
#include "world/world.h"

u8 g_NetCompression = 0;
u8 g_ClientUpdateDue = 0;
u32 g_HostStateSeqReceived = 0;

namespace {

online::Service* g_boundLayer = nullptr;

}  // namespace

online::Service* Net_Layer() { return g_boundLayer ? g_boundLayer : OnlineService_Layer(); }

void Net_BindLayerForTests(online::Service* layer) { g_boundLayer = layer; }

u64 Net_CurrentLobby() { return g_pGameClient ? g_pGameClient->lobbyId : 0; }

u64 Net_LobbyOwner() {
  online::Service* s = Net_Layer();
  const u64 lobby = Net_CurrentLobby();
  return s && lobby ? s->GetLobbyOwner(lobby) : 0;
}

u64 Net_LocalId() {
  online::Service* s = Net_Layer();
  return s ? s->GetUserId() : 0;
}

bool Net_IsLobbyMember(u64 id) {
  online::Service* s = Net_Layer();
  const u64 lobby = Net_CurrentLobby();
  if (!s || !lobby || !id) return false;
  const i32 n = s->GetNumLobbyMembers(lobby);
  for (i32 i = 0; i < n; ++i)
    if (s->GetLobbyMemberByIndex(lobby, i) == id) return true;
  return false;
}

// ---- Dispatch ----------------------------------------------------------------------

namespace {

u32 LeadingWord(const u8* data) {
  u32 w;
  std::memcpy(&w, data, 4);
  return w;
}

u64 WordAt(const u8* data, u32 offset) {
  u64 w;
  std::memcpy(&w, data + offset, 8);
  return w;
}

bool IsClient() { return Net_ClientExists() && !Net_IsHost(); }

bool StartedClient() { return IsClient() && g_NetSessionFlags.readyStarted; }

// A remote lobby member other than this machine.
bool FromMember(u64 sender) { return sender != Net_LocalId() && Net_IsLobbyMember(sender); }

bool FromOwner(u64 sender) {
  const u64 owner = Net_LobbyOwner();
  return owner && sender == owner && sender != Net_LocalId();
}

// The roster slot whose remote player this peer is, -1 when none.
i32 RemoteSlot(u64 sender) {
  if (sender == Net_LocalId()) return -1;
  const i32 slot = Players_SlotBySteamId(static_cast<u32>(sender), static_cast<u32>(sender >> 32));
  if (slot < 0) return -1;
  const CActor* a = Player_GetActor(static_cast<u32>(slot));
  return a && (a->flags & kActorFlagRemote) ? slot : -1;
}

i32 SlotOfMember(u64 sender) { return FromMember(sender) ? RemoteSlot(sender) : -1; }

// A member the start information went to: a present one, or any while the
// force-ready countdown runs.
bool StartedPeer(u64 sender) {
  if (!FromMember(sender)) return false;
  for (const PeerEntry& p : g_Peers)
    if (p.id == sender && (p.present || g_NetSessionFlags.forceReady)) return true;
  return false;
}

}  // namespace

NetRoute Net_RoutePacket(u64 sender, const u8* data, u32 length) {
  if (!data || !online::IsValidUserId(sender)) return NetRoute::Refused;
  if (length > 4 && std::memcmp(data, kCompressedMarker, 4) == 0)
    return StartedClient() && FromOwner(sender) ? NetRoute::Compressed : NetRoute::Refused;
  switch (length) {
    case sizeof(ClientUpdatePacket):
      if (IsClient()) return NetRoute::OtherRole;
      if (SlotOfMember(sender) >= 0) return NetRoute::ClientUpdate;
      // One who has left keeps the slot until the silence drop frees it.
      return RemoteSlot(sender) >= 0 ? NetRoute::Departed : NetRoute::Refused;
    case sizeof(HostStatePacket):
      if (!IsClient()) return NetRoute::OtherRole;
      return StartedClient() && FromOwner(sender) ? NetRoute::HostState : NetRoute::Refused;
    case sizeof(StartAckPacket):
      if (LeadingWord(data) != kStartMagic) return NetRoute::Refused;
      if (IsClient()) return NetRoute::OtherRole;
      return StartedPeer(sender) ? NetRoute::StartAck : NetRoute::Refused;
    case sizeof(StartInfoPacket):
      if (LeadingWord(data) != kStartMagic) return NetRoute::Refused;
      if (!IsClient()) return NetRoute::OtherRole;
      return FromOwner(sender) ? NetRoute::StartInfo : NetRoute::Refused;
    case sizeof(KickPacket): {
      if (LeadingWord(data) != kKickMagic) return NetRoute::Refused;
      const u64 lobby = Net_CurrentLobby();
      return FromOwner(sender) && lobby && WordAt(data, 4) == lobby ? NetRoute::Kick : NetRoute::Refused;
    }
    case sizeof(JoinRequestPacket): {
      if (LeadingWord(data) != kJoinRequestMagic) return NetRoute::Refused;
      if (IsClient()) return NetRoute::OtherRole;
      const u64 lobby = Net_CurrentLobby();
      return FromMember(sender) && lobby && WordAt(data, 4) == lobby ? NetRoute::JoinRequest : NetRoute::Refused;
    }
    default:
      return NetRoute::Refused;
  }
}

namespace {

template <class T>
T Copy(const u8* data) {
  T t;
  std::memcpy(&t, data, sizeof t);
  return t;
}

}  // namespace

bool Net_HandlePacket(u64 sender, const u8* data, u32 length) {
  switch (Net_RoutePacket(sender, data, length)) {
    case NetRoute::Refused: return false;
    case NetRoute::OtherRole:
    case NetRoute::Departed: return true;
    case NetRoute::Compressed: return Net_HandleCompressed(sender, data, length);
    case NetRoute::ClientUpdate: return Net_HandleClientUpdate(sender, data, length);
    case NetRoute::HostState: return Net_HandleState(sender, Copy<HostStatePacket>(data));
    case NetRoute::StartAck: return Net_HandleStartAck(sender, Copy<StartAckPacket>(data));
    case NetRoute::StartInfo: return Net_HandleStartInfo(sender, Copy<StartInfoPacket>(data));
    case NetRoute::Kick: return Net_HandleKick(sender, Copy<KickPacket>(data));
    case NetRoute::JoinRequest: return Net_HandleJoinRequest(sender, Copy<JoinRequestPacket>(data));
  }
  return false;
}

bool Net_HandleCompressed(u64 sender, const u8* data, u32 length) {
  if (!data || length <= 4) return false;
  HostStatePacket state;
  if (!Net_DecompressState(data + 4, length - 4, &state)) return false;
  return Net_HandleState(sender, state);
}

bool Net_HandleClientUpdate(u64 sender, const u8* data, u32 length) {
  if (!data || length != sizeof(ClientUpdatePacket)) return false;
  const i32 slot = Players_SlotBySteamId(static_cast<u32>(sender), static_cast<u32>(sender >> 32));
  if (slot < 0) return false;
  const ClientUpdatePacket update = Copy<ClientUpdatePacket>(data);
  // Only an update the player takes counts as hearing from it: stale or
  // refused ones leave the silence timer running, so a peer sending garbage
  // is dropped in time.
  if (Player_ApplyClientUpdate(slot, &update)) {
    Player_ResetSilenceTimer(static_cast<u32>(slot));
    ++g_NetGameCounts.clientUpdatesApplied;
  }
  return true;
}

JoinRequestPacket NetMsg_JoinRequest(u64 lobby) {
  JoinRequestPacket p{};
  p.magic = kJoinRequestMagic;
  p.lobby = lobby;
  return p;
}

StartInfoPacket NetMsg_StartInfo(const u64 ids[4], const Vec3 starts[4]) {
  StartInfoPacket p{};
  p.magic = kStartMagic;
  for (int i = 0; i < 4; ++i) {
    p.slotIds[i] = ids ? ids[i] : 0;
    if (!starts) continue;
    p.startPositions[i][0] = starts[i].x;
    p.startPositions[i][1] = starts[i].y;
    p.startPositions[i][2] = starts[i].z;
  }
  return p;
}

StartAckPacket NetMsg_StartAck() {
  StartAckPacket p{};
  p.magic = kStartMagic;
  return p;
}

KickPacket NetMsg_Kick(u64 lobby) {
  KickPacket p{};
  p.magic = kKickMagic;
  p.lobby = lobby;
  return p;
}

// ---- Compression -------------------------------------------------------------------

namespace {

bool g_lzoReady = false;
// LZO1X-1's dictionary, aligned as the library wants it.
alignas(16) unsigned char g_lzoWork[LZO1X_1_MEM_COMPRESS];

}  // namespace

// The worst case of LZO1X for one state fits the wrapper's body.
static_assert(sizeof(HostStatePacket) + sizeof(HostStatePacket) / 16 + 64 + 3 <= kCompressedBodyMax,
              "the compressed body holds LZO's worst case");

bool Net_InitCompression() {
  g_lzoReady = lzo_init() == LZO_E_OK;
  g_NetCompression = g_lzoReady ? 1 : 0;
  if (!g_lzoReady) Console_Printf(L"LZO: lzo_init() failed; host states go out uncompressed");
  return g_lzoReady;
}

u32 Net_CompressState(const u8* data, u32 length, CompressedHostState* out) {
  if (!g_lzoReady || !data || !out || length == 0 || length > sizeof(HostStatePacket)) return 0;
  std::memcpy(out->marker, kCompressedMarker, 4);
  lzo_uint n = sizeof out->body;
  if (lzo1x_1_compress(data, length, out->body, &n, g_lzoWork) != LZO_E_OK || n > sizeof out->body) return 0;
  return static_cast<u32>(4 + n);
}

bool Net_DecompressState(const u8* body, u32 length, HostStatePacket* out) {
  if (!body || !out || length == 0) return false;
  // The bounds-checked decoder: it stops at the state's size instead of
  // writing past it, and anything but exactly one state is refused.
  lzo_uint n = sizeof(HostStatePacket);
  const int r = lzo1x_decompress_safe(body, length, reinterpret_cast<u8*>(out), &n, nullptr);
  return r == LZO_E_OK && n == sizeof(HostStatePacket);
}

// ---- The host's outgoing queue ---------------------------------------------------

namespace {

OutgoingPacket* g_outgoing = nullptr;
u32 g_outgoingSerial = 0;

void Send(const OutgoingPacket* p) {
  if (p->compressedLength) Net_SendTo(p->target, &p->compressed, p->compressedLength);
  else Net_SendTo(p->target, p->payload, p->length);
}

}  // namespace

OutgoingPacket* NetPacket_Queue(u64 target, const void* payload, u32 length) {
  if (!payload || length == 0 || length > sizeof(OutgoingPacket::payload)) return nullptr;
  OutgoingPacket* p = new (std::nothrow) OutgoingPacket;
  if (!p) return nullptr;
  p->serial = ++g_outgoingSerial;
  p->target = target;
  std::memcpy(p->payload, payload, length);
  p->length = length;
  // Compressed whatever the result's size: the receiver tells it by its marker.
  if (g_NetCompression) p->compressedLength = Net_CompressState(p->payload, length, &p->compressed);
  p->next = g_outgoing;
  g_outgoing = p;
  return p;
}

i32 NetPackets_Count() {
  i32 n = 0;
  for (const OutgoingPacket* p = g_outgoing; p; p = p->next) ++n;
  return n;
}

i32 NetPacket_Flush() {
  const bool all = NetPackets_Count() >= Players_Count();
  i32 sent = 0;
  while (g_outgoing) {
    OutgoingPacket* p = g_outgoing;
    g_outgoing = p->next;
    Send(p);
    delete p;
    ++sent;
    if (!all) break;
  }
  return sent;
}

void NetPackets_Clear() {
  while (g_outgoing) {
    OutgoingPacket* p = g_outgoing;
    g_outgoing = p->next;
    delete p;
  }
}

bool Net_SendTo(u64 id, const void* data, u32 length) {
  if (!online::IsValidUserId(id)) return false;
  Transport_SendUnreliable(id, data, length);
  return true;
}

// ---- Send rates --------------------------------------------------------------------

namespace {

u64 g_lastHostStateMs = 0;
u64 g_lastClientSendMs = 0;

bool ValidRate(f32 rate) { return !(rate < 8.0f) && !(rate > 30.0f) && rate == rate; }

// At least `interval` ms since `last` (either way round); notes the time.
bool Due(u64* last, f64 interval) {
  const u64 now = SteamApp_GetTickMs();
  const u64 diff = now > *last ? now - *last : *last - now;
  if (static_cast<f64>(diff) < interval) return false;
  *last = now;
  return true;
}

}  // namespace

f64 Net_PacketIntervalMs(f32 rate) {
  if (!ValidRate(rate)) rate = static_cast<f32>(kDefaultPacketRate);
  return 1000.0 / static_cast<f64>(rate);
}

bool Net_HostStateDue() {
  if (!ValidRate(static_cast<f32>(g_GameSettings.rate))) g_GameSettings.rate = kDefaultPacketRate;
  return Due(&g_lastHostStateMs, Net_PacketIntervalMs(static_cast<f32>(g_GameSettings.rate)));
}

bool Net_StartInfoDue() { return Due(&g_lastHostStateMs, kStartInfoIntervalMs); }

bool Net_ClientSendDue() { return Due(&g_lastClientSendMs, kClientUpdateIntervalMs); }

// ---- The client's update -------------------------------------------------------

namespace {

// Truncated toward zero, held inside the field's range (NaN gives 0).
template <class T>
T Truncated(f32 v, f32 lo, f32 hi) {
  if (!(v == v)) return 0;
  if (v <= lo) return static_cast<T>(lo);
  if (v >= hi) return static_cast<T>(hi);
  return static_cast<T>(v);
}

u8 Byte(i32 v) { return static_cast<u8>(v < 0 ? 255 : v > 255 ? 255 : v); }

// The pick count when a pick no actor keeps (the weapon unlock, the weapon
// switch) was last sent: it owns no perk slot, so the host would take it
// again from every new update.
i32 g_onceSentAt = -1;

u8 PerkByte(const CActor* a) {
  if (a->perkPicks <= 0) return 255;
  if (Perk_ActsOnce(a->lastPerk)) return a->perkPicks != g_onceSentAt ? static_cast<u8>(a->lastPerk) : 255;
  if (a->lastPerk >= 0 && a->lastPerk < kPerkCount) return static_cast<u8>(a->lastPerk);
  return 255;
}

}  // namespace

bool Net_FillClientUpdate(ClientUpdatePacket* out) {
  const CActor* a = Players_FirstLocalActor();
  if (!a || !out) return false;
  ClientUpdatePacket u{};
  u.sequence = g_HostStateSeqReceived;
  u.inputBits = a->inputBits;
  u.yaw = a->yaw;
  u.posX = a->position.x;
  u.posZ = a->position.z;
  u.moveTargetX = Truncated<i16>(a->moveTarget.x, -32768.0f, 32767.0f);
  u.moveTargetZ = Truncated<i16>(a->moveTarget.z, -32768.0f, 32767.0f);
  u.perk = PerkByte(a);
  u.clipAmmo = Byte(a->clipAmmo);
  u.weapon = Byte(a->weapon);
  u.previousWeapon = Byte(a->previousWeapon);
  u.reload = Truncated<u8>(a->reloadTimer * 32.0f, 0.0f, 255.0f);
  const u32 cls = Profile_GetCharacterClass();
  u.playerClass = static_cast<u8>(cls);
  u.playerLevel = static_cast<u8>(cls >> 8);
  u.animation = static_cast<u8>(a->queuedAnimation == 11 || a->queuedAnimation == 12 ? a->queuedAnimation : a->animationId);
  u.weaponLocked = a->weaponLocked;
  u.previousWeaponLocked = a->previousWeaponLocked;
  u.fired = a->netFired;
  u.queuedAnimation = static_cast<i8>(a->queuedAnimation);
  u.meleeStrikeTimer = a->meleeStrikeTimer;
  u.aimX = a->moveDirection.x;
  u.aimZ = a->moveDirection.z;
  u.rollTimer = a->rollTimer;
  u.speedRamp = a->speedRamp;
  u.moveSpeed = a->moveSpeed;
  u.netQueuedAnimation = static_cast<u8>(a->netQueuedAnimation);
  u.trackedAchievement = static_cast<u8>(g_TrackedAchievement);
  u.deviceLost = g_DeviceLost;
  u.zero = 0;
  *out = u;
  return true;
}

bool Net_ClientBuildUpdate() {
  CActor* a = Players_FirstLocalActor();
  if (!a || !Net_ClientSendDue()) return false;
  ClientUpdatePacket u;
  if (!Net_FillClientUpdate(&u)) return false;
  Transport_SendUnreliable(Net_LobbyOwner(), &u, sizeof u);
  // The one-shots went out with this update.
  a->netFired = 0;
  a->netQueuedAnimation = 0;
  if (Perk_ActsOnce(u.perk)) g_onceSentAt = a->perkPicks;
  g_ClientUpdateDue = 1;
  return true;
}
