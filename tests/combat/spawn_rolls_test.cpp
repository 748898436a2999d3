// Whether a new zombie runs, its blob shadow with the full pool, and the
// automatic perk choice.
#include <cstring>
#include <initializer_list>

#include "combat/combat.h"
#include "combat_fixture.h"
#include "engine/engine.h"
#include "game/game.h"
#include "render/effects.h"
#include "render/render.h"
#include "world/world.h"

namespace {

using combat_test::CombatTest;

class SpawnRolls : public CombatTest {
 protected:
  void SetUp() override {
    CombatTest::SetUp();
    BlobShadows_Clear();
    SaveFiles_Reset();
  }
  void TearDown() override {
    BlobShadows_Clear();
    SaveFiles_Reset();
    CombatTest::TearDown();
  }
  // How many of n rolls on the zombie make it run.
  int Runners(CActor* z, int n) {
    int runs = 0;
    for (int i = 0; i < n; ++i) {
      Actor_RollSpawnFlag(z);
      runs += z->runRequest;
    }
    return runs;
  }
  void UseList(std::initializer_list<i32> perks) {
    std::memset(g_AutoPerkListsActive, 0, sizeof g_AutoPerkListsActive);
    for (i32 p : perks) g_AutoPerkListsActive[0][p] = 1;
  }
  u32 XpForLevel(i32 level) {
    u32 xp = 0;
    while (Xp_LevelFromXp(xp) < level) xp += 50;
    return xp;
  }
};

TEST_F(SpawnRolls, WhoStartsOutRunning) {
  CActor* z = Spawn("zombiewhite");
  CActor* fat = Spawn("zombiefat");
  ASSERT_TRUE(z && fat);
  ASSERT_TRUE(Zombie_IsCommonTypeBit(z->enemyType));
  Math_SeedRandom(7);

  Game_SetType(kGameMissions);
  Game_SetClock(6000);  // difficulty far above 1
  EXPECT_EQ(Runners(z, 200), 0) << "missions never";

  Game_SetType(kGameTutorial);
  EXPECT_EQ(Runners(z, 200), 0) << "the tutorial's early steps never";

  // Survival co-op at clock 0: difficulty 0.5, then another half chance.
  Game_SetType(kGameSurvival);
  Game_SetNetMode(kNetLocalCoop);
  Game_SetClock(0);
  const f32 d = Game_GetDifficulty();
  const f32 expected = 1000 * (d + (1 - d) * 0.5f);
  const int runs = Runners(z, 1000);
  EXPECT_NEAR(runs, expected, 70) << "difficulty " << d;
  EXPECT_GT(runs, 520) << "more than the co-op half alone";
  EXPECT_EQ(Runners(fat, 200), 0) << "zombiefat never";

  g_RushTimer = 1;
  Game_SetType(kGameFreePlay);
  EXPECT_EQ(Runners(z, 50), 50) << "a rush makes every ordinary zombie run";
  g_RushTimer = 0;
  Actor_RollSpawnFlag(nullptr);
}

TEST_F(SpawnRolls, ShadowsWithAFullPool) {
  CActor* z = Spawn("zombiewhite");
  CActor* boss = Spawn("butcher");
  ASSERT_TRUE(z && boss);
  ASSERT_TRUE(Actor_IsBoss(boss));
  Actor_AttachShadowDecal(z);
  ASSERT_NE(z->shadowId, 0u);
  EXPECT_EQ(BlobShadow_FindById(z->shadowId)->radius, 19.685f);

  while (BlobShadow_Create(nullptr, 1, 1, &z->position, 0)) {
  }
  const int full = BlobShadows_GetCount();
  CActor* late = Spawn("zombiewhite");
  Actor_AttachShadowDecal(late);
  EXPECT_EQ(late->shadowId, 0u) << "an ordinary zombie goes without";
  Actor_AttachShadowDecal(boss);
  ASSERT_NE(boss->shadowId, 0u) << "a boss frees the oldest and tries once more";
  EXPECT_FLOAT_EQ(BlobShadow_FindById(boss->shadowId)->radius, 29.527559f);
  EXPECT_EQ(BlobShadows_GetCount(), full) << "one freed, one made";
}

TEST_F(SpawnRolls, AutomaticPerkChoice) {
  CActor* p = SpawnPlayer();
  ASSERT_TRUE(p);
  struct Case {
    const char* what;
    std::initializer_list<i32> list;
    std::initializer_list<i32> owned;
    f32 health;
    i32 level;
    i32 expected;
  };
  const Case cases[] = {
      {"a full-health player takes 64 from the second pass", {64}, {}, 80, 1, 64},
      {"21 needs level 20", {21}, {57}, 100, 19, -1},
      {"and 57 owned", {21}, {57}, 100, 20, 21},
      {"regeneration when hurt", {62}, {}, 40, 1, 62},
      {"an empty list offers nothing", {}, {}, 100, 1, -1},
      {"an upgrade of an owned perk", {79, 47}, {26}, 100, 1, -2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (u32 seed : {1u, 7u, 12345u}) {
      Math_SeedRandom(seed);
      UseList(c.list);
      std::memset(p->perks, 0, sizeof p->perks);
      for (i32 o : c.owned) p->perks[o] = 1;
      p->health = c.health;
      p->xp = XpForLevel(c.level);
      const i32 got = Actor_ChooseAutoPerk(p);
      if (c.expected == -2)
        EXPECT_TRUE(got == 79 || got == 47) << got;
      else
        EXPECT_EQ(got, c.expected) << seed;
    }
  }
  // The upgrade rule itself: only 79 listed with its base owned.
  UseList({79});
  std::memset(p->perks, 0, sizeof p->perks);
  EXPECT_EQ(Actor_ChooseAutoPerk(p), -1) << "79 without Hand of God";
  p->perks[26] = 1;
  EXPECT_EQ(Actor_ChooseAutoPerk(p), 79);
  EXPECT_EQ(Actor_ChooseAutoPerk(nullptr), -1);
}

}  // namespace
