// The enemy's per-frame wrapper: the bomber's fuse, a boss's blow on other
// enemies, the damage-over-time pool and the killer it credits.
#include <gtest/gtest.h>

#include "combat/combat.h"
#include "combat/enemy_internal.h"
#include "enemy_fixture.h"
#include "render/effects.h"

namespace {

using combat_test::EnemyTest;
using combat_test::kMetre;

class EnemyFrame : public EnemyTest {};

TEST_F(EnemyFrame, FuseLength) {
  struct Case {
    f32 clock;
    bool perk;
    f32 fuse;
  };
  for (const Case c : {Case{0, false, 0.8f}, Case{100, false, 0.8f}, Case{600, false, 0.4f}, Case{1200, false, 0.4f},
                       Case{100, true, 1.5f}})
    EXPECT_NEAR(enemy::FuseLength(c.clock, c.perk), c.fuse, 1e-6) << c.clock << " " << c.perk;

  // Through the update: a player within 2 m lights it, with perk 52 longer.
  CActor* hero = Player(0, 0);
  hero->perks[52] = 1;
  CActor* bomber = Spawn("zombiebomber", 70, 0);
  Actor_UpdateEnemy(bomber, Now(), 1.0f / 60.0f);
  EXPECT_NEAR(bomber->fuseTimer, 1.5f, 1e-6);
  EXPECT_EQ(g_EnemyFusesLit, 1u);
}

TEST_F(EnemyFrame, ACloakedPlayerLightsNothing) {
  CActor* hero = Player(0, 0);
  hero->itemOwned[9] = 1;
  hero->itemPower[9] = 1;
  CActor* bomber = Spawn("zombiebomber", 30, 0);
  for (int f = 0; f < 30; ++f) Actor_UpdateEnemy(bomber, Now(), 1.0f / 60.0f);
  EXPECT_EQ(bomber->fuseTimer, 0.0f);
  EXPECT_EQ(g_EnemyFusesLit, 0u);
}

TEST_F(EnemyFrame, ALitFuseBurnsOnWithTheBomberStill) {
  CActor* hero = Player(0, 0);
  CActor* bomber = Spawn("zombiebomber", 70, 0);
  Actor_UpdateEnemy(bomber, Now(), 1.0f / 60.0f);
  ASSERT_GT(bomber->fuseTimer, 0.0f);
  Actor_SetPosition(hero, {10 * kMetre, 0, 0});  // the player runs off
  const Vec3 at = bomber->position;
  int frames = 0;
  while (!bomber->removeFlag && frames < 120) {
    Actor_UpdateEnemy(bomber, Now(), 1.0f / 60.0f);
    ++frames;
    EXPECT_EQ(bomber->position, at);
    EXPECT_TRUE(bomber->fuseLit || bomber->removeFlag);
  }
  EXPECT_TRUE(bomber->removeFlag);  // burst after 0.8 s
  EXPECT_NEAR(frames, 48, 1);
  EXPECT_EQ(g_EnemyFusesLit, 1u);
}

TEST_F(EnemyFrame, ABomberKilledAsItsFuseEndsBurstsOnce) {
  constexpr f32 kDt = 1.0f / 60.0f;
  CActor* hero = Player(0, 0);
  CActor* bomber = Enemy("zombiebomber", Vec3{70, 0, 0});
  ASSERT_NE(bomber, nullptr);
  Actor_UpdateEnemy(bomber, Now(), kDt);  // lights the fuse
  for (int f = 0; f < 120 && bomber->fuseTimer >= kDt; ++f) Actor_UpdateEnemy(bomber, Now(), kDt);
  ASSERT_GT(bomber->fuseTimer, 0.0f);
  ASSERT_LT(bomber->fuseTimer, kDt) << "the fuse would end in the next update";
  ASSERT_EQ(bomber->removeFlag, 0);
  EXPECT_TRUE(Actor_ApplyDamage(bomber, 1e6f, hero, &hero->position, 0));
  EXPECT_EQ(bomber->fuseLit, 0);
  EXPECT_EQ(bomber->fuseTimer, 0.0f);
  Actor_UpdateEnemy(bomber, Now(), kDt);
  int bursts = 0, bodies = 0;
  for (Explosion* e = Explosions_GetList(); e; e = e->next) bursts += e->type == 4096u;
  for (CActor* a = Actor_GetListHead(); a; a = a->next) bodies += Actor_IsNamed(a, "zombiebomberburnt");
  EXPECT_EQ(bursts, 1);
  EXPECT_EQ(bodies, 1);
}

TEST_F(EnemyFrame, ASpawnedBomberIsArmedUntilARollMakesItSafe) {
  constexpr f32 kDt = 1.0f / 60.0f;
  CActor* hero = Player(-10 * kMetre, 0);
  const Vec3 at{3 * kMetre, 0, 0};
  CActor* bomber = Enemy("zombiebomber", at);
  ASSERT_NE(bomber, nullptr);
  f32 d = -1;
  EXPECT_EQ(World_FindNearestBomber(at, &d, nullptr), bomber);
  EXPECT_NEAR(d, 0, 1e-3);

  // A "Trail Blazer" roll into it, in the roll's first part.
  Actor_SetPosition(hero, at + Vec3{-20, 0, 0});
  hero->perks[72] = 1;
  hero->stamina = 1;
  hero->inputBits = 0x1000;
  Actor_UpdateWeapon(hero, kDt);
  ASSERT_GT(hero->rollTimer, 0.5f);
  Actor_MovePlayer(hero, kDt);
  EXPECT_EQ(hero->bombersRolledInto, 1);
  EXPECT_EQ(World_FindNearestBomber(at, nullptr, nullptr), nullptr) << "made safe";

  // Nor is a dead bomber armed.
  const Vec3 there{-3 * kMetre, 0, 5 * kMetre};
  CActor* second = Enemy("zombiebomber", there);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(World_FindNearestBomber(there, nullptr, nullptr), second);
  EXPECT_TRUE(Actor_ApplyDamage(second, 1e6f, nullptr, nullptr, 0));
  EXPECT_EQ(World_FindNearestBomber(there, nullptr, nullptr), nullptr);
}

TEST_F(EnemyFrame, BossBlowHurtsEnemiesWithinAMetre) {
  Player(10 * kMetre, 0);
  CActor* boss = Spawn("butcher", 0, 0);
  Actor_PlayAnimation(boss, 4, false, 0.3f, true, 1.0f);
  SetMixerTime(boss, 1.2f);  // inside the butcher's hit window
  ASSERT_TRUE(Actor_IsAttackHitWindow(boss));
  Vec3 blow;
  Actor_GetMeleePoint(boss, &blow);
  struct Case {
    f32 offset;
    u32 hitAgoMs;
    bool hurt;
  };
  for (const Case c : {Case{0.9f, 1000, true}, Case{1.1f, 1000, false}, Case{0.9f, 400, false}}) {
    CActor* z = Spawn("zombiewhite", blow.x + c.offset * kMetre, blow.z);
    z->lastHitTime = Now() - c.hitAgoMs;
    Actor_UpdateEnemy(z, Now(), 1.0f / 60.0f);
    EXPECT_EQ(z->health < 100.0f, c.hurt) << c.offset << " " << c.hitAgoMs;
    Actor_Destroy(z);
    delete z;
  }
}

TEST_F(EnemyFrame, BossBlowReachesEnemiesInTheActorPass) {
  // The pass looks once for a living boss; one swinging there still hurts.
  Player(10 * kMetre, 0);
  CActor* boss = Spawn("butcher", 0, 0);
  Actor_PlayAnimation(boss, 4, false, 0.3f, true, 1.0f);
  SetMixerTime(boss, 1.2f);
  Vec3 blow;
  Actor_GetMeleePoint(boss, &blow);
  CActor* z = Spawn("zombiewhite", blow.x + 0.5f * kMetre, blow.z);
  z->lastHitTime = Now() - 1000;
  const u8 loaded = g_GameDataLoaded;
  g_GameDataLoaded = 1;  // the pass runs only on loaded game data
  Actors_UpdateAll(1.0f / 60.0f);
  g_GameDataLoaded = loaded;
  EXPECT_LT(z->health, 100.0f);
}

TEST_F(EnemyFrame, DamageOverTimeDrainsAndKills) {
  CActor* hero = Player(10 * kMetre, 0);
  CActor* z = Spawn("zombiewhite", 0, 0);
  z->maxHitPoints = 200;
  z->damageOverTime = 100;
  Actor_UpdateEnemy(z, Now(), 0.1f);
  EXPECT_NEAR(z->health, 90.0f, 1e-4);
  EXPECT_NEAR(z->damageOverTime, 80.0f, 1e-4);

  // The attacker is destroyed before the pool kills: the nearest living
  // player is credited.
  CActor* other = Player(20 * kMetre, 0);
  z->lastAttacker = other;
  g_PlayerSlots[Players_SlotOfActor(other)].actor = nullptr;
  Actor_Destroy(other);
  delete other;
  EXPECT_EQ(z->lastAttacker, nullptr);
  z->maxHitPoints = 100;
  z->health = 1.0f;
  z->damageOverTime = 5.0f;  // drains exactly 1 in 0.1 s
  Actor_UpdateEnemy(z, Now(), 0.1f);
  EXPECT_EQ(z->health, 0.0f);
  EXPECT_EQ(z->damageOverTime, 0.0f);
  EXPECT_NE(z->deathTimer, 0.0f);
  EXPECT_EQ(z->lastAttacker, hero);
  EXPECT_EQ(hero->kills, 1);

  // A dead enemy keeps its pool.
  z->deathTimer = 2.0f;
  z->damageOverTime = 50;
  Actor_UpdateEnemy(z, Now(), 0.1f);
  EXPECT_EQ(z->damageOverTime, 50.0f);
  EXPECT_EQ(hero->kills, 1);
}

}  // namespace
