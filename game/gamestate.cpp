// The game state and the queries the whole program asks of it.
#include <strings.h>

#include <cmath>

#include "engine/engine.h"
#include "game/game.h"
#include "online/online.h"
#include "platform/system/system.h"
#include "world/world.h"

GameState g_Game;
Cal3DActor* g_GibModels[6] = {};
void* g_WallTable[32] = {};

namespace {

struct TypeName {
  u32 bit;
  const char* name;
};

constexpr TypeName kTypeNames[] = {
    {0x1, "zombiewhite"},         {0x2, "zombiefat"},          {0x4, "zombieoverall"},
    {0x8, "zombieoverall2"},      {0x10, "zombieold"},         {0x20, "zombiewoman"},
    {0x40, "zombieblack"},        {0x80, "zombieblack2"},      {0x100, "zombiethin"},
    {0x200, "zombiewomanbig"},    {0x400, "zombiewoman2"},     {0x800, "zombiepatient"},
    {0x1000, "zombiepatient2"},   {0x2000, "zombieattendant"}, {0x4000, "zombienurse"},
    {0x8000, "zombiebaseball"},   {0x10000, "zombiemachete"},  {0x20000, "zombiebomber"},
    {0x40000, "zombiefatheadless"}, {0x80000, "butcher"},      {0x100000, "bossgrenade"},
    {0x200000, "bossaxe"},        {0x400000, "zombiechainsaw"}, {0x800000, "zombiegun"},
    {0x1000000, "zombieminigun"}, {0x2000000, "brawler"},
};

f32 Clampf(f32 v, f32 lo, f32 hi) { return v < lo ? lo : (v > hi ? hi : v); }

// The current mission record in a missions game, else null.
const MissionRecord* MissionOfGame() {
  return Game_GetType() == kGameMissions ? Mission_GetCurrent() : nullptr;
}

}  // namespace

void Game_ResetState() {
  g_Game = GameState{};
  // The level values of the rules and the game end go with it.
  g_Rules = RulesState{};
  g_RulesKills = RulesKillCounts{};
  g_GameEnd = GameEndState{};
}

i32 Game_GetType() { return g_Game.type; }
void Game_SetType(i32 type) { g_Game.type = type; }
i32 Game_GetNetMode() { return g_Game.netMode; }
void Game_SetNetMode(i32 mode) { g_Game.netMode = mode; }
bool Game_IsBarricade() { return g_Game.type == kGameFreePlay && g_Game.barricade; }
void Game_SetBarricade(u8 on) { g_Game.barricade = on; }
bool Game_IsStageMode() { return g_Game.type == kGameFreePlay && g_Game.stage; }
void Game_SetStageMode(u8 on) { g_Game.stage = on; }
bool Game_IsBarricadeCoop() {
  return Game_IsBarricade() && (g_Game.netMode == kNetLocalCoop || g_Game.netMode == kNetOnline);
}
bool Game_IsKingOfTheHill() { return g_Game.kingOfTheHill != 0; }
void Game_SetKingOfTheHill(u8 on) { g_Game.kingOfTheHill = on; }
bool Game_IsVersus() { return Game_IsKingOfTheHill() && Net_IsOnlineGame(); }
bool Game_IsPractice() { return g_Game.practice != 0; }
i32 Game_GetZombieAiOption() { return g_Game.optZombieAi; }
void Game_SetPractice(u8 on) { g_Game.practice = on; }
i32 Game_GetMapIndex() { return g_Game.mapIndex; }
void Game_SetMapIndex(i32 index) { g_Game.mapIndex = index; }
i32 Game_GetCustomLevelIndex() { return g_Game.customLevelIndex; }
void Game_SetCustomLevelIndex(i32 index) { g_Game.customLevelIndex = index; }
bool Game_IsCustomLevel() { return g_Game.customLevelIndex != -1; }
void Game_SetLobbyDifficulty(i32 d) { g_Game.lobbyDifficulty = d; }

f32 Game_GetClock() {
  f32 c = g_Game.clock - 3.0f;
  return c > 0 ? c : 0.0f;
}
void Game_SetClock(f32 seconds) { g_Game.clock = seconds; }
void Game_AdvanceClock(f32 dt) { g_Game.clock += dt; }

i32 Game_GetElapsedMs() { return static_cast<i32>(Sys_TimeGetTime() - g_Game.startStamp); }
u32 Game_ResetStartStamp() {
  g_Game.startStamp = Sys_TimeGetTime();
  return g_Game.startStamp;
}

f32 Game_GetSkillFactor() {
  if (g_Game.netMode == kNetOnline) {
    if (g_Game.lobbyDifficulty == 0) return 0.5f;
    if (g_Game.lobbyDifficulty == 1) return 1.0f;
    return 1.5f;
  }
  if (g_Game.type == kGameSurvival) return 0.5f;
  return g_Game.skillFactor;
}
void Game_SetSkillFactor(f32 s) { g_Game.skillFactor = Clampf(s, 0.5f, 1.5f); }
void Game_AddSkillSample() {
  ++g_Game.skillSamples;
  g_Game.skillSum += Game_GetSkillFactor();
}
f32 Game_GetSkillPercent() {
  if (g_Game.skillSamples == 0) return 50.0f;
  return g_Game.skillSum * 100.0f / static_cast<f32>(g_Game.skillSamples) - 50.0f;
}

f32 Game_GetDifficulty() {
  f32 s = Game_GetSkillFactor();
  f32 d = (s - 0.5f) * 0.8f + 0.1f;
  if (g_Game.netMode == kNetOnline || g_Game.type == kGameSurvival) d = 0.5f;
  d += Game_GetClock() / 1500.0f;
  if (g_Game.type == kGameMissions) {
    i32 stars = Mission_GetStars(static_cast<i32>(Mission_GetIndex()));
    if (stars > 0) d += static_cast<f32>(stars) / 30.0f;
  }
  if (Game_IsBarricade() && g_Game.mapIndex == 0 && g_Game.netMode == kNetSingle) d *= 1.25f;
  if (g_Game.type == kGameSurvival) d *= 0.5f;
  return d < 0.98f ? d : 0.98f;
}

i32 Game_GetKillsLeft() {
  if (g_Game.type == kGameFreePlay && g_Game.practice && g_Game.optNumberOfZombies != 100)
    return g_Game.optNumberOfZombies * 10 - g_Game.kills;
  if (g_Game.type == kGameFreePlay || g_Game.type == kGameSurvival) return 2147483647;
  i32 left = g_Game.killTarget - g_Game.kills;
  return left > 0 ? left : 0;
}
void Game_SetKillTarget(i32 target) { g_Game.killTarget = target; }
void Game_SetKills(i32 kills) { g_Game.kills = kills; }

f32 Mission_GetProgress() {
  const MissionRecord* m = Mission_GetCurrent();
  i32 target = g_Game.killTarget;
  if (m && m->bossTimer >= 0) ++target;
  if (target <= 0) return 1.0f;
  f32 p = static_cast<f32>(g_Game.kills) / static_cast<f32>(target);
  return p < 1.0f ? p : 1.0f;
}

u32 Wave_GetSize(i32 n) {
  i32 w = n > 1 ? n : 1;
  return static_cast<u32>((w * 5 + 25) * 2);
}

i32 Mission_CountWithStars(i32 n) {
  i32 count = 0;
  for (i32 m = 0; m < kMissionCount; ++m)
    if (Mission_GetStars(m) >= n) ++count;
  return count;
}

u32 Level_GetMapId() {
  static constexpr u32 kBarricadeSingle[8] = {1, 2, 3, 5, 6, 7, 8, 13};
  static constexpr u32 kBarricadeShared[8] = {4, 3, 5, 2, 6, 7, 8, 13};
  static constexpr u32 kOtherSingle[8] = {9, 10, 11, 12, 0, 0, 0, 0};
  static constexpr u32 kOtherCoop[8] = {9, 10, 12, 10, 0, 0, 0, 0};
  static constexpr u32 kOtherOnline[8] = {9, 10, 12, 0, 0, 0, 0, 0};
  const i32 i = g_Game.mapIndex;
  if (i < 0 || i > 7) return 0;
  const i32 mode = g_Game.netMode;
  if (Game_IsBarricade()) return mode == kNetSingle ? kBarricadeSingle[i] : kBarricadeShared[i];
  if (mode == kNetSingle) return kOtherSingle[i];
  if (mode == kNetLocalCoop) return kOtherCoop[i];
  if (mode == kNetOnline) return kOtherOnline[i];
  return 0;
}

f32 Level_GetViewRange() { return g_Game.viewRange; }

Vec3* Level_GetWorldOffset(Vec3* out) {
  if (!out) return nullptr;
  const MissionRecord* m = MissionOfGame();
  if (m && !Game_IsCustomLevel()) {
    *out = m->worldOffset;
  } else {
    *out = Vec3{669.2913f, 0, 0};
  }
  return out;
}

void Level_SetPlayfield(f32 minX, f32 maxX, f32 minZ, f32 maxZ) {
  g_Game.minX = minX;
  g_Game.maxX = maxX;
  g_Game.minZ = minZ;
  g_Game.maxZ = maxZ;
}

void Level_SetDefaultPlayfield() {
  if (g_Game.type == kGameSurvival || g_Game.type == kGameFreePlay) {
    Level_SetPlayfield(-403.5433f, 374.01575f, -452.75592f, 452.75592f);
  } else {
    Level_SetPlayfield(-364.17322f, 334.64566f, -295.2756f, 295.2756f);
  }
}

Vec3* Level_ClampToBounds(Vec3* out, const Vec3& p) {
  if (!out) return nullptr;
  Vec3 r = p;
  if (Game_IsCustomLevel()) {
    *out = r;
    return out;
  }
  auto box = [&r](f32 x0, f32 x1, f32 z0, f32 z1) {
    r.x = Clampf(r.x, x0, x1);
    r.z = Clampf(r.z, z0, z1);
  };
  const GameState& g = g_Game;
  const bool single = g.netMode == kNetSingle;
  if (g.kingOfTheHill) {
    box(-530, 630, -681, 660);
  } else {
    switch (Level_GetMapId()) {
      case 1: box(-475, 132, -330, 300); break;
      case 2:
        if (single) box(g.minX + 59.05512f, g.maxX - 137.79527f, -147, 127);
        else box(g.minX + 59.05512f, g.maxX - 59.05512f, -200, 200);
        break;
      case 3:
      case 6: box(-435, 400, -320, 320); break;
      case 4: box(-480, g.maxX - 177.16536f, g.minZ, g.maxZ); break;
      case 5: box(-480, 350, g.minZ, g.maxZ); break;
      case 7:
        if (single) box(-360, 400, -344, 311);
        else box(-360, 400, -535, 535);
        break;
      case 8:
      case 12: {
        const Vec3 centre{20, 0, 0};
        Vec3 d = r - centre;
        f32 len = Vec3_Length(d);
        if (len > 433.07086f) r = centre + d * (433.07086f / len);
        break;
      }
      case 13: box(-360, 400, -450, 450); break;
      default: box(g.minX, g.maxX, g.minZ, g.maxZ); break;
    }
  }
  *out = r;
  return out;
}

Vec3* Level_ClampToMissionBounds(Vec3* out, f32 x, f32 y, f32 z) {
  if (!out) return nullptr;
  *out = Vec3{x, y, z};
  const MissionRecord* m = MissionOfGame();
  if (m && m->boundsOn) {
    f32 lo = std::fmin(m->boundsMin.z, m->boundsMax.z), hi = std::fmax(m->boundsMin.z, m->boundsMax.z);
    out->z = Clampf(z, lo, hi);
  }
  return out;
}

bool Level_IsInsideBounds(f32 x, f32 y, f32 z) {
  Vec3 c;
  Level_ClampToBounds(&c, Vec3{x, y, z});
  return c.x == x && c.z == z;
}

bool Level_IsDuskMap() {
  if (!Game_IsInGame()) return false;
  const i32 type = g_Game.type;
  const i32 i = g_Game.mapIndex;
  if ((type == kGameFreePlay && !g_Game.barricade) || type == kGameSurvival) {
    if (i == 2 || i == 3) return true;
  } else if (type == kGameMissions) {
    const MissionRecord* m = Mission_GetCurrent();
    return m && m->dusk;
  }
  u32 id = Level_GetMapId();
  return id == 5 || id == 8 || id == 12;
}

const char* Zombie_TypeName(u32 bit) {
  for (const TypeName& t : kTypeNames)
    if (t.bit == bit) return t.name;
  return "zombiewhite";
}

u32 Zombie_TypeFromName(const char* name) {
  if (!name) return 1;
  for (const TypeName& t : kTypeNames)
    if (strcasecmp(t.name, name) == 0) return t.bit;
  return 1;
}

void Gibs_LoadModels() {
  static const char* const kNames[6] = {"gib1", "gib2", "gib3", "gib4", "shell", "shellcase"};
  for (int i = 0; i < 6; ++i) g_GibModels[i] = Cal3DActor_FindByName(kNames[i]);
}

void Level_ClearWallTable() {
  for (void*& w : g_WallTable) w = nullptr;
}

i32 Game_GetPerkLimitOption() { return g_GameSettings.perk_mode; }

u8 g_RoundModeFlags[4] = {};
u8& g_HaltChoice = g_RoundModeFlags[3];

void Game_SetHalted(u8 on) { g_RoundModeFlags[2] = on ? 1 : 0; }
bool Game_IsHalted() { return g_RoundModeFlags[2] != 0; }

namespace {
f32 g_roundProgress = 0;
}
f32 Player_GetRoundProgress() { return g_roundProgress; }
void Player_SetRoundProgress(f32 value) { g_roundProgress = value; }
