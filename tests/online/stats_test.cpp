// Statistics and achievements over a service instance of their own.
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "menu/menu.h"
#include "platform/online/online_files.h"
#include "stats_fixture.h"

namespace {

using online_test::StatsFixture;
using StatsTest = StatsFixture;
using AchievementsTest = StatsFixture;

std::string Narrow(const wchar_t* w) {
  std::string s;
  for (; *w; ++w) s += static_cast<char>(*w);
  return s;
}

TEST_F(StatsTest, ArriveWithTheirLogLinesAndComeBackInANewServiceObject) {
  Stats_RequestCurrentStats();
  EXPECT_TRUE(Console_Contains(L"...requesting Stats and Achievements"));
  EXPECT_FALSE(Stats_IsValid()) << "never inside the call that caused it";
  service_->RunCallbacks();
  ASSERT_TRUE(Stats_IsValid());
  for (const wchar_t* line : {L"Received stats and achievements from Steam", L"current on-line boss kill: 0",
                              L"cleared online boss achs", L"   Unlocked Mission: 0"})
    EXPECT_TRUE(Console_Contains(line)) << Narrow(line);
  Console_Clear();
  Frame();
  EXPECT_FALSE(Console_Contains(L"...requesting Stats and Achievements")) << "asked once";

  Stats_AddCounter(40);
  Stats_AddMeleeKill();
  Stats_AddFloat(12.5f);
  Stats_SetFlagBits(1u << 19);
  Stats_KeepMaxA(2, 700);
  Stats_KeepMaxB(2, 4);
  g_UnlockedMission = 5;
  Stats_UploadMissionProgress();
  Achievement_Unlock(ACH_RUNNER, 1);  // stores everything at once
  Frame();
  EXPECT_FALSE(Stats_IsStoreNeeded());

  Stop();
  Stats_ResetLocal();
  Achievements_ClearUnlocked();
  g_UnlockedMission = 0;
  Start();
  Arrive();
  EXPECT_EQ(Stats_GetTotalKills(), 40u);
  EXPECT_EQ(Stats_GetMeleeKills(), 1);
  EXPECT_FLOAT_EQ(Stats_GetMetersTraveled(), 12.5f);
  EXPECT_EQ(Stats_CountBossTypes(), 1);
  EXPECT_EQ(Stats_GetMissionScore(2), 700);
  EXPECT_EQ(Stats_GetMissionStars(2), 4);
  EXPECT_EQ(Stats_GetUnlockedMission(), 5);
  EXPECT_TRUE(Achievement_IsUnlocked(ACH_RUNNER));
  EXPECT_TRUE(Console_Contains(L"   Unlocked Mission: 5"));
  // The menus take the stored progress back into the local tables.
  Stats_DownloadMissionStats();
  EXPECT_EQ(g_UnlockedMission, 5u);
  EXPECT_EQ(Mission_GetStars(2), 4);
}

TEST_F(StatsTest, NothingIsWrittenBeforeTheStoredValuesArrive) {
  Arrive();
  Stats_AddCounter(7);
  ASSERT_TRUE(Stats_StoreNow());
  Stop();
  Stats_ResetLocal();
  Start();
  // A change before the answer waits for it, and does not zero the file.
  Stats_RequestCurrentStats();
  Stats_AddMeleeKill();
  EXPECT_TRUE(Stats_StoreNow());
  service_->RunCallbacks();
  EXPECT_EQ(Stats_GetTotalKills(), 7u);
  EXPECT_TRUE(Stats_IsStoreNeeded());
}

TEST_F(StatsTest, AFailedStoreIsTriedAgainNextFrame) {
  Arrive();
  service_->SetStoreHookForTests(online::StoreHook::Fail);
  Stats_AddCounter(3);
  Stats_StoreNow();
  Frame();
  EXPECT_TRUE(Stats_IsStoreNeeded());
  service_->SetStoreHookForTests(online::StoreHook::None);
  Frame();
  EXPECT_FALSE(Stats_IsStoreNeeded());
}

TEST_F(StatsTest, ARefusedStoreReadsTheStoredValuesAgain) {
  Arrive();
  Stats_AddCounter(3);
  Stats_StoreNow();
  Frame();
  service_->SetStoreHookForTests(online::StoreHook::Revert);
  Stats_AddCounter(500);
  Console_Clear();
  Stats_StoreNow();
  Frame();
  EXPECT_TRUE(Console_Contains(L"Received stats and achievements from Steam"));
  EXPECT_EQ(Stats_GetTotalKills(), 3u);
}

TEST_F(StatsTest, ADamagedFileIsMovedAsideAndReadAsEmpty) {
  Arrive();
  Stats_AddCounter(9);
  Stats_StoreNow();
  const std::string path =
      home_.path() + "/Korvane/online/" + std::to_string(service_->GetUserId()) + "/stats.bin";
  Stop();
  std::ofstream(path, std::ios::binary | std::ios::trunc) << "junk";
  Stats_ResetLocal();
  Start();
  Arrive();
  EXPECT_EQ(Stats_GetTotalKills(), 0u);
  struct stat st;
  EXPECT_EQ(::stat((path + ".damaged").c_str(), &st), 0);
}

TEST_F(StatsTest, CountersNeedRecordingAndReadZeroWithoutTheService) {
  Arrive();
  struct Case {
    const char* what;
    void (*set)();
  };
  for (const Case& c : {Case{"practice", [] { Game_SetPractice(1); }}, Case{"tutorial", [] { Game_SetType(kGameTutorial); }},
                        Case{"user level", [] { Game_SetCustomLevelIndex(0); }}}) {
    SCOPED_TRACE(c.what);
    Game_ResetState();
    c.set();
    Stats_AddCounter(1);
    Stats_AddSentryKill();
    Achievement_Unlock(ACH_SURVIVOR, 1);
    EXPECT_EQ(Stats_GetTotalKills(), 0u);
    EXPECT_EQ(Stats_GetSentryKills(), 0);
    EXPECT_FALSE(Achievement_IsUnlocked(ACH_SURVIVOR));
  }
  Game_ResetState();
  Stats_AddSentryKill();
  EXPECT_EQ(Stats_GetSentryKills(), 1);
  g_SteamRunning = 0;
  EXPECT_EQ(Stats_GetSentryKills(), 0);
  EXPECT_EQ(Achievements_CountUnlocked(), 0);
}

TEST_F(StatsTest, KillMilestones) {
  Arrive();
  Stats_AddCounter(-5);
  EXPECT_EQ(Stats_GetTotalKills(), 0u);
  Stats_AddCounter(9999);
  EXPECT_FALSE(Achievement_IsUnlocked(ACH_WARMINGUP));
  Stats_AddCounter(1);
  EXPECT_TRUE(Achievement_IsUnlocked(ACH_WARMINGUP));
  EXPECT_FALSE(Achievement_IsUnlocked(ACH_SLAUGHTER));
  Achievements_ClearUnlocked();
  Stats_ResetLocal();
  Stats_AddCounter(9999);
  Stats_AddCounter(1000001);
  for (i32 id : {ACH_WARMINGUP, ACH_SLAUGHTER, ACH_ABSOLUTE, ACH_SUPERIOR, ACH_EXTERMINATION, ACH_THINNINGTHEHORDE})
    EXPECT_TRUE(Achievement_IsUnlocked(id)) << id;
}

TEST_F(StatsTest, BossKillsUnlockEvenOnAClientAndFewerThanTenClearTheirAchievements) {
  Arrive();
  OnlineClient();
  for (int i = 0; i < 9; ++i) Stats_AddBossKill();
  EXPECT_FALSE(Achievement_IsUnlocked(ACH_BOSSERASER));
  Stats_AddBossKill();
  EXPECT_TRUE(Console_Contains(L"increasing boss kill: 10"));
  EXPECT_TRUE(Achievement_IsUnlocked(ACH_BOSSERASER));
  // Stored at once: a new object reads ten back and keeps the achievement.
  Stop();
  Start();
  Arrive();
  EXPECT_TRUE(Achievement_IsUnlocked(ACH_BOSSERASER));
  Stats_ResetBossKills();
  Stop();
  Start();
  Console_Clear();
  Arrive();
  EXPECT_TRUE(Console_Contains(L"cleared online boss achs"));
  EXPECT_FALSE(Achievement_IsUnlocked(ACH_BOSSERASER));
}

TEST_F(AchievementsTest, UnlockRules) {
  Arrive();
  struct Case {
    const char* what;
    i32 id;
    u8 force;
    bool steam, client, online;
    bool unlocked;
  };
  const Case cases[] = {
      {"no service", ACH_SURVIVOR, 1, false, false, false, false},
      {"host", ACH_SURVIVOR, 0, true, false, false, true},
      {"client without force", ACH_SURVIVOR, 0, true, true, true, false},
      {"client with force", ACH_SURVIVOR, 1, true, true, true, true},
      {"online-only offline", ACH_BACK2BACK, 1, true, false, false, false},
      {"online-only online", ACH_BACK2BACK, 1, true, false, true, true},
      {"outside the table", kAchievementCount, 1, true, false, false, false},
      {"below the table", -1, 1, true, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Achievements_ClearUnlocked();
    g_SteamRunning = c.steam;
    Game_SetNetMode(c.online ? kNetOnline : kNetSingle);
    Game_SetInGame(c.online);
    Net_SetSession(c.client, !c.client);
    Achievement_Unlock(c.id, c.force);
    g_SteamRunning = 1;
    EXPECT_EQ(Achievement_IsUnlocked(c.id), c.unlocked);
    EXPECT_EQ(Achievements_CountUnlocked(), c.unlocked ? 1 : 0);
  }
}

TEST_F(AchievementsTest, TheFiftiethAndHundredthBringTheMetaAchievements) {
  Arrive();
  i32 n = 0;
  for (i32 id = 0; id < kAchievementCount && n < 49; ++id) {
    if (id == ACH_O50 || id == ACH_KV101 || id == ACH_BACK2BACK || id == ACH_RESURRECTOR ||
        (id >= ACH_SUSTAINED && id <= ACH_MACHINIST) || (id >= ACH_SHOCKEXPERT && id <= ACH_EXPLOSIVESEXPERT) ||
        id >= ACH_BOSSERASER)
      continue;
    Achievement_Unlock(id, 1);
    ++n;
  }
  EXPECT_FALSE(Achievement_IsUnlocked(ACH_O50));
  Achievement_Unlock(ACH_FIFTEENM, 1);  // the 50th
  EXPECT_TRUE(Achievement_IsUnlocked(ACH_O50));
  EXPECT_EQ(Achievements_CountUnlocked(), 51);
  for (i32 id = 0; id < kAchievementCount && Achievements_CountUnlocked() < 99; ++id)
    if (id != ACH_KV101) Achievement_Unlock(id, 1);
  ASSERT_EQ(Achievements_CountUnlocked(), 99);
  EXPECT_FALSE(Achievement_IsUnlocked(ACH_KV101));
  Game_SetNetMode(kNetOnline);  // the online-only ones are left
  Game_SetInGame(1);
  for (i32 id = 0; id < kAchievementCount; ++id)
    if (id != ACH_KV101 && !Achievement_IsUnlocked(id)) {
      Achievement_Unlock(id, 1);
      break;
    }
  EXPECT_TRUE(Achievement_IsUnlocked(ACH_KV101));
  EXPECT_EQ(Achievements_CountUnlocked(), 101);
}

TEST_F(AchievementsTest, EveryDefaultNameIsFoundByName) {
  for (i32 id = 0; id < kAchievementCount; ++id)
    EXPECT_EQ(Achievement_FindByName(Narrow(Achievement_GetDefaultName(id)).c_str()), id) << id;
  // The spellings the award code uses.
  struct Case {
    const char* name;
    i32 id;
  };
  for (const Case& c : {Case{"SpeedKiller", ACH_SPEEDKILLER}, Case{"PayBack", ACH_PAYBACK},
                        Case{"Moths to the Flame", ACH_MOTHSTOTHEFLAME}, Case{"Dont Disturb", ACH_DONTDISTURB},
                        Case{"Orvik's 50", ACH_O50}, Case{"Fifteen Minutes In Jail", ACH_FIFTEENM},
                        Case{"Maximum", ACH_MAXIMUM}, Case{"Flatliner", ACH_FLATLINER}, Case{"Top Dog", ACH_TOPDOG},
                        Case{"One Shot One Kill", ACH_ONESHOT}, Case{"Nobody", -1}, Case{"", -1}})
    EXPECT_EQ(Achievement_FindByName(c.name), c.id) << c.name;
  EXPECT_EQ(Achievement_FindByName(nullptr), -1);
}

TEST_F(AchievementsTest, InfoAndListEntriesCheckBothEnds) {
  Arrive();
  wchar_t name[128], description[256];
  bool achieved = true;
  ASSERT_TRUE(Achievement_GetInfo(ACH_O50, name, 128, description, 256, &achieved));
  EXPECT_STREQ(name, L"Orvik's 50");
  EXPECT_FALSE(achieved);
  for (i32 id : {-1, kAchievementCount}) EXPECT_FALSE(Achievement_GetInfo(id, name, 128, nullptr, 0, nullptr)) << id;
  Achievement_Unlock(ACH_VICTOR, 1);
  Achievement_Unlock(ACH_RUNNER, 1);
  Achievements_BuildLists();
  struct Case {
    i32 position, list, id;
  };
  for (const Case& c : {Case{0, 2, ACH_PAYBACK}, Case{132, 2, ACH_BOSSOBLITERATOR}, Case{133, 2, ACH_VICTOR},
                        Case{134, 2, ACH_RUNNER}, Case{134, 0, 134}, Case{-1, 2, 0}, Case{-200, 2, 0},
                        Case{135, 2, 0}})
    EXPECT_EQ(Achievements_GetListEntry(c.position, c.list), c.id) << c.position << " " << c.list;
  g_SteamRunning = 0;
  EXPECT_EQ(Achievements_GetListEntry(133, 2), 133);
}

TEST_F(AchievementsTest, Progress) {
  Arrive();
  CActor& player = *Seat();
  Stats_AddFloat(21000.0f);
  i32 goal = 0, current = 0;
  struct Case {
    i32 slot, id;
    bool has;
    i32 goal, current;
  };
  for (const Case& c : {Case{-1, ACH_SURVIVOR, false, 0, 0}, Case{-1, -1, false, 0, 0},
                        Case{-1, kAchievementCount, false, 0, 0}, Case{2, ACH_RUNNER, false, 0, 0},
                        Case{-1, ACH_RUNNER, true, 100, 50}, Case{0, ACH_RUNNER, true, 100, 50},
                        Case{-1, ACH_FORTRESS, false, 0, 0}}) {
    goal = current = -7;
    EXPECT_EQ(Stats_GetAchievementProgress(c.slot, c.id, &goal, &current), c.has) << c.id;
    if (c.has) {
      EXPECT_EQ(goal, c.goal);
      EXPECT_EQ(current, c.current);
    }
  }
  EXPECT_FALSE(Stats_GetAchievementProgress(-1, ACH_RUNNER, nullptr, &current));
  // In a barricade game the fortress counts the waves behind.
  Game_SetType(kGameFreePlay);
  Game_SetBarricade(1);
  g_Game.wave = 6;
  ASSERT_TRUE(Stats_GetAchievementProgress(-1, ACH_FORTRESS, &goal, &current));
  EXPECT_EQ(goal, 10);
  EXPECT_EQ(current, 5);
  // Achieved: the goal.
  Achievement_Unlock(ACH_RUNNER, 1);
  ASSERT_TRUE(Stats_GetAchievementProgress(-1, ACH_RUNNER, &goal, &current));
  EXPECT_EQ(current, 100);
  // An online client: the tracked one from the host's state word, the
  // others from their own sources.
  player.kills = 12;
  player.netStateWord = 77;
  OnlineClient();
  g_TrackedAchievement = ACH_ENDURE;
  ASSERT_TRUE(Stats_GetAchievementProgress(-1, ACH_ENDURE, &goal, &current));
  EXPECT_EQ(current, 77);
  ASSERT_TRUE(Stats_GetAchievementProgress(-1, ACH_AMERICANHERO, &goal, &current));
  EXPECT_EQ(current, 12);
  g_TrackedAchievement = -1;
  g_PlayerSlots[0].actor = nullptr;
}

}  // namespace
