// The game state's accessors and tables at their edges.
#include <gtest/gtest.h>

#include "game/game.h"
#include "online/online.h"
#include "support/test_support.h"

namespace {

class GameStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Game_ResetState();
    Game_SetInGame(0);
    Net_SetSession(false, true);
  }
  void TearDown() override { SetUp(); }
};

TEST_F(GameStateTest, ClockSkillAndWaves) {
  Game_SetClock(2.5f);
  EXPECT_FLOAT_EQ(Game_GetClock(), 0);
  Game_SetClock(-10);
  EXPECT_FLOAT_EQ(Game_GetClock(), 0);
  Game_SetClock(13);
  EXPECT_FLOAT_EQ(Game_GetClock(), 10);

  Game_SetSkillFactor(2.0f);
  EXPECT_FLOAT_EQ(g_Game.skillFactor, 1.5f);
  Game_SetSkillFactor(0.1f);
  EXPECT_FLOAT_EQ(g_Game.skillFactor, 0.5f);
  EXPECT_FLOAT_EQ(Game_GetSkillPercent(), 50);
  Game_SetSkillFactor(1.0f);
  Game_AddSkillSample();
  EXPECT_FLOAT_EQ(Game_GetSkillPercent(), 50);
  Game_SetType(kGameSurvival);
  EXPECT_FLOAT_EQ(Game_GetSkillFactor(), 0.5f);
  Game_SetNetMode(kNetOnline);
  for (auto [d, s] : {std::pair{0, 0.5f}, {1, 1.0f}, {2, 1.5f}, {7, 1.5f}}) {
    Game_SetLobbyDifficulty(d);
    EXPECT_FLOAT_EQ(Game_GetSkillFactor(), s);
  }

  EXPECT_EQ(Wave_GetSize(0), 60u);
  EXPECT_EQ(Wave_GetSize(1), 60u);
  EXPECT_EQ(Wave_GetSize(2), 70u);
  EXPECT_EQ(Wave_GetSize(-4), 60u);
}

TEST_F(GameStateTest, DifficultyIsCapped) {
  Game_SetType(kGameFreePlay);
  Game_SetSkillFactor(1.5f);
  Game_SetClock(3);
  EXPECT_NEAR(Game_GetDifficulty(), 0.9f, 1e-6f);
  Game_SetClock(1e9f);
  EXPECT_FLOAT_EQ(Game_GetDifficulty(), 0.98f);
  Game_SetType(kGameSurvival);
  Game_SetClock(753);
  EXPECT_NEAR(Game_GetDifficulty(), (0.5f + 0.5f) * 0.5f, 1e-6f);
  Game_SetType(kGameFreePlay);
  Game_SetBarricade(1);
  Game_SetSkillFactor(0.5f);
  Game_SetClock(3);
  EXPECT_NEAR(Game_GetDifficulty(), 0.125f, 1e-6f);
}

TEST_F(GameStateTest, KillsLeft) {
  Game_SetType(kGameFreePlay);
  Game_SetPractice(1);
  g_Game.optNumberOfZombies = 25;
  EXPECT_EQ(Game_GetKillsLeft(), 250);
  Game_SetKills(260);
  EXPECT_EQ(Game_GetKillsLeft(), -10);
  g_Game.optNumberOfZombies = 100;
  EXPECT_EQ(Game_GetKillsLeft(), 2147483647);
  Game_SetType(kGameMissions);
  Game_SetKillTarget(110);
  Game_SetKills(100);
  EXPECT_EQ(Game_GetKillsLeft(), 10);
  Game_SetKills(200);
  EXPECT_EQ(Game_GetKillsLeft(), 0);
  EXPECT_FLOAT_EQ(Mission_GetProgress(), 1.0f);
}

TEST_F(GameStateTest, MapIdTable) {
  struct Case {
    bool barricade;
    i32 mode;
    i32 index;
    u32 id;
  } cases[] = {{true, kNetSingle, 3, 5},   {true, kNetLocalCoop, 3, 2}, {true, kNetOnline, 0, 4},
               {true, kNetSingle, 7, 13},  {false, kNetSingle, 3, 12},  {false, kNetLocalCoop, 3, 10},
               {false, kNetOnline, 3, 0},  {false, kNetSingle, 4, 0},   {true, kNetSingle, 8, 0},
               {true, kNetSingle, -1, 0}};
  for (const Case& c : cases) {
    Game_SetType(kGameFreePlay);
    Game_SetBarricade(c.barricade);
    Game_SetNetMode(c.mode);
    Game_SetMapIndex(c.index);
    EXPECT_EQ(Level_GetMapId(), c.id) << c.barricade << " " << c.mode << " " << c.index;
  }
}

TEST_F(GameStateTest, PlayfieldClamps) {
  Vec3 out;
  // Default rectangle.
  Game_SetType(kGameFreePlay);
  Game_SetMapIndex(4);
  Level_ClampToBounds(&out, Vec3{1000, 5, -1000});
  EXPECT_FLOAT_EQ(out.x, 334.64566f);
  EXPECT_FLOAT_EQ(out.y, 5);
  EXPECT_FLOAT_EQ(out.z, -295.2756f);
  EXPECT_FALSE(Level_IsInsideBounds(1000, 0, 0));
  EXPECT_TRUE(Level_IsInsideBounds(0, 0, 0));
  // Map 1 (barricade, single player, index 0).
  Game_SetBarricade(1);
  Game_SetMapIndex(0);
  Level_ClampToBounds(&out, Vec3{-1000, 0, 1000});
  EXPECT_FLOAT_EQ(out.x, -475);
  EXPECT_FLOAT_EQ(out.z, 300);
  // Map 8: a circle of 11 m about (20, 0, 0), y included.
  Game_SetMapIndex(6);
  Level_ClampToBounds(&out, Vec3{20 + 1000, 0, 0});
  EXPECT_NEAR(out.x, 20 + 433.07086f, 1e-3f);
  Level_ClampToBounds(&out, Vec3{30, 0, 0});
  EXPECT_FLOAT_EQ(out.x, 30);
  // King of the hill overrides the map.
  Game_SetKingOfTheHill(1);
  Level_ClampToBounds(&out, Vec3{-1000, 0, 1000});
  EXPECT_FLOAT_EQ(out.x, -530);
  EXPECT_FLOAT_EQ(out.z, 660);
  // A custom level is not clamped.
  Game_SetCustomLevelIndex(2);
  Level_ClampToBounds(&out, Vec3{-1000, 0, 1000});
  EXPECT_FLOAT_EQ(out.x, -1000);
  // Mission bounds only in a missions game with the record's switch on.
  Game_SetType(kGameMissions);
  Level_ClampToMissionBounds(&out, 1, 2, 5000);
  EXPECT_FLOAT_EQ(out.z, 5000);
  g_Missions[0].boundsOn = 1;
  Level_ClampToMissionBounds(&out, 1, 2, 5000);
  EXPECT_FLOAT_EQ(out.z, 295.2756f);
  g_Missions[0].boundsOn = 0;
  Level_GetWorldOffset(&out);
  EXPECT_FLOAT_EQ(out.x, 669.2913f);  // custom level
  Game_SetCustomLevelIndex(-1);
  Level_GetWorldOffset(&out);
  EXPECT_FLOAT_EQ(out.x, -98.4252f);
}

TEST_F(GameStateTest, DuskAndTypeNames) {
  EXPECT_FALSE(Level_IsDuskMap());  // no game running
  Game_SetInGame(1);
  Game_SetType(kGameSurvival);
  Game_SetMapIndex(2);
  EXPECT_TRUE(Level_IsDuskMap());
  Game_SetMapIndex(1);
  EXPECT_FALSE(Level_IsDuskMap());
  Game_SetType(kGameFreePlay);
  Game_SetBarricade(1);
  Game_SetMapIndex(3);  // map id 5
  EXPECT_TRUE(Level_IsDuskMap());
  Game_SetType(kGameMissions);
  g_Missions[0].dusk = 1;
  EXPECT_TRUE(Level_IsDuskMap());
  g_Missions[0].dusk = 0;
  EXPECT_FALSE(Level_IsDuskMap());

  EXPECT_EQ(Zombie_TypeFromName("BUTCHER"), 0x80000u);
  EXPECT_EQ(Zombie_TypeFromName("zombieMinigun"), 0x1000000u);
  EXPECT_EQ(Zombie_TypeFromName("crate"), 1u);
  EXPECT_EQ(Zombie_TypeFromName(nullptr), 1u);
  EXPECT_STREQ(Zombie_TypeName(0x2000000), "brawler");
  EXPECT_STREQ(Zombie_TypeName(3), "zombiewhite");
}

TEST_F(GameStateTest, NetworkAnswers) {
  EXPECT_TRUE(Net_IsHost());
  EXPECT_FALSE(Net_IsOnlineGame());
  Game_SetNetMode(kNetOnline);
  EXPECT_FALSE(Net_IsOnlineGame());  // no game in progress
  Game_SetInGame(1);
  EXPECT_TRUE(Net_IsOnlineGame());
  Net_SetSession(true, false);
  EXPECT_FALSE(Net_IsHost());
  Net_SetSession(false, false);
  EXPECT_TRUE(Net_IsHost());  // no game client
}

}  // namespace
