// Queries over the actor list and the area effects.
#include <cmath>

#include "combat/combat.h"
#include "engine/engine.h"
#include "game/game.h"
#include "model_fixture.h"
#include "online/online.h"
#include "platform/system/system.h"
#include "world/world.h"

namespace {

using world_test::WorldTest;

class QueryTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    // Past the ramp-in of a mission: a hit takes its amount as a percent
    // of the 100 hit points Make gives.
    Game_SetClock(303);
  }
  // A record in the list (the newest is the head); no model.
  CActor* Make(const Vec3& p, bool enemy = true, f32 health = 100) {
    auto* a = new CActor;
    Actor_Construct(a);
    a->isEnemy = enemy ? 1 : 0;
    a->health = health;
    a->position = p;
    return a;
  }
  // The hit points the actor has lost (it started at 100 of 100).
  static f32 Taken(const CActor* a) { return 100 - a->health; }
  // Living actors that lost health.
  static int CountHurtInList() {
    int n = 0;
    for (CActor* a = g_Actors; a; a = a->next) n += a->health > 0 && a->health < 100;
    return n;
  }
};

constexpr f32 kLargest = 3.4028235e38f;

}  // namespace

TEST_F(QueryTest, EmptyListCountsNothingAndFindsNothing) {
  const Vec3 p{1, 2, 3};
  f32 d = 0;
  EXPECT_EQ(World_CountLivingEnemies(), 0);
  EXPECT_EQ(World_CountEnemyBodies(), 0);
  EXPECT_EQ(World_CountActorsInRadius(p, 1000), 0);
  struct Query {
    const char* name;
    CActor* (*run)(const Vec3& p, f32* d);
  } queries[] = {
      {"zombie", [](const Vec3& p, f32* d) { return World_FindNearestZombie(&p, d); }},
      {"other", [](const Vec3& p, f32* d) { return World_FindNearestOtherZombie(&p, d, nullptr); }},
      {"nonboss", [](const Vec3& p, f32* d) { return World_FindNearestNonBoss(p, d); }},
      {"bomber", [](const Vec3& p, f32* d) { return World_FindNearestBomber(p, d, nullptr); }},
      {"untargeted", [](const Vec3& p, f32* d) { return World_FindNearestUntargetedEnemy(p, d, nullptr); }},
      {"fresh", [](const Vec3& p, f32* d) { return World_FindNearestFreshBody(p, d, nullptr); }},
      {"falling", [](const Vec3& p, f32* d) { return World_FindNearestFallingBody(p, d, nullptr); }},
      {"cone", [](const Vec3& p, f32* d) { return World_FindNearestInCone(p, Vec3{1, 0, 0}, d, nullptr); }},
      {"lasthit", [](const Vec3& p, f32* d) { return World_FindLastHitZombie(&p, d, nullptr); }},
  };
  for (const Query& q : queries) {
    d = 0;
    EXPECT_EQ(q.run(p, &d), nullptr) << q.name;
    EXPECT_EQ(d, kLargest) << q.name;
  }
  EXPECT_EQ(World_FindNearestZombie(nullptr, &d), nullptr);
  EXPECT_EQ(World_FindProjectileHit(nullptr, p), nullptr);
  EXPECT_EQ(World_FindZombieInRadius(p, 0, nullptr), nullptr);
}

TEST_F(QueryTest, NearestTiesGoToTheHeadAndTheExcludedIsSkipped) {
  CActor* older = Make({100, 0, 0});
  CActor* newer = Make({-100, 0, 0});  // same ground distance, nearer the head
  Make({0, 0, 500});
  Make({0, 0, 50}, true, 0);  // a body is no living enemy
  const Vec3 origin{0, 77, 0};  // height does not count
  f32 d = 0;
  EXPECT_EQ(World_FindNearestOtherZombie(&origin, &d, nullptr), newer);
  EXPECT_FLOAT_EQ(d, 100);
  EXPECT_EQ(World_FindNearestOtherZombie(&origin, &d, newer), older);
  EXPECT_EQ(World_CountLivingEnemies(), 3);
  EXPECT_EQ(World_CountEnemyBodies(), 1);
  EXPECT_EQ(World_CountActorsInRadius(origin, 100), 2) << "the radius is included";
  // A chosen target removes an enemy from the plain zombie query.
  Actor_SetTarget(newer, 42);
  EXPECT_EQ(World_FindNearestZombie(&origin, &d), older);
}

TEST_F(QueryTest, ConeNeedsADotStrictlyAboveAQuarter) {
  CActor* ahead = Make({0, 0, 100}, false);  // any kind counts
  const Vec3 p{0, 0, 0};
  f32 d = 0;
  EXPECT_EQ(World_FindNearestInCone(p, Vec3{0.9682458f, 0, 0.25f}, &d, nullptr), nullptr) << "0.25 exactly";
  EXPECT_EQ(World_FindNearestInCone(p, Vec3{0.9682458f, 0, 0.2500001f}, &d, nullptr), ahead);
  EXPECT_EQ(World_FindNearestInCone(p, Vec3{0, 0, 1}, &d, ahead), nullptr);
}

TEST_F(QueryTest, ZombieInRadiusTakesTheFirstInListOrder) {
  CActor* far = Make({9, 0, 0});
  far->reach = 20;
  CActor* nearHead = Make({30, 0, 0});
  nearHead->reach = 5;
  CActor* closest = Make({1, 0, 0});
  closest->reach = 0.5f;
  const Vec3 p{0, 0, 0};
  // Radius 0: each enemy's own reach; the head (closest) is out of its own.
  EXPECT_EQ(World_FindZombieInRadius(p, 0, nullptr), far);
  // Radius 10: reaches are ignored and the first in the list wins.
  EXPECT_EQ(World_FindZombieInRadius(p, 10, nullptr), closest);
  EXPECT_EQ(World_FindZombieInRadius(p, 10, closest), far);
  EXPECT_EQ(World_FindZombieInRadius(p, 31, closest), nearHead);
}

TEST_F(QueryTest, ProjectileHitReachOfPickupsEnemiesAndShooters) {
  const Vec3 shot{0, 30, 0};  // taken at height 0
  CActor* pickup = Make({47.244095f, 0, 0}, false);
  pickup->objectKind = kKindPickup;
  pickup->reach = 1;
  EXPECT_EQ(World_FindProjectileHit(nullptr, shot), pickup) << "1.2 m whatever its body";
  pickup->position.x = 47.3f;
  EXPECT_EQ(World_FindProjectileHit(nullptr, shot), nullptr);
  pickup->position.x = 10;
  pickup->health = 0;
  pickup->lastHitTime = Sys_TimeGetTime() - 400;
  EXPECT_EQ(World_FindProjectileHit(nullptr, shot), nullptr) << "dead and hit 400 ms ago";
  pickup->lastHitTime = Sys_TimeGetTime() - 401;
  EXPECT_EQ(World_FindProjectileHit(nullptr, shot), pickup);
  Actor_Destroy(pickup);
  delete pickup;

  CActor* enemy = Make({0, 0, 0});
  enemy->reach = 100;
  CActor shooter;
  struct Case {
    i32 playerClass;
    bool perk5;
    f32 factor;
  } cases[] = {{1, false, 1.0f}, {0, false, 1.2f}, {2, false, 0.8f}, {3, false, 1.1f}, {1, true, 1.05f},
               {0, true, 1.05f * 1.2f}};
  for (const Case& c : cases) {
    shooter.playerClass = c.playerClass;
    shooter.perks[5] = c.perk5;
    const f32 reach = 90.0f * c.factor;
    EXPECT_EQ(World_FindProjectileHit(&shooter, {reach * 0.999f, 0, 0}), enemy) << c.playerClass << c.perk5;
    EXPECT_EQ(World_FindProjectileHit(&shooter, {reach * 1.001f, 0, 0}), nullptr) << c.playerClass << c.perk5;
  }
  EXPECT_EQ(World_FindProjectileHit(nullptr, {89.9f, 0, 0}), enemy) << "no shooter: 0.9 of the reach";
  EXPECT_EQ(World_FindProjectileHit(nullptr, {90.1f, 0, 0}), nullptr);
}

TEST_F(QueryTest, AreaDamageFallsOffWithTheInnerRadiusAndPushesWithTheRadius) {
  // Inner radius 100, radius 500 (push out to 750).
  struct Case {
    f32 d;
    f32 amount;  // 0: not damaged
    bool pushed;
  } cases[] = {{100, 80, true}, {150, 40, true}, {200, 40, true}, {201, 0, true}, {600, 0, true}, {760, 0, false}};
  std::vector<CActor*> enemies;
  for (const Case& c : cases) enemies.push_back(Make({0, 0, c.d}));
  CActor* boss = Make({0, 0, 50});
  boss->enemyType = kBossAxe;
  // Half damage kills one with 40 hit points: the gib flag reaches it.
  CActor* gibbed = Make({0, 0, 120});
  gibbed->maxHitPoints = 40;
  CActor attacker;
  const Vec3 p{0, 0, 0};
  World_AreaDamage(80, &p, 500, 100, &attacker, 0, 0x10);
  EXPECT_EQ(attacker.hitsTaken, 5) << "three enemies, the boss and the gibbed one, each hit once";
  EXPECT_EQ(gibbed->health, 0);
  EXPECT_TRUE(gibbed->removeFlag) << "thrown as gibs";
  for (size_t i = 0; i < enemies.size(); ++i) {
    EXPECT_FLOAT_EQ(Taken(enemies[i]), cases[i].amount) << cases[i].d;
    EXPECT_EQ(enemies[i]->hitForce > 0, cases[i].pushed) << cases[i].d;
    if (cases[i].pushed) {
      EXPECT_FLOAT_EQ(enemies[i]->hitOrigin.z, 1.0f) << "away from the point";
    }
  }
  EXPECT_GT(Taken(boss), 0);
  EXPECT_EQ(boss->hitForce, 0) << "bosses are not pushed";

  // A barricade game damages without pushing.
  for (CActor* e : enemies) e->hitForce = 0, e->health = 100;
  boss->health = 100;
  Game_SetType(kGameFreePlay);
  Game_SetBarricade(1);
  World_AreaDamage(80, &p, 500, 100, &attacker, 0, 0);
  EXPECT_EQ(CountHurtInList(), 4);
  for (CActor* e : enemies) EXPECT_EQ(e->hitForce, 0);

  // Nothing without a point or a radius.
  for (CActor* e : enemies) e->health = 100;
  boss->health = 100;
  World_AreaDamage(80, nullptr, 500, 100, &attacker, 0, 0);
  World_AreaDamage(80, &p, 0, 100, &attacker, 0, 0);
  EXPECT_EQ(CountHurtInList(), 0);
}

TEST_F(QueryTest, AreaDamageStopsAfterMoreThanTheMaximumInside) {
  for (int i = 0; i < 6; ++i) Make({static_cast<f32>(i), 0, 0});
  const Vec3 p{0, 0, 0};
  World_AreaDamage(10, &p, 50, 20, nullptr, 3, 0);
  EXPECT_EQ(CountHurtInList(), 4) << "the fourth inside ends the walk";
  // Eight inside one blast earn the achievement when the count allows it.
  Achievements_ClearUnlocked();
  g_SteamRunning = 1;
  for (int i = 0; i < 2; ++i) Make({0, 0, static_cast<f32>(i)});
  World_AreaDamage(10, &p, 50, 20, nullptr, 24, 0);
  EXPECT_FALSE(Achievement_IsUnlocked(ACH_EFFICIENCY)) << "a count above 12";
  World_AreaDamage(10, &p, 50, 20, nullptr, 0, 0);
  EXPECT_TRUE(Achievement_IsUnlocked(ACH_EFFICIENCY));
  Achievements_ClearUnlocked();
  g_SteamRunning = 0;
}

TEST_F(QueryTest, KnockDownChainsRunAwayFromThePoint) {
  // The user stands at the source; an enemy beside it; a second one farther
  // out; a barrel behind the user. Every chain must run outward.
  CActor* user = Make({0, 0, 0}, false);
  user->flags = kActorFlagPlayer;
  CActor* behind = Make({-30, 0, 0}, false);
  CActor* first = Make({40, 0, 0});
  CActor* second = Make({80, 0, 0});
  const Vec3 p{0, 0, 0};
  World_Shockwave(2.5f, &p, 50, user);
  EXPECT_FLOAT_EQ(first->pauseTimer, 2.5f);
  EXPECT_FLOAT_EQ(first->repathCountdown, 2.5f);
  EXPECT_FLOAT_EQ(first->hitOrigin.x, 1.0f);
  EXPECT_GT(second->hitForce, 0) << "the chain passes outward";
  EXPECT_EQ(second->pauseTimer, 0) << "outside the radius: knocked, not stunned";
  EXPECT_EQ(user->hitForce, 0) << "the chain never turns back to the user";
  EXPECT_EQ(behind->hitForce, 0);

  for (CActor* a : {first, second}) a->hitForce = 0, a->hitOrigin = {};
  World_AreaKnockDown(user, &p, 50, 100, 32);
  EXPECT_FLOAT_EQ(first->hitOrigin.x, 1.0f);
  EXPECT_GT(second->hitForce, 0);
  EXPECT_EQ(user->hitForce, 0);
  // 100 on 100 hit points: it dies, at the point taken on the ground.
  EXPECT_EQ(first->health, 0);
  EXPECT_NE(first->deathTimer, 0);
  EXPECT_EQ(first->deathPoint.y, 0);
}

TEST_F(QueryTest, IgniteSetsTheGroundRadiusAlight) {
  CActor* inside = Make({0, 500, 30});  // height does not count
  inside->maxHitPoints = 200;
  CActor* outside = Make({0, 0, 31});
  const Vec3 p{0, 0, 0};
  World_IgniteZombiesInRadius(60, &p, 30, nullptr, 0x1);
  EXPECT_GE(inside->burnTimer, 6.0f);
  EXPECT_LE(inside->burnTimer, 8.0f);
  EXPECT_EQ(outside->burnTimer, 0);
  EXPECT_EQ(outside->health, 100);
  // Burn damage is a percent already: 60 of 200 hit points would be 30.
  EXPECT_FLOAT_EQ(inside->health, 40);
  World_IgniteZombiesInRadius(60, &p, 0, nullptr, 0x1);
  World_IgniteZombiesInRadius(60, nullptr, 30, nullptr, 0x1);
  EXPECT_FLOAT_EQ(inside->health, 40);
  EXPECT_EQ(outside->health, 100);
}

TEST_F(QueryTest, ListWideChanges) {
  CActor* victim = Make({0, 0, 0}, false);
  CActor* a = Make({1, 0, 0});
  CActor* b = Make({2, 0, 0});
  a->target = victim;
  b->target = victim;
  a->maxHitPoints = b->maxHitPoints = 1000;
  EXPECT_EQ(World_DamageActorsTargeting(victim), 2);
  EXPECT_FLOAT_EQ(a->health, 80) << "200 of 1000 hit points";
  EXPECT_FLOAT_EQ(b->health, 80);
  EXPECT_EQ(Actors_ClearTargetRefs(victim, 1), 2);
  EXPECT_EQ(a->target, nullptr);
  EXPECT_EQ(b->retarget, 1);
  EXPECT_EQ(Actors_ClearTargetRefs(nullptr, 1), 0);
  CActor* ally = Make({3, 0, 0}, false);
  ally->objectKind = kKindAllyCopy;
  ally->allyLife = 5;
  Allies_EndSummons();
  EXPECT_FLOAT_EQ(ally->allyLife, 0.001f);
  a->fade = 0.99f;
  a->tint[3] = 0.4f;
  World_KillFadedActors();
  EXPECT_FLOAT_EQ(a->tint[3], 1.0f) << "drawn opaque again";
  EXPECT_FLOAT_EQ(a->fade, 0.99f) << "the skill-change value is left";
  EXPECT_EQ(a->health, 0) << "killed";
  EXPECT_NE(a->deathTimer, 0);
  EXPECT_EQ(World_RemoveLivingEnemies(), 1) << "the body stays";
  EXPECT_EQ(World_CountLivingEnemies(), 0);
  EXPECT_EQ(Actor_GetListHead(), ally);
}
