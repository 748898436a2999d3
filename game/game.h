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
  f32 minX = -364.17322f, maxX = 334.64566f;
  f32 minZ = -295.2756f, maxZ = 295.2756f;
  u8 versus = 0;
  // The custom game's "Zombie Speed" option (0, 1, 2).
  i32 optZombieSpeed = 1;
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

// ---- Not built yet: placeholders (game/placeholders.cpp) --------------------------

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
  u8 objective = 0;    // the mission has an objective (runners go for NPCs)
  u8 npcSoldiers = 0;  // allied NPC soldiers take part
};
constexpr int kMissionCount = 18;
extern MissionRecord g_Missions[kMissionCount];
u32 Mission_GetIndex();
const MissionRecord* Mission_GetCurrent();
i32 Mission_GetStars(i32 mission);
bool Game_IsInGame();
void Game_SetInGame(u8 v);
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

// ---- Not built yet, for the enemy behaviour: placeholders (game/placeholders.cpp)

// Roster queries over the player characters.
// The nearest living player not hidden by the item (with power left); null
// when nobody lives.
CActor* Players_FindNearestUnhidden(i32 item, const Vec3& point);
CActor* Players_FindNearestAlive(const CActor* exclude, const Vec3& point);
// Health 0 or below.
CActor* Players_FindNearestDead(const CActor* exclude, const Vec3& point);
bool Players_AnyAliveWithItemPower(i32 item);
bool Players_AnyAliveWithPerk(i32 perk);
// Starts the game-over view on a point.
void Game_StartDeathCamera(const Vec3& point);
// What the stand-in above was last asked, and how often (tests read it).
extern Vec3 g_LastDeathCameraPoint;
extern u32 g_DeathCameraCalls;
// While the game-over view runs.
bool Game_IsDeathCameraRunning();
bool Level_HasNpcSoldiers();
// A zombie crossed the barricade line in this game.
void Game_SetLineCrossed();
bool Game_IsLineCrossed();
// The level's target point; 0.017867 in x or z means none.
constexpr f32 kTargetPointUnset = 0.017867f;
extern Vec3 g_TargetPoint;
