// Enemy attacks: the minigun's position check, the lunge band, the gun
// zombies' shot and the specials' cooldowns.
#include <gtest/gtest.h>

#include "combat/combat.h"
#include "combat/enemy_internal.h"
#include "enemy_fixture.h"
#include "online/online.h"

namespace {

using combat_test::EnemyTest;
using combat_test::kMetre;

class EnemyAttacks : public EnemyTest {
 protected:
  void TearDown() override {
    NetEvents_Clear();
    Net_SetSession(false, true);
    Game_SetNetMode(kNetSingle);
    EnemyTest::TearDown();
  }
};

TEST_F(EnemyAttacks, BossPositionCheckBoundaries) {
  CActor* boss = Spawn("zombieminigun", 0, 0);
  struct Case {
    bool barricade;
    i32 mapIndex;  // barricade single player: 5 is map id 7
    bool coop;
    f32 x, z;
    bool inside;
  };
  const Case cases[] = {
      {false, 0, false, 399, 0, true},   {false, 0, false, 400, 0, false},  {false, 0, false, -400, 0, false},
      {true, 5, false, 299, 199, true},  {true, 5, false, 299, 200, false}, {true, 5, false, 300, 0, false},
      {true, 5, true, 299, 299, true},   {true, 5, true, 299, 300, false},  {true, 0, false, 199, 0, true},
      {true, 0, false, 200, 0, false},   {true, 0, false, -400, 0, false},
  };
  for (const Case& c : cases) {
    Game_SetType(c.barricade ? kGameFreePlay : kGameSurvival);
    Game_SetBarricade(c.barricade ? 1 : 0);
    Game_SetNetMode(c.coop ? kNetLocalCoop : kNetSingle);
    Game_SetMapIndex(c.mapIndex);
    if (c.barricade && c.mapIndex == 5) {
      ASSERT_EQ(Level_GetMapId(), 7u);
    }
    Actor_SetPosition(boss, {c.x, 0, c.z});
    EXPECT_EQ(Actor_BossPositionCheck(boss), c.inside) << c.barricade << " " << c.coop << " " << c.x << " " << c.z;
  }
}

TEST_F(EnemyAttacks, LungeBand) {
  Game_SetType(kGameFreePlay);
  Game_SetClock(3.0f);
  ASSERT_NEAR(Game_GetDifficulty(), 0.5f, 1e-5);  // far limit 1.5 m + 2 m
  CActor* hero = Player(0, 0);
  struct Case {
    const char* type;
    f32 distance;
    i32 wave;  // 0: not a barricade game
    bool lunges;
  };
  const Case cases[] = {
      {"zombiewhite", 100, 0, true},   {"zombiewhite", 140, 0, false}, {"zombiewhite", 59, 0, false},
      {"zombiewhite", 100, 24, false}, {"zombiewhite", 100, 25, true}, {"zombiegun", 100, 0, false},
  };
  for (const Case& c : cases) {
    Game_SetBarricade(c.wave ? 1 : 0);
    g_Game.wave = c.wave ? c.wave : 1;
    CActor* z = Spawn(c.type, c.distance, 0);
    Actor_MeleeAttack(z, hero);
    EXPECT_EQ(z->queuedAnimation == 8, c.lunges) << c.type << " " << c.distance << " " << c.wave;
    if (c.lunges) {
      EXPECT_EQ(z->lungeCooldown, 3.0f);
      EXPECT_EQ(z->nextState, 3);
    }
    Actor_Destroy(z);
    delete z;
  }
}

TEST_F(EnemyAttacks, GunZombieShot) {
  Game_SetClock(3.0f + 600.0f);
  struct Case {
    i32 type;
    bool online, host;
    f32 damage;
    int events;
  };
  const Case cases[] = {
      {kGameSurvival, false, true, 10, 0},
      {kGameMissions, false, true, 50, 0},
      {kGameSurvival, true, true, 10, 1},
      {kGameSurvival, true, false, 10, 0},
  };
  for (const Case& c : cases) {
    Game_SetType(c.type);
    Game_SetNetMode(c.online ? kNetOnline : kNetSingle);
    Net_SetSession(c.online, c.host);
    NetEvents_Clear();
    Projectile_ClearAll();
    CActor* gun = Spawn("zombiegun", 0, 0);
    Actor_EnemyShoot(gun);
    ASSERT_NE(g_Projectiles, nullptr);
    const CProjectile& p = *g_Projectiles;
    EXPECT_EQ(p.owner, gun);
    EXPECT_EQ(p.weaponRow, -1);
    EXPECT_EQ(p.damage, c.damage);
    EXPECT_NEAR(p.rangeLimit, 275.59f, 0.01f);
    EXPECT_EQ(p.projectileFlags & 0x640u, 0x240u);
    EXPECT_FLOAT_EQ(p.tracerWidth, 15.748f);
    EXPECT_FLOAT_EQ(p.tracerMaxLength, 35.433f);
    const f32 speed = Vec3_Length(p.velocity) / kMetre;
    EXPECT_GE(speed, 15.0f);
    EXPECT_LE(speed, 15.25f);
    EXPECT_EQ(NetEvents_Count(), c.events);
    if (c.events) {
      EXPECT_EQ(g_NetEventQueue->type, 6u);
    }
    Actor_Destroy(gun);
    delete gun;
  }
}

// A minigun whose two barrel bones coincide shoots along its facing.
TEST_F(EnemyAttacks, MinigunWithoutABarrelShootsAlongItsFacing) {
  CActor* gun = Spawn("zombieminigun", 0, 0);
  gun->boneRightHand = gun->boneMelee;
  gun->yaw = 0;
  Actor_EnemyShoot(gun);
  ASSERT_NE(g_Projectiles, nullptr);
  const Vec3 v = Vec3_Normalize(g_Projectiles->velocity);
  EXPECT_NEAR(v.z, -1.0f, 1e-4);
  EXPECT_TRUE(std::isfinite(g_Projectiles->position.x));
}

TEST_F(EnemyAttacks, SpecialCooldownIsHalvedLate) {
  Player(10 * kMetre, 0);
  g_LevelIntroTime = 1.0f;
  for (const f32 clock : {100.0f, 700.0f, 950.0f}) {
    for (u32 seed = 1; seed <= 6; ++seed) {
      Game_SetClock(3.0f + clock);
      CActor* boss = Spawn("bossgrenade", 0, 0);
      boss->pauseTimer = 1.0f;
      // The draws: the cry, the cry's second roll when the first is low, the
      // cooldown, then the halving rolls.
      Math_SeedRandom(seed);
      f32 r[6];
      for (f32& v : r) v = static_cast<f32>(Math_Rand()) / 32767.0f;
      int next = r[0] > 0.5f ? 1 : 2;
      f32 cooldown = 10.0f + 5.0f * r[next++];
      if (clock > 900 && r[next++] > 0.25f) cooldown *= 0.5f;
      else if (clock > 600 && r[next] > 0.5f) cooldown *= 0.5f;
      Math_SeedRandom(seed);
      // A boss is seen only on screen: in a test there is no view.
      Game_SetNetMode(kNetOnline);
      Net_SetSession(true, true);
      Actor_UpdateBoss(boss, nullptr, nullptr);
      Game_SetNetMode(kNetSingle);
      Net_SetSession(false, true);
      EXPECT_EQ(boss->animationId, 18);
      EXPECT_NEAR(boss->bossSpecialCooldown, cooldown, 1e-4) << clock << " " << seed;
      EXPECT_NEAR(boss->specialTimer, 2.7333333f, 1e-6);
      Actor_Destroy(boss);
      delete boss;
    }
  }
}

}  // namespace
