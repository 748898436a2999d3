// The lobby as the menus and the online code see it: the lobby's keys and
// chat commands, the members (g_Peers, online/netpacket.h), the lobby list
// the browser fills and the overlay pages of a member.
#pragma once

#include "engine/types.h"
#include "online/netpacket.h"
#include "online/online.h"

// ---- Lobby keys ---------------------------------------------------------------------

// The lobby game types (g_LobbySettings.gameChoice online): 0..12.
constexpr i32 kLobbyGameTypeCount = 13;
// The lobby's "name" for a game type (ASCII); any value outside 0..12 is
// type 0's.
const char* Lobby_NameOfGameType(i32 type);
// The level name shown for a game type (also a game-server row's map
// index); type 0's outside 0..12.
const wchar_t* Level_GetNameByIndex(i32 type);

// The owner's settings into the lobby data: gametype, difficulty,
// friendlyfire, sharedxp, hostautoperk, permissions, numplayers.
void Lobby_WriteSettings();
// The lobby's settings into g_LobbySettings (values outside their ranges
// are taken as 0); false for an id that is no lobby.
bool Lobby_ReadSettings(u64 lobby);
// Writes the lobby's "name" from the game type.
void Lobby_SetMapModeName();
// Writes the local member's "playerlevel" and "playerclass".
void Lobby_SetPlayerInfo();
// The lobby's "name" into the buffer (emptied first; cut to fit); always
// true.
bool Lobby_GetName(char* buffer, i32 size);
// "gameprogress" of the current lobby, 0 without one (Lobby_SetGameProgress
// in online/online.h).
i32 Lobby_GetGameProgress();
bool Lobby_IsLocalInGame();
i32 Lobby_GetMemberCount();
i32 Lobby_GetMemberLimit();
void Lobby_SetMemberLimit(i32 limit);
// The owner's member limit for the game as it stands: while its online game
// runs, the players it has (a player dropped for silence leaves no seat to
// take), else a full room. The host calls it when it drops a player and when
// its game ends.
void Lobby_FitMemberLimit();
// The lobby owner's id, 0 without a lobby.
u64 Lobby_GetOwner();

// ---- Lobby chat ----------------------------------------------------------------------

// A received chat entry of the current lobby: comms phrases, quitting, the
// force-ready countdown, else a chat line. The bytes are cut to whole
// characters and terminated before they are read.
void Lobby_OnChatMessage(u64 sender, const u8* data, i32 bytes);
// A text to the lobby, UTF-16 with its terminator.
void Lobby_SendText(const wchar_t* text);
// The countdown text "Force Ready in N" to the lobby.
void Lobby_SendForceReady(i32 seconds);
// "<name> has joined the lobby." to the lobby.
void Lobby_AnnounceJoinedLobby();
// "QTGM" to the lobby.
void Lobby_SendQuit();
// The sender of "QTGM" leaves the game.
void Lobby_OnMemberQuit(u64 sender);

// ---- Members -------------------------------------------------------------------------

// Rebuilds g_Peers from the current lobby: the local user in entry 0.
void Lobby_RefreshPeers();
// Closes the peer-to-peer session with every other member.
void Peers_CloseSessions();
// Sends the member a kick; false without the service, for an invalid id or
// the local user.
bool Lobby_KickMember(u64 member);
// The member's pages of the overlay.
void Overlay_OpenChat(u64 user);
void Overlay_OpenUser(u64 user);
void Overlay_OpenStats(u64 user);

// ---- The lobby list -------------------------------------------------------------------

constexpr i32 kBrowserLobbyRows = 126;
constexpr i32 kBrowserServerRows = 127;
constexpr i32 kBrowserPairs = 16;
constexpr i32 kBrowserNameBytes = 64;
constexpr i32 kBrowserMapBytes = 32;
constexpr i32 kBrowserRowsShown = 10;

struct BrowserPair {
  char key[64];
  char value[64];
};

// One row of the lobby list: a lobby (isLobby 1) or a game server.
struct LobbyBrowserEntry {
  u8 isLobby = 0;
  i32 number = 0;                    // the lobby's place in the answer
  char name[kBrowserNameBytes] = {};  // UTF-8, terminated; a server's description
  u64 id = 0;                        // the lobby's, or the game server's
  u8 friendPresent = 0;              // a friend is in the lobby
  i32 difficulty = 0;                // 0..2
  u8 sharedXp = 0;
  u8 hostAutoPerk = 0;
  i32 friendlyFire = 0;  // 0..2
  i32 pairCount = 0;
  i32 numPlayers = 1;  // a server's player count
  i32 gameProgress = 0;
  BrowserPair pairs[kBrowserPairs] = {};
  // A game server's.
  char map[kBrowserMapBytes] = {};
  i32 gameType = 0;  // shown through Level_GetNameByIndex
  i32 ping = 0;
  i32 extra[4] = {};
};

i32 ServerList_GetCount();
// Row i, null outside 0..count-1.
const LobbyBrowserEntry* ServerList_GetEntry(i32 index);
// The lobby id of a lobby row, 0 otherwise.
u64 ServerList_GetSteamId(i32 index);
// The first row of that lobby; -1 for 0, an invalid id or none.
i32 ServerList_FindBySteamId(u64 lobby);
// The column sorts (2 rows or more): by difficulty; by shared XP, then
// difficulty.
void ServerList_SortByGame();
void ServerList_SortByDifficulty();
// Joins row i: a lobby through state 16; a game server's settings taken
// (screen 195). True when a join was started.
bool ServerList_JoinEntry(i32 index);
bool ServerList_JoinBySteamId(u64 lobby);
// Joins a lobby when the state is 16 (the joining state), then sets the
// game client's state.
void Lobby_JoinAndSetState(u64 lobby, u32 state);
// A lobby row from a lobby's name, id, friend flag and data pairs; nothing
// once 126 are staged.
void Lobby_ParseBrowserEntry(const char* name, u64 lobby, u8 friendPresent, i32 pairCount, const BrowserPair* pairs);
// A game-server row (nothing once 127 are staged, for an invalid id or a
// full server); its settings from the map text's first eight letters.
void ServerList_AddGameServer(const char* description, const char* map, u64 server, i32 ping, i32 players,
                              i32 maxPlayers);

// Asks the service for the public lobbies (the staged lobbies cleared).
void LobbyBrowser_Refresh();
// Lobby_RequestFriendLobbies and ServerList_Clear: online/online.h.

// What the lobby list screen and the join button share.
struct LobbyBrowserState {
  u8 friendList = 0;   // 1 friend games, 0 public games
  u64 selected = 0;    // the chosen lobby, 0 none
  i32 scroll = 0;      // the first row shown; kept inside the list
};
extern LobbyBrowserState g_LobbyBrowser;
