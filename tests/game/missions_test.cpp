// The mission table's records and the current and unlocked mission.
#include <gtest/gtest.h>

#include <cstring>
#include <cwchar>

#include "game/game.h"

namespace {

class Missions : public ::testing::Test {
 protected:
  void SetUp() override {
    SaveFiles_Reset();
    Missions_Init();
  }
  void TearDown() override { SetUp(); }
};

void ExpectVec(const Vec3& v, f32 x, f32 y, f32 z) {
  EXPECT_FLOAT_EQ(v.x, x);
  EXPECT_FLOAT_EQ(v.y, y);
  EXPECT_FLOAT_EQ(v.z, z);
}

TEST_F(Missions, Records) {
  // Bridgehead: a timed boss and its own narrow playfield.
  const MissionRecord& m3 = g_Missions[3];
  EXPECT_STREQ(m3.title, L"BRIDGEHEAD");
  EXPECT_STREQ(m3.map, "bridge");
  EXPECT_STREQ(m3.music, "3.wav");
  EXPECT_EQ(m3.killTarget, 125);
  EXPECT_EQ(m3.enemyMask, 0x2086DDu);
  EXPECT_FLOAT_EQ(m3.bossTimer, 25);
  ExpectVec(m3.bossPosition, 1181.1024f, 0, 3.937f);
  EXPECT_EQ(m3.startZombies, 25);
  EXPECT_FLOAT_EQ(m3.spawnFactor, 0.8f);
  EXPECT_FLOAT_EQ(m3.spawnNodeFactor, 1.15f);
  ExpectVec(m3.worldOffset, 472.4409f, 0, 0);
  EXPECT_EQ(m3.boundsOn, 1);
  ExpectVec(m3.boundsMin, -364.17322f, 0, -132.874f);
  ExpectVec(m3.boundsMax, 334.64566f, 0, 132.874f);
  EXPECT_EQ(m3.spawnAtNodes, 1);
  EXPECT_FLOAT_EQ(m3.skyOffset, 0);
  EXPECT_EQ(m3.weaponPickup, -1);

  // Point defense: the butcher bit but no timed boss; soldiers and a victim.
  const MissionRecord& m8 = g_Missions[8];
  EXPECT_STREQ(m8.title, L"POINT DEFENSE");
  EXPECT_EQ(m8.enemyMask & (1u << 19), 1u << 19);
  EXPECT_FLOAT_EQ(m8.bossTimer, -1);
  EXPECT_EQ(m8.soldiers, 1);
  EXPECT_EQ(m8.victim, 1);
  ExpectVec(m8.victimPosition, -49.2126f, 0, 0);
  EXPECT_EQ(m8.weaponPickup, 7);
  EXPECT_FLOAT_EQ(m8.spawnNodeFactor, 0.8f);
  EXPECT_FLOAT_EQ(m8.skyOffset, -78.7402f);
  EXPECT_EQ(m8.boundsOn, 0);
  ExpectVec(m8.cameraC, 3937.0078f, 43.3071f, -43.3071f);

  // Killing blow: the boss on the first rules pass.
  const MissionRecord& m9 = g_Missions[9];
  EXPECT_STREQ(m9.map, "highwaypileup");
  EXPECT_FLOAT_EQ(m9.bossTimer, 0.01f);
  EXPECT_EQ(m9.killTarget, 150);
  ExpectVec(m9.cameraA, 177.1654f, 25.5906f, 3.937f);
  ExpectVec(m9.cameraB, 59.0551f, 45.2756f, 0);
  EXPECT_EQ(m9.groupCount, 0);
  EXPECT_EQ(m9.levelFlags, 0);
  EXPECT_EQ(g_Missions[0].levelFlags, 1);  // tyres
  EXPECT_STREQ(g_Missions[15].title, L"BUTCHER'S HOOK");
  for (const MissionRecord& m : g_Missions) EXPECT_EQ(m.protect, 0);
}

TEST_F(Missions, CurrentAndUnlockedIndex) {
  g_UnlockedMission = 5;
  EXPECT_FALSE(Mission_SetIndex(6));
  EXPECT_FALSE(Mission_SetIndex(18));
  EXPECT_EQ(Mission_GetIndex(), 0u);
  EXPECT_TRUE(Mission_SetIndex(5));
  EXPECT_EQ(Mission_GetIndex(), 5u);
  EXPECT_EQ(Mission_GetCurrent(), &g_Missions[5]);

  g_UnlockedMission = 18;
  ASSERT_TRUE(Mission_SetIndex(16));
  Mission_AdvanceIndex();
  EXPECT_EQ(Mission_GetIndex(), 17u);
  Mission_AdvanceIndex();  // stays on the last mission
  EXPECT_EQ(Mission_GetIndex(), 17u);
  EXPECT_EQ(Mission_GetCurrent(), &g_Missions[17]);

  // Raised to the highest mission with a star, never lowered.
  g_UnlockedMission = 7;
  Mission_SetStars(0, 1);
  Mission_SetStars(4, 2);
  Mission_UpdateUnlocked();
  EXPECT_EQ(g_UnlockedMission, 7u);
  Mission_SetStars(11, 1);
  Mission_UpdateUnlocked();
  EXPECT_EQ(g_UnlockedMission, 11u);
}

}  // namespace
