// The built-in layouts and the group spawners on the sample data: how many
// blocks and fences every map gets, the defenders a client does not place,
// how many of a group start out running, and the mine limit of the drops.
#include <gtest/gtest.h>

#include <string>

#include "combat/combat.h"
#include "engine/engine.h"
#include "game/game.h"
#include "online/online.h"
#include "platform/system/system.h"
#include "support/test_support.h"
#include "world/world.h"

namespace {

class SampleData : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    oldData_ = new std::string(Sys_GetDataDir());
    Sys_SetDataDir(std::string(KORVANE_BINARY_DIR) + "/data");
    RegObject_RegisterObjects("registry.txt");
    RegObject_LoadAll(false);
  }
  static void TearDownTestSuite() {
    Cal3DActor_FreeAll();
    RegObject_FreeAll();
    Sys_SetDataDir(*oldData_);
    delete oldData_;
    oldData_ = nullptr;
  }
  void SetUp() override {
    World_ResetAll();
    Game_ResetState();
    Game_ResetLevelRules();
    Net_SetSession(false, true);
    PathMap_Clear();
    Math_SeedRandom(5);
  }
  void TearDown() override {
    World_ResetAll();
    Game_ResetState();
    g_RushTimer = 0;
  }
  static i32 CountKind(i32 kind) {
    i32 n = 0;
    for (CActor* a = g_Actors; a; a = a->next) n += a->objectKind == kind;
    return n;
  }
  static std::string* oldData_;
  testing_support::FixedTime time_{1000};
};
std::string* SampleData::oldData_ = nullptr;

}  // namespace

TEST_F(SampleData, LayoutCountsForEveryMapAndMode) {
  struct Case {
    i32 index, mode;
    u8 koth;
    i32 blocks, fences;
  };
  const Case cases[] = {
      {0, kNetSingle, 0, 18, 8},   {0, kNetLocalCoop, 0, 28, 14}, {1, kNetSingle, 0, 8, 0},
      {1, kNetLocalCoop, 0, 20, 0}, {2, kNetSingle, 0, 20, 0},    {2, kNetOnline, 0, 18, 0},
      {3, kNetSingle, 0, 18, 0},   {3, kNetLocalCoop, 0, 12, 0},  {4, kNetSingle, 0, 12, 0},
      {4, kNetOnline, 0, 12, 0},   {5, kNetSingle, 0, 18, 0},     {5, kNetLocalCoop, 0, 22, 0},
      {6, kNetSingle, 0, 4, 0},    {6, kNetOnline, 0, 4, 0},      {7, kNetSingle, 0, 22, 0},
      {7, kNetLocalCoop, 0, 22, 0}, {0, kNetOnline, 1, 16, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "index " << c.index << " mode " << c.mode << " koth " << int(c.koth));
    World_ResetAll();
    Game_SetType(kGameFreePlay);
    Game_SetBarricade(c.koth ? 0 : 1);
    Game_SetKingOfTheHill(c.koth);
    Game_SetNetMode(c.mode);
    Game_SetMapIndex(c.index);
    Level_PlaceBuiltinBarricades();
    EXPECT_EQ(CountKind(kKindBarricade), c.blocks);
    EXPECT_EQ(CountKind(kKindFence), c.fences);
  }
}

TEST_F(SampleData, DefendersStayOffOnlineClientsAndKingOfTheHill) {
  // Map index 7 online is map id 13: two sentries on the host.
  Game_SetType(kGameFreePlay);
  Game_SetBarricade(1);
  Game_SetNetMode(kNetOnline);
  Game_SetMapIndex(7);
  Game_SetInGame(1);
  Net_SetSession(true, true);
  Level_PlaceBuiltinNpcs();
  EXPECT_EQ(Turret_Count(), 2);
  World_ResetAll();
  Net_SetSession(true, false);
  Level_PlaceBuiltinNpcs();
  EXPECT_EQ(Turret_Count(), 0);
  Net_SetSession(false, true);
  Game_SetNetMode(kNetSingle);
  Game_SetKingOfTheHill(1);
  Level_PlaceBuiltinNpcs();
  EXPECT_EQ(Turret_Count(), 0);
  Game_SetInGame(0);
}

TEST_F(SampleData, GroupSpawnersKeepAtMostTheirRunners) {
  // In a rush every ordinary zombie rolls to run; a group keeps k of them.
  struct Case {
    const char* name;
    void (*spawn)();
    i32 k;
  };
  const Case cases[] = {
      {"group", [] { Zombie_SpawnGroup(8, 511.811f); }, 0},
      {"column +x", [] { Zombie_SpawnColumnPositiveX(8); }, 2},
      {"column -x", [] { Zombie_SpawnColumnNegativeX(8); }, 1},
      {"row -z", [] { Zombie_SpawnRowNegativeZ(8); }, 1},
      {"row +z", [] { Zombie_SpawnRowPositiveZ(8); }, 1},
      {"around", [] { Zombie_SpawnAround(8, Vec3{0, 0, 0}, 300.0f); }, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World_ResetAll();
    Game_SetType(kGameSurvival);
    Game_SetClock(30);  // no bombers yet: every member may run
    g_RushTimer = 5;
    c.spawn();
    i32 members = 0, running = 0;
    for (CActor* a = g_Actors; a; a = a->next) {
      if (!Actor_IsEnemy(a)) continue;
      ++members;
      running += a->runRequest != 0;
    }
    EXPECT_EQ(members, 8);
    EXPECT_EQ(running, c.k);
  }
}

TEST_F(SampleData, NoMinelayerDropWithElevenMinesInABarricadeGame) {
  Game_SetType(kGameFreePlay);
  Game_SetBarricade(1);
  auto minelayers = [] {
    int n = 0;
    for (int i = 0; i < 240; ++i) n += std::string(Pickup_ChooseDrop(nullptr)) == "minelayer";
    return n;
  };
  for (int i = 0; i < 10; ++i) {
    const Vec3 p{static_cast<f32>(i) * 100.0f, 0, 300};
    ASSERT_NE(Mine_Place(&p, nullptr, 0, 0), nullptr);
  }
  EXPECT_GT(minelayers(), 0);
  const Vec3 p{0, 0, -300};
  ASSERT_NE(Mine_Place(&p, nullptr, 0, 0), nullptr);
  EXPECT_EQ(Mine_Count(), 11u);
  EXPECT_EQ(minelayers(), 0);
}
