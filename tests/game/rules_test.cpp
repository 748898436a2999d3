// The per-frame rules and their parts: type choice, spawn points, the drop
// cycle, bosses, stages and waves, walls, layouts, fog and the game end.
#include <gtest/gtest.h>

#include <cmath>
#include <cwchar>
#include <string>

#include "engine/engine.h"
#include "game/game.h"
#include "hud/hud.h"
#include "menu/menu.h"
#include "online/online.h"
#include "platform/system/system.h"
#include "render/render.h"
#include "support/test_support.h"
#include "world/world.h"

namespace {

class RulesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    World_ResetAll();
    Game_ResetState();
    Net_SetSession(false, true);
    Hud_ClearMessages();
    Console_Clear();
    g_SpawnTable = SpawnTable{};
    Game_ResetLevelRules();
    for (CActor& a : seats_) a = CActor{};
  }
  void TearDown() override {
    Players_Clear();
    World_ResetAll();
    Hud_ClearMessages();
    Game_ResetState();
    g_SpawnTable = SpawnTable{};
  }
  CActor* Seat(u32 slot, Vec3 p = {}, f32 health = 100) {
    CActor& a = seats_[slot];
    a.position = p;
    a.health = health;
    a.flags = kActorFlagPlayer | kActorFlagSpawnedPlayer;
    g_PlayerSlots[slot].actor = &a;
    return &a;
  }
  CActor seats_[kPlayerSlots];
  testing_support::FixedTime time_{1000};
};

bool HasMessage(const wchar_t* text) { return Hud_FindMessage(text) != nullptr; }

}  // namespace

TEST_F(RulesTest, TypeChoiceFollowsTheGame) {
  // Survival draws only the ten common bits.
  Game_SetType(kGameSurvival);
  Game_SetClock(1000);
  for (int i = 0; i < 200; ++i) {
    u32 bit = Zombie_PickType(0);
    EXPECT_TRUE(bit == 1 || bit == 4 || bit == 8 || bit == 32 || bit == 128 || bit == 1024 || bit == 8192 ||
                bit == 16384 || bit == 0x10000 || bit == 0x20000)
        << bit;
  }
  // The tutorial refuses six types.
  Game_SetType(kGameTutorial);
  for (int i = 0; i < 200; ++i) {
    u32 bit = Zombie_PickType(0);
    for (u32 refused : {2u, 0x20000u, 256u, 2048u, 4096u, 8192u}) EXPECT_NE(bit, refused);
  }
  // Free play: clock 100 (plus the 3 s that do not count) has no bombers or
  // hospital types; 130 no fat or overall types.
  struct Case {
    f32 clock;
    std::initializer_list<u32> refused;
  };
  for (const Case& c : {Case{103, {0x20000, 2048, 4096, 8192, 16384}}, Case{133, {2, 4, 8}}}) {
    Game_SetType(kGameFreePlay);
    Game_SetClock(c.clock);
    for (int i = 0; i < 100; ++i) {
      u32 bit = Zombie_PickType(0);
      for (u32 refused : c.refused) EXPECT_NE(bit, refused) << c.clock;
    }
  }
}

TEST_F(RulesTest, MissionMasksAndAnEmptyMask) {
  Missions_Init();
  Game_SetType(kGameMissions);
  MissionRecord saved = g_Missions[0];
  // Mask 0x4E near the target: fat (2) stops, 4, 8 and 64 remain.
  g_Missions[0].enemyMask = 0x4E;
  g_Game.killTarget = 100;
  g_Game.kills = 90;
  for (int i = 0; i < 60; ++i) {
    u32 bit = Zombie_PickType(0);
    EXPECT_TRUE(bit == 4 || bit == 8 || bit == 64) << bit;
  }
  // Every mission keeps a regular type.
  for (int m = 0; m < kMissionCount; ++m) EXPECT_NE(g_Missions[m].enemyMask & 0x3FFFF, 0u) << m;
  // None: 0 and one log line, however often it is asked.
  g_Missions[0].enemyMask = 0x80000;
  EXPECT_EQ(Zombie_PickType(0), 0u);
  EXPECT_EQ(Zombie_PickType(0), 0u);
  g_Missions[0] = saved;
}

TEST_F(RulesTest, SpawnPoints) {
  // A custom level without "spawn" nodes circles at 72 degrees a second,
  // though every load fills the table with its 8 default points.
  Game_SetType(kGameFreePlay);
  Game_SetCustomLevelIndex(0);
  Game_SetClock(4.0f);  // game clock 1.0
  g_SpawnTable.count = kSpawnTableSize;
  g_SpawnTable.points[0].position = {570.8662f, 0, 570.8662f};
  Vec3 p;
  Zombie_PickSpawnPoint(&p);
  EXPECT_NEAR(p.x, 364.98f, 0.05f);
  EXPECT_NEAR(p.z, 1123.30f, 0.05f);
  // The scene's points (Level_ReadSpawnPoints sets the flag): "d30" is not
  // used before 30 s.
  g_SpawnTable.fromScene = 1;
  g_SpawnTable.count = 2;
  g_SpawnTable.points[0].position = {100, 0, 0};
  g_SpawnTable.points[1].position = {200, 0, 0};
  g_SpawnTable.points[1].delay = 30;
  Game_SetClock(20);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(Zombie_PickSpawnPoint(&p)->x, 100.0f);
  Vec3 out;
  EXPECT_TRUE(Level_GetSpawnPoint(&out, 1));
  EXPECT_EQ(out.x, 200.0f);
  EXPECT_FALSE(Level_GetSpawnPoint(&out, 2));
  EXPECT_FALSE(Level_GetSpawnPoint(&out, -1));
  // Barricade map id 2 (index 1, single player): one end or the other.
  Game_SetCustomLevelIndex(-1);
  Game_SetBarricade(1);
  Game_SetMapIndex(1);
  for (int i = 0; i < 50; ++i) {
    Zombie_PickSpawnPoint(&p);
    EXPECT_TRUE(p.x == 551.1811f || p.x == -472.4409f) << p.x;
    EXPECT_LE(std::fabs(p.z), 3.5f * 39.37008f + 0.01f);
  }
}

TEST_F(RulesTest, DropCycle) {
  Seat(0);
  g_PickupDropCursor = 0;
  std::string first, second;
  Math_SeedRandom(3);
  for (int i = 0; i < 24; ++i) first += std::string(Pickup_NextDropType()) + ",";
  Math_SeedRandom(3);
  for (int i = 0; i < 24; ++i) second += std::string(Pickup_NextDropType()) + ",";
  EXPECT_EQ(first, second);
  EXPECT_EQ(g_PickupDropCursor, 24);
  // Step 5 online is never bullet time.
  Game_SetNetMode(kNetOnline);
  for (int i = 0; i < 30; ++i) {
    g_PickupDropCursor = 4;
    EXPECT_STRNE(Pickup_NextDropType(), "bullettime");
  }
  // While someone has item 4, no bullet time is chosen.
  Game_SetNetMode(kNetSingle);
  seats_[0].itemOwned[4] = 1;
  seats_[0].itemTimer[4] = 10;
  for (int i = 0; i < 200; ++i) EXPECT_STRNE(Pickup_ChooseDrop(nullptr), "bullettime");
}

TEST_F(RulesTest, BossTimerAndAllowance) {
  Game_SetType(kGameFreePlay);
  Seat(0);
  Game_ResetLevelRules();
  EXPECT_EQ(g_Boss.timer, 60.0f);
  Game_SetNetMode(kNetOnline);
  Game_ResetLevelRules();
  EXPECT_EQ(g_Boss.timer, 45.0f);
  Game_SetNetMode(kNetSingle);
  // t = 600: the timer is rearmed with 40 s.
  Game_SetClock(603);
  g_Boss.timer = 0.01f;
  Boss_UpdateSpawn(0.02f);
  EXPECT_EQ(g_Boss.timer, 40.0f);
}

TEST_F(RulesTest, BarricadeBossCursorSkipsTheButcherBeforeWaveTen) {
  Game_SetType(kGameFreePlay);
  Game_SetBarricade(1);
  Game_SetMapIndex(0);
  g_Game.wave = 3;
  for (int i = 0; i < 200; ++i) {
    g_Boss.timer = -1;
    Boss_UpdateSpawn(0.01f);
    EXPECT_NE(g_Boss.cursor, 3);
  }
}

TEST_F(RulesTest, MissionBossWithoutAModelLeavesTheQuota) {
  Missions_Init();
  Game_SetType(kGameMissions);
  MissionRecord saved = g_Missions[0];
  g_Missions[0].enemyMask = 0x100000 | 0x80000;
  g_Game.kills = 5;
  Mission_SpawnBoss();  // no models are loaded: nothing is created
  EXPECT_EQ(g_Game.kills, 5);
  EXPECT_EQ(g_Boss.missionSpawned, 1);
  EXPECT_TRUE(HasMessage(L"Make every shot count"));
  g_Missions[0] = saved;
}

TEST_F(RulesTest, StagesCountAndPause) {
  Game_SetType(kGameFreePlay);
  Game_SetStageMode(1);
  Seat(0);
  g_RulesKills.barricadeKills = 15;
  Game_UpdateRules(0.05f);
  EXPECT_EQ(g_Rules.wavePause, 4.0f);
  EXPECT_EQ(g_Game.wave, 2);
  wchar_t text[64];
  std::swprintf(text, 64, L"%ls %d %ls", L"Stage", 1, L"Complete");
  EXPECT_TRUE(HasMessage(text));
  // Run down in steps of 0.25 s: the counters restart when it ends at 0.
  for (int i = 0; i < 16; ++i) Game_UpdateRules(0.25f);
  EXPECT_EQ(g_Rules.wavePause, 0.0f);
  EXPECT_EQ(g_RulesKills.barricadeKills, 0);
  EXPECT_EQ(g_RulesKills.spawnedZombies, 0);
}

TEST_F(RulesTest, BarricadeWaveIntervalsAndTheNextWave) {
  Game_SetType(kGameFreePlay);
  Game_SetBarricade(1);
  Seat(0);
  g_RulesKills.spawnedZombies = 45;
  g_Rules.spawnTimer = 0;
  Game_UpdateRules(0.01f);
  EXPECT_NEAR(g_Rules.spawnTimer, 0.1f, 1e-5f);
  g_RulesKills.spawnedZombies = 60;
  g_Rules.spawnTimer = 0;
  Game_UpdateRules(0.01f);
  EXPECT_NEAR(g_Rules.spawnTimer, 2.5f, 1e-5f);
  g_RulesKills.barricadeKills = 60;
  Game_UpdateRules(0.01f);
  EXPECT_EQ(g_Game.wave, 2);
  EXPECT_EQ(g_Rules.wavePause, 5.99f);
  EXPECT_NEAR(g_Rules.intervalFactor, 0.65f, 1e-5f);
}

TEST_F(RulesTest, CapsClientsAndBulletTime) {
  Seat(0);
  // An online client spawns, drops and advances nothing.
  Game_SetType(kGameFreePlay);
  Game_SetBarricade(1);
  Game_SetNetMode(kNetOnline);
  Net_SetSession(true, false);
  g_Rules.spawnTimer = 0;
  g_Rules.medkitTimer = 0;
  g_RulesKills.barricadeKills = 100;
  i32 before = g_ActorCount;
  Game_UpdateRules(0.05f);
  EXPECT_EQ(g_RulesKills.spawnedZombies, 0);
  EXPECT_EQ(static_cast<i32>(g_ActorCount), before);
  Net_SetSession(false, true);
  Game_SetNetMode(kNetSingle);
  Game_SetBarricade(0);
  // Practice bullet time at 50 settles at 0.75.
  Game_SetPractice(1);
  g_Game.optBulletTime = 50;
  for (int i = 0; i < 100; ++i) Game_UpdateRules(0.05f);
  EXPECT_NEAR(Game_GetSoundPitch(), 0.75f, 1e-5f);
}

TEST_F(RulesTest, AnOnlineClientsBoltsWaitForTheRulesClock) {
  // Every bolt resets the throttle; only the rules' frames let the next one through.
  Seat(0);
  Game_SetType(kGameSurvival);
  Game_SetNetMode(kNetOnline);
  Game_SetInGame(1);
  Net_SetSession(true, false);
  const Vec3 start{0, 0, 0}, dir{0, 0, 1};
  for (int i = 0; i < 2; ++i) Game_UpdateRules(0.02f);
  ASSERT_NE(Bolt_Create(nullptr, &start, &dir, 0), nullptr);
  EXPECT_EQ(Bolt_Create(nullptr, &start, &dir, 0), nullptr);
  Game_UpdateRules(0.02f);
  EXPECT_EQ(Bolt_Create(nullptr, &start, &dir, 0), nullptr);
  Game_UpdateRules(0.02f);
  EXPECT_NE(Bolt_Create(nullptr, &start, &dir, 0), nullptr);
  EXPECT_EQ(g_BoltCount, 2);
  Net_SetSession(false, true);
  Game_SetInGame(0);
  Game_SetNetMode(kNetSingle);
}

TEST_F(RulesTest, MissionWithUnspawnedBossIsNeverComplete) {
  Missions_Init();
  Game_SetType(kGameMissions);
  MissionRecord saved = g_Missions[0];
  g_Missions[0].bossTimer = 10;
  g_Game.killTarget = 0;
  EXPECT_FALSE(Game_IsLevelComplete());
  g_Boss.missionSpawned = 1;
  EXPECT_TRUE(Game_IsLevelComplete());
  g_Missions[0] = saved;
}

TEST_F(RulesTest, MissionSuccessSavesAndAddsAStar) {
  testing_support::TempDir home;
  Sys_SetAppDataOverride(home.path());
  SaveFiles_Reset();
  SaveFiles_LoadProfiles();  // the start-up reads (first run: no files)
  SaveFiles_LoadScores();
  Missions_Init();
  Game_SetType(kGameMissions);
  Seat(0);
  g_Game.killTarget = 0;
  const i32 stars = Mission_GetStars(0);
  Game_UpdateRules(0.05f);
  EXPECT_EQ(g_Rules.levelCompleted, 1);
  EXPECT_EQ(Mission_GetStars(0), stars + 1);
  for (const char* f : {"scores.cfg", "profiles.cfg"}) {
    std::string path = home.path() + "/Korvane/" + f;
    EXPECT_FALSE(testing_support::ReadFile(path).empty()) << f;
  }
  Sys_SetAppDataOverride("");
  SaveFiles_Reset();
}

// Mission 8 (POINT DEFENSE, the ninth day) guards a civilian: with its kills made and no enemy left it is
// won while the civilian lives (its protect switch is clear); the
// civilian's death kills the players instead.
TEST_F(RulesTest, MissionEightIsWonWithItsCivilianAlive) {
  testing_support::TempDir home;
  Sys_SetAppDataOverride(home.path());
  SaveFiles_Reset();
  SaveFiles_LoadProfiles();
  SaveFiles_LoadScores();
  Missions_Init();
  g_UnlockedMission = 8;
  ASSERT_TRUE(Mission_SetIndex(8));
  const MissionRecord* m = Mission_GetCurrent();
  ASSERT_TRUE(m->victim);
  ASSERT_EQ(m->killTarget, 150);
  EXPECT_EQ(m->protect, 0);
  Game_SetType(kGameMissions);
  g_LevelIntroTime = 1.0f;
  for (bool civilianDies : {false, true}) {
    SCOPED_TRACE(civilianDies ? "civilian dead" : "civilian alive");
    Game_ResetLevelRules();
    Hud_ClearMessages();
    Game_SetKillTarget(m->killTarget);
    Game_SetKills(150);
    CActor* p = Seat(0);
    CActor civilian;
    civilian.objectKind = kKindVictimNpc;
    civilian.health = civilianDies ? 0.0f : 100.0f;
    civilian.next = g_Actors;
    g_Actors = &civilian;
    const i32 stars = Mission_GetStars(8);
    Game_UpdateRules(0.05f);
    g_Actors = civilian.next;
    wchar_t text[256];
    std::swprintf(text, 256, L"DAY 9: %ls: MISSION SUCCESS!", m->title);
    if (!civilianDies) {
      EXPECT_EQ(g_Rules.levelCompleted, 1);
      EXPECT_NE(Hud_FindMessage(text), nullptr);
      EXPECT_EQ(Mission_GetStars(8), stars + 1);
      EXPECT_GT(p->health, 0);
      EXPECT_EQ(Game_GetDeathViewValue(), 0.0f);
    } else {
      EXPECT_EQ(g_Rules.civilianLost, 1);
      EXPECT_LE(p->health, 0);
      EXPECT_EQ(Game_GetDeathViewValue(), 1.0f) << "the camera turns to the death view";
      EXPECT_EQ(g_Rules.levelCompleted, 0);
      EXPECT_EQ(Hud_FindMessage(text), nullptr);
      EXPECT_EQ(Mission_GetStars(8), stars);
    }
  }
  Players_Clear();
  Sys_SetAppDataOverride("");
  SaveFiles_Reset();
}

// The rules' screen fade is the level camera's opening move: while it runs
// (0.001 from the level load up to 1) the clock stands, nothing spawns and
// the mission's start weapon waits.
TEST_F(RulesTest, OpeningCameraMoveHoldsTheClockSpawnsAndStartWeapon) {
  Missions_Init();
  i32 index = -1;
  for (i32 i = 0; i < kMissionCount && index < 0; ++i)
    if (g_Missions[i].weaponPickup >= 0) index = i;
  ASSERT_GE(index, 0);
  g_UnlockedMission = static_cast<u32>(index);
  ASSERT_TRUE(Mission_SetIndex(static_cast<u32>(index)));
  Game_SetType(kGameMissions);
  Game_ResetLevelRules();
  ASSERT_GE(g_Rules.pendingWeapon, 0);
  Game_SetKillTarget(1000);
  Seat(0);
  for (f32 fade : {0.001f, 0.5f, 0.999f}) {
    g_LevelIntroTime = fade;
    for (int f = 0; f < 30; ++f) Game_UpdateRules(0.05f);
    EXPECT_EQ(g_Game.clock, 0.0f) << fade;
    EXPECT_GE(g_Rules.pendingWeapon, 0) << fade;
    EXPECT_LT(g_Rules.spawnTimer, 0.0f) << "no spawn was allowed";
  }
  g_LevelIntroTime = 1.0f;
  Game_UpdateRules(0.05f);
  EXPECT_FLOAT_EQ(g_Game.clock, 0.05f);
  EXPECT_EQ(g_Rules.pendingWeapon, -1) << "dropped";
  EXPECT_GT(g_Rules.spawnTimer, 0.0f) << "rearmed by a spawn";
  Players_Clear();
}

TEST_F(RulesTest, WallCounts) {
  struct Case {
    const char* name;
    u8 koth, barricade;
    i32 index, mode, custom;
    i32 walls;
  };
  const Case cases[] = {{"king of the hill", 1, 0, 0, 0, -1, 12},
                        {"barricade index 0 single", 0, 1, 0, 0, -1, 3},
                        {"custom", 0, 1, 0, 0, 0, 0},
                        {"survival", 0, 0, 0, 0, -1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Game_ResetState();
    Game_SetType(c.barricade ? kGameFreePlay : kGameSurvival);
    Game_SetBarricade(c.barricade);
    Game_SetKingOfTheHill(c.koth);
    Game_SetMapIndex(c.index);
    Game_SetCustomLevelIndex(c.custom);
    PhysicsInitialize(0, 1, 0);
    Level_CreateBoundaryWalls();
    EXPECT_EQ(Level_CountWalls(), c.walls);
    World_ResetAll();
    EXPECT_EQ(Level_CountWalls(), 0);
    World_ResetAll();
    EXPECT_EQ(Level_CountWalls(), 0);
    Physics_Shutdown();
  }
}

// The world reset purges the menu item highlights and leaves the menus'
// shared animation values alone.
TEST_F(RulesTest, WorldResetPurgesTheItemHighlights) {
  // The highlights only keep their texture; any non-null one will do.
  int texel = 0;
  GfxTexture* texture = reinterpret_cast<GfxTexture*>(&texel);
  const Vec2 at{10, 20}, size{100, 30};
  ASSERT_NE(Gui_ItemAnimCreate(texture, &at, &size, 30, 0), nullptr);
  const Vec2 at2{10, 60};
  ASSERT_NE(Gui_ItemAnimCreate(texture, &at2, &size, 30, 0), nullptr);
  ASSERT_EQ(Gui_ItemAnimCount(), 2);
  const MenuAnim before = g_MenuAnim;
  g_MenuAnim.pulse = 0.75f;
  World_ResetAll();
  EXPECT_EQ(Gui_ItemAnimCount(), 0);
  EXPECT_EQ(g_ItemHighlights, nullptr);
  EXPECT_FLOAT_EQ(g_MenuAnim.pulse, 0.75f);
  g_MenuAnim = before;
}

TEST_F(RulesTest, FogColoursAndTheOpeningMove) {
  EXPECT_EQ(Level_GetFogColour(), (82u << 16) | (80u << 8) | 58u);
  Game_SetInGame(1);
  Game_SetType(kGameSurvival);
  Game_SetMapIndex(2);
  EXPECT_EQ(Level_GetFogColour(), (54u << 16) | (34u << 8) | 9u);
  Game_SetInGame(0);
  g_LevelIntroTime = 0.5f;
  Level_SetupFog();
  EXPECT_EQ(LevelRender_IsFogEnabled(), 1);
  g_LevelIntroTime = 1.0f;
  Level_SetupFog();
  EXPECT_EQ(LevelRender_IsFogEnabled(), 0);
}

TEST_F(RulesTest, GameEnd) {
  // Death at raw clock 2.9 does not end the game; at 10 it does.
  CActor* p = Seat(0, {}, 0);
  Game_SetType(kGameSurvival);
  Game_SetClock(2.9f);
  Game_CheckGameOver();
  EXPECT_FALSE(Game_IsGameOver());
  Game_SetClock(10);
  Game_CheckGameOver();
  EXPECT_TRUE(Game_IsGameOver());
  // Ten king points end the game with the winner's camera.
  Game_ResetLevelRules();
  Game_SetKingOfTheHill(1);
  p->health = 100;
  p->position = {100, 0, 50};
  p->isHillLeader = 1;
  p->kingPoints = 10;
  Game_CheckGameOver();
  EXPECT_TRUE(Game_IsGameOver());
  EXPECT_EQ(g_GameEnd.lookPoint.y, 39.37008f);
  EXPECT_NEAR(g_GameEnd.cameraPoint.x, 100 - 196.8504f, 1e-3f);
  // Start points.
  Game_SetKingOfTheHill(1);
  Vec3 s;
  ASSERT_TRUE(Level_GetPlayerStartPoint(2, &s));
  EXPECT_EQ(s.x, -530.0f);
  EXPECT_EQ(s.z, 600.0f);
  ASSERT_TRUE(Level_GetPlayerStartPoint(9, &s));
  EXPECT_EQ(s.z, -600.0f);
}

TEST_F(RulesTest, NpcSoldiers) {
  struct Case {
    i32 index, mode;
    bool soldiers;
  };
  Game_SetType(kGameFreePlay);
  Game_SetBarricade(1);
  for (const Case& c : {Case{1, 0, true}, Case{3, 1, false}, Case{1, 1, true}, Case{3, 0, true}, Case{0, 0, false}}) {
    Game_SetMapIndex(c.index);
    Game_SetNetMode(c.mode);
    EXPECT_EQ(Level_HasNpcSoldiers(), c.soldiers) << c.index << " " << c.mode;
  }
}

TEST_F(RulesTest, SkillPreviewLeavesAStandingEnemyWhereItIs) {
  CActor* p = Seat(0);
  (void)p;
  CActor z;
  z.isEnemy = 1;
  z.position = z.prevPosition = {100, 0, 0};
  z.next = g_Actors;
  g_Actors = &z;
  Game_UpdateSkill(false);
  Game_ChangeSkill(0.5f);
  EXPECT_EQ(z.position.x, 100.0f);
  EXPECT_FALSE(std::isnan(z.position.z));
  g_Actors = z.next;
}

TEST_F(RulesTest, SkillPreviewBothWays) {
  Seat(0);
  Game_SetType(kGameFreePlay);
  g_Game.skillFactor = 1.0f;
  // Three enemies within 12 m walking toward the player along x, one far out.
  CActor z[4];
  const f32 xs[4] = {100, 200, 300, 1000};
  for (int i = 0; i < 4; ++i) {
    z[i].isEnemy = 1;
    z[i].prevPosition = {xs[i], 0, 0};
    z[i].position = {xs[i] - 1, 0, 0};
    z[i].next = i ? &z[i - 1] : g_Actors;
  }
  CActor* oldHead = g_Actors;
  g_Actors = &z[3];
  struct Case {
    f32 to;
    int chosen;
    f32 factor;
  };
  for (const Case& c : {Case{0.5f, 3, 1.5f}, Case{1.5f, 0, 5.0f / 6.0f}}) {
    SCOPED_TRACE(c.to);
    for (int i = 0; i < 4; ++i) {
      z[i].prevPosition = {xs[i], 0, 0};
      z[i].position = {xs[i] - 1, 0, 0};
    }
    Game_UpdateSkill(false);
    Game_ChangeSkill(c.to);
    int chosen = 0;
    for (CActor& a : z) chosen += a.fade < 1.0f;
    EXPECT_EQ(chosen, c.chosen);
    // Moved to the factor times the distance, back along the walk.
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(z[i].position.x, xs[i] - 1 + (xs[i] * c.factor - xs[i]), 0.01f);
  }
  g_Actors = oldHead;
}

TEST_F(RulesTest, OnlineKingOfTheHillTiesGoToTheLowerSlot) {
  Game_SetType(kGameFreePlay);
  Game_SetKingOfTheHill(1);
  Game_SetNetMode(kNetOnline);
  Game_SetInGame(1);
  Net_SetSession(true, true);
  // Both on the hill for the same time: slot 0 is king; a third outside has none.
  CActor* a = Seat(0, {50, 0, 0});
  CActor* b = Seat(1, {60, 0, 10});
  CActor* out = Seat(2, {500, 0, 0});
  Game_UpdateKingOfTheHill(0.5f);
  EXPECT_EQ(a->hillTime, b->hillTime);
  EXPECT_EQ(out->hillTime, 0.0f);
  EXPECT_EQ(a->isHillLeader, 1);
  EXPECT_EQ(b->isHillLeader, 0);
  // Slot 0 steps off the hill: its time returns to 0 and slot 1 takes the crown.
  a->position = {500, 0, 0};
  Game_UpdateKingOfTheHill(0.5f);
  EXPECT_EQ(a->hillTime, 0.0f);
  EXPECT_EQ(a->isHillLeader, 0);
  EXPECT_EQ(b->isHillLeader, 1);
  Game_SetInGame(0);
}

TEST_F(RulesTest, AHostEarnsTheOrganizerWithItsSecondGame) {
  Achievements_ClearUnlocked();
  g_SteamRunning = 1;  // achievements are recorded
  Game_SetType(kGameSurvival);
  Game_SetNetMode(kNetOnline);
  Game_SetInGame(1);
  Net_SetSession(true, true);
  Seat(0, {}, 0);
  g_GameEnd.hostedGames = 0;
  for (int game = 1; game <= 2; ++game) {
    SCOPED_TRACE(game);
    Game_ResetLevelRules();  // the count is kept across levels
    Game_SetClock(10);
    Game_CheckGameOver();
    ASSERT_TRUE(Game_IsGameOver());
    EXPECT_EQ(g_GameEnd.hostedGames, game);
    EXPECT_EQ(Achievement_IsUnlocked(ACH_ORGANIZER), game == 2);
  }
  // A client's ended game is not a hosted one.
  Game_ResetLevelRules();
  Net_SetSession(true, false);
  const i32 hosted = g_GameEnd.hostedGames;
  Game_SetClock(10);
  Game_CheckGameOver();
  EXPECT_EQ(g_GameEnd.hostedGames, hosted);
  Game_SetInGame(0);
  Achievements_ClearUnlocked();
  g_SteamRunning = 0;
}
