// Online play: what the other subsystems may call of it.
//
// Whether the game is online and whether this machine is the host, and the
// queue of game events the host sends to the clients.
#pragma once

#include <string>

#include "engine/types.h"

class IGameEngine;

// True in an online game (network mode 2 while a game is in progress).
bool Net_IsOnlineGame();
// True without a game client (every game that is not online), else the
// host flag of the session.
bool Net_IsHost();
// The session as the game client reports it: whether a client exists and
// whether this machine hosts.
void Net_SetSession(bool clientExists, bool isHost);
// True while a game client exists.
bool Net_ClientExists();

// ---- Game events ---------------------------------------------------------------

struct NetEvent {
  NetEvent* next = nullptr;  // next (older) event
  u32 id = 0;
  u32 type = 0;
  u32 arg1 = 0;
  u32 arg2 = 0;
  Vec3 position;
  Vec3 vector;
  f32 age = 0;
};

// The 24-byte wire form of one event in the host's state packet.
#pragma pack(push, 1)
struct NetEventRecord {
  u16 type;
  u16 zero;
  u32 arg1;
  u32 arg2;
  i16 posX;
  i16 posZ;
  f32 vecX;
  f32 vecZ;
};
#pragma pack(pop)
static_assert(sizeof(NetEventRecord) == 24, "NetEventRecord is 24 bytes");

extern NetEvent* g_NetEventQueue;

// Queues an event (the head is the newest); null when dropped.
NetEvent* NetEvent_Post(u32 type, u32 arg1, u32 arg2, const Vec3* position, const Vec3* vector);
// The event with the largest age above 0 (nearest the head among equals).
NetEvent* NetEvent_GetOldest();
bool NetEvent_Remove(u32 id);
void NetEvents_Clear();
void NetEvents_Age(f32 dt);
int NetEvents_Count();
// Takes the oldest event into a wire record (type 0 when none) and removes it.
void NetEvent_PackOldest(NetEventRecord* out);

// ---- Not built yet: placeholders (online/placeholders.cpp) ------------------------

i32 NetObjects_FindById(u32 id);
void NetObjects_ClearSlot(i32 index);
// Statistics of the online service: total kills, the melee, sentry, flame
// and vengeance kill counts, online boss kills and the killed boss types.
void Stats_AddCounter(i32 n);
void Stats_AddBossKill();
void Stats_AddMeleeKill();
void Stats_AddSentryKill();
void Stats_AddFlameKill();
void Stats_AddVengeanceKill();
i32 Stats_GetMeleeKills();
i32 Stats_GetSentryKills();
i32 Stats_GetFlameKills();
i32 Stats_GetVengeanceKills();
void Stats_SetFlagBits(u32 bits);
bool Stats_AllBossTypesKilled();
void Steam_RunFrame(f32 elapsed);
// The lobby's shared-experience setting.
bool Lobby_GetSharedXp();
void Leaderboards_SendStats(i32 board, const u8* record);
void Leaderboards_ShowForCurrentGame();
// The lobby's friendly-fire setting (0 off, 1, 2); the stand-in's setter.
i32 Lobby_GetFriendlyFire();
void Lobby_SetFriendlyFire(i32 setting);
// Achievements by their index in the 135-entry table (the named ones below
// are entries of the same table); the flag 0 lets an online client unlock
// nothing. The stand-in only keeps the flags.
constexpr i32 kAchievementCount = 135;
void Achievement_Unlock(i32 achievement, u8 flag);
bool Achievement_IsUnlocked(i32 achievement);
void Achievements_ClearUnlocked();
// The explosion-kill counter that the area damage feeds.
void Stats_AddExplosionKill();
u32 Stats_GetExplosionKills();
// The display device is lost: a host pauses its online game.
void Net_OnDeviceLost();
// The game client's state, 0..26; 3 while Steam is off.
i32 Steam_GetClientState();

// Cloud files: false or 0 while the online service is off.
bool Cloud_FileWrite(const char* name, const void* data, i32 size);
i32 Cloud_GetFileSize(const char* name);
// Reads only when the stored size equals `size`; the bytes read.
i32 Cloud_FileRead(const char* name, void* data, i32 size);
// Lobbies, the game client's state, leaderboards and achievements as the
// menus use them; the stand-ins answer as with the service not running.
void Steam_SetClientState(i32 state);
void Steam_EndGame(bool client, bool failed);
bool Net_IsInLobby();
void Net_ClearForceReady();
bool Net_IsHostStateCode7();
void Net_ConnectToStoredServer();
void Steam_SetCreatingLobbyState();
bool Lobby_StartGame(bool forced);
bool Lobby_IsLocalLeader();
bool Lobby_IsLocalReady();
// The force-ready countdown is shown.
bool Lobby_IsForceReadyShown();
void Lobby_SetLocalReady(bool ready);
void Lobby_SetLocalInGame(bool inGame);
i32 Lobby_GetGameProgress();
void Lobby_QuitGame(i32 how);
// Sends a chat line to the lobby; bytes counts the terminator.
void Lobby_SendChat(const wchar_t* text, i32 bytes);
// The stand-in's last line sent, its byte count and the number of sends.
const std::wstring& Lobby_LastSentChat(i32* bytes, i32* sends);
bool Lobby_JoinById(u64 id);
void Lobby_RequestFriendLobbies();
void ServerList_Clear();
bool ServerList_JoinSelected();
bool ServerList_HasSelection();
void Overlay_InviteFriends();
void Voice_Stop();
void Stats_DownloadMissionStats();
void Leaderboards_RequestEntries();
void Leaderboards_Select(i32 board);
i32 Leaderboards_GetSelected();
void Leaderboards_ClearEntries();
void Leaderboards_UploadAchievementRanking();
void Achievements_BuildLists();
// The entry of an achievement's name, -1 for an unknown name.
i32 Achievement_FindByName(const char* name);
i32 Achievements_CountUnlocked();
// Statistics may be recorded now (the service is ready, not the tutorial,
// no custom level).
bool Stats_CanRecord();
// The lifetime kill count statistic.
u32 Stats_GetTotalKills();
// The local user's persona name, "Player %d" when none is available.
void Steam_GetPersonaName(wchar_t* buffer, i32 size);
u64 Steam_GetLocalSteamId();
// Another user's persona name (UTF-8), empty when unknown.
std::string Steam_GetFriendPersonaName(u32 low, u32 high);
void Voice_BeginPeerSync();
void Voice_AddPeer(u32 low, u32 high);
bool Leaderboards_IsIndexForCurrentGame(i32 board);
// One entry of an online game's start information.
struct NetStartEntry {
  u8 inUse = 0;
  u32 idLow = 0, idHigh = 0;
  i32 playerClass = 0;
  i32 rank = 0;
  u8 host = 0;
};
// Entry 0..3 of the start information, null when none.
const NetStartEntry* Net_GetStartEntry(i32 index);
// The lobby's game-type setting.
i32 Lobby_GetGameTypeSetting();

// ---- The online service and the game client -------------------------------------

// Starts the online service; false when it is not available.
bool OnlineService_Start();
void OnlineService_Shutdown();
// The game client, made over the engine object once the engine is ready.
void GameClient_Create(IGameEngine* engine);
void GameClient_Delete();
// Connects the game client to a server (address with a in the high byte).
void GameClient_InitiateServerConnection(u32 address, u16 port);
// Lets the statistics request go out once the engine runs.
void Stats_SetEnabled(bool enabled);
