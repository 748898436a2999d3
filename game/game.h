// Game rules, levels and missions: what the other subsystems may call of it.
//
// The game state: game type, network mode, the barricade, stage,
// king-of-the-hill and practice flags, the game clock, skill and difficulty,
// kill targets and waves, map ids, the playfield rectangle and its clamps, the
// dusk test and the zombie type names.
#pragma once

#include "engine/types.h"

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
  u8 versus = 0;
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
// The lobby difficulty (0, 1, 2) and the versus flag.
void Game_SetLobbyDifficulty(i32 d);
// Resets everything to the program-start values (tests, shut-down).
void Game_ResetState();

// ---- Kill log and the in-game flag ------------------------------------------------

// One kill, newest first.
struct KillLogNode {
  KillLogNode* next = nullptr;
  u32 stamp = 0;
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

// ---- Not built yet: placeholders (game/placeholders.cpp) --------------------------

// Empties the world; the stand-in counts its calls.
void World_ResetAll();
extern u32 g_WorldResetCalls;
// The pickup definition name a kill of the actor drops.
const char* Pickup_ChooseDrop(CActor* actor);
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
// Roster achievements and items for every player.
void Players_UseItemAll(i32 item);
void Players_AwardAchievement(i32 achievement);
void Players_CheckBossSetAchievement(CActor* killer);
void Players_CheckKillIntervalAchievement(CActor* killer);
// The tutorial's step and whether it lets kills drop anything.
i32 Tutorial_GetStep();
extern i32 g_StandInTutorialStep;  // what the stand-in reports (tests)
bool Tutorial_DropsEnabled();
// The class factors of healing and armour.
f32 Class_GetHealingFactor(i32 playerClass);
f32 Class_GetArmorFactor(i32 playerClass);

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
  u32 enemyMask = 0;
  f32 bossTimer = -1.0f;
  u8 dusk = 0;
};
constexpr int kMissionCount = 18;
extern MissionRecord g_Missions[kMissionCount];
u32 Mission_GetIndex();
const MissionRecord* Mission_GetCurrent();
i32 Mission_GetStars(i32 mission);
// The stars the stand-in above reports (tests).
extern i32 g_StandInMissionStars;
i32 Players_Count();
// Sets the count the roster stand-in reports.
void Players_SetCount(i32 n);
CActor* Players_GetActor(i32 slot);
i32 Players_SlotOfActor(const CActor* actor);
bool Players_AnyHasPerk(i32 perk);
void Players_AddXpAll(u32 amount);
void Player_AwardAchievement(i32 slot, i32 achievement);
f32 Player_GetNetDelay(i32 slot);
f32 Class_GetSpeedFactor(i32 playerClass);
void Level_Load(i32 arg);
bool Level_GetCustomTint(f32 out[8]);
f32 Level_GetBestTime();
i32 Level_GetBestScore();
void Tutorial_Reset();
i32 Game_GetPerkLimitOption();
extern u8 g_GameMusicFlag;
// The current player's row of the 80-entry perk table.
const u8* Perks_GetCurrentRow();
// ---- Game state --------------------------------------------------------------

bool Game_IsGameOver();
// 1.0 while the death view runs.
f32 Game_GetDeathViewValue();
bool Game_IsLevelComplete();

// ---- Per-frame rules (called by the game frame) -------------------------------

void Players_UpdateActors(f32 dt);
void Players_SyncFromPhysics();
void Players_UpdateCommsTimers(f32 dt);
void Game_UpdateRules(f32 dt);
void Game_UpdateKingOfTheHill(f32 dt);
void Game_UpdateSkill(bool apply);
void Enemies_PlaceGroundMarkers();
void Level_MarkSpawnPoints();
// Clears the players' character flags (the end of a round).
void Players_ClearCharacterFlags();

// ---- Players -----------------------------------------------------------------

// The point the camera follows.
Vec3 Players_GetFocusPoint();
// The first local player's slot, -1 when none.
i32 Players_GetFirstLocalSlot();
// The first local player's pad index, -1 when none or it has no pad.
i32 Players_GetFirstLocalPadIndex();
bool Players_AnyAlive();
// The tutorial waits for the player.
bool Tutorial_IsHolding();
// The nearest living player character owning the perk, or null.
CActor* Players_FindNearest(i32 perk, const Vec3& point);
// The round-end freeze: while set, bodies keep their removal time.
bool Game_IsRoundEndFrozen();
// The level's sound pitch (1.0; lowered in bullet time); new sounds start with it.
f32 Game_GetSoundPitch();
