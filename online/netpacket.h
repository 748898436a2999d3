// The game messages between the machines of an online game: who may send
// what, how a packet reaches its handler, the compression of the host's
// state, the host's outgoing queue, the send rates, the client's update and
// the transport that reads and sends packets through the online service.
#pragma once

#include "engine/types.h"
#include "online/netmsg.h"

namespace online {
class Service;
}
class GfxTexture;

// ---- The session as the dispatch sees it -------------------------------------------

// The lobby phase's flags. The host flag is Net_IsHost's.
struct NetSessionFlags {
  u8 startRequested = 0;  // the host asked the members to get ready
  u8 forceReady = 0;      // the force-ready countdown runs
  u8 readyStarted = 0;    // this machine takes part: set when the local member is ready
  u64 kickedLobby = 0;    // the lobby named by the last kick
};
extern NetSessionFlags g_NetSessionFlags;
// The lobby this machine left last, for a way back to it.
struct LastLobby {
  u64 id = 0;
  u8 remembered = 0;
};
extern LastLobby g_LastLobby;

// One lobby member as the lobby screens and the start handshake see it.
constexpr int kPeerCount = 4;
constexpr int kPeerNameLength = 128;
struct PeerEntry {
  u64 id = 0;
  wchar_t name[kPeerNameLength] = {};
  i32 level = 0;
  i32 playerClass = 0;  // 0..3
  u8 present = 0;       // takes part when the host starts
  u8 acknowledged = 0;  // its start acknowledgement arrived
  u8 inGame = 0;        // its member data says it is in the game
  u8 valid = 0;         // a member of the current lobby
  u8 leader = 0;        // the lobby owner
  i32 shownClass = 0;   // the class the room shows; follows playerClass
  f32 classChangeTimer = 0;  // 1.5 s when shownClass changes; the room counts it down
  GfxTexture* avatar = nullptr;  // made once from the member's avatar image
};
extern PeerEntry g_Peers[kPeerCount];

// The host's start handshake on this machine.
struct NetStartState {
  u8 awaitingAcks = 0;              // the host waits for the members' start acknowledgements
  f32 forceReadyCountdown = 11.0f;  // seconds; 11 again each time force-ready begins
  i32 memberCount = 0;              // the lobby's members when the host started
};
extern NetStartState g_NetStart;
// While the host awaits acknowledgements: the start information to the
// members, at most once per 52.63 ms.
void Net_HostSendStartInfo();
// A member joining a running game asks the lobby owner for a slot, at most
// once per 58.82 ms (the client update's timer).
void Net_SendJoinRequest(u64 owner);
void Peers_Clear();

// The service layer the messages go through: the running service, or the
// instance a test bound (null: the running one again).
online::Service* Net_Layer();
void Net_BindLayerForTests(online::Service* layer);
// The game client's lobby, its owner and this machine's id; 0 without.
u64 Net_CurrentLobby();
u64 Net_LobbyOwner();
u64 Net_LocalId();
bool Net_IsLobbyMember(u64 id);

// ---- Dispatch --------------------------------------------------------------------

// Where a packet from a verified sender goes. The compressed marker is
// tested before the length, then the exact length, the leading word, the
// role (a message for the other role is taken and ignored), then who sent
// it: host states only from the lobby owner to a started client, client
// updates only to the host from the member holding that slot, start info
// only from the owner, acknowledgements only from a peer the start info
// went to (a present one, or any while force-ready runs), kicks only
// from the owner naming the current lobby, join requests only from a member
// naming it. A player of the running game who has just left the lobby may
// have updates still on the way: they are taken without effect.
enum class NetRoute : u8 {
  Refused,
  OtherRole,
  Departed,
  Compressed,
  ClientUpdate,
  HostState,
  StartAck,
  StartInfo,
  Kick,
  JoinRequest,
};
NetRoute Net_RoutePacket(u64 sender, const u8* data, u32 length);
// True when the packet was a game message and was taken.
bool Net_HandlePacket(u64 sender, const u8* data, u32 length);
// The handlers the dispatch calls once a packet passed the sender table.
bool Net_HandleCompressed(u64 sender, const u8* data, u32 length);
bool Net_HandleClientUpdate(u64 sender, const u8* data, u32 length);
bool Net_HandleState(u64 sender, const HostStatePacket& state);
bool Net_HandleStartInfo(u64 sender, const StartInfoPacket& info);
bool Net_HandleStartAck(u64 sender, const StartAckPacket& ack);
bool Net_HandleKick(u64 sender, const KickPacket& kick);
bool Net_HandleJoinRequest(u64 sender, const JoinRequestPacket& request);
// Voice data of types 701 and 702 (its own channel); true when taken.
bool VoiceChat_HandleVoiceData(u64 sender, u32 type, const u8* data, u32 length);

// The control messages, as their senders write them.
JoinRequestPacket NetMsg_JoinRequest(u64 lobby);
StartInfoPacket NetMsg_StartInfo(const u64 ids[4], const Vec3 starts[4]);
StartAckPacket NetMsg_StartAck();
KickPacket NetMsg_Kick(u64 lobby);

// ---- Compression -------------------------------------------------------------------

// The host compresses its states while this is set (the LZO check at
// start-up sets it).
extern u8 g_NetCompression;
// The LZO check: false (and a log line) when the library cannot be used.
bool Net_InitCompression();
// A state compressed behind its marker; the wrapper's length, 0 on failure.
u32 Net_CompressState(const u8* data, u32 length, CompressedHostState* out);
// The body behind a marker decompressed into exactly one state; false for
// anything else, without writing past the state.
bool Net_DecompressState(const u8* body, u32 length, HostStatePacket* out);

// ---- The host's outgoing queue ---------------------------------------------------

// One queued state for one client; new records go to the head.
struct OutgoingPacket {
  OutgoingPacket* next = nullptr;
  u32 serial = 0;
  u64 target = 0;
  u8 payload[sizeof(HostStatePacket)] = {};
  u32 length = 0;
  CompressedHostState compressed = {};
  u32 compressedLength = 0;  // with the marker; 0 none
};
// Copies (and with compression on, compresses) a payload of at most one
// state; null for no payload, a larger one, or no memory.
OutgoingPacket* NetPacket_Queue(u64 target, const void* payload, u32 length);
// Sends the whole queue once it holds at least one record per occupied
// roster slot, else only the head; the number sent.
i32 NetPacket_Flush();
void NetPackets_Clear();
i32 NetPackets_Count();
// Unreliable send of a game message; false for an invalid id.
bool Net_SendTo(u64 id, const void* data, u32 length);

// ---- Send rates (the Steam frame tick, absolute differences) ------------------

constexpr i32 kDefaultPacketRate = 19;
constexpr f64 kClientUpdateIntervalMs = 58.82352828979492;
constexpr f64 kStartInfoIntervalMs = 52.6315803527832;
// The interval of a packet rate (per second); a rate below 8 or above 30
// counts as 19.
f64 Net_PacketIntervalMs(f32 rate);
// The host's state timer: the "rate" setting (put back to 19 when out of
// range); true and the time noted when a state is due.
bool Net_HostStateDue();
// The start information shares the host's state timer at a fixed interval.
bool Net_StartInfoDue();
// The client's update and the join request share one timer.
bool Net_ClientSendDue();

// ---- The client's update -------------------------------------------------------

// The highest host-state sequence received (the state handler notes it);
// every client update echoes it.
extern u32 g_HostStateSeqReceived;
// Fills all 64 bytes from the first local player's actor and the profile;
// false without a local player.
bool Net_FillClientUpdate(ClientUpdatePacket* out);
// On its timer: builds the update, sends it to the lobby owner, clears the
// actor's one-shot flags and sets g_ClientUpdateDue. True when sent.
bool Net_ClientBuildUpdate();

// ---- The host's state -----------------------------------------------------------

// A client's view of the host: the last state code taken, and the seconds
// since a state was last taken (the network step counts them; stale or
// refused states do not stop the count).
struct ClientNetState {
  u16 lastStateCode = 0;
  f32 hostSilence = 0;
};
extern ClientNetState g_ClientNetState;
// What the online game's states and updates came to (logged at shut-down).
struct NetGameCounts {
  u32 statesApplied = 0;
  u32 statesStale = 0;
  u32 clientUpdatesApplied = 0;
};
extern NetGameCounts g_NetGameCounts;
void Net_LogGameTotals();

// The host's step: flushes the queue, and when a state is due builds it and
// queues it to every remote player with that player's own sequence.
void Net_HostSendState(f32 dt);
// One state as the host builds it (the sequence left 0): the players, the
// object table with the next third of it, the code, the counts and the two
// oldest events; the third advances.
void Net_HostBuildState(HostStatePacket* out);
// A client applies the 26 entries of its table from the start index.
void NetState_ApplyObjects(i32 start);
// The object an entry names, made on a client by its definition; null when
// none is made.
struct CActor;
CActor* NetState_CreateWorldObject(const NetObjectEntry& entry);
// A client removes the object an entry no longer names.
void NetState_DeleteObject(u32 id);
// The first entry with id 0 (or all ones), -1 when the table is full.
i32 NetObjects_FindFree();
// Both object tables, the third sent next, the ids kept per slot and the
// highest sequence received, as a new online game begins.
void NetState_Reset();

// ---- Transport -------------------------------------------------------------------

constexpr i32 kGameChannel = 0;
constexpr i32 kVoiceChannel = 1;
constexpr u32 kReceiveBuffer = 1024;
constexpr u32 kReceiveMax = 2048;
constexpr u32 kAuthMessageType = 601;
constexpr u32 kVoiceKeepAliveType = 701;
constexpr u32 kVoiceDataType = 702;

// Game messages on their channel; nothing without a service.
bool Transport_SendReliable(u64 id, const void* data, u32 length);
bool Transport_SendUnreliable(u64 id, const void* data, u32 length);
// Voice on its own channel (no delay for voice data, send type 1).
bool Transport_SendVoice(u64 id, const void* data, u32 length, bool noDelay);

// Where the read loop takes its packets from.
class PacketSource {
 public:
  virtual ~PacketSource() = default;
  virtual bool IsPacketAvailable(u32* size, i32 channel) = 0;
  virtual bool ReadPacket(void* data, u32 size, u32* outSize, u64* sender, i32 channel) = 0;
};
// Reads every waiting packet of the game channel, then of the voice channel,
// and hands each to its handlers.
void Transport_ReadAll(PacketSource& source);
// The game client's read of this frame, from the running service.
void CVexleyClient_ReceiveNetworkData();

struct TransportCounts {
  u32 read = 0;
  u32 consumed = 0;
  u32 refused = 0;
};
TransportCounts Transport_GetCounts();
void Transport_ResetCounts();
// The shut-down line of the counts.
void Transport_LogTotals();
