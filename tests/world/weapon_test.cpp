// The weapon table.
#include "engine/engine.h"
#include "model_fixture.h"
#include "world/world.h"

namespace {

using world_test::WorldTest;
class WeaponTest : public WorldTest {};

TEST_F(WeaponTest, RowsAndFlags) {
  EXPECT_EQ(WeaponTable_Init(), 24);
  EXPECT_EQ(WeaponTable_Count(), 24);
  const WeaponDef& glock = g_WeaponTable[6];
  EXPECT_EQ(std::wstring(glock.displayName), L"Glock 19");
  EXPECT_FLOAT_EQ(glock.range, 393.7008f);
  EXPECT_EQ(glock.magazineSize, 19);
  EXPECT_EQ(std::string(g_WeaponTable[14].modelName), "AK47");
  EXPECT_FLOAT_EQ(g_WeaponTable[8].projectileSpeed, 32.4f);
  EXPECT_EQ(g_WeaponTable[23].spinUp, 1);
  EXPECT_EQ(g_WeaponTable[1].reloadsByShell, 1);
  EXPECT_EQ(g_WeaponTable[5].shellsPerReload, 1);
  EXPECT_EQ(g_WeaponTable[7].shellsPerReload, 0);
  int melee = 0, heavy = 0, penetrates = 0;
  for (int i = 0; i < 24; ++i) {
    melee += g_WeaponTable[i].isMelee;
    heavy += g_WeaponTable[i].isHeavy;
    penetrates += g_WeaponTable[i].penetrates;
    EXPECT_EQ(g_WeaponTable[i].unlocked, 1);
    EXPECT_EQ(g_WeaponTable[i].defaultUnlocked, 1);
    if (g_WeaponTable[i].isMelee) {
      EXPECT_EQ(g_WeaponTable[i].pellets, 0);
    }
  }
  EXPECT_EQ(melee, 3);
  EXPECT_EQ(heavy, 15);
  EXPECT_EQ(penetrates, 7);
  // Rows past the count keep the defaults only.
  const WeaponDef& empty = g_WeaponTable[27];
  EXPECT_FLOAT_EQ(empty.range, 59.05512f);
  EXPECT_FLOAT_EQ(empty.projectileSpeed, 24);
  EXPECT_FLOAT_EQ(empty.weight, 5.0f);
  EXPECT_EQ(empty.autoRate, 1);
  EXPECT_EQ(empty.pellets, 0);
  EXPECT_EQ(empty.unlocked, 0);
}

TEST_F(WeaponTest, IndexesLookupsAndUnlocks) {
  for (i32 i : {0, 24, 31}) EXPECT_TRUE(WeaponTable_IsValidIndex(i)) << i;
  for (i32 i : {-1, -100, 32}) EXPECT_FALSE(WeaponTable_IsValidIndex(i)) << i;
  EXPECT_EQ(WeaponTable_Get(-1), nullptr);
  EXPECT_EQ(WeaponTable_FindByModel("uzi"), 10);
  EXPECT_EQ(WeaponTable_FindByModel("UZI"), 10);
  EXPECT_EQ(WeaponTable_FindByModel("ak47"), 14);
  EXPECT_EQ(WeaponTable_FindByModel("bazooka"), -1);
  EXPECT_EQ(WeaponTable_FindByModel(""), -1);
  EXPECT_EQ(WeaponTable_FindByModel(nullptr), -1);

  EXPECT_EQ(WeaponTable_FirstLocked(), -1);
  EXPECT_EQ(WeaponTable_RandomLocked(), -1);
  g_WeaponTable[5].unlocked = 0;
  g_WeaponTable[9].unlocked = 0;
  EXPECT_EQ(WeaponTable_FirstLocked(), 5);
  for (int i = 0; i < 20; ++i) {
    i32 r = WeaponTable_RandomLocked();
    EXPECT_TRUE(r == 5 || r == 9) << r;
  }
  EXPECT_TRUE(WeaponTable_Unlock(5));
  EXPECT_FALSE(WeaponTable_Unlock(24));
  EXPECT_FALSE(WeaponTable_Unlock(-1));
  EXPECT_EQ(WeaponTable_FirstLocked(), 9);
  WeaponTable_ResetUnlocks();
  EXPECT_EQ(WeaponTable_FirstLocked(), -1);
}

}  // namespace
