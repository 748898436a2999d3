// Perk picks and the clocked perk abilities.
#include <gtest/gtest.h>

#include <string>

#include "combat/combat.h"
#include "game/game.h"
#include "online/online.h"
#include "players_fixture.h"
#include "world/effect.h"
#include "world/homingshot.h"
#include "world/world.h"

namespace {

using players_test::PlayersTest;

class PerksTest : public PlayersTest {
 protected:
  void SetUp() override {
    PlayersTest::SetUp();
    world_test::WriteModel(data_, "models", "dart");
    const std::string reg = "[o]\nOBJECTNAME=poisondart;\nFILENAME=models\\dart;\n";
    RegObject_ParseBuffer(reg.data(), reg.size(), "test");
    RegObject_LoadAll(false);
    Game_SetNetMode(kNetSingle);
    Game_SetClock(0);
    Game_SetSkillFactor(1.0f);
    autoXpClock = 0;
    Combat_ResetLevelValues();
    g_TutorialFlags = TutorialFlags{};
  }
  void TearDown() override {
    Net_SetSession(false, false);
    Game_SetNetMode(kNetSingle);
    HomingShot_DeleteAll();
    WeaponTable_ResetUnlocks();
    PlayersTest::TearDown();
  }
  static void Run(CActor* a, int frames, f32 dt = 1.0f / 60.0f) {
    for (int i = 0; i < frames; ++i) Actor_UseSpecialWeapon(a, dt);
  }
  static int OwnedPerks(const CActor* a) {
    int n = 0;
    for (u8 p : a->perks) n += p != 0;
    return n;
  }
};

TEST_F(PerksTest, AbilityIntervalByClockModeAndPerks) {
  struct Case {
    f32 clock;  // game clock seconds (after the 3 s start delay)
    i32 net;
    std::vector<i32> perks;
    f32 interval;
  } cases[] = {
      {0, kNetSingle, {}, 12.0f},
      {0, kNetLocalCoop, {}, 18.0f},
      {0, kNetOnline, {}, 18.0f},
      {0, kNetLocalCoop, {44}, 12.6f},
      {600, kNetSingle, {}, 22.0f},
      {0, kNetSingle, {21}, 9.6f},
      {0, kNetSingle, {57}, 10.8f},
      {0, kNetSingle, {21, 57}, 9.6f},
      {0, kNetSingle, {44, 21, 57}, 8.4f},
  };
  for (const Case& c : cases) {
    CActor* a = Player();
    for (i32 p : c.perks) a->perks[p] = 1;
    Game_SetClock(c.clock + 3.0f);
    Game_SetNetMode(c.net);
    EXPECT_NEAR(Actor_GetAbilityInterval(a), c.interval, 1e-4f) << c.clock << " " << c.net << " " << c.perks.size();
  }
}

TEST_F(PerksTest, PicksOutsideTheRangeDoNothingAndEveryOtherPickCounts) {
  CActor* a = Player();
  for (i32 bad : {-1, 80, 98, 100}) Actor_ApplyPerk(a, bad);
  EXPECT_EQ(a->perkPicks, 0);
  EXPECT_EQ(OwnedPerks(a), 0);
  EXPECT_EQ(g_TutorialFlags.perkPicked, 0u);

  // "AP: Weapon Switch" counts a pick but is never kept.
  Actor_ApplyPerk(a, 4);
  EXPECT_EQ(a->perkPicks, 1);
  EXPECT_EQ(a->perks[4], 0);
  EXPECT_NE(g_TutorialFlags.perkPicked, 0u);

  Actor_ApplyPerk(a, 79);
  Actor_ApplyPerk(a, 0);
  EXPECT_EQ(a->perkPicks, 3);
  EXPECT_EQ(a->perks[79], 1);
  EXPECT_EQ(a->perks[0], 1);
}

TEST_F(PerksTest, UnlockWeaponPick) {
  CActor* a = Player();
  ASSERT_GT(g_WeaponCount, 0);
  // One locked row: the pick unlocks it.
  for (i32 i = 0; i < g_WeaponCount; ++i) WeaponTable_Get(i)->unlocked = 1;
  WeaponTable_Get(5)->unlocked = 0;
  Actor_ApplyPerk(a, 99);
  EXPECT_EQ(g_CombatLevel.pendingWeaponDrop, 5);
  EXPECT_EQ(WeaponTable_FirstLocked(), -1);
  EXPECT_EQ(a->perkPicks, 1);

  // Every row unlocked: the pick still counts and changes nothing else.
  Combat_ResetLevelValues();
  const i32 effects = Effect_Count();
  Actor_ApplyPerk(a, 99);
  EXPECT_EQ(a->perkPicks, 2);
  EXPECT_EQ(g_CombatLevel.pendingWeaponDrop, -1);
  EXPECT_EQ(OwnedPerks(a), 0);
  EXPECT_EQ(Effect_Count(), effects);
}

TEST_F(PerksTest, GrenadePerksStopAtFifteen) {
  CActor* a = Player();
  a->grenades = 13;
  Actor_ApplyPerk(a, 63);
  EXPECT_EQ(a->grenades, 15);
  Actor_ApplyPerk(a, 7);
  Actor_ApplyPerk(a, 63);
  EXPECT_EQ(a->grenades, 15);
  EXPECT_EQ(a->freeGrenadeFlag, 1);
  EXPECT_EQ(a->perkPicks, 3);
}

TEST_F(PerksTest, ImmediateEffects) {
  CActor* a = Player();
  a->health = 20;
  Actor_ApplyPerk(a, 64);  // "Replenish", through the class's healing factor
  EXPECT_FLOAT_EQ(a->health, 100.0f);
  Actor_ApplyPerk(a, 76);
  Actor_ApplyPerk(a, 6);
  Actor_ApplyPerk(a, 25);
  Actor_ApplyPerk(a, 65);
  Actor_ApplyPerk(a, 66);
  Actor_ApplyPerk(a, 26);
  EXPECT_FLOAT_EQ(a->venomClock, 11.0f);
  EXPECT_FLOAT_EQ(a->aftershockClock, 11.0f);
  EXPECT_FLOAT_EQ(a->fuzeBoltClock, 11.0f);
  EXPECT_FLOAT_EQ(a->sawBladeClock, 11.9f);
  EXPECT_FLOAT_EQ(a->seekerClock, 11.9f);
  EXPECT_FLOAT_EQ(a->handOfGodClock, 8.0f);
}

TEST_F(PerksTest, AutoExperiencePaysEveryHalfSecond) {
  struct Case {
    bool doubleXp;  // item 8 running
    f32 skill;
    u32 perPayout;
  } cases[] = {{false, 1.0f, 1000}, {true, 1.0f, 2000}, {false, 1.5f, 1500}};
  for (const Case& c : cases) {
    CActor* a = Player();
    a->perks[11] = 1;
    a->itemOwned[8] = c.doubleXp;
    Game_SetSkillFactor(c.skill);
    autoXpClock = 0;
    Run(a, 5, 0.1f);  // 0.5 s: not above it yet
    EXPECT_EQ(a->xp, 0u);
    Run(a, 1, 0.1f);
    EXPECT_EQ(a->xp, c.perPayout);
    Run(a, 12, 0.1f);
    EXPECT_EQ(a->xp, 3 * c.perPayout);
  }
}

TEST_F(PerksTest, RegenerationByHealthWithTriage) {
  struct Case {
    bool triage;
    f32 health;
    f32 gained;  // per second (Gunner: healing factor 1)
  } cases[] = {{false, 40, 0.3f}, {true, 40, 0.4f}, {true, 60, 0.2f}, {false, 0, 0}};
  for (const Case& c : cases) {
    CActor* a = Player();
    a->playerClass = 1;
    a->perks[62] = 1;
    a->perks[73] = c.triage;
    a->health = c.health;
    Run(a, 10, 0.1f);
    EXPECT_NEAR(a->health, c.health + c.gained, 1e-4f) << c.triage << " " << c.health;
  }
}

TEST_F(PerksTest, VenomFiresOneSecondAfterThePick) {
  CActor* a = Player();
  Actor_ApplyPerk(a, 76);
  Run(a, 59);  // 11 + 59/60 s: not above the 12 s interval yet
  EXPECT_EQ(HomingShot_Count(), 0);
  Run(a, 2);
  EXPECT_EQ(HomingShot_Count(), 6);
  EXPECT_LT(a->venomClock, 0.1f);
}

TEST_F(PerksTest, AbilitiesThatDoNotRun) {
  // "Lone Wolf" has no venom; an online client leaves the venom to the host
  // but still earns its auto experience; a menu or the hold stops both.
  enum Where { kLoneWolf, kClient, kMenuHold };
  for (Where w : {kLoneWolf, kClient, kMenuHold}) {
    CActor* a = Player();
    a->perks[76] = 1;
    a->perks[11] = 1;
    a->venomClock = 11.99f;
    autoXpClock = 0.49f;
    g_GameSettings.minimalhud = 0;
    if (w == kLoneWolf) a->perks[40] = 1;
    if (w == kClient) {
      Game_SetNetMode(kNetOnline);
      Net_SetSession(true, false);
    }
    if (w == kMenuHold) g_GameSettings.minimalhud = 1;
    Run(a, 1, 0.1f);
    EXPECT_EQ(HomingShot_Count(), 0) << w;
    EXPECT_EQ(a->xp, w == kMenuHold ? 0u : static_cast<u32>(Game_GetSkillFactor() * 1000.0f)) << w;
    EXPECT_FLOAT_EQ(a->venomClock, 11.99f) << w;
    Net_SetSession(false, false);
    Game_SetNetMode(kNetSingle);
  }
  g_GameSettings.minimalhud = 0;
}

}  // namespace
