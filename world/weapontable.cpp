// The weapon table: 32 rows of WeaponDef, 24 of them filled in code.
#include <initializer_list>

#include "engine/engine.h"
#include "render/render.h"
#include "world/world.h"
#include "world/world_internal.h"

WeaponDef g_WeaponTable[kWeaponRows];
i32 g_WeaponCount = 0;

namespace {

u32 g_playerSlotTable[8] = {};

struct RowValues {
  const wchar_t* display;
  const char* model;
  i32 damage, pellets, magazine;
  u32 reloadMs;
  i32 autoRate, semiAutoRate;
  f32 weight;
  int tracer;  // 0 none, 1 trace, 2 trace2, 3 trace_steam
  f32 range, speed, muzzle, tracerLength, tracerWidth;
};

constexpr RowValues kRows[24] = {
    {L"CrowBar", "crowbar", 500, 0, 0, 0, 1, 0, 1.1f, 1, 58.46457f, 24, 0, 55.11811f, 21.653543f},
    {L"MGL", "mgl", 1250, 1, 6, 7500, 0, 0, 1.3f, 1, 275.59055f, 18, 15.748032f, 15.748032f, 35.43307f},
    {L"Machete", "machete", 500, 0, 0, 0, 1, 0, 1.0f, 0, 53.14961f, 24, 0, 55.11811f, 21.653543f},
    {L"Mac 10", "mac10", 250, 1, 52, 2150, 14, 0, 1.0f, 1, 196.8504f, 24, 0, 59.05512f, 19.68504f},
    {L"Axe", "axe", 750, 0, 0, 0, 1, 0, 1.25f, 0, 53.14961f, 24, 0, 55.11811f, 21.653543f},
    {L"M79", "m79", 2750, 1, 1, 1350, 0, 0, 1.1f, 1, 393.7008f, 18, 13.779528f, 19.68504f, 31.496063f},
    {L"Glock 19", "glock", 225, 1, 19, 1200, 0, 0, 1.0f, 2, 393.7008f, 24, 0, 59.05512f, 25.590551f},
    {L"M1014 Shotgun", "m1014", 120, 10, 5, 1250, 0, 4, 1.08f, 1, 196.8504f, 24, 11.811024f, 39.37008f, 19.68504f},
    {L"M107", "m107", 1000, 1, 10, 3500, 0, 4, 1.4f, 1, 492.126f, 32.4f, 15.748032f, 98.4252f, 25.590551f},
    {L"Nail Gun", "nailgun", 225, 1, 50, 1800, 16, 0, 1.05f, 1, 196.8504f, 24, 0, 39.37008f, 19.68504f},
    {L"Uzi", "uzi", 225, 1, 32, 1750, 18, 0, 1.1f, 2, 196.8504f, 24, 9.84252f, 39.37008f, 21.653543f},
    {L"Dual Uzi", "dualuzi", 225, 1, 64, 2500, 18, 0, 1.2f, 2, 196.8504f, 24, 0, 39.37008f, 21.653543f},
    {L"Flame Thrower", "flamethrower", 60, 1, 50, 2000, 16, 0, 1.1f, 1, 127.95276f, 8.4f, 15.748032f, 15.748032f,
     15.748032f},
    {L"Jack Hammer", "jackhammer", 100, 6, 16, 2200, 8, 0, 1.2f, 1, 177.16536f, 24, 15.748032f, 27.559055f,
     19.68504f},
    {L"AK47", "AK47", 250, 1, 40, 2250, 18, 0, 1.125f, 1, 255.90552f, 24, 11.811024f, 27.559055f, 21.653543f},
    {L"M240B", "M240", 175, 1, 75, 3250, 20, 0, 1.175f, 1, 275.59055f, 24, 15.748032f, 31.496063f, 21.653543f},
    {L"Steam Hammer", "steamhammer", 50, 10, 12, 1750, 10, 0, 1.2f, 3, 72.83465f, 24, 11.811024f, 31.496063f,
     21.653543f},
    {L"Dual Glock", "dualglock", 225, 1, 38, 2600, 0, 0, 1.1f, 2, 393.7008f, 24, 0, 59.05512f, 25.590551f},
    {L"M4A1 Carbine", "m4a1", 300, 1, 30, 2100, 15, 0, 1.15f, 1, 295.2756f, 24, 11.811024f, 39.37008f, 23.622047f},
    {L"Super Shorty", "supershorty", 100, 10, 4, 1250, 0, 0, 1.1f, 1, 167.32283f, 24, 11.811024f, 39.37008f,
     19.68504f},
    {L"Beretta 93R", "beretta", 175, 3, 20, 1800, 0, 0, 1.05f, 1, 216.53543f, 19.2f, 0, 39.37008f, 27.559055f},
    {L"MP5K", "mp5", 250, 1, 30, 2000, 15, 0, 1.125f, 1, 196.8504f, 24, 9.84252f, 39.37008f, 19.68504f},
    {L"AA-12", "aa12", 50, 8, 20, 3125, 11, 0, 1.2f, 1, 147.6378f, 24, 15.748032f, 39.37008f, 15.748032f},
    {L"Minigun", "minigun", 140, 1, 100, 4000, 18, 0, 1.45f, 1, 285.43307f, 24, 13.779528f, 88.58268f, 13.385827f},
};

void SetFlag(u8 WeaponDef::*field, std::initializer_list<int> rows) {
  for (int r : rows) g_WeaponTable[r].*field = 1;
}

bool IsLocked(i32 i) { return !g_WeaponTable[i].unlocked; }

}  // namespace

i32 WeaponTable_Init() {
  for (WeaponDef& w : g_WeaponTable) w = WeaponDef{};
  static const char* const kTracers[4] = {nullptr, "textures\\fx\\trace.tga", "textures\\fx\\trace2.tga",
                                          "textures\\fx\\trace_steam.tga"};
  for (int i = 0; i < 24; ++i) {
    const RowValues& v = kRows[i];
    WeaponDef& w = g_WeaponTable[i];
    World_CopyWide(w.displayName, 64, v.display);
    std::strncpy(w.modelName, v.model, sizeof(w.modelName) - 1);
    w.damage = v.damage;
    w.pellets = v.pellets;
    w.magazineSize = v.magazine;
    w.reloadMs = v.reloadMs;
    w.autoRate = v.autoRate;
    w.semiAutoRate = v.semiAutoRate;
    w.weight = v.weight;
    w.range = v.range;
    w.projectileSpeed = v.speed;
    w.muzzleOffset = v.muzzle;
    w.tracerLength = v.tracerLength;
    w.tracerWidth = v.tracerWidth;
    w.tracerTexture = v.tracer ? Texture_Load(kTracers[v.tracer]) : nullptr;
    w.unlocked = 1;
  }
  SetFlag(&WeaponDef::isMelee, {0, 2, 4});
  SetFlag(&WeaponDef::decapitates, {2, 4});
  SetFlag(&WeaponDef::shocks, {16});
  SetFlag(&WeaponDef::gutBurst, {7, 10, 11, 13, 14, 17, 18, 19, 20, 21, 22, 23});
  SetFlag(&WeaponDef::isLoop, {12});
  SetFlag(&WeaponDef::isDual, {11, 17});
  SetFlag(&WeaponDef::isBurst, {20});
  SetFlag(&WeaponDef::alternateDeath, {7, 13, 19});
  SetFlag(&WeaponDef::shellSound, {3, 6, 7, 8, 9, 10, 11, 14, 15, 17, 18, 19, 20, 21, 22, 23});
  SetFlag(&WeaponDef::isHeavy, {1, 5, 7, 8, 10, 12, 13, 14, 15, 16, 18, 19, 21, 22, 23});
  SetFlag(&WeaponDef::shellModel, {7, 19, 22});
  SetFlag(&WeaponDef::projectileTag, {1, 5, 7, 12, 13, 15, 18, 19, 22});
  SetFlag(&WeaponDef::detonatable, {1, 5});
  SetFlag(&WeaponDef::penetrates, {8, 12, 13, 16, 20, 22, 23});
  SetFlag(&WeaponDef::countsBullets, {3, 6, 8, 10, 11, 14, 15, 17, 18, 20, 21, 23});
  SetFlag(&WeaponDef::spinUp, {23});
  SetFlag(&WeaponDef::reloadsByShell, {1});
  g_WeaponTable[1].shellsPerReload = 1;
  g_WeaponTable[5].shellsPerReload = 1;
  for (WeaponDef& w : g_WeaponTable) w.defaultUnlocked = w.unlocked;
  return 24;
}

i32 WeaponTable_Count() { return g_WeaponCount; }

bool WeaponTable_IsValidIndex(i32 index) { return index >= 0 && index < kWeaponRows; }

WeaponDef* WeaponTable_Get(i32 index) { return WeaponTable_IsValidIndex(index) ? &g_WeaponTable[index] : nullptr; }

bool WeaponTable_Unlock(i32 index) {
  if (index < 0 || index >= g_WeaponCount) return false;
  g_WeaponTable[index].unlocked = 1;
  return true;
}

i32 WeaponTable_FirstLocked() {
  for (i32 i = 0; i < g_WeaponCount && i < kWeaponRows; ++i)
    if (IsLocked(i)) return i;
  return -1;
}

void WeaponTable_ResetUnlocks() {
  for (i32 i = 0; i < g_WeaponCount && i < kWeaponRows; ++i)
    g_WeaponTable[i].unlocked = g_WeaponTable[i].defaultUnlocked;
}

i32 WeaponTable_RandomLocked() {
  const i32 count = g_WeaponCount < kWeaponRows ? g_WeaponCount : kWeaponRows;
  i32 locked = 0;
  for (i32 i = 0; i < count; ++i)
    if (IsLocked(i)) ++locked;
  if (locked == 0) return -1;
  i32 i = 0;
  i32 attempts = 0;
  for (;;) {
    do {
      i = static_cast<i32>(static_cast<f32>(count) * Math_RandomFloat01());
      if (i > count - 1) i = count - 1;
      ++attempts;
    } while (!IsLocked(i) && attempts < count);
    if (!(Math_RandomFloat01() > 0.5f && attempts < count)) break;
  }
  return IsLocked(i) ? i : WeaponTable_FirstLocked();
}

i32 WeaponTable_FindByModel(const char* model) {
  if (!model || !model[0]) return -1;
  for (i32 i = 0; i < kWeaponRows; ++i)
    if (World_EqualNoCase(g_WeaponTable[i].modelName, model)) return i;
  return -1;
}

void World_ClearPlayerSlotTable() {
  for (u32& w : g_playerSlotTable) w = 0;
}
