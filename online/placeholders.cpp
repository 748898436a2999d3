// Stand-ins for online functions that are not built yet.
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "game/game.h"
#include "online/online.h"
#include "world/world.h"

// Stands in for the network object table: nothing is networked yet.
i32 NetObjects_FindById(u32) { return -1; }
void NetObjects_ClearSlot(i32) {}
// Stands in for the per-frame Steam step.
void Steam_RunFrame(f32) {}
// Stands in for the lobby's shared-experience setting: off.
bool Lobby_GetSharedXp() { return false; }
// Stands in for the lobby's host-auto-perk key, the host's shared perk
// choice and the voice chat's talking state.
bool Lobby_GetHostAutoPerk() { return false; }
u8 g_HostSharedPerkChoice = 0;
bool Voice_IsPlayerTalking(u32) { return false; }

// Stands in for the host's pause on device loss.
void Net_OnDeviceLost() {}
// Stands in for the game client's state: Steam is off.
i32 Steam_GetClientState() { return 3; }

// Stands in for the online service: not available, so g_SteamRunning stays clear.
bool OnlineService_Start() { return false; }
void OnlineService_Shutdown() {}
// Stands in for the game client: none is made.
void GameClient_Create(IGameEngine*) {}
void GameClient_Delete() {}
void GameClient_InitiateServerConnection(u32, u16) {}

// Stands in for the lobby's friendly-fire setting (0 off; tests set it).
namespace {
i32 g_friendlyFire = 0;
}  // namespace
i32 Lobby_GetFriendlyFire() { return g_friendlyFire; }
void Lobby_SetFriendlyFire(i32 setting) { g_friendlyFire = setting; }
// Stands in for the cloud files: nothing is stored while the service is off.
bool Cloud_FileWrite(const char*, const void*, i32) { return false; }
i32 Cloud_GetFileSize(const char*) { return 0; }
i32 Cloud_FileRead(const char*, void*, i32) { return 0; }
// Stand-ins for the lobby, client-state, leaderboard and achievement calls of
// the menus: they answer as with the online service not running.
void Steam_SetClientState(i32) {}
void Steam_EndGame(bool, bool) {}
bool Net_IsInLobby() { return false; }
void Net_ClearForceReady() {}
bool Net_IsHostStateCode7() { return false; }
void Net_ConnectToStoredServer() {}
void Steam_SetCreatingLobbyState() {}
bool Lobby_StartGame(bool) { return false; }
bool Lobby_IsLocalLeader() { return false; }
bool Lobby_IsLocalReady() { return false; }
bool Lobby_IsForceReadyShown() { return false; }
void Lobby_SetLocalReady(bool) {}
void Lobby_SetLocalInGame(bool) {}
i32 Lobby_GetGameProgress() { return 0; }
void Lobby_QuitGame(i32) {}
bool Lobby_JoinById(u64) { return false; }
void Lobby_RequestFriendLobbies() {}
void ServerList_Clear() {}
bool ServerList_JoinSelected() { return false; }
bool ServerList_HasSelection() { return false; }
void Overlay_InviteFriends() {}
void Voice_Stop() {}
void Voice_Start() {}
// Stands in for the settings' cloud copy: nothing is read while the service
// is off.
bool Settings_LoadGameFromCloud(const char*) { return false; }
// Stands in for the lobby chat: the last line sent is kept (the tests read
// it through Lobby_LastSentChat).
namespace {
std::wstring g_lastChat;
i32 g_lastChatBytes = 0;
i32 g_chatSends = 0;
}  // namespace
void Lobby_SendChat(const wchar_t* text, i32 bytes) {
  g_lastChat = text ? text : L"";
  g_lastChatBytes = bytes;
  ++g_chatSends;
}
const std::wstring& Lobby_LastSentChat(i32* bytes, i32* sends) {
  if (bytes) *bytes = g_lastChatBytes;
  if (sends) *sends = g_chatSends;
  return g_lastChat;
}
// Stands in for the user's identity: no persona, no id; the name is the
// one the game shows without the service.
void Steam_GetPersonaName(wchar_t* buffer, i32 size) {
  if (buffer && size > 0) std::swprintf(buffer, static_cast<std::size_t>(size), L"%ls %d", L"Player", 1);
}
u64 Steam_GetLocalSteamId() { return 0; }
std::string Steam_GetFriendPersonaName(u32, u32) { return {}; }
// Stands in for voice chat: no peers.
void Voice_BeginPeerSync() {}
void Voice_AddPeer(u32, u32) {}
// Stands in for the lobby: no start information, game type 0.
const NetStartEntry* Net_GetStartEntry(i32) { return nullptr; }
i32 Lobby_GetGameTypeSetting() { return 0; }
// Stand in for the lobby, leaderboard and statistics calls of the rules,
// answering as with the service off.
bool Lobby_IsLocalOwner() { return false; }
void Lobby_SetGameProgress(i32) {}
void Lobby_SetLocalReady(i32) {}
// Stands in for the queue of outgoing packets: nothing is queued.
void Net_ClearOutgoing() {}

// Stands in for the client update flag.
u8 g_ClientUpdateDue = 0;
// Stand in for the friends list: the names the tests set, refreshes counted.
namespace {
std::vector<std::wstring> g_friends;
i32 g_friendRefreshes = 0;
}  // namespace
void Friends_SetPlayingForTests(const std::vector<std::wstring>& names) { g_friends = names; }
i32 Friends_RefreshCallsForTests() { return g_friendRefreshes; }
void Friends_UpdateTimed(f32) { ++g_friendRefreshes; }
i32 Friends_GetCount() { return static_cast<i32>(g_friends.size()); }
const wchar_t* Friends_GetName(i32 index) {
  return index >= 0 && index < static_cast<i32>(g_friends.size()) ? g_friends[static_cast<size_t>(index)].c_str() : nullptr;
}
GfxTexture* Friends_GetAvatarTexture(i32) { return nullptr; }
i32 Friends_GetAvatarWidth(i32) { return 0; }
i32 Friends_GetAvatarHeight(i32) { return 0; }
// Stand in for the king-of-the-hill winner: none.
const wchar_t* Koth_GetWinnerName() { return nullptr; }
// Stand in for the lobby member data: class 0.
i32 Lobby_GetMemberClass(i32) { return 0; }
