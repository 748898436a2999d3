// The enemy behaviour's rules: gun timing, the alert roll, the attack gate
// and spacing, knock-back, the headless fat zombie, feeding, the bosses'
// opening hold and the brawler's mines.
#include <gtest/gtest.h>

#include "combat/combat.h"
#include "combat/enemy_internal.h"
#include "enemy_fixture.h"
#include "platform/system/system.h"

namespace {

using combat_test::EnemyTest;
using combat_test::kMetre;

class EnemyBehaviour : public EnemyTest {
 protected:
  void TearDown() override {
    while (g_Turrets) {
      CTurret* t = g_Turrets;
      g_Turrets = t->next;
      delete t;
    }
    EnemyTest::TearDown();
  }
  static int Projectiles() {
    int n = 0;
    for (CProjectile* p = g_Projectiles; p; p = p->next) ++n;
    return n;
  }
  static int Mines() {
    int n = 0;
    for (CMine* m = g_Mines; m; m = m->next) ++n;
    return n;
  }
  // The first draw of the generator after seeding.
  static f32 FirstDraw(u32 seed) {
    Math_SeedRandom(seed);
    const f32 r = static_cast<f32>(Math_Rand()) / 32767.0f;
    Math_SeedRandom(seed);
    return r;
  }
};

TEST_F(EnemyBehaviour, GunZombieShotIntervalWindowAndGait) {
  struct Interval {
    f32 clock, interval;
  };
  for (const Interval c : {Interval{4, 0.125f}, Interval{6, 0.1125f}, Interval{12, 0.10125f}, Interval{41, 0.0538f}})
    EXPECT_NEAR(enemy::GunShotInterval(c.clock), c.interval, 1e-4) << c.clock;

  Player(5 * kMetre, 0);
  CActor* gun = Spawn("zombiegun", 0, 0);
  struct Case {
    i32 animation;
    f32 time;
    bool fires;
  };
  const Case cases[] = {{0, 0.1f, false}, {0, 0.3f, true}, {0, 0.7f, false}, {7, 0.3f, false}, {3, 0.3f, false}};
  for (const Case& c : cases) {
    Projectile_ClearAll();
    Actor_PlayAnimation(gun, c.animation, false, 0.3f, true, 1.0f);
    SetMixerTime(gun, c.time);
    gun->shotTimer = 1.0f;
    Actor_UpdateZombieAI(gun, Now(), 1.0f / 60.0f);
    EXPECT_EQ(Projectiles(), c.fires ? 1 : 0) << c.animation << " " << c.time;
  }
}

TEST_F(EnemyBehaviour, AlertRoll) {
  Game_SetType(kGameFreePlay);
  Game_SetSkillFactor(0.75f);
  Game_SetClock(3.0f);
  ASSERT_NEAR(Game_GetDifficulty(), 0.3f, 1e-5);
  Player(10 * kMetre, 0);
  for (u32 seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
    CActor* z = Spawn("zombiewhite", 0, 0);
    z->onScreen = 1;
    g_AlertCooldown = 0;
    const bool expected = FirstDraw(seed) < 0.3f;
    Actor_UpdateZombieAI(z, Now(), 1.0f / 60.0f);
    EXPECT_EQ(z->runRequest != 0, expected) << seed;
    EXPECT_NEAR(g_AlertCooldown, expected ? 7.0f : 0.0f, 1e-4) << seed;
    Actor_Destroy(z);
    delete z;
  }
  // A rush always succeeds and holds the cooldown short.
  g_RushTimer = 2;
  g_AlertCooldown = 5;
  CActor* z = Spawn("zombiewhite", 0, 0);
  z->onScreen = 1;
  Actor_UpdateZombieAI(z, Now(), 1.0f / 60.0f);
  EXPECT_EQ(z->runRequest, 1);
  EXPECT_FLOAT_EQ(g_AlertCooldown, 0.1f);
  // The tutorial rolls nothing.
  g_RushTimer = 0;
  g_AlertCooldown = 0;
  Game_SetType(kGameTutorial);
  z->runRequest = 0;
  for (int i = 0; i < 100; ++i) Actor_UpdateZombieAI(z, Now(), 1.0f / 60.0f);
  EXPECT_EQ(z->runRequest, 0);
}

TEST_F(EnemyBehaviour, AttackGateAndSpacing) {
  CActor* hero = Player(0, 0);
  // Hit 400 ms ago: an ordinary zombie makes neither call, a boss both.
  CActor* z = Spawn("zombiewhite", 0, 30);
  z->lastHitTime = Now() - 400;
  Actor_UpdateZombieAI(z, Now(), 1.0f / 60.0f);
  EXPECT_EQ(z->queuedAnimation, -1);
  z->lastHitTime = Now() - 600;
  Actor_UpdateZombieAI(z, Now(), 1.0f / 60.0f);
  EXPECT_NE(z->queuedAnimation, -1);
  Actor_Destroy(z);
  delete z;
  CActor* boss = Spawn("butcher", 0, 15);
  boss->lastHitTime = Now() - 400;
  Actor_UpdateZombieAI(boss, Now(), 1.0f / 60.0f);
  EXPECT_EQ(boss->queuedAnimation, 4);
  Actor_Destroy(boss);
  delete boss;

  // A cloaked player at the zombie's side is only reached by the radius
  // test, which waits for the spacing since the last strike anywhere.
  Actor_SetPosition(hero, Vec3{10 * kMetre, 0, 0});
  CActor* cloaked = Player(0, 40);
  cloaked->itemOwned[9] = 1;
  cloaked->itemPower[9] = 1;
  struct Case {
    f32 clock;
    u32 sinceStrikeMs;
    bool strikes;
  };
  const Case cases[] = {{100, 450, false}, {100, 451, true}, {1000, 25, false}, {1000, 26, true}};
  for (const Case& c : cases) {
    Game_SetClock(3.0f + c.clock);
    CActor* near = Spawn("zombiewhite", 0, 0);
    Game_ResetStartStamp();
    time_.AdvanceMs(c.sinceStrikeMs);
    Actor_UpdateZombieAI(near, Now(), 1.0f / 60.0f);
    EXPECT_EQ(near->queuedAnimation != -1, c.strikes) << c.clock << " " << c.sinceStrikeMs;
    Actor_Destroy(near);
    delete near;
  }
}

TEST_F(EnemyBehaviour, KnockBack) {
  Player(10 * kMetre, 0);
  for (const bool barricade : {false, true}) {
    Game_SetType(barricade ? kGameFreePlay : kGameSurvival);
    Game_SetBarricade(barricade ? 1 : 0);
    CActor* z = Spawn("zombiewhite", 0, 0);
    z->hitForce = 1.0f;
    z->hitOrigin = {1, 0, 0};
    Actor_UpdateZombieAI(z, Now(), 0.01f);
    EXPECT_NEAR(z->position.x, barricade ? 0.0f : 5.0f, 1e-4) << barricade;
    EXPECT_NEAR(z->hitForce, 0.95f, 1e-6);
    Actor_Destroy(z);
    delete z;
  }
}

TEST_F(EnemyBehaviour, HeadlessFatDiesAfterSevenSeconds) {
  CActor* hero = Player(10 * kMetre, 0);
  CActor* z = Spawn("zombiefatheadless", 0, 0);
  z->spawnTime = Now() - 6999;
  Actor_UpdateZombieAI(z, Now(), 1.0f / 60.0f);
  EXPECT_EQ(z->deathTimer, 0.0f);
  z->spawnTime = Now() - 7000;
  Actor_UpdateZombieAI(z, Now(), 1.0f / 60.0f);
  EXPECT_NE(z->deathTimer, 0.0f);
  EXPECT_EQ(hero->kills, 0);  // credited to nobody
}

TEST_F(EnemyBehaviour, TenFeedersMakeOneBurstPer500Ms) {
  CActor* body = Player(0, 0);
  body->health = 0;
  CActor* feeders[10];
  for (int i = 0; i < 10; ++i) {
    feeders[i] = Spawn("zombiewhite", 20.0f + i, 0);
    Actor_PlayAnimation(feeders[i], 14, false, 0.3f, true, 1.0f);
  }
  int bursts = 0;
  u32 stamp = enemy::g_FeedStamp;
  for (int f = 0; f < 120; ++f) {  // 2 s
    for (CActor* z : feeders) Actor_UpdateZombieAI(z, Now(), 1.0f / 60.0f);
    if (enemy::g_FeedStamp != stamp) ++bursts;
    stamp = enemy::g_FeedStamp;
    AdvanceFrame();
  }
  EXPECT_EQ(bursts, 4);
}

TEST_F(EnemyBehaviour, BossesHoldDuringTheFirstHalfOfTheOpeningMove) {
  Player(0, 0);
  for (const f32 blend : {0.4f, 0.6f}) {
    g_LevelIntroTime = blend;
    CActor* boss = Spawn("butcher", 0, 15);
    Actor_UpdateZombieAI(boss, Now(), 1.0f / 60.0f);
    EXPECT_EQ(boss->queuedAnimation != -1, blend > 0.5f) << blend;
    Actor_Destroy(boss);
    delete boss;
  }
}

TEST_F(EnemyBehaviour, BrawlerLaysOneMineBesideATurret) {
  Player(10 * kMetre, 0);
  CTurret* turret = new CTurret;
  turret->position = {30, 0, 0};
  g_Turrets = turret;
  CActor* brawler = Spawn("brawler", 0, 0);
  for (int f = 0; f < 5; ++f) Actor_UpdateZombieAI(brawler, Now(), 1.0f / 60.0f);
  ASSERT_EQ(Mines(), 1);
  EXPECT_EQ(g_Mines->isEnemyMine, 1);
  EXPECT_NEAR(g_Mines->position.y, 15.748f, 1e-3);
}

}  // namespace
