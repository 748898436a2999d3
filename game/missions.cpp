// The campaign's 18 missions, filled in code, and the current mission.
#include <cstring>
#include <cwchar>

#include "game/game.h"

MissionRecord g_Missions[kMissionCount];

namespace {

u32 g_currentMission = 0;

struct MissionRow {
  const wchar_t* title;
  const char* map;
  const char* music;
  i32 killTarget;
  u32 enemyMask;
  f32 bossTimer;
  Vec3 bossPosition;
  u8 dusk;
  i32 startZombies;
  i32 groups;
  i32 formation;
  f32 groupOffsetX;
  f32 spawnFactor;
  f32 nodeFactor;
  Vec3 worldOffset;
  f32 boundsHalfDepth;  // 0: the default rectangle
  u8 spawnAtNodes;
  u8 tyres;
  i32 weaponPickup;
  u8 soldiers;
  u8 victim;
  Vec3 victimPosition;
  f32 skyOffset;
  Vec3 cameraA, cameraB, cameraC;
};

constexpr Vec3 kNone{0, 0, 0};
constexpr f32 kLowSky = -78.7402f;

// clang-format off
const MissionRow kRows[kMissionCount] = {
  {L"BREAKDOWN", "highway", "1.wav", 110, 0x186FD, -1, kNone, 0,
   10, 1, 0, 0, 1.5f, 1, {267.7166f, 0, 0}, 0, 0, 1, -1, 0, 0, kNone, 0,
   {374.0157f, 33.4646f, -118.1102f}, {118.1102f, 29.5276f, 39.3701f}, {3937.0078f, 43.3071f, -43.3071f}},
  {L"PALMS ASYLUM", "asylum", "3.wav", 144, 0x7C20, -1, kNone, 1,
   24, 1, 3, 0, 0.8f, 1.15f, {748.0315f, 0, -39.3701f}, 0, 0, 0, -1, 0, 0, kNone, 0,
   {334.6457f, 33.4646f, -3.937f}, {118.1102f, 29.5276f, 78.7402f}, {3937.0078f, 43.3071f, -3.937f}},
  {L"BREAKDOWN CREW", "shed", "4.wav", 126, 0x40004E, 40, {787.4016f, 0, 3.937f}, 0,
   1, 1, 0, 0, 1.2f, 1, {708.6614f, 0, 0}, 0, 0, 1, 7, 0, 0, kNone, 0,
   {334.6457f, 33.4646f, -118.1102f}, {236.2205f, 29.5276f, 39.3701f}, {3937.0078f, 43.3071f, -43.3071f}},
  {L"BRIDGEHEAD", "bridge", "3.wav", 125, 0x2086DD, 25, {1181.1024f, 0, 3.937f}, 0,
   25, 1, 0, 0, 0.8f, 1.15f, {472.4409f, 0, 0}, 132.874f, 1, 0, -1, 0, 0, kNone, 0,
   {334.6457f, 33.4646f, -98.4252f}, {118.1102f, 29.5276f, 78.7402f}, {3937.0078f, 43.3071f, -43.3071f}},
  {L"BODYGUARDS", "warehouse_wide", "2.wav", 80, 0x2000E, -1, kNone, 0,
   40, 1, 0, 0, 1, 1, {708.6614f, 0, 0}, 0, 0, 0, -1, 0, 0, kNone, kLowSky,
   {98.4252f, 33.4646f, -39.3701f}, {39.3701f, 51.6732f, 0}, {3937.0078f, 43.3071f, 3.937f}},
  {L"INFESTATION", "shed", "3.wav", 154, 0x186DD, -1, kNone, 0,
   26, 1, 3, 590.5512f, 1, 1, {708.6614f, 0, 0}, 0, 0, 1, 3, 0, 0, kNone, 0,
   {334.6457f, 33.4646f, -118.1102f}, {39.3701f, 29.5276f, 39.3701f}, {3937.0078f, 43.3071f, -43.3071f}},
  {L"WALKER", "highway", "credits.wav", 150, 0x8080CF, 0.01f, {374.0157f, 0, 3.937f}, 0,
   0, 0, 0, 236.2205f, 1, 1.5f, {267.7166f, 0, 0}, 0, 0, 0, -1, 0, 0, kNone, kLowSky,
   {177.1654f, 25.5906f, 3.937f}, {59.0551f, 45.2756f, 0}, {787.4016f, 59.0551f, 3.937f}},
  {L"PINCER ATTACK", "shed", "4.wav", 148, 0x180DD, -1, kNone, 0,
   48, 1, 5, 590.5512f, 1, 1, {708.6614f, 0, 0}, 0, 0, 0, -1, 0, 0, kNone, 0,
   {-59.0551f, 33.4646f, -118.1102f}, {-98.4252f, 29.5276f, 39.3701f}, {3937.0078f, 43.3071f, -43.3071f}},
  {L"POINT DEFENSE", "railroad", "5.wav", 150, 0x804DF, -1, kNone, 0,
   0, 0, 0, 0, 1, 0.8f, {708.6614f, 0, 0}, 0, 0, 0, 7, 1, 1, {-49.2126f, 0, 0}, kLowSky,
   {-59.0551f, 33.4646f, -118.1102f}, {-98.4252f, 29.5276f, 39.3701f}, {3937.0078f, 43.3071f, -43.3071f}},
  {L"KILLING BLOW", "highwaypileup", "1.wav", 150, 0x10804F, 0.01f, {374.0157f, 0, 3.937f}, 0,
   0, 0, 0, 0, 1, 1, {708.6614f, 0, 0}, 0, 0, 0, -1, 0, 0, kNone, kLowSky,
   {177.1654f, 25.5906f, 3.937f}, {59.0551f, 45.2756f, 0}, {787.4016f, 59.0551f, 3.937f}},
  {L"LET THEM COME", "area", "credits.wav", 300, 0x200004E, 0.01f, {295.2756f, 0, 3.937f}, 1,
   0, 1, 0, 0, 0.9f, 0, {708.6614f, 0, 0}, 0, 1, 0, -1, 0, 0, kNone, 0,
   {-59.0551f, 33.4646f, -98.4252f}, {-39.3701f, 29.5276f, 78.7402f}, {1185.0394f, 200.7874f, 3.937f}},
  {L"BITE DOWN", "bridgedusk", "2.wav", 175, 0x100078C, 0.01f, {452.7559f, 0, 3.937f}, 1,
   25, 1, 0, 0, 1, 1.15f, {425.1969f, 0, 0}, 118.1102f, 1, 0, -1, 0, 0, kNone, 0,
   {334.6457f, 33.4646f, -98.4252f}, {118.1102f, 29.5276f, 78.7402f}, {3937.0078f, 43.3071f, -43.3071f}},
  {L"CONTAINED", "containers", "3.wav", 200, 0x4E, -1, kNone, 0,
   0, 1, 0, 0, 0.8f, 1, {629.9213f, 0, 0}, 0, 0, 1, -1, 0, 0, kNone, 0,
   {-59.0551f, 33.4646f, -118.1102f}, {-98.4252f, 29.5276f, 39.3701f}, {3937.0078f, 43.3071f, -43.3071f}},
  {L"KILLING FIELD", "shed_wide", "4.wav", 182, 0x20044F, 0.01f, {551.1811f, 0, 43.3071f}, 0,
   32, 1, 8, 236.2205f, 0.5f, 1, {708.6614f, 0, 0}, 0, 0, 0, -1, 0, 0, kNone, kLowSky,
   {59.0551f, 25.5906f, 3.937f}, {19.685f, 45.2756f, 0}, {787.4016f, 78.7402f, 3.937f}},
  {L"CAGED", "asylum", "1.wav", 96, 0x41805F, 0.001f, {314.9606f, 0, 3.937f}, 1,
   32, 1, 7, 236.2205f, 0.5f, 1, {708.6614f, 0, 0}, 0, 0, 0, -1, 0, 0, kNone, kLowSky,
   {-49.2126f, 33.4646f, -118.1102f}, {-49.2126f, 29.5276f, 39.3701f}, {3937.0078f, 43.3071f, -43.3071f}},
  {L"BUTCHER'S HOOK", "shed_wide", "credits.wav", 152, 0x87802, 0.01f, {334.6457f, 0, 3.937f}, 0,
   52, 1, 0, 0, 0.8f, 3, {708.6614f, 0, 0}, 0, 0, 1, -1, 0, 0, kNone, kLowSky,
   {374.0157f, 419.2913f, 3.937f}, {-78.7402f, 59.0551f, 0}, {374.0157f, 59.0551f, 3.937f}},
  {L"ROADKILL", "road", "5.wav", 164, 0x145, -1, kNone, 0,
   0, 0, 0, 629.9213f, 1, 2.5f, {708.6614f, 0, 0}, 0, 0, 1, -1, 0, 0, kNone, kLowSky,
   {783.4645f, 143.7008f, 3.937f}, {610.2362f, 143.7008f, 0}, {787.4016f, 19.685f, 3.937f}},
  {L"THE RECKONING", "gasstationdusk", "credits.wav", 250, 0x10186FD, 0.001f, {374.0157f, 0, 3.937f}, 1,
   0, 1, 0, 0, 1, 2.8f, {649.6063f, 0, 0}, 0, 0, 0, -1, 0, 0, kNone, 0,
   {-19.685f, 72.8346f, 39.3701f}, {-137.7953f, 59.0551f, 39.3701f}, {1968.5039f, 43.3071f, -43.3071f}},
};
// clang-format on

template <std::size_t N>
void CopyText(char (&dst)[N], const char* src) {
  std::strncpy(dst, src, N - 1);
  dst[N - 1] = 0;
}

}  // namespace

bool Missions_Init() {
  for (int i = 0; i < kMissionCount; ++i) {
    MissionRecord& m = g_Missions[i];
    m = MissionRecord{};
    const MissionRow& r = kRows[i];
    std::wcsncpy(m.title, r.title, 63);
    CopyText(m.map, r.map);
    CopyText(m.music, r.music);
    m.killTarget = r.killTarget;
    m.enemyMask = r.enemyMask;
    m.bossTimer = r.bossTimer;
    m.bossPosition = r.bossPosition;
    m.dusk = r.dusk;
    m.startZombies = r.startZombies;
    m.groupCount = r.groups;
    m.formation = r.formation;
    m.groupOffset = {r.groupOffsetX, 0, 0};
    m.spawnFactor = r.spawnFactor;
    m.spawnNodeFactor = r.nodeFactor;
    m.worldOffset = r.worldOffset;
    if (r.boundsHalfDepth > 0) {
      // The mission's own rectangle keeps the width and narrows the depth.
      m.boundsOn = 1;
      m.boundsMin.z = -r.boundsHalfDepth;
      m.boundsMax.z = r.boundsHalfDepth;
    }
    m.spawnAtNodes = r.spawnAtNodes;
    m.levelFlags = r.tyres ? 1 : 0;
    m.weaponPickup = r.weaponPickup;
    m.soldiers = r.soldiers;
    m.victim = r.victim;
    m.victimPosition = r.victimPosition;
    m.skyOffset = r.skyOffset;
    m.cameraA = r.cameraA;
    m.cameraB = r.cameraB;
    m.cameraC = r.cameraC;
  }
  g_currentMission = 0;
  return true;
}

u32 Mission_GetIndex() { return g_currentMission; }

bool Mission_SetIndex(u32 m) {
  if (m >= static_cast<u32>(kMissionCount) || m > g_UnlockedMission) return false;
  g_currentMission = m;
  return true;
}

void Mission_AdvanceIndex() {
  if (g_currentMission + 1 < static_cast<u32>(kMissionCount)) ++g_currentMission;
}

void Mission_UpdateUnlocked() {
  for (i32 m = kMissionCount - 1; m >= 0; --m)
    if (Mission_GetStars(m) >= 1) {
      if (static_cast<u32>(m) > g_UnlockedMission) g_UnlockedMission = static_cast<u32>(m);
      return;
    }
}

const MissionRecord* Mission_GetCurrent() { return &g_Missions[g_currentMission < kMissionCount ? g_currentMission : 0]; }
