// Stand-ins for online functions that are not built yet.
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "game/game.h"
#include "online/gameclient.h"
#include "online/lobby.h"
#include "online/online.h"
#include "world/world.h"

// Stands in for the lobby's shared-experience setting: off.
bool Lobby_GetSharedXp() { return false; }
// Stands in for the lobby's host-auto-perk key.
bool Lobby_GetHostAutoPerk() { return false; }

// Stands in for the host's pause on device loss.
void Net_OnDeviceLost() {}

void GameClient_InitiateServerConnection(u32, u16) {}

// Stands in for the lobby's friendly-fire setting (0 off; tests set it).
namespace {
i32 g_friendlyFire = 0;
}  // namespace
i32 Lobby_GetFriendlyFire() { return g_friendlyFire; }
void Lobby_SetFriendlyFire(i32 setting) { g_friendlyFire = setting; }
// Stand-ins for the lobby and game-end calls of the menus: they answer as
// with the online service not running.
void Steam_EndGame(bool, bool) {}
void Net_ClearForceReady() {}
void Net_ConnectToStoredServer() {}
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
// Stands in for the lobby: no start information, game type 0.
const NetStartEntry* Net_GetStartEntry(i32) { return nullptr; }
i32 Lobby_GetGameTypeSetting() { return 0; }
// Stand in for the lobby calls of the rules, answering as with the service
// off.
bool Lobby_IsLocalOwner() { return false; }
void Lobby_SetGameProgress(i32) {}
// Stand in for the lobby member data: class 0.
i32 Lobby_GetMemberClass(i32) { return 0; }

// Stand in for the handlers of "Online play: host state, joining, starting
// and leaving, and voice chat": each message that passed the sender table is
// taken and changes nothing.
bool Net_HandleStartInfo(u64, const StartInfoPacket&) { return true; }
bool Net_HandleStartAck(u64, const StartAckPacket&) { return true; }
bool Net_HandleJoinRequest(u64, const JoinRequestPacket&) { return true; }
bool Net_HandleKick(u64, const KickPacket&) { return true; }

// Stand in for the lobby keys, the lobby list and the members' overlay
// pages until they are built: no lobby, an empty list.
const char* Lobby_NameOfGameType(i32) { return "FreePlay - Warehouse"; }
const wchar_t* Level_GetNameByIndex(i32) { return L"FreePlay - Warehouse"; }
void Lobby_WriteSettings() {}
bool Lobby_ReadSettings(u64) { return false; }
void Lobby_SetMapModeName() {}
void Lobby_SetPlayerInfo() {}
bool Lobby_GetName(char* buffer, i32 size) {
  if (buffer && size > 0) buffer[0] = '\0';
  return true;
}
bool Lobby_IsLocalInGame() { return false; }
i32 Lobby_GetMemberCount() { return 0; }
i32 Lobby_GetMemberLimit() { return 0; }
void Lobby_SetMemberLimit(i32) {}
u64 Lobby_GetOwner() { return 0; }
void Lobby_OnChatMessage(u64, const u8*, i32) {}
void Lobby_SendForceReady(i32) {}
void Lobby_AnnounceJoinedLobby() {}
void Lobby_SendQuit() {}
void Lobby_RefreshPeers() {}
void Overlay_OpenChat(u64) {}
void Overlay_OpenUser(u64) {}
void Overlay_OpenStats(u64) {}
LobbyBrowserState g_LobbyBrowser;
i32 ServerList_GetCount() { return 0; }
const LobbyBrowserEntry* ServerList_GetEntry(i32) { return nullptr; }
u64 ServerList_GetSteamId(i32) { return 0; }
i32 ServerList_FindBySteamId(u64) { return -1; }
void ServerList_SortByGame() {}
void ServerList_SortByDifficulty() {}
bool ServerList_JoinEntry(i32) { return false; }
bool ServerList_JoinBySteamId(u64) { return false; }
void Lobby_ParseBrowserEntry(const char*, u64, u8, i32, const BrowserPair*) {}
void ServerList_AddGameServer(const char*, const char*, u64, i32, i32, i32) {}
void LobbyBrowser_Refresh() {}

// Stand in for the kick of "Online play: host state, joining, starting and
// leaving, and voice chat": nothing is sent.
bool Lobby_KickMember(u64) { return false; }
// Stands in for the start of an online game: only its reset of the host's
// object tables and the highest sequence received.
void Net_BeginOnlineGame() { NetState_Reset(); }
