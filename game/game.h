// Game rules, levels and missions: what the other subsystems may call of it.
//
// The game state: game type, network mode, the barricade, stage,
// king-of-the-hill and practice flags, the game clock, skill and difficulty,
// kill targets and waves, map ids, the playfield rectangle and its clamps, the
// dusk test and the zombie type names.
#pragma once

#include <cstddef>

#include "engine/types.h"

#include <string>
#include <vector>

struct CActor;

enum GameType : i32 {
  kGameMissions = 0,
  kGameSurvival = 1,
  kGameFreePlay = 2,  // barricade with the barricade flag; also custom levels
  kGameFallback = 3,
  kGameTutorial = 4,
};

enum NetMode : i32 {
  kNetSingle = 0,
  kNetLocalCoop = 1,
  kNetOnline = 2,
};

// The one game state. Zeroed at program start apart from the defaults given.
struct GameState {
  i32 type = kGameMissions;
  i32 netMode = kNetSingle;
  u8 barricade = 0;
  u8 stage = 0;
  u8 kingOfTheHill = 0;
  u8 practice = 0;
  i32 mapIndex = 0;
  i32 customLevelIndex = -1;
  f32 clock = 0;
  u32 startStamp = 0;
  f32 skillFactor = 1.0f;
  u32 skillSamples = 0;
  f32 skillSum = 0;
  i32 killTarget = 0;
  i32 kills = 0;
  i32 wave = 1;
  f32 viewRange = 787.4016f;
  i32 lobbyDifficulty = 0;
  i32 optNumberOfZombies = 25;
  i32 optBulletTime = 0;
  // The custom game's "Zombie Strength" and "Damage To Player" (0, 1, 2) and
  // "Weapon Drops" (weapon drops allowed).
  i32 optZombieStrength = 0;
  i32 optDamageToPlayer = 0;
  u8 optWeaponDrops = 1;
  f32 minX = -364.17322f, maxX = 334.64566f;
  f32 minZ = -295.2756f, maxZ = 295.2756f;
  // The custom game's "Zombie Speed" option (0, 1, 2).
  i32 optZombieSpeed = 1;
  // The custom game's "Zombie AI" option (0, 1, 2).
  i32 optZombieAi = 0;
};
extern GameState g_Game;

i32 Game_GetType();
void Game_SetType(i32 type);
i32 Game_GetNetMode();
void Game_SetNetMode(i32 mode);
bool Game_IsBarricade();
void Game_SetBarricade(u8 on);
bool Game_IsStageMode();
void Game_SetStageMode(u8 on);
bool Game_IsBarricadeCoop();
bool Game_IsKingOfTheHill();
void Game_SetKingOfTheHill(u8 on);
// An online King of the Hill game is played against each other: the levels
// come on the linear curve, shots and blasts of players hurt each other more
// and blasts push no enemies away.
bool Game_IsVersus();
bool Game_IsPractice();
void Game_SetPractice(u8 on);
i32 Game_GetMapIndex();
void Game_SetMapIndex(i32 index);
i32 Game_GetCustomLevelIndex();
void Game_SetCustomLevelIndex(i32 index);
bool Game_IsCustomLevel();
// The game clock minus 3 s, never below 0.
f32 Game_GetClock();
void Game_SetClock(f32 seconds);
void Game_AdvanceClock(f32 dt);
i32 Game_GetElapsedMs();
u32 Game_ResetStartStamp();
f32 Game_GetSkillFactor();
void Game_SetSkillFactor(f32 s);
void Game_AddSkillSample();
f32 Game_GetSkillPercent();
f32 Game_GetDifficulty();
i32 Game_GetKillsLeft();
void Game_SetKillTarget(i32 target);
void Game_SetKills(i32 kills);
f32 Mission_GetProgress();
u32 Wave_GetSize(i32 n);
i32 Mission_CountWithStars(i32 n);
u32 Level_GetMapId();
f32 Level_GetViewRange();
Vec3* Level_GetWorldOffset(Vec3* out);
Vec3* Level_ClampToBounds(Vec3* out, const Vec3& p);
Vec3* Level_ClampToMissionBounds(Vec3* out, f32 x, f32 y, f32 z);
bool Level_IsInsideBounds(f32 x, f32 y, f32 z);
bool Level_IsDuskMap();
// Sets the playfield rectangle.
void Level_SetPlayfield(f32 minX, f32 maxX, f32 minZ, f32 maxZ);
// The default rectangle of the game type (the level loader applies it).
void Level_SetDefaultPlayfield();
const char* Zombie_TypeName(u32 bit);
u32 Zombie_TypeFromName(const char* name);
void Gibs_LoadModels();
// The gib and shell model templates: "gib1".."gib4", "shell", "shellcase".
struct Cal3DActor;
extern Cal3DActor* g_GibModels[6];
void Level_ClearWallTable();
extern void* g_WallTable[32];
// The lobby difficulty (0, 1, 2).
void Game_SetLobbyDifficulty(i32 d);
// The perk mode of the settings (0 random, 1 strategic, 2 automatic); 1
// limits the perk picks.
i32 Game_GetPerkLimitOption();
// Resets everything to the program-start values (tests, shut-down).
void Game_ResetState();

// ---- Kill log and the in-game flag ------------------------------------------------

// One kill, newest first.
struct KillLogNode {
  KillLogNode* next = nullptr;
  Vec3 position;
  f32 time = 0;  // game clock
  CActor* actor = nullptr;
  u32 type = 0;
};
extern KillLogNode* g_KillLog;
// A new node at the head (position may be null); null when out of memory.
KillLogNode* KillLog_Add(const Vec3* position, CActor* actor, u32 type);
// The actor's kills of the type (-1: any) at most window seconds old; nodes
// older than 12 s are freed on the way.
i32 KillLog_CountRecent(const CActor* actor, f32 window, i32 type);
void KillLog_Clear();
bool Game_IsInGame();
// Clearing the flag in a game resets the world and plays a menu track.
void Game_SetInGame(u8 v);
// The menu-track toggle: every other track is "7.wav".
extern u8 g_MenuMusicToggle;

// ---- Mission table -------------------------------------------------------------

struct MissionRecord {
  wchar_t title[64] = {};
  char map[64] = {};
  char music[64] = {};
  i32 killTarget = 0;
  i32 startZombies = 0;
  Vec3 worldOffset{-98.4252f, 0, 0};
  u8 spawnAtNodes = 0;
  u8 boundsOn = 0;
  Vec3 boundsMin{-364.17322f, 0, -295.2756f};
  Vec3 boundsMax{334.64566f, 0, 295.2756f};
  u32 enemyMask = 0;  // bits 19..25 choose the mission boss
  f32 spawnNodeFactor = 0;
  f32 startGroupsDelay = 0;
  f32 spawnFactor = 1.0f;
  u8 soldiers = 0;
  Vec3 groupOffset;
  i32 groupCount = 0;
  i32 formation = 0;
  u8 allGroupsAtOnce = 0;
  i32 leaderType = 0;
  f32 skyOffset = -78.74016f;
  i32 weaponPickup = -1;
  u8 dusk = 0;
  f32 bossTimer = -1.0f;
  Vec3 bossPosition;
  Vec3 victimPosition;
  u8 victim = 0;
  i32 levelFlags = 0;  // bit 0: scatter three tyres at the start
  Vec3 cameraA, cameraB, cameraC;
  // The protect switch: the mission is won by losing its civilian with no
  // enemy left. Clear in every mission.
  u8 protect = 0;
};
constexpr int kMissionCount = 18;
extern MissionRecord g_Missions[kMissionCount];
// Fills the 18 records and sets the current mission to 0.
bool Missions_Init();
u32 Mission_GetIndex();
// Sets the current mission when it is at most 17 and unlocked.
bool Mission_SetIndex(u32 m);
// The next mission, never past the last.
void Mission_AdvanceIndex();
// Raises the unlocked index to the highest mission with a star.
void Mission_UpdateUnlocked();
// The current mission's record (never outside the table).
const MissionRecord* Mission_GetCurrent();

// ---- Player roster ---------------------------------------------------------------

constexpr int kPlayerSlots = 4;
constexpr int kPlayerNameLength = 128;
constexpr int kDisplayNameLength = 64;
struct PlayerSlot {
  CActor* actor = nullptr;  // null: the slot is free
  wchar_t name[kPlayerNameLength] = {};
  u32 steamIdLow = 0, steamIdHigh = 0;
  u8 hostFlag = 0;
  f32 silenceTimer = 0;
  u8 stateApplied = 0;
  i32 commsPhrase = 0;
  f32 commsTimer = 0;
};
extern PlayerSlot g_PlayerSlots[kPlayerSlots];
// Class index of slots 0..3 in bytes 0..3.
extern u32 g_PackedClasses;

// Every slot accessor refuses slots above 3 (0, null, false or -1).
void Players_Clear();
void Player_SetSteamId(u32 slot, u32 low, u32 high);
void Player_SetJoinFlag(u32 slot, u8 v);
u8 Player_GetJoinFlag(u32 slot);
void Player_SetStateFlag(u32 slot, u8 v);
const wchar_t* Player_GetName(u32 slot);
// The name shown for a slot (one shared buffer), null when none.
const wchar_t* Player_GetDisplayName(u32 slot);
CActor* Player_GetActor(u32 slot);
u64 Player_GetSteamId(u32 slot);
Vec3 Player_GetPosition(u32 slot);
// Out of range, empty, or health at or below 0.
bool Player_IsDead(u32 slot);
i32 Player_GetLevel(u32 slot);
bool Player_IsLocal(u32 slot);
// The lowest slot with a local actor, -1 when none.
i32 Players_FirstLocalIndex();
CActor* Players_FirstLocalActor();
Vec3 Players_FirstLocalPosition();
f32 Players_FirstLocalYaw();
// The first local player's pad index, -1 when none or it has no pad.
i32 Players_GetFirstLocalPadIndex();
i32 Players_SlotOfActor(const CActor* actor);
i32 Players_SlotBySteamId(u32 low, u32 high);
i32 Players_FirstFreeSlot();
i32 Players_Count();
i32 Players_TotalScore();
f32 Players_AverageHealth();
bool Players_AnyAlive();
bool Players_AnyAliveWithPerk(i32 perk);
bool Players_AnyHasPerk(i32 perk);
bool Players_AllHavePerk(i32 perk);
bool Players_AnyAliveWith(i32 item);
bool Players_AnyAliveWithItemPower(i32 item);
bool Players_AnyAliveWithBoostTimer();
bool Players_AnyWithFlagB();
// Nearest queries: ties go to the lower slot; a null point gives null.
CActor* Players_FindNearest(i32 perk, const Vec3* point);
CActor* Players_FindNearestAlive(const CActor* exclude, const Vec3* point);
CActor* Players_FindNearestDead(const CActor* exclude, const Vec3* point);
CActor* Players_FindNearestUnhidden(i32 item, const Vec3* point);
// The point the camera follows.
Vec3 Players_GetFocusPoint();
// In local co-op, how far the players stand from the focus point along the
// ground: the largest |dx| and |dz| (0, 0 in other games), for the camera to
// keep them all in view.
Vec2 Players_GetFocusSpread();
i32 Player_GetSpawnOrder(u32 slot);
Vec3 Player_GetStartOffset(u32 slot);
i32 Player_GetClass(u32 slot);
void Player_SetClass(u32 slot, i32 playerClass);
u32 Profile_GetCharacterClass();
i32 Players_GetLocalSeatCount();
// Recomputes the player rank; the new rank.
i32 Player_ShowLevelUp();
void Players_GetCompletionBonus(f32* health, f32* banked);
void Players_AddXpAll(u32 amount);
void Players_ApplyPerk(i32 perk);
void Players_UseItemAll(i32 item);
void Players_KillAll();
void Players_UpdateActors(f32 dt);
void Players_UpdateItemTimers(f32 dt);
void Players_SyncFromPhysics();
void Players_Render();
void Players_UpdateLiving();
void Players_DrawLaserBeams(CActor* actor);
// Clears the player-character flag (the end of a round).
void Players_ClearCharacterFlag();
bool Player_Spawn(u32 slot, i32 playerClass, i32 rank, bool local);
bool Players_SpawnLocal();
bool Player_Remove(u32 slot);
bool Player_AnnounceLeft(u32 slot);
void Player_GiveItem9(u32 slot);
void Players_RegisterWithClient();
// Keeps the smallest value (a rank) of a downloaded entry for the player of
// that id when the board shown is the running game's.
bool Player_StoreLeaderboardScore(u32 low, u32 high, i32 value, i32 board);
// RGBA 0..1 of the slot's health bar; false for an empty slot.
bool Player_GetHealthColour(u32 slot, f32 rgba[4]);
void Player_ResetSilenceTimer(u32 slot);
void Player_AddSilenceTime(u32 slot, f32 seconds);
f32 Player_GetSilenceTime(u32 slot);
void Player_SetCommsPhrase(i32 slot, i32 phrase);
i32 Player_GetCommsPhrase(u32 slot);
const wchar_t* Player_GetCommsPhraseText(u32 slot);
void Players_UpdateCommsTimers(f32 dt);
// The comms bubble's scale pair.
void Player_GetCommsPhraseFade(u32 slot, f32* sx, f32* sy);
void Player_AwardAchievement(i32 slot, i32 achievement);
void Players_AwardAchievement(i32 achievement);
void AchievementSends_Clear();
u32 AchievementSends_Get(u32 slot, i32 achievement);
void AchievementSends_Add(u32 slot, i32 achievement);
void Players_CheckKillIntervalAchievement();
void Players_CheckBossSetAchievement();
void Players_UpdateAimHoldTimers(f32 dt);
CActor* Player_GetActorUnderCursor(u32 slot);
f32 Player_GetAimHoldTime(u32 slot);
// Forgets the slot's cursor target and its hold time (level load).
void Player_ClearAimHold(u32 slot);

// ---- Player records from the network --------------------------------------------

struct ClientUpdatePacket;
struct PlayerStateRecord;
// On the host: a client's update drives that slot's remote player. False when
// ignored (no remote player, an old sequence) or refused (logged).
bool Player_ApplyClientUpdate(i32 slot, const ClientUpdatePacket* update);
// On a client: the host's record of a slot drives that slot's player. False
// when ignored (the host, an empty slot) or refused (logged).
bool Player_ApplyStateRecord(i32 slot, const PlayerStateRecord* record);
// Why the record would be refused for a local or a remote player; null when
// it would be taken.
const char* Player_CheckStateRecord(const PlayerStateRecord* record, bool local);
// The slot's previous interval between in-order client updates (seconds).
f32 Player_GetNetDelay(i32 slot);
// The next in-order sequence the host expects of the slot.
u32 Player_GetClientUpdateSeq(i32 slot);
// The roster's per-frame pass advances the slots' update timers.
void Players_AdvanceNetTimers(f32 dt);
// Forgets the slots' sequences, timers and boss-kill counts.
void NetRecords_Reset();

// ---- Tutorial --------------------------------------------------------------------

// The progress flags other parts raise as the player acts.
struct TutorialFlags {
  u8 grenadesOffered = 0;  // a grenade crate was spawned
  u8 grenadesTaken = 0;
  u8 grenadeUsed = 0;
  u8 levelReached = 0;     // set by the score panel
  u32 perkPicked = 0;
};
extern TutorialFlags g_TutorialFlags;
// Set at reset; cleared when step 4 begins or the panel is dismissed.
extern u8 g_TutorialOpening;
void Tutorial_Reset();
i32 Tutorial_GetStep();
// The step's text, null outside 1..19.
const wchar_t* Tutorial_GetText(i32 step);
void Tutorial_Update(f32 dt);

// ---- Save files and local score tables ----------------------------------------

// One high-score line (84 bytes on disk and in memory).
struct ScoreEntry {
  char16_t name[32];  // zero-terminated
  u32 xp;
  f32 time;   // game clock at the end, seconds survived
  u32 kills;
  u32 skill;  // skill percentage as an integer, shifted left by 24
  u32 shots;
};
static_assert(sizeof(ScoreEntry) == 84, "ScoreEntry is 84 bytes");

// The best game of one mission (108 bytes).
struct MissionScoreRecord {
  char16_t name[32];
  u32 xp;
  f32 time;
  u32 kills;
  u32 skill;
  u32 shots;
  i32 stars;     // 0..15
  u8 spare[20];  // kept as read
};
static_assert(sizeof(MissionScoreRecord) == 108, "MissionScoreRecord is 108 bytes");

constexpr int kProfileCount = 5;
constexpr int kProfileNameLength = 16;
// The profiles: names, a reserved word, unlocked missions and profile words
// (byte 0 the class 0..3, byte 1 the player rank 0..8).
struct ProfileData {
  char16_t names[kProfileCount][kProfileNameLength];
  u32 reserved;
  i32 unlocked[kProfileCount];
  u32 words[kProfileCount];
};
static_assert(sizeof(ProfileData) == 204, "ProfileData is 204 bytes");

constexpr int kScoreModes = 5;
constexpr int kScoreRows = 10;
constexpr int kStarSlots = 250;
constexpr int kMissionScoreSlots = 50;
constexpr int kAutoPerkListCount = 3;
constexpr std::size_t kModlistFileSize = 240;
constexpr std::size_t kScoresFileSize = 4297;
constexpr std::size_t kProfilesFileSize = 1204;
constexpr std::size_t kProfilesOldFileSize = 224;
constexpr std::size_t kMissionScoresFileSize = 5400;

struct MissionFlags {
  u8 allUnlocked = 0;   // the profile's unlocked index is 17 or more
  u8 starsPresent = 0;  // the profile file held the star table
  u32 autoPerkList = 0; // the list being edited, 0..2
};

extern u8 g_AutoPerkLists[kAutoPerkListCount][80];        // the file image
extern u8 g_AutoPerkListsActive[kAutoPerkListCount][80];  // what play reads
extern u32 g_UnlockedMission;
extern u32 g_ProgressWord;  // saved and restored only
extern MissionFlags g_MissionFlags;
extern ScoreEntry g_HighScores[kScoreModes][kScoreRows];
extern u8 g_PerkSnapshot[80];
extern ProfileData g_ProfileData;
extern i32 g_MissionStars[kStarSlots];
extern MissionScoreRecord g_MissionScores[kMissionScoreSlots];
extern ScoreEntry g_CurrentScore;

// Perk ids 0..79; 99 is the pick that unlocks a random locked weapon.
constexpr i32 kPerkListSize = 80;
constexpr i32 kPerkUnlockWeapon = 99;
// "AP: Weapon Switch" acts once and no actor keeps it.
constexpr i32 kPerkWeaponSwitch = 4;
// A pick no actor keeps (the two above): a client sends it once and the
// host applies it once, as no owned flag tells the host it has it already.
inline bool Perk_ActsOnce(i32 perk) { return perk == kPerkUnlockWeapon || perk == kPerkWeaponSwitch; }
// The perk's wide name ("Unlock Weapon" for 99) and one-sentence
// description; empty texts for other ids.
const wchar_t* Perk_GetName(i32 id);
const wchar_t* Perk_GetDescription(i32 id);
// The current auto-perk list index, 0 (with a log line) when out of range.
u32 AutoPerk_GetListIndex();
// Sets on the current list every perk id needs; the caller sets id itself.
void AutoPerk_Select(i32 id);
// Clears on the current list every perk that needs id, directly or through
// another; the caller clears id itself.
void AutoPerk_Deselect(i32 id);
// The working copy of the current auto-perk list (80 flags).
const u8* Perks_GetCurrentRow();

// ---- Classes ------------------------------------------------------------------

// Sniper, Gunner, Medic, Scout; other indices read the fallback row (the
// Sniper's model and texts, weapon rows 18 and 13, every factor 1).
constexpr i32 kClassCount = 4;
constexpr i32 kClassFactorCount = 5;  // speed, healing, accuracy, armour, reload
f32 Class_GetFactor(i32 playerClass, i32 factor);
f32 Class_GetSpeedFactor(i32 playerClass);
f32 Class_GetHealingFactor(i32 playerClass);
f32 Class_GetAccuracyFactor(i32 playerClass);
f32 Class_GetArmorFactor(i32 playerClass);
f32 Class_GetReloadFactor(i32 playerClass);
i32 Class_GetPrimaryWeapon(i32 playerClass);
i32 Class_GetSecondaryWeapon(i32 playerClass);
const char* Class_GetModel(i32 playerClass);
const wchar_t* Class_GetName(i32 playerClass);
const wchar_t* Class_GetDescription(i32 playerClass);
const wchar_t* Class_GetAbilityText(i32 playerClass);
// The class screen's bar label and help text of a factor.
const wchar_t* Class_GetFactorLabel(i32 factor);
const wchar_t* Class_GetFactorHelp(i32 factor);
// The class whose model this is (case ignored), -1 for none.
i32 Class_FromModel(const char* model);

// The class selection screen: active on the profile, new-profile, co-op
// class, lobby-room and joining screens only; the buttons and the class
// panel on the profile screen alone.
extern u32 g_SelectedClass;                   // the class chosen on the screen (low byte)
extern CActor* g_CharacterModels[kPlayerSlots]; // each player slot's preview character, or null
// The panel of the selected class: gauges, texts and weapons.
void ClassSelect_Draw();
// The four buttons, the panel and the preview; commits player 0's choice to
// the profile word.
void ClassSelect_DrawButtons(f32 dt, i32 player);
// One button at (x, y); true when it was clicked this frame.
bool ClassSelect_DrawClassButton(f32 x, f32 y, i32 player, i32 playerClass);
// (Re)builds a slot's preview character; false when it cannot be made.
bool ClassSelect_CreatePreviewActor(i32 slot, i32 playerClass);
void ClassSelect_DestroyPreviewActor(i32 slot);
// An actor is being destroyed: no preview slot keeps it.
void ClassSelect_ForgetActor(const CActor* actor);
// The class of the slot's preview by its object name (0 when none).
i32 ClassSelect_GetPreviewClass(i32 slot);
// Animates, turns (by a drag) and draws slot 0's preview.
void ClassSelect_UpdatePreview(f32 dt);
void ClassSelect_RenderPreview(i32 slot, f32 dt);

// ---- Perks --------------------------------------------------------------------

// Local readers and writers take a file name (no folders); the files live in
// <app-data>/Korvane. Cloud ones take the 8-bit name and act only while the
// online service runs. All return false on failure.
bool AutoPerk_SaveLocal(const wchar_t* name);
bool AutoPerk_LoadLocal(const wchar_t* name);
bool AutoPerk_SaveCloud(const char* name);
bool AutoPerk_LoadCloud(const char* name);
bool Scores_SaveLocal(const wchar_t* name);
bool Scores_LoadLocal(const wchar_t* name);
bool Scores_SaveCloud(const char* name);
bool Scores_LoadCloud(const char* name);
bool Profiles_SaveLocal(const wchar_t* name);
bool Profiles_LoadLocal(const wchar_t* name);
bool Profiles_SaveCloud(const char* name);
bool Profiles_LoadCloud(const char* name);
bool MissionScores_SaveLocal(const wchar_t* name);
bool MissionScores_LoadLocal(const wchar_t* name);
bool MissionScores_SaveCloud(const char* name);
bool MissionScores_LoadCloud(const char* name);
// The start-up reads: profiles (after config.cfg), then the score tables
// (after the weapon table), then the auto-perk lists.
void SaveFiles_LoadProfiles();
void SaveFiles_LoadScores();
void SaveFiles_LoadAutoPerks();
// The default auto-perk list (perks 10, 11, 23, 26, 47, 49, 56, 59, 62 and
// 66 in list 0), installed before modlist.cfg is read.
void AutoPerk_InstallDefaults();
// Writes all four files locally and to the cloud.
void SaveFiles_SaveAll();
// Zeroes every save-file global (tests, shut-down).
void SaveFiles_Reset();
void Scores_Clear();
// The place 0..9 an entry would take in the mode's table, -1 when none.
i32 Scores_FindRank(i32 mode, const ScoreEntry* entry, u32 score);
// Inserts the entry, saves, and updates the mission record in missions.
i32 Scores_Insert(i32 mode, const ScoreEntry* entry);
// Fills g_CurrentScore from a player actor; false for null.
bool Scores_BuildEntry(const CActor* actor);
i32 Mission_GetStars(i32 mission);
bool Mission_AddStar(i32 mission);
void Mission_SetStars(i32 mission, i32 stars);
// The game-start texts: the time and the score to beat.
f32 Level_GetBestTime();
i32 Level_GetBestScore();

// ---- World reset, kill counts and round flags ------------------------------------

// Clears every world list before a level or a failed connection; counts its
// calls.
void World_ResetAll();
extern u32 g_WorldResetCalls;
// The rules' kill counts: killed bosses by kind, the co-op boss count, the
// barricade and stage kill count and the count of spawned zombies.
struct RulesKillCounts {
  i32 grenadeBosses = 0;
  i32 butchers = 0;
  i32 gunZombies = 0;
  i32 minigunZombies = 0;
  i32 coopBosses = 0;
  i32 barricadeKills = 0;
  i32 spawnedZombies = 0;
};
extern RulesKillCounts g_RulesKills;

// Level_Load lives with the level loading section below.
// Byte 1 king of the hill, byte 2 the game is halted (only CONTINUE shows),
// byte 3 the halted game was left by the pad's back path.
extern u8 g_RoundModeFlags[4];
extern u8& g_HaltChoice;
// The halted byte: the tutorial sets it while the menus show its step with
// CONTINUE; the menus clear it on a resume and the level load clears it. The
// game stands still while it is set.
void Game_SetHalted(u8 on);
bool Game_IsHalted();
// The custom game's "Zombie AI" option (0, 1, 2).
i32 Game_GetZombieAiOption();
// The round-progress value a restart keeps for the first local player.
f32 Player_GetRoundProgress();
void Player_SetRoundProgress(f32 value);

// A regular zombie type bit for the type-choice parameter.
u32 Zombie_PickType(i32 choice);
// ---- Game state --------------------------------------------------------------

bool Game_IsGameOver();
// 1.0 while the death view runs.
f32 Game_GetDeathViewValue();
bool Game_IsLevelComplete();

// ---- Per-frame rules (called by the game frame) -------------------------------

void Game_UpdateRules(f32 dt);
void Game_UpdateKingOfTheHill(f32 dt);
void Game_UpdateSkill(bool apply);
void Enemies_PlaceGroundMarkers();
void Level_MarkSpawnPoints();
// The king-of-the-hill start point of a spawn order.
bool Level_GetPlayerStartPoint(i32 order, Vec3* out);

// The two map-7 flags a barricade player raises (which: 0 or 1).
void Level_SetMap7Flag(i32 which);
bool Level_GetMap7Flag(i32 which);
// The round-end freeze: while set, bodies keep their removal time.
bool Game_IsRoundEndFrozen();
// The level's sound pitch (1.0; lowered in bullet time); new sounds start with it.
f32 Game_GetSoundPitch();

// ---- Level loading, level entities and user-made levels -----------------------------

struct LevelMesh;
struct LevelHelper;
// Loads the level the menus chose (isCustom: a user-made level under
// "custom\"); every failure is absorbed and logged.
void Level_Load(i32 isCustom);
// The map name the game type, network mode, flags and map index choose.
const char* Level_ChooseMapName();
// The loaded level mesh (null before a load or when none could be read) and
// the base path its files were built from.
LevelMesh* Level_GetLoadedMesh();
const char* Level_GetLoadedBase();
// Frees the loaded level mesh (shut-down, tests).
void Level_ReleaseLoaded();
// A developer start's level path ("levels\\x"); replaces the map choice of
// the next loads while set.
extern std::string g_LevelNameOverride;

// What the entity nodes and "map.txt" left for the level.
struct LevelEntities {
  Vec3 target{0.01787f, 0, 0.01787f};       // where zombies walk to
  Vec3 playerSpawn{0.01787f, 0, 0.01787f};  // the players' spawn point
  u8 hasPlayerSpawn = 0;
  Vec3 cameraStart, cameraEnd, cameraTarget;  // zero: not given
  u8 pathMapReady = 0;
  u8 barricadeLevel = 0;  // "map.txt" ISBARRICADELEVEL
};
extern LevelEntities g_LevelEntities;
// A node's level point in the world: the quarter turn about the vertical,
// the world offset, y = 0. The level mesh stands in the same frame.
Mat4 Level_NodeWorldMatrix();
Vec3* Level_TransformNode(const Vec3& local, Vec3* out);
// A count from a level name: 0 past 999 (logged).
i32 Level_ReadCount(const char* digits);
// The mesh node "spawnK" or "spawnK_...", matched whole ignoring case.
const LevelHelper* Level_FindSpawnHelper(const LevelMesh* mesh, i32 k);
// The readers act on this scene; null: none loaded.
void Level_SetEntityScene(const LevelMesh* scene);
void Level_PlaceBarricades();
// The sentry-gun nodes' points; the loader deploys them once players exist.
std::vector<Vec3> Level_CollectSentryGuns();
i32 Level_PlaceNpcSoldiers();
void Level_ReadSpawnPoints();
void Level_ReadTarget();
void Level_ReadPlayerSpawn();
void Level_ReadCameraPath();
// The level's "playerspawn" point; false when it has none.
bool Level_GetPlayerSpawn(Vec3* out);
Vec3* Level_GetTargetPoint(Vec3* out);
bool Level_IsPathMapReady();
// The level's path map came from its image (the path map is ready).
bool Level_IsPathMapFromImage();
// Where groups without a centre start (x, z): the origin, as no level sets one.
Vec3 Level_GetDefaultGroupPoint();
// The level light's ambient and directional colours on a user-made level.
bool Level_GetCustomTint(f32 out[8]);
void Level_ParseMapTxt(const char* path);

constexpr int kCustomLevelSlots = 32;
constexpr int kCustomLevelNameLength = 260;
extern i32 g_CustomLevelCount;
extern wchar_t g_CustomLevels[kCustomLevelSlots][kCustomLevelNameLength];
// Lists the folders under "custom\" (at start-up).
void Level_ScanCustomLevels();
// The 8-bit (UTF-8) name of a listed level, or null outside the list.
const char* Level_GetCustomLevelName(i32 index);
// The list index of a folder name, or -1.
i32 Level_FindCustomLevel(const char* name);

// ---- Spawning, type choice and pickup choice ----------------------------------

constexpr int kSpawnTableSize = 8;
struct SpawnPoint {
  Vec3 position;  // a world point (the loader turns and moves scene nodes)
  f32 delay = 0;  // seconds of game clock before the point is used
  i32 waveDelay = 0;
  i32 groupCount = 0;
};
// The level's spawn points; the level loader fills them.
struct SpawnTable {
  SpawnPoint points[kSpawnTableSize];
  i32 count = 0;
  u8 fromScene = 0;  // the points came from the level scene
};
extern SpawnTable g_SpawnTable;
// NPC soldiers a custom level placed (read by Level_HasNpcSoldiers).
extern i32 g_NpcSoldierCount;
// False for an index outside the table.
bool Level_GetSpawnPoint(Vec3* out, i32 index);
Vec3* Zombie_PickSpawnPoint(Vec3* out);
// A regular type bit; 0 when no type can be accepted.
u32 Zombie_PickType(i32 choice);
void Zombie_SpawnGroup(i32 n, f32 radius);
void Zombie_SpawnColumnPositiveX(i32 n);
void Zombie_SpawnColumnNegativeX(i32 n);
void Zombie_SpawnRowNegativeZ(i32 n);
void Zombie_SpawnRowPositiveZ(i32 n);
void Zombie_SpawnAround(i32 n, const Vec3& centre, f32 halfSize);
void Zombies_AssignSurround();
const char* Pickup_NextDropType();
const char* Pickup_ChooseDrop(CActor* actor);
// The type cursor (0 at level load) and the drop cursor (kept across levels).
extern i32 g_ZombieTypeCursor;
extern i32 g_PickupDropCursor;
// Level load: the type cursor and the once-per-level log lines.
void Spawning_ResetLevel();

// ---- Boss spawning --------------------------------------------------------------

struct BossState {
  f32 timer = 60;
  i32 cursor = 0;  // kept across levels
  f32 missionCountdown = -1.0f;
  u8 missionSpawned = 0;
};
extern BossState g_Boss;
void Boss_UpdateSpawn(f32 dt);
void Mission_SpawnBoss();
// The mission's objective text (" " when it has none), and showing it on the
// HUD when it is longer than two characters.
const wchar_t* Mission_GetObjectiveText(u32 index);
void Mission_ShowObjective();

// ---- Per-frame rules --------------------------------------------------------------

struct RulesState {
  f32 spawnTimer = 0.6f;
  f32 intervalFactor = 1.0f;
  i32 burst = 0;
  f32 wavePause = 0;
  f32 medkitTimer = 120;
  f32 surroundTimer = 3;
  f32 skillSampleTimer = 0;
  f32 progressTimer = 0;
  f32 kothHintTimer = 8;
  i32 kothHintCount = 0;
  u8 hints[4] = {};  // skill, camera, crosshair, weapon lock
  u8 levelCompleted = 0;
  u8 civilianLost = 0, civilianHandled = 0;
  i32 pendingWeapon = -1;
  f32 soundPitch = 1.0f;
  u8 crossedBarricade = 0, pastMinus20 = 0, pastMinus200 = 0;
  i32 sentryUses = 0;  // sentry guns the players deployed (ACH_BOUNCER needs none)
  u8 roundEndFrozen = 0;
};
extern RulesState g_Rules;
// The round's two objective points (world inches; 0 the barricade's), which
// the barricade maps 1 and 13 mark as breach points while the breach-point
// timer runs (from 1 at the level load down to 0). The level load puts them
// back at their defaults; the score panel moves the first on map 13.
extern Vec3 g_ObjectivePoints[2];
extern f32 g_BreachPointTimer;
// Resets every level value of the rules, the bosses and the game end (the
// level loader calls it).
void Game_ResetLevelRules();

// ---- World reset, walls, scarecrow and the skill preview ---------------------------

void Level_CreateBoundaryWalls();
i32 Level_CountWalls();
namespace phys {
class Actor;
}
// The level's static collision actor, or null when the scene does not load.
phys::Actor* Level_SetDefaultCollision(const char* path);
CActor* Level_SpawnScarecrow(const Vec3& position);
f32 Level_GetObjectiveHealth();
extern CActor* g_ObjectiveActor;
void World_SpawnTires(i32 flags);
void Game_ChangeSkill(f32 value);
f32 Game_GetEffectiveSkill();
void Enemies_ColourGroundSprites();
void Enemies_ClearGroundSprites();

// ---- Built-in layouts and fog -------------------------------------------------------

void Level_PlaceBuiltinBarricades();
// One piece of a built-in layout: where it stands before its jitter, the
// largest jitter offset the placement may add, where it was placed.
struct BuiltinPiece {
  Vec3 base, jitterMax, position;
  f32 yaw = 0;
  u8 fence = 0;
};
// Walks the built-in layout of the current game (map index, mode, king of
// the hill), drawing the jitter as the placement does.
void Level_ForEachBuiltinPiece(void (*visit)(const BuiltinPiece& piece, void* context), void* context);
// Blocks the path-map cells under every piece that any game places on the
// named map, whatever its jitter; false when no built-in layout uses it.
// The game state is left as it was.
bool Level_BlockBuiltinLayoutCells(const char* mapName);
void Level_PlaceBuiltinNpcs();
void Level_SetupFog();
// The fog colour 0x00RRGGBB of the level (dusk or day).
u32 Level_GetFogColour();

// ---- Game end, death view, king of the hill -----------------------------------------

struct GameEndState {
  u8 over = 0;
  u8 deathView = 0;
  f32 deathViewValue = 0;
  Vec3 lookPoint, cameraPoint;
  i32 hostedGames = 0;  // kept across levels
};
extern GameEndState g_GameEnd;
void Game_CheckGameOver();
void Game_StartDeathCamera(const Vec3& point);
Vec3* Level_GetGameOverViewPoint(Vec3* out);
void Koth_UpdateClientIcons();
bool Level_HasNpcSoldiers();
Vec3* Level_GetGameOverViewPoint(Vec3* out);

// While the game-over view runs.
bool Game_IsDeathCameraRunning();
// A zombie crossed the barricade line in this game.
void Game_SetLineCrossed();
bool Game_IsLineCrossed();
// The level's target point; 0.017867 in x or z means none.
constexpr f32 kTargetPointUnset = 0.017867f;
extern Vec3 g_TargetPoint;
