// The lifetime statistics kept by the online service: what the game counts,
// when it asks for the stored values and when it writes them back.
#include <string>

#include "engine/engine.h"
#include "game/game.h"
#include "online/gameclient.h"
#include "online/online.h"
#include "online/stats_internal.h"
#include "platform/online/online_service.h"

namespace {

constexpr i32 kMissions = 18;

struct StatValues {
  i32 missionScore[kMissions] = {};
  i32 missionStars[kMissions] = {};
  i32 totalKills = 0;
  i32 bossTypeKills = 0;
  i32 meleeKills = 0;
  i32 runningKills = 0;  // stored and read back, counted by nothing
  i32 sentryKills = 0;
  i32 flameKills = 0;
  f32 metersTraveled = 0;
  i32 grenadeTeleports = 0;
  i32 vengeanceKills = 0;
  i32 onlineBossKills = 0;
  i32 unlockedMission = 0;
};

struct StatsObject {
  StatValues v;
  bool created = false;
  bool enabled = true;
  bool requested = false;
  bool valid = false;
  bool storeNeeded = false;
  online::Service* service = nullptr;  // the one subscribed to
  int tokens[3] = {};
};
StatsObject g_stats;
u32 g_explosionKills = 0;

online::Service* g_testService = nullptr;
bool g_testBound = false;

constexpr i32 kBossTypeBits = 0x1F80000;  // bits 19..24

std::string MissionKey(const char* stem, i32 n) { return stem + std::to_string(n); }

// The ten stats after the missions, in the order they are written.
struct IntStat {
  const char* name;
  i32 StatValues::*field;
};
constexpr IntStat kBeforeMeters[] = {
    {"NumTotalKills", &StatValues::totalKills},       {"NumMeleeKills", &StatValues::meleeKills},
    {"NumRunningKills", &StatValues::runningKills},   {"NumSentryKills", &StatValues::sentryKills},
    {"NumFlameKills", &StatValues::flameKills},       {"NumGrenadeTeleports", &StatValues::grenadeTeleports},
};
constexpr IntStat kAfterMeters[] = {
    {"BossTypeKills", &StatValues::bossTypeKills},
    {"NumVengeanceKills", &StatValues::vengeanceKills},
    {"NumOnlineBossKills", &StatValues::onlineBossKills},
};

void ReadAll(online::Service* s) {
  StatValues& v = g_stats.v;
  for (i32 n = 1; n <= kMissions; ++n) {
    s->GetStat(MissionKey("MissionScore", n), &v.missionScore[n - 1]);
    s->GetStat(MissionKey("MissionStars", n), &v.missionStars[n - 1]);
  }
  for (const IntStat& st : kBeforeMeters) s->GetStat(st.name, &(v.*st.field));
  float meters = 0;
  if (s->GetStat("MetersTraveled", &meters)) v.metersTraveled = meters;
  for (const IntStat& st : kAfterMeters) s->GetStat(st.name, &(v.*st.field));
}

// The stored values arrived (or a store was refused and they went back).
void TakeStoredValues(online::Service* s) {
  Console_Printf(L"Received stats and achievements from Steam");
  g_stats.valid = true;
  Achievements_ReadFromService(s);
  ReadAll(s);
  // Read before the boss achievements may be cleared below: clearing stores
  // every stat, and the unlocked mission must not go out as 0.
  s->GetStat("UnlockedMission", &g_stats.v.unlockedMission);
  Console_Printf(L"current on-line boss kill: %d", g_stats.v.onlineBossKills);
  if (g_stats.v.onlineBossKills < 10) {
    Console_Printf(L"cleared online boss achs");
    for (i32 id : {ACH_BOSSERASER, ACH_BOSSELIMINATOR, ACH_BOSSERADICATOR, ACH_BOSSOBLITERATOR}) Achievement_ClearById(id);
  }
  Console_Printf(L"   Unlocked Mission: %d", g_stats.v.unlockedMission);
  Achievements_RefreshIcons();
}

void Subscribe(online::Service* s) {
  g_stats.service = s;
  if (!s) return;
  g_stats.tokens[0] = s->Subscribe(online::CallbackType::UserStatsReceived, [s](const online::Callback& cb) {
    if (cb.result == online::kResultOK && cb.user == s->GetUserId()) TakeStoredValues(s);
  });
  g_stats.tokens[1] = s->Subscribe(online::CallbackType::UserStatsStored, [s](const online::Callback& cb) {
    if (cb.result == online::kResultInvalidParam) TakeStoredValues(s);
  });
  g_stats.tokens[2] = s->Subscribe(online::CallbackType::UserAchievementStored, [](const online::Callback&) {});
}

void Unsubscribe() {
  if (g_stats.service)
    for (int t : g_stats.tokens) g_stats.service->Unsubscribe(t);
  g_stats.service = nullptr;
}

void Destroy() {
  Unsubscribe();
  g_stats.created = false;
  g_stats.requested = false;
  g_stats.valid = false;
}

bool Recording() { return Stats_CanRecord(); }

void Unlock(i32 id, bool force) { Achievement_Unlock(id, force ? 1 : 0); }

}  // namespace

void OnlineStats_BindServiceForTests(online::Service* service) {
  g_testService = service;
  g_testBound = service != nullptr;
}

online::Service* OnlineStats_Service() { return g_testBound ? g_testService : OnlineService_Layer(); }

// The object the game client holds; the values are this file's.
class CStatsAndAchievements {};

namespace {
CStatsAndAchievements g_statsObject;

void Create() {
  Destroy();
  const bool enabled = g_stats.enabled;
  g_stats = StatsObject{};
  g_stats.enabled = enabled;
  g_stats.created = true;
  Subscribe(OnlineStats_Service());
}

}  // namespace

CStatsAndAchievements* StatsAndAchievements_Create(IGameEngine*) {
  Create();
  return &g_statsObject;
}

void StatsAndAchievements_Delete(CStatsAndAchievements* stats) {
  if (stats) Destroy();
}

void StatsAndAchievements_RequestCurrentStats(CStatsAndAchievements* stats) {
  if (stats) Stats_RequestCurrentStats();
}

void Stats_SetEnabled(bool enabled) { g_stats.enabled = enabled; }

bool Stats_CanRecord() {
  return Steam_IsRunning() && !Game_IsPractice() && Game_GetType() != kGameTutorial && !Game_IsCustomLevel();
}

void Stats_RequestCurrentStats() {
  if (!g_stats.created || !g_stats.enabled) return;
  if (!g_stats.requested) {
    online::Service* s = g_stats.service;
    if (!s) {
      g_stats.requested = true;  // nothing to ask
      return;
    }
    Console_Printf(L"...requesting Stats and Achievements");
    g_stats.requested = s->RequestCurrentStats();
  }
  if (g_stats.valid) Stats_Store();
}

void Stats_Store() {
  online::Service* s = g_stats.service;
  // Nothing goes out before the stored values came in: it would write the
  // zeros of a fresh start over them.
  if (!g_stats.storeNeeded || !s || !g_stats.valid) return;
  const StatValues& v = g_stats.v;
  for (i32 n = 1; n <= kMissions; ++n) {
    s->SetStat(MissionKey("MissionScore", n), v.missionScore[n - 1]);
    s->SetStat(MissionKey("MissionStars", n), v.missionStars[n - 1]);
  }
  for (const IntStat& st : kBeforeMeters) s->SetStat(st.name, v.*st.field);
  s->SetStat("MetersTraveled", static_cast<float>(v.metersTraveled));
  for (const IntStat& st : kAfterMeters) s->SetStat(st.name, v.*st.field);
  s->SetStat("UnlockedMission", v.unlockedMission);
  if (s->StoreStats()) g_stats.storeNeeded = false;
}

bool Stats_StoreNow() {
  if (!Steam_IsRunning()) return false;
  g_stats.storeNeeded = true;
  Stats_Store();
  return true;
}

bool Stats_IsValid() { return g_stats.valid; }
bool Stats_IsStoreNeeded() { return g_stats.storeNeeded; }

// ---- Counting

void Stats_AddCounter(i32 n) {
  if (n < 0 || !Recording()) return;
  g_stats.v.totalKills += n;
  struct Milestone {
    i32 kills, id;
  };
  static constexpr Milestone kMilestones[] = {{10000, ACH_WARMINGUP},  {100000, ACH_SLAUGHTER},
                                              {250000, ACH_ABSOLUTE},  {500000, ACH_SUPERIOR},
                                              {750000, ACH_EXTERMINATION}, {1000000, ACH_THINNINGTHEHORDE}};
  for (const Milestone& m : kMilestones) {
    if (g_stats.v.totalKills < m.kills) break;
    Unlock(m.id, false);
  }
}

void Stats_AddMeleeKill() {
  if (Recording()) ++g_stats.v.meleeKills;
}
void Stats_AddSentryKill() {
  if (Recording()) ++g_stats.v.sentryKills;
}
void Stats_AddFlameKill() {
  if (Recording()) ++g_stats.v.flameKills;
}
void Stats_AddGrenadeTeleport() {
  if (Recording()) ++g_stats.v.grenadeTeleports;
}
void Stats_AddVengeanceKill() {
  if (Recording()) ++g_stats.v.vengeanceKills;
}

void Stats_AddBossKill() {
  if (!Recording()) return;
  const i32 n = ++g_stats.v.onlineBossKills;
  Stats_StoreNow();
  Console_Printf(L"increasing boss kill: %d", n);
  if (n >= 10) Unlock(ACH_BOSSERASER, true);
  if (n >= 50) Unlock(ACH_BOSSELIMINATOR, true);
  if (n >= 100) Unlock(ACH_BOSSERADICATOR, true);
  if (n >= 250) Unlock(ACH_BOSSOBLITERATOR, true);
}

void Stats_ResetBossKills() {
  if (!Recording()) return;
  g_stats.v.onlineBossKills = 0;
  Stats_StoreNow();
}

void Stats_KeepMaxA(i32 mission, i32 value) {
  if (!Recording() || mission < 0 || mission >= kMissions) return;
  if (value > g_stats.v.missionScore[mission]) g_stats.v.missionScore[mission] = value;
}

void Stats_KeepMaxB(i32 mission, i32 value) {
  if (!Recording() || mission < 0 || mission >= kMissions) return;
  if (value > g_stats.v.missionStars[mission]) g_stats.v.missionStars[mission] = value;
}

void Stats_AddFloat(f32 meters) {
  if (Recording()) g_stats.v.metersTraveled += meters;
}

void Stats_SetFlagBits(u32 bits) {
  if (Recording()) g_stats.v.bossTypeKills |= static_cast<i32>(bits);
}

void Stats_AddExplosionKill() { ++g_explosionKills; }
u32 Stats_GetExplosionKills() { return g_explosionKills; }

// ---- Reading: 0 without the service

namespace {
i32 Read(i32 v) { return Steam_IsRunning() ? v : 0; }
}  // namespace

u32 Stats_GetTotalKills() { return static_cast<u32>(Read(g_stats.v.totalKills)); }
i32 Stats_GetMeleeKills() { return Read(g_stats.v.meleeKills); }
i32 Stats_GetSentryKills() { return Read(g_stats.v.sentryKills); }
i32 Stats_GetFlameKills() { return Read(g_stats.v.flameKills); }
i32 Stats_GetGrenadeTeleports() { return Read(g_stats.v.grenadeTeleports); }
i32 Stats_GetVengeanceKills() { return Read(g_stats.v.vengeanceKills); }
i32 Stats_GetOnlineBossKills() { return Read(g_stats.v.onlineBossKills); }
f32 Stats_GetMetersTraveled() { return Steam_IsRunning() ? g_stats.v.metersTraveled : 0.0f; }
i32 Stats_GetUnlockedMission() { return Read(g_stats.v.unlockedMission); }
i32 Stats_GetMissionScore(i32 mission) {
  return mission >= 0 && mission < kMissions ? Read(g_stats.v.missionScore[mission]) : 0;
}
i32 Stats_GetMissionStars(i32 mission) {
  return mission >= 0 && mission < kMissions ? Read(g_stats.v.missionStars[mission]) : 0;
}

i32 Stats_CountBossTypes() { return Read(__builtin_popcount(static_cast<u32>(g_stats.v.bossTypeKills & kBossTypeBits))); }
bool Stats_AllBossTypesKilled() { return Stats_CountBossTypes() == 6; }

i32 Stats_CountScoredMissions() {
  i32 n = 0;
  for (i32 s : g_stats.v.missionScore) n += s != 0 ? 1 : 0;
  return Read(n);
}
bool Stats_AllEighteenDone() { return Stats_CountScoredMissions() == kMissions; }

// ---- Mission progress

void Stats_UploadMissionProgress() {
  if (!Steam_IsRunning()) return;
  StatValues& v = g_stats.v;
  if (static_cast<i32>(g_UnlockedMission) > v.unlockedMission) v.unlockedMission = static_cast<i32>(g_UnlockedMission);
  if (!Recording()) return;
  for (i32 i = 0; i < kMissions; ++i) {
    const i32 stars = Mission_GetStars(i);
    if (stars > v.missionStars[i]) v.missionStars[i] = stars;
    if (v.missionScore[i] != 0) continue;
    const i32 best = static_cast<i32>(g_MissionScores[i].xp);
    if (best != 0) v.missionScore[i] = best;
    else if (stars >= 1) v.missionScore[i] = 1;
  }
}

void Stats_DownloadMissionStats() {
  if (!Steam_IsRunning()) return;
  Console_Printf(L"SteamStats: Downloading mission stats");
  const StatValues& v = g_stats.v;
  if (v.unlockedMission > static_cast<i32>(g_UnlockedMission) && v.unlockedMission < kMissions)
    g_UnlockedMission = static_cast<u32>(v.unlockedMission);
  for (i32 i = 0; i < kMissions; ++i)
    if (Mission_GetStars(i) < v.missionStars[i]) Mission_SetStars(i, v.missionStars[i]);
}

void Stats_ResetLocal() {
  const i32 unlocked = g_stats.v.unlockedMission;
  g_stats.v = StatValues{};
  g_stats.v.unlockedMission = unlocked;
}

// ---- Game-wide shot counts of the weapon code

GlobalShotCounts g_GlobalShotCounts;
