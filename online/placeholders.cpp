// Stand-ins for online functions that are not built yet.
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "game/game.h"
#include "online/gameclient.h"
#include "online/online.h"
#include "world/world.h"

// Stands in for the network object table: nothing is networked yet.
i32 NetObjects_FindById(u32) { return -1; }
void NetObjects_ClearSlot(i32) {}
// Stands in for the lobby's shared-experience setting: off.
bool Lobby_GetSharedXp() { return false; }
// Stands in for the lobby's host-auto-perk key and the host's shared perk
// choice.
bool Lobby_GetHostAutoPerk() { return false; }
u8 g_HostSharedPerkChoice = 0;
// Stands in for the leaderboard upload.
void Leaderboards_SendStats(i32, const u8*) {}

// Stands in for showing the current game's leaderboard.
void Leaderboards_ShowForCurrentGame() {}
// Stands in for the host's pause on device loss.
void Net_OnDeviceLost() {}

void GameClient_InitiateServerConnection(u32, u16) {}
// Stands in for the statistics switch.
void Stats_SetEnabled(bool) {}
// Stand in for the statistics and leaderboard objects of the game client:
// none is made yet.
CStatsAndAchievements* StatsAndAchievements_Create(IGameEngine*) { return nullptr; }
void StatsAndAchievements_Delete(CStatsAndAchievements*) {}
void StatsAndAchievements_RequestCurrentStats(CStatsAndAchievements*) {}
CLeaderboards* Leaderboards_Create(IGameEngine*) { return nullptr; }
void Leaderboards_Delete(CLeaderboards*) {}

// Stands in for the lobby's friendly-fire setting (0 off; tests set it).
namespace {
i32 g_friendlyFire = 0;
bool g_unlocked[kAchievementCount] = {};
u32 g_explosionKills = 0;
}  // namespace
i32 Lobby_GetFriendlyFire() { return g_friendlyFire; }
void Lobby_SetFriendlyFire(i32 setting) { g_friendlyFire = setting; }
// Stands in for the achievements: a table of unlocked flags, nothing stored.
void Achievement_Unlock(i32 achievement, u8) {
  if (achievement >= 0 && achievement < kAchievementCount) g_unlocked[achievement] = true;
}
bool Achievement_IsUnlocked(i32 achievement) {
  return achievement >= 0 && achievement < kAchievementCount && g_unlocked[achievement];
}
void Achievements_ClearUnlocked() {
  for (bool& u : g_unlocked) u = false;
}
// Stands in for the explosion-kill counter of the statistics.
void Stats_AddExplosionKill() { ++g_explosionKills; }
u32 Stats_GetExplosionKills() { return g_explosionKills; }
// Stand in for the statistics: counted in memory only, nothing reaches the
// service.
namespace {
i32 g_statMelee = 0, g_statSentry = 0, g_statFlame = 0, g_statVengeance = 0;
u32 g_statBossTypes = 0;
}  // namespace
void Stats_AddCounter(i32) {}
void Stats_AddBossKill() {}
void Stats_AddMeleeKill() { ++g_statMelee; }
void Stats_AddSentryKill() { ++g_statSentry; }
void Stats_AddFlameKill() { ++g_statFlame; }
void Stats_AddVengeanceKill() { ++g_statVengeance; }
i32 Stats_GetMeleeKills() { return g_statMelee; }
i32 Stats_GetSentryKills() { return g_statSentry; }
i32 Stats_GetFlameKills() { return g_statFlame; }
i32 Stats_GetVengeanceKills() { return g_statVengeance; }
void Stats_SetFlagBits(u32 bits) { g_statBossTypes |= bits; }
bool Stats_AllBossTypesKilled() { return (g_statBossTypes & 0x1F80000u) == 0x1F80000u; }
// Stand-ins for the lobby, client-state, leaderboard and achievement calls of
// the menus: they answer as with the online service not running.
void Steam_EndGame(bool, bool) {}
void Net_ClearForceReady() {}
bool Net_IsHostStateCode7() { return false; }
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
void Stats_DownloadMissionStats() {}
void Leaderboards_RequestEntries() {}
namespace {
i32 g_board = 0;
}
void Leaderboards_Select(i32 board) { g_board = board; }
i32 Leaderboards_GetSelected() { return g_board; }
void Leaderboards_ClearEntries() {}
void Leaderboards_UploadAchievementRanking() {}
void Achievements_BuildLists() {}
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
// Stands in for the achievement names (no table) and the unlocked count.
i32 Achievement_FindByName(const char*) { return -1; }
i32 Achievements_CountUnlocked() {
  i32 n = 0;
  for (bool u : g_unlocked) n += u ? 1 : 0;
  return n;
}
// Stands in for the statistics object: ready only with the service, never
// in the tutorial or on a custom level.
bool Stats_CanRecord() { return Steam_IsRunning() && Game_GetType() != kGameTutorial && !Game_IsCustomLevel(); }
u32 Stats_GetTotalKills() { return 0; }
// Stands in for the leaderboards: no board belongs to the game.
bool Leaderboards_IsIndexForCurrentGame(i32) { return false; }
// Stands in for the lobby: no start information, game type 0.
const NetStartEntry* Net_GetStartEntry(i32) { return nullptr; }
i32 Lobby_GetGameTypeSetting() { return 0; }
// Stand in for the lobby, leaderboard and statistics calls of the rules,
// answering as with the service off.
bool Lobby_IsLocalOwner() { return false; }
void Lobby_SetGameProgress(i32) {}
void Lobby_SetLocalReady(i32) {}
void Leaderboards_Refresh(i32) {}
void Stats_UploadMissionProgress() {}
void Stats_KeepMaxA(i32, i32) {}
void Stats_KeepMaxB(i32, i32) {}
bool Stats_AllEighteenDone() { return false; }
void Stats_StoreNow() {}
// Stands in for the queue of outgoing packets: nothing is queued.
void Net_ClearOutgoing() {}

// Stand in for the client update flag, the float statistics and the
// game-wide shot counts of the statistics code.
u8 g_ClientUpdateDue = 0;
GlobalShotCounts g_GlobalShotCounts;
namespace {
f32 g_metersTraveled = 0;
}
void Stats_AddFloat(const char* name, f32 value) {
  if (name && std::strcmp(name, "MetersTraveled") == 0) g_metersTraveled += value;
}
f32 Stats_GetFloat(const char* name) {
  return name && std::strcmp(name, "MetersTraveled") == 0 ? g_metersTraveled : 0.0f;
}
// Stand in for the achievement records: the unlock table above, no names,
// no progress goals.
bool Achievement_GetInfo(i32 achievement, wchar_t* name, i32 nameSize, bool* achieved) {
  if (!Steam_IsRunning() || achievement < 0 || achievement >= kAchievementCount) return false;
  if (name && nameSize > 0) std::swprintf(name, static_cast<std::size_t>(nameSize), L"Achievement %d", achievement);
  if (achieved) *achieved = g_unlocked[achievement];
  return true;
}
bool Stats_GetAchievementProgress(i32, i32*, i32*) { return false; }
// Stand in for the lobby member data: class 0.
i32 Lobby_GetMemberClass(i32) { return 0; }
