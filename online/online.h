// Online play: what the other subsystems may call of it.
//
// Whether the game is online and whether this machine is the host, and the
// queue of game events the host sends to the clients.
#pragma once

#include <string>
#include <vector>

#include "engine/types.h"
#include "online/netmsg.h"
#include "online/netpacket.h"

class IGameEngine;
class GfxTexture;

// True in an online game (network mode 2 while a game is in progress).
bool Net_IsOnlineGame();
// True without a game client (every game that is not online), else the
// host flag of the session.
bool Net_IsHost();
// The host flag, which the game client sets as it makes, enters or leaves a
// lobby (it starts set and is set again whenever the client leaves one).
void Net_SetHost(bool host);
// Tests: makes (or deletes) a game client and sets the host flag.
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

// ---- The host's world objects and state ---------------------------------------

// The entry of the synchronised world object with that id, -1 when none.
i32 NetObjects_FindById(u32 id);
// Zeroes the entry (an index below 78).
void NetObjects_ClearSlot(i32 index);
// A client's flag: the host opened a shared perk choice (host state 7 after
// another code; cleared by host state 1 and at every level load).
extern u8 g_HostSharedPerkChoice;
// The last host state code a client took is 7 (paused with the minimal HUD).
bool Net_IsHostStateCode7();
// The level load clears the shared perk choice and the last state code.
void Net_ResetLevelFlags();
// Starts or restarts the online game on this machine.
void Net_BeginOnlineGame();

// The per-frame online step (online/netstep.cpp): every frame path runs it
// with the frame time, the registry load once a record.
void Steam_RunFrame(f32 elapsed);

// ---- Lobby settings the game reads, voice, achievements ---------------------------

// The lobby's shared-experience setting.
bool Lobby_GetSharedXp();
// The lobby's host-auto-perk setting.
bool Lobby_GetHostAutoPerk();
// True while the slot's player speaks on voice chat.
bool Voice_IsPlayerTalking(u32 slot);
// The lobby's friendly-fire setting (0 off, 1, 2); the stand-in's setter.
i32 Lobby_GetFriendlyFire();
void Lobby_SetFriendlyFire(i32 setting);
constexpr i32 kAchievementCount = 135;
// The achievement ids, in the order of the 135-entry table.
enum AchievementId : i32 {
  ACH_VICTOR = 0,
  ACH_PAYBACK = 1,
  ACH_SURVIVOR = 2,
  ACH_EXPLOSIVEIRONY = 3,
  ACH_NOGUNS = 4,
  ACH_COVER = 5,
  ACH_FREEMAN = 6,
  ACH_BUTCHER = 7,
  ACH_HORDE = 8,
  ACH_STOPPINGPOWER = 9,
  ACH_EXECUTION = 10,
  ACH_AMERICANHERO = 11,
  ACH_MAGNET = 12,
  ACH_FIRECHIEF = 13,
  ACH_STRONGHOLD = 14,
  ACH_RUNNER = 15,
  ACH_TELEFRAG = 16,
  ACH_EFFICIENCY = 17,
  ACH_TOUGHGUY = 18,
  ACH_WINNER = 19,
  ACH_MOTHSTOTHEFLAME = 20,
  ACH_GUARDIAN = 21,
  ACH_UNTOUCHABLE = 22,
  ACH_COLLECTOR = 23,
  ACH_ABSOLUTE = 24,
  ACH_ALL4DEADLY = 25,
  ACH_ARMORY = 26,
  ACH_DEMOLITIONSEXPERT = 27,
  ACH_GRENADIER = 28,
  ACH_BOSSHUNTER = 29,
  ACH_WEAPONSEXPERT = 30,
  ACH_ARMSDEALER = 31,
  ACH_FORTRESS = 32,
  ACH_BLOCKADE = 33,
  ACH_COLDBLOODED = 34,
  ACH_LADIESFIRST = 35,
  ACH_RIGHTHANDMAN = 36,
  ACH_BREATHER = 37,
  ACH_GUTBUSTER = 38,
  ACH_BOUNCER = 39,
  ACH_TOOCLOSEFORCOMFORT = 40,
  ACH_CHAINREACTION = 41,
  ACH_DIVEBOMBER = 42,
  ACH_FLAKJACKET = 43,
  ACH_ITEMIZER = 44,
  ACH_ONETRICKKILLER = 45,
  ACH_THINNINGTHEHORDE = 46,
  ACH_FLATLINER = 47,
  ACH_WELLSUPPLIED = 48,
  ACH_O50 = 49,
  ACH_DEATHCHEAT = 50,
  ACH_NOTADDICTED = 51,
  ACH_UNSEEN = 52,
  ACH_SPEEDKILLER = 53,
  ACH_LOCKDOWN = 54,
  ACH_RESURRECTOR = 55,
  ACH_BACK2BACK = 56,
  ACH_TONOFBULLETS = 57,
  ACH_PERFORATOR = 58,
  ACH_HELDTHELINE = 59,
  ACH_PUSHOVER = 60,
  ACH_GUNBARREL = 61,
  ACH_WARLORD = 62,
  ACH_GUNSLINGER = 63,
  ACH_2X9MM = 64,
  ACH_WALKER = 65,
  ACH_DOA = 66,
  ACH_FLASHER = 67,
  ACH_PYRO = 68,
  ACH_ONESHOT = 69,
  ACH_MERC = 70,
  ACH_TOPDOG = 71,
  ACH_SUSTAINED = 72,
  ACH_BACKTOLIFE = 73,
  ACH_FENCED = 74,
  ACH_HEADHUNTERS = 75,
  ACH_CLOSEENCOUNTER = 76,
  ACH_ORGANIZER = 77,
  ACH_MACHINIST = 78,
  ACH_MOLOTOVGRILL = 79,
  ACH_BIGGAME = 80,
  ACH_TIMETRAVELER = 81,
  ACH_SHOCKEXPERT = 82,
  ACH_ACCURACYEXPERT = 83,
  ACH_RESURGENCYEXPERT = 84,
  ACH_EXPLOSIVESEXPERT = 85,
  ACH_MAXIMUM = 86,
  ACH_BULLETRAIN = 87,
  ACH_RUNNINGONEMPTY = 88,
  ACH_BOOGEYMAN = 89,
  ACH_BOOGEYMONSTER = 90,
  ACH_PINPOINT = 91,
  ACH_KILLSTREAK = 92,
  ACH_KILLSTREAKTWO = 93,
  ACH_KILLSTREAKTHREE = 94,
  ACH_SUPERIOR = 95,
  ACH_EXTERMINATION = 96,
  ACH_HIDDEN = 97,
  ACH_ENDURE = 98,
  ACH_IMMORTAL = 99,
  ACH_KV101 = 100,
  ACH_COLLATERAL = 101,
  ACH_WIPEOUT = 102,
  ACH_FIFTEENM = 103,
  ACH_THIRTYM = 104,
  ACH_BUCKETOFNAILS = 105,
  ACH_ATOMIC = 106,
  ACH_WARMINGUP = 107,
  ACH_SLAUGHTER = 108,
  ACH_BUTCHERED = 109,
  ACH_DEFUSED = 110,
  ACH_ASSAULTED = 111,
  ACH_TARGETED = 112,
  ACH_KEEPER = 113,
  ACH_FRONTMAN = 114,
  ACH_SWEEPER = 115,
  ACH_DEFENDER = 116,
  ACH_DONTDISTURB = 117,
  ACH_RESTINPEACE = 118,
  ACH_TEAMTRAINER = 119,
  ACH_TEAMRECRUIT = 120,
  ACH_TEAMSOLDIER = 121,
  ACH_TEAMELITE = 122,
  ACH_TEAMKV = 123,
  ACH_EXTINGUISHER = 124,
  ACH_FIREFIGHTER = 125,
  ACH_PLANTINGSEEDS = 126,
  ACH_BIGHARVEST = 127,
  ACH_IMMOLATION = 128,
  ACH_VAPORIZED = 129,
  ACH_MESSY = 130,
  ACH_BOSSERASER = 131,
  ACH_BOSSELIMINATOR = 132,
  ACH_BOSSERADICATOR = 133,
  ACH_BOSSOBLITERATOR = 134,
};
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
// Ends this machine's online game: back to the lobby room, or (failed) to
// the failure screen; with keepLobby, or without a lobby, out of the lobby
// to the main menu.
void Steam_EndGame(bool failed, bool keepLobby);
bool Net_IsInLobby();
void Net_ClearForceReady();
void Net_ConnectToStoredServer();
void Steam_SetCreatingLobbyState();
bool Lobby_StartGame(bool forced);
// A client leaving its online game as the program exits.
void Net_LeaveGameAsClient();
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
// Voice chat through the game client's voice object; nothing while it is
// missing.
void Voice_Stop();
void Voice_Start();
void Voice_RunFrame();
void Voice_SetInGameSpeaking(bool speaking);
// Reads the game settings' Steam Cloud copy (the file name) into the
// settings block, with the service and the steamcloud setting on; false
// when nothing was taken (none, another size or version).
bool Settings_LoadGameFromCloud(const char* name);
// Writes the text of the local config.cfg as its cloud copy (same rule).
bool Settings_SaveGameToCloud(const char* name);
// A texture of the service's RGBA image (its width and height out), null
// when the image cannot be read.
GfxTexture* Steam_AvatarToTexture(i32 image, i32* width, i32* height);
// The local user's persona name, "Player %d" when none is available.
void Steam_GetPersonaName(wchar_t* buffer, i32 size);
u64 Steam_GetLocalSteamId();
// Another user's persona name (UTF-8), empty when unknown.
std::string Steam_GetFriendPersonaName(u32 low, u32 high);
void Voice_BeginPeerSync();
void Voice_AddPeer(u32 low, u32 high);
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

namespace online {
class Service;
}
// The running service layer instance, null when the service is off.
online::Service* OnlineService_Layer();
// Starts the online service; false when it is not available.
bool OnlineService_Start();
void OnlineService_Shutdown();
// The game client, made over the engine object once the engine is ready.
void GameClient_Create(IGameEngine* engine);
void GameClient_Delete();
// Connects the game client to a server (address with a in the high byte).
void GameClient_InitiateServerConnection(u32 address, u16 port);

// ---- King of the hill, lobby progress, the client update and the net timers -----

struct CActor;
// The king of the hill who won (the player holding the king flag), or null.
CActor* Koth_FindWinner();
bool Lobby_IsLocalOwner();
// The lobby's "gameprogress" value.
void Lobby_SetGameProgress(i32 value);
// Set each time a client update went out; the player input clears it.
extern u8 g_ClientUpdateDue;
// The network step's timers (seconds): the send timer runs from the moment
// a lobby is being created or joined, or a game is being started; the
// waiting screen's bar shows it.
struct NetTimers {
  f32 send = 0;
};
extern NetTimers g_NetTimers;

// ---- What the menus' panels read of the service --------------------------------

// The friends playing this game, refreshed now and then.
void Friends_UpdateTimed(f32 dt);
i32 Friends_GetCount();
// The friend's name, null outside the list.
const wchar_t* Friends_GetName(i32 index);
GfxTexture* Friends_GetAvatarTexture(i32 index);
i32 Friends_GetAvatarWidth(i32 index);
i32 Friends_GetAvatarHeight(i32 index);
// The king-of-the-hill winner's name, null when none.
const wchar_t* Koth_GetWinnerName();
// The class byte a lobby member chose, for the player slot.
i32 Lobby_GetMemberClass(i32 slot);
// The first friend of the list whose game is this one in that lobby; -1 for
// none or an id that is no lobby's.
i32 Friends_FindInLobby(u64 lobby);
// The friend's id; 0 outside the list.
u64 Friends_GetSteamID(i32 index);
// Rebuilds the list from the service now; the service's friend count.
i32 Friends_Refresh();
void Friends_Free();
// Tests: the friends the list holds (until the next rebuild), and the
// number of rebuilds.
void Friends_SetPlayingForTests(const std::vector<std::wstring>& names);
i32 Friends_RefreshCallsForTests();

// ---- Statistics and achievements (online/stats.cpp, online/achievement.cpp) -----

// Each frame of the game client (while it holds the statistics object)
// asks once for the stored values and, once they are in, writes back what
// changed.
void Stats_RequestCurrentStats();
// Lets the statistics request go out once the engine runs.
void Stats_SetEnabled(bool enabled);
// Writes every stat and stores them when something changed.
void Stats_Store();
// False without the service; else marks a change and stores at once.
bool Stats_StoreNow();
// The stored values arrived; a change waits to be stored.
bool Stats_IsValid();
bool Stats_IsStoreNeeded();
// Tests: the service the statistics, achievements and leaderboards use
// instead of the running instance (null: the running one again).
void OnlineStats_BindServiceForTests(online::Service* service);
// Statistics may be recorded now: the service runs, no practice, not the
// tutorial, no user-made level. Every counter below needs it.
bool Stats_CanRecord();
// Counting: n below 0 is ignored; the kill milestones unlock on the way.
void Stats_AddCounter(i32 n);
void Stats_AddMeleeKill();
void Stats_AddSentryKill();
void Stats_AddFlameKill();
void Stats_AddGrenadeTeleport();
void Stats_AddVengeanceKill();
// One more online boss kill, stored at once (the boss achievements unlock
// even on an online client).
void Stats_AddBossKill();
void Stats_ResetBossKills();
// Keep the best score and star count of mission 0..17.
void Stats_KeepMaxA(i32 mission, i32 value);
void Stats_KeepMaxB(i32 mission, i32 value);
void Stats_AddFloat(f32 meters);
// ORs killed boss-type bits (19..24) in.
void Stats_SetFlagBits(u32 bits);
// The explosion-kill counter that the area damage feeds (not stored).
void Stats_AddExplosionKill();
u32 Stats_GetExplosionKills();
// Reading: 0 without the service.
u32 Stats_GetTotalKills();
i32 Stats_GetMeleeKills();
i32 Stats_GetSentryKills();
i32 Stats_GetFlameKills();
i32 Stats_GetGrenadeTeleports();
i32 Stats_GetVengeanceKills();
i32 Stats_GetOnlineBossKills();
f32 Stats_GetMetersTraveled();
i32 Stats_GetUnlockedMission();
i32 Stats_GetMissionScore(i32 mission);
i32 Stats_GetMissionStars(i32 mission);
i32 Stats_CountBossTypes();
bool Stats_AllBossTypesKilled();
i32 Stats_CountScoredMissions();
bool Stats_AllEighteenDone();
// The campaign's unlocked mission, stars and scores raised to the local
// ones / the local ones raised to the stored ones.
void Stats_UploadMissionProgress();
void Stats_DownloadMissionStats();
// Zeroes the counters but the unlocked mission (console use; not stored).
void Stats_ResetLocal();

// Game-wide shot counts: flame shots, bullets of flame and nail weapons,
// nail-gun shots, bullets of the heavy weapons.
struct GlobalShotCounts {
  u32 flameShots = 0;
  u32 flameBullets = 0;
  u32 nailShots = 0;
  u32 heavyBullets = 0;
  u32 revives = 0;
};
extern GlobalShotCounts g_GlobalShotCounts;

i32 Achievements_GetCount();
// Unlocked achievements; 0 without the service.
i32 Achievements_CountUnlocked();
// The id of a name of the game's table (letters and digits compared, case
// ignored), -1 for an unknown name.
i32 Achievement_FindByName(const char* name);
const char* Achievement_GetApiName(i32 achievement);
const wchar_t* Achievement_GetDefaultName(i32 achievement);
// Name, description and achieved flag (any may be null); false without the
// service or outside 0..134.
bool Achievement_GetInfo(i32 achievement, wchar_t* name, i32 nameSize, wchar_t* description, i32 descriptionSize,
                         bool* achieved);
// Unlocks with the game's rules; force 0 lets an online client unlock
// nothing. The 50th and 100th unlocked bring the two meta achievements.
void Achievement_Unlock(i32 achievement, u8 force);
void Achievement_ClearById(i32 achievement);
i32 Achievements_ClearAll();
// Tests: the achieved flag, and every flag cleared in memory only.
bool Achievement_IsUnlocked(i32 achievement);
void Achievements_ClearUnlocked();
class GfxTexture;
GfxTexture* Achievement_GetIcon(i32 achievement);
GfxTexture* Achievement_GetDefaultIcon();
void Achievements_RefreshIcons();
// Start-up: the icon cache cleared, the not-achieved icon loaded.
void SteamGame_InitializeAchievements();
// The achievements screen's order: locked ones, then unlocked ones.
void Achievements_BuildLists();
// The id at a position of list 1 or 2; the position itself for other lists
// or without the service; 0 outside 0..134.
i32 Achievements_GetListEntry(i32 position, i32 list);
// The goal and current value of an achievement for a player slot (-1: the
// first local player); false when it shows no progress.
bool Stats_GetAchievementProgress(i32 slot, i32 achievement, i32* goal, i32* current);

// ---- Leaderboards (online/leaderboards.cpp) --------------------------------------

constexpr i32 kLeaderboardCount = 18;
constexpr i32 kLeaderboardRows = 100;
constexpr i32 kLeaderboardNameLength = 64;
// Detail words uploaded after the score, and the most read back.
constexpr i32 kLeaderboardDetails = 16;
constexpr i32 kLeaderboardDownloadDetails = 17;
// One downloaded entry as the screens show it.
struct LeaderboardRow {
  wchar_t name[kLeaderboardNameLength] = {};
  i32 rank = 0;
  i32 score = 0;
  u64 user = 0;
  i32 detailCount = 0;
  i32 details[kLeaderboardDownloadDetails] = {};
};
// The rows of the shown board: before each download every row gets an empty
// name, its row number as rank and score 0.
extern LeaderboardRow g_LeaderboardEntries[kLeaderboardRows];
bool Leaderboards_IsCreated();
// Looks the next board without a handle up; nothing while one is pending.
void Leaderboards_FindAll();
// True once a board could not be found (no further boards are looked for).
bool Leaderboards_FindFailed();
// Uploads a 68-byte statistics record (score and 16 detail words) to board
// 0..17: board 15 replaces the score, the others keep the best; false when
// nothing went out.
bool Leaderboards_UploadScore(i32 board, const u8* record);
// Board 17: unlocked achievements x 1000000 + total kills / 1000.
bool Leaderboards_UploadAchievementRanking();
i32 Leaderboards_UploadCountForTests();
// Downloads the shown board in the current view: the top 100, -5..+4 around
// the user, or friends.
void Leaderboards_RequestEntries();
void Leaderboards_Select(i32 board);
// View 1 global top, 2 around the user, 3 friends.
void Leaderboards_Refresh(i32 kind);
void Leaderboards_ClearEntries();
i32 Leaderboards_GetSelected();
// Each of these answers 0 (or empty, or null) without the service.
i32 Leaderboards_GetEntryCount();
// 0 entries present, 1 no board handle yet, 2 download failed, 4 no scores,
// 8 the user has no score (around-user view).
i32 Leaderboards_GetMenuStatus();
i32 Leaderboards_GetDownloadKind();
bool Leaderboards_IsLoading();
const std::wstring& Leaderboards_GetTitle();
std::wstring Leaderboards_GetCurrentName();
std::wstring Leaderboards_GetUserName();
// Row 0..99, null outside.
const LeaderboardRow* Leaderboards_GetEntry(i32 index);
// The board of the running game, and whether a board is it.
i32 Leaderboards_BoardOfCurrentGame();
bool Leaderboards_IsIndexForCurrentGame(i32 board);
// After a game: its board selected and downloaded around the user.
void Leaderboards_ShowForCurrentGame();
