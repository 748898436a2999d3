// Where the next zombie enters, which regular type it is, the opening group
// spawners, the surround assignment and the pickup a kill leaves.
#include <cmath>
#include <cstring>

#include "game/game.h"

#include "engine/engine.h"
#include "online/online.h"
#include "world/mine.h"
#include "world/world.h"

SpawnTable g_SpawnTable;
i32 g_NpcSoldierCount = 0;
i32 g_ZombieTypeCursor = 0;
i32 g_PickupDropCursor = 0;

namespace {

constexpr f32 kMetre = 39.37008f;
// Give-up counts of the refusal loops: whole turns of the type table and
// draws per member of an area spawn.
constexpr int kTypeCount = 18;
constexpr int kAroundDraws = 100;

u8 g_loggedNoType = 0;
u8 g_loggedAroundBlocked = 0;
u8 g_loggedGroupFailed = 0;

f32 Draw() { return Math_RandomFloat01(); }

bool OnlineClient() { return Game_GetNetMode() == kNetOnline && !Net_IsHost(); }

// Index as the custom-level rule draws it.
i32 DrawIndex() {
  f32 span = static_cast<f32>(g_SpawnTable.count) - 0.01f;
  if (span < 0) span = 0;
  i32 i = static_cast<i32>(Draw() * span);
  if (i < 0) i = 0;
  if (i >= g_SpawnTable.count) i = g_SpawnTable.count - 1;
  return i;
}

Vec3 Circling(f32 radius) {
  i32 deg = static_cast<i32>(Game_GetClock() * 72.0f) % 360;
  f32 a = static_cast<f32>(deg) * kDegToRad;
  return {std::cos(a) * radius, 0, std::sin(a) * radius};
}

Vec3 BarricadePoint() {
  const u32 id = Level_GetMapId();
  const bool coop = Game_GetNetMode() == kNetLocalCoop || Game_GetNetMode() == kNetOnline;
  const i32 wave = g_Game.wave;
  Vec3 p{};
  switch (id) {
    case 2:
      if (coop) {
        p.x = 748.0315f;
        p.z = Math_RandomFloat(-4.25f, 4.25f) * kMetre;
      } else {
        p.x = 551.1811f;
        p.z = Math_RandomFloat(-3.5f, 3.5f) * kMetre;
      }
      if (Draw() > 0.5f) p.x = -472.4409f;
      return p;
    case 13:
      p.x = 748.0315f;
      p.z = coop ? Math_RandomFloat(-500, 500) : Math_RandomFloat(-450, 450);
      if (Draw() > 0.85f) return {Math_RandomFloat(250, 450), 0, -700};
      if (Draw() > 0.85f) return {Math_RandomFloat(250, 450), 0, 700};
      return p;
    case 6:
      p.x = 748.0315f;
      p.z = Math_RandomFloat(-2.5f, 2.5f) * kMetre;
      if (Draw() > 0.5f) p.x = -590.5512f;
      if (wave >= 6 && Draw() > 0.5f) {
        p.z = 708.6614f;
        if (Draw() > 0.5f) p.z = -p.z;
        if (Draw() > 0.5f)
          p.x = Math_RandomFloat(-7, -4) * kMetre;
        else
          p.x = Math_RandomFloat(0, 3) * kMetre;
      }
      return p;
    case 3:
    case 5:
      p.x = Draw() > 0.5f ? -700.0f : 660.0f;
      p.z = Math_RandomFloat(-280, 280);
      return p;
    case 8:
      return Circling(787.4016f);
    case 7: {
      struct Entry {
        Vec3 p;
        i32 fromWave;
      };
      if (!coop) {
        static const Entry kSingle[] = {{{348, 0, -442}, 10}, {{344, 0, 396}, 10}, {{580, 0, -4}, 0},
                                        {{658, 0, 391}, 0},   {{580, 0, -15}, 0},  {{658, 0, -442}, 0}};
        for (const Entry& e : kSingle)
          if (wave >= e.fromWave && Draw() > 0.85f) return e.p;
        return Draw() > 0.85f ? Vec3{580, 0, -37} : Vec3{580, 0, -26};
      }
      static const Entry kCoop[] = {{{-76, 0, 624}, 35}, {{344, 0, 628}, 5},   {{606, 0, 624}, 0},
                                    {{658, 0, 624}, 0},  {{606, 0, -671}, 0},  {{-68, 0, -671}, 35},
                                    {{348, 0, -671}, 5}};
      for (const Entry& e : kCoop)
        if (wave >= e.fromWave && Draw() > 0.85f) return e.p;
      return {658, 0, -671};
    }
    default:
      return {551.1811f, 0, Math_RandomFloat(-10, 10) * kMetre};
  }
}

// One group's count of members that started out running: the spawn roll's
// flag stays on at most `limit` of them and is cleared on the rest.
struct RunLimit {
  i32 limit = 0, running = 0;
  void Apply(CActor* a) {
    if (!a || !a->runRequest) return;
    if (running < limit) ++running;
    else a->runRequest = 0;
  }
};

void SpawnMember(const Vec3& p, bool* ok, RunLimit* run) {
  u32 type = Zombie_PickType(0);
  if (!type) {
    *ok = false;
    return;
  }
  CActor* a = World_SpawnZombie(Zombie_TypeName(type), &p, 1.0f);
  if (!a) {
    if (!g_loggedGroupFailed) Console_Printf(L"Zombie group ended: a member could not be created");
    g_loggedGroupFailed = 1;
    *ok = false;
    return;
  }
  run->Apply(a);
}

void SpawnColumn(i32 n, f32 xLow, f32 xHigh, f32 s, i32 runLimit) {
  if (OnlineClient()) return;
  f32 z = static_cast<f32>(n / 2) * s;
  bool ok = true;
  RunLimit run{runLimit};
  for (i32 i = 0; i < n && ok; ++i) {
    Vec3 p{Math_RandomFloat(xLow, xHigh) * kMetre, 0, z};
    SpawnMember(p, &ok, &run);
    z -= Math_RandomFloat(0.9f, 1.1f) * s;
  }
}

void SpawnRow(i32 n, f32 zStart) {
  if (OnlineClient()) return;
  const f32 s = 59.05512f;
  f32 x = static_cast<f32>(n / 2) * s;
  f32 z = zStart;
  bool ok = true;
  RunLimit run{1};
  for (i32 i = 0; i < n && ok; ++i) {
    SpawnMember({x, 0, z}, &ok, &run);
    x -= Math_RandomFloat(0.9f, 1.1f) * s;
    z += Math_RandomFloat(-1, 1) * kMetre;
  }
}

bool PerkOwnedForDrops(i32 perk, const CActor* actor) {
  bool owned = Game_GetNetMode() == kNetSingle ? Players_AnyAliveWithPerk(perk) : Players_AllHavePerk(perk);
  if (actor && actor->perks[perk]) owned = true;
  return owned;
}

bool PassesClockDraws(const f32* limits, const f32* chances, int n) {
  const f32 t = Game_GetClock();
  for (int i = 0; i < n; ++i)
    if (t > limits[i] && Draw() > chances[i]) return false;
  return true;
}

}  // namespace

void Spawning_ResetLevel() {
  g_ZombieTypeCursor = 0;
  g_loggedNoType = g_loggedAroundBlocked = g_loggedGroupFailed = 0;
}

bool Level_GetSpawnPoint(Vec3* out, i32 index) {
  if (!out || index < 0 || index >= g_SpawnTable.count || index >= kSpawnTableSize) return false;
  *out = g_SpawnTable.points[index].position;
  return true;
}

Vec3* Zombie_PickSpawnPoint(Vec3* out) {
  Vec3 p{};
  const i32 type = Game_GetType();
  if (Game_IsCustomLevel() && g_SpawnTable.fromScene) {
    i32 i = 0;
    for (int tries = 0; tries < 1000; ++tries) {
      i = DrawIndex();
      const SpawnPoint& sp = g_SpawnTable.points[i];
      if (Game_GetClock() >= sp.delay && (!Game_IsBarricade() || g_Game.wave >= sp.waveDelay)) break;
    }
    p = g_SpawnTable.points[i].position;
  } else if (Game_IsCustomLevel()) {
    p = Circling(1181.1024f);
  } else if (Game_IsBarricade()) {
    p = BarricadePoint();
  } else if (Game_IsKingOfTheHill()) {
    if (Draw() < 0.25f) {
      p = {1000, 0, Math_RandomFloat(-125, 125)};
    } else if (Draw() < 0.25f) {
      p = {-900, 0, Math_RandomFloat(-125, 125)};
    } else {
      p.z = Draw() < 0.25f ? 1000.0f : -1000.0f;
      p.x = Math_RandomFloat(-150, 250);
    }
  } else if (type != kGameMissions) {
    p = Circling(1181.1024f);
    if (Draw() > 0.5f) {
      f32 a = Math_RandomFloat(0, 359) * kDegToRad;
      p = {std::cos(a) * 1181.1024f, 0, std::sin(a) * 1181.1024f};
    }
  } else {
    const MissionRecord* m = Mission_GetCurrent();
    if (m->formation == 12) {
      p = Player_GetPosition(0);
      const f32 r = Level_GetViewRange() * 0.825f;
      f32 dx = Math_RandomFloat(59.0551f, r / 3);
      p.x += Draw() > 0.5f ? dx : -dx;
      f32 dz = Math_RandomFloat(59.0551f, r / 3);
      p.z += Draw() > 0.5f ? dz : -dz;
    } else if (!m->spawnAtNodes || g_SpawnTable.count <= 0) {
      p = Circling(1181.1024f);
      if (Draw() > 0.5f) {
        f32 a = Math_RandomFloat(0, 359) * kDegToRad;
        p = {std::cos(a) * 1181.1024f, 0, std::sin(a) * 1181.1024f};
      }
    } else {
      Level_GetSpawnPoint(&p, DrawIndex());
    }
  }
  *out = p;
  return out;
}

u32 Zombie_PickType(i32) {
  const i32 type = Game_GetType();
  const f32 clock = Game_GetClock();
  // One turn of the table at most: a mask or game with no acceptable type
  // spawns nothing.
  for (int turn = 0; turn < kTypeCount; ++turn) {
    g_ZombieTypeCursor = g_ZombieTypeCursor + 1 > 17 ? 0 : g_ZombieTypeCursor + 1;
    const u32 bit = 1u << g_ZombieTypeCursor;
    if (type == kGameTutorial &&
        (bit == 2 || bit == 0x20000 || bit == 256 || bit == 2048 || bit == 4096 || bit == 8192))
      continue;
    if (type == kGameSurvival && !Zombie_IsCommonTypeBit(bit)) continue;
    if (type == kGameMissions) {
      if ((bit == 2 || bit == 0x20000) && Game_GetKillsLeft() < g_Game.killTarget / 5) continue;
      if (!(Mission_GetCurrent()->enemyMask & bit)) continue;
    }
    if (bit == 0x20000) {
      if (type != kGameMissions && clock < 5) continue;
      if (type == kGameFreePlay && clock < 120) continue;
      const i32 b = World_CountLivingBombers();
      if (type == kGameSurvival && (b >= 2 || clock < 45)) continue;
      if (type != kGameMissions && (b >= 3 || (b >= 2 && Game_IsBarricadeCoop()))) continue;
    }
    if (type == kGameFreePlay) {
      if (clock < 120 && (bit == 2048 || bit == 4096 || bit == 8192 || bit == 16384)) continue;
      if (clock >= 120 && clock < 150 && (bit == 2 || bit == 4 || bit == 8)) continue;
    }
    return bit;
  }
  if (!g_loggedNoType) Console_Printf(L"No zombie type is allowed here: nothing spawns");
  g_loggedNoType = 1;
  return 0;
}

void Zombie_SpawnGroup(i32 n, f32 radius) {
  if (OnlineClient() || n <= 0) return;
  bool ok = true;
  RunLimit run{0};
  for (i32 i = 0; i < n && ok; ++i) {
    f32 a = static_cast<f32>(i) * 360.0f / static_cast<f32>(n) * kDegToRad;
    SpawnMember({std::cos(a) * radius, 0, std::sin(a) * radius}, &ok, &run);
  }
}

void Zombie_SpawnColumnPositiveX(i32 n) {
  f32 s = 35.43307f;
  if (Game_IsBarricade() && Game_GetMapIndex() == 1) s = 17.716536f;
  if (Game_IsKingOfTheHill()) s = 19.68504f;
  SpawnColumn(n, 8, 14, s, 2);
}

void Zombie_SpawnColumnNegativeX(i32 n) { SpawnColumn(n, -14, -9, 59.05512f, 1); }
void Zombie_SpawnRowNegativeZ(i32 n) { SpawnRow(n, -787.4016f); }
void Zombie_SpawnRowPositiveZ(i32 n) { SpawnRow(n, 787.4016f); }

void Zombie_SpawnAround(i32 n, const Vec3& centre, f32 halfSize) {
  if (OnlineClient()) return;
  RunLimit run{2};
  for (i32 i = 0; i < n; ++i) {
    bool placed = false;
    for (int d = 0; d < kAroundDraws && !placed; ++d) {
      Vec3 p{centre.x + Math_RandomFloat(-halfSize, halfSize), centre.y,
             centre.z + Math_RandomFloat(-halfSize, halfSize)};
      if (PathMap_GetCell(p) != ' ') continue;
      u32 type = Zombie_PickType(0);
      if (!type) return;
      CActor* a = World_SpawnZombie(Zombie_TypeName(type), &p, 1.0f);
      run.Apply(a);
      placed = a != nullptr;
    }
    if (!placed) {
      if (!g_loggedAroundBlocked) Console_Printf(L"Zombie group ended: no open cell could take a member");
      g_loggedAroundBlocked = 1;
      return;
    }
  }
}

void Zombies_AssignSurround() {
  CActor* player = Players_FirstLocalActor();
  if (!player) return;
  f32 a = 0;
  for (int probe = 0; probe < 10; ++probe) {
    Vec3 p{player->position.x + std::cos(a * kDegToRad) * 110.23622f, player->position.y,
           player->position.z + std::sin(a * kDegToRad) * 110.23622f};
    f32 d = 0;
    CActor* z = World_FindNearestZombie(&p, &d);
    if (!z || d >= 314.96063f) continue;
    Actor_SetTarget(z, 1);
    a += 36.0f;
  }
}

const char* Pickup_NextDropType() {
  g_PickupDropCursor = g_PickupDropCursor >= 24 ? 1 : g_PickupDropCursor + 1;
  const bool doaChicken = g_ConsoleDoaMode && Game_GetNetMode() == kNetSingle && Game_GetType() == kGameFreePlay;
  auto step6 = []() -> const char* {
    if (Draw() > 0.5f) return "health";
    return Draw() > 0.5f ? "flashout" : "incendiary";
  };
  switch (g_PickupDropCursor) {
    case 1: return "grenades";
    case 2: return "dynamite";
    case 3: return "shield";
    case 4: return "gasbottle";
    case 5: return Game_GetNetMode() == kNetOnline ? step6() : "bullettime";
    case 6: return step6();
    case 7: return "shield";
    case 8: return "health";
    case 9: return Players_AnyAliveWithPerk(74) ? "sentrygunpickup" : "thumperpickup";
    case 10: return "cloak";
    case 11: return "minelayer";
    case 12: return "sentrygunpickup";
    case 13: return Draw() > 0.5f ? "noreload" : "incendiary";
    case 14: return "thumperpickup";
    case 15: return "bouncingbettypickup";
    case 16:
      if (doaChicken) return "chickenpickup";
      return Draw() > 0.5f ? "ghostpickup" : "double";
    case 17:
      if (Draw() > 0.65f) return "ghostpickup";
      return Draw() > 0.5f ? "uraniumbullets" : "gasbottle";
    case 18: return "rage";
    case 19: return Game_IsBarricade() || Game_IsKingOfTheHill() ? "health" : "turbinepickup";
    case 20: return "speed";
    case 21: return "gasbottle";
    case 22: return step6();
    case 23: return "blaze";
    default:
      if (Players_AnyAliveWithPerk(9) && Draw() > 0.5f) return doaChicken ? "chickenpickup" : "ghostpickup";
      return "double";
  }
}

const char* Pickup_ChooseDrop(CActor* actor) {
  // Every pass moves the cycle on, so an accepted name comes within a few turns.
  for (int tries = 0; tries < 1000; ++tries) {
    const char* name = Pickup_NextDropType();
    if (Game_GetType() != kGameTutorial && Draw() > 0.5f) name = Pickup_NextDropType();
    if (!std::strcmp(name, "health") && Players_AverageHealth() >= 100 && Draw() > 0.25f) continue;
    if (Game_GetType() == kGameTutorial && !std::strcmp(name, "dynamite")) name = Pickup_NextDropType();
    if (!std::strcmp(name, "bullettime") && Players_AnyAliveWith(4)) continue;
    if ((!std::strcmp(name, "ghostpickup") || !std::strcmp(name, "chickenpickup") ||
         !std::strcmp(name, "sentrygunpickup")) &&
        PerkOwnedForDrops(40, actor))
      continue;
    if (!std::strcmp(name, "ghostpickup")) {
      static const f32 kLimits[] = {900, 1200, 1500, 1800};
      static const f32 kChances[] = {0.75f, 0.6f, 0.6f, 0.6f};
      if (!PassesClockDraws(kLimits, kChances, 4)) continue;
    }
    if (!std::strcmp(name, "health")) {
      static const f32 kLimits[] = {900, 1200, 1500, 1800, 2100, 2400};
      static const f32 kChances[] = {0.85f, 0.85f, 0.85f, 0.85f, 0.8f, 0.75f};
      if (!PassesClockDraws(kLimits, kChances, 6)) continue;
    }
    if (!std::strcmp(name, "minelayer") && Game_IsBarricade() && Mine_Count() >= 11) continue;
    return name;
  }
  return "health";
}
