// Sentry guns and weapon stations: settling, aiming, targets, heat, refills,
// damage and the upgrade.
#include <cmath>

#include "combat/combat.h"
#include "engine/engine.h"
#include "game/game.h"
#include "objects_fixture.h"
#include "render/effects.h"
#include "render/render.h"
#include "world/world.h"

namespace {

using world_test::ObjectsTest;

constexpr f32 kDt = 1.0f / 60.0f;
constexpr f32 kM = 39.37008f;

class TurretTest : public ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    Register({"sentrygun", "weaponstation", "shellcase"}, "FRIEND");
  }
  CTurret* Deploy(bool station, f32 life, f32 x = 0, f32 z = 0) {
    Vec3 p{x, 0, z};
    return Turret_Deploy(&p, nullptr, station ? 1 : 0, life);
  }
};

TEST_F(TurretTest, SettlesBeforeFiringAndAimsLater) {
  struct Case {
    bool station;
    f32 settle;
  } cases[] = {{false, 1.0f}, {true, 0.8f}};
  for (const Case& c : cases) {
    Enemy("zombiewhite", 5 * kM, 0);
    CTurret* t = Deploy(c.station, 30);
    ASSERT_NE(t, nullptr);
    EXPECT_FLOAT_EQ(t->position.y, 393.7008f);
    t->headAngle = 90;  // away from the target, so aiming shows
    f32 firstShot = -1, firstAim = -1;
    for (int frame = 0; frame < 120 && (firstShot < 0 || firstAim < 0); ++frame) {
      const f32 age = t->age;
      Turret_UpdateAll(kDt);
      if (firstShot < 0 && t->shotsLeft < 100) firstShot = age;
      if (firstAim < 0 && t->headAngle != 90) firstAim = age;
    }
    EXPECT_GT(firstShot, c.settle);
    EXPECT_LT(firstShot, c.settle + 0.1f);
    EXPECT_GT(firstAim, 1.3f);
    EXPECT_LT(firstAim, 1.3f + kDt * 1.5f);
    EXPECT_FLOAT_EQ(t->position.y, 0);
    Turret_DeleteAll();
    ClearActors();
  }
}

TEST_F(TurretTest, TargetsByRange) {
  struct Case {
    bool permanent;
    f32 metres;
    bool target;
  } cases[] = {{false, 12.0f, true}, {false, 13.0f, false}, {true, 4.2f, true}, {true, 4.3f, false}};
  for (const Case& c : cases) {
    CActor* z = Enemy("zombiewhite", c.metres * kM, 0);
    CTurret* t = Deploy(false, c.permanent ? 0 : 30);
    EXPECT_EQ(Turret_PickTarget(t), c.target) << c.metres;
    z->health = 0;  // the dead are no targets
    EXPECT_FALSE(Turret_PickTarget(t));
    Turret_DeleteAll();
    ClearActors();
  }
}

TEST_F(TurretTest, ShootsOnlyWhatLiesNotBehind) {
  CTurret* t = Deploy(false, 30);
  t->headAngle = 0;  // shots go along +x
  struct Case {
    Vec3 aim;
    u32 shots;
  } cases[] = {{{100, 0, 0}, 1}, {{0, 0, 100}, 1}, {{0, 0, -100}, 1}, {{-100, 0, 1}, 0}, {{-1, 0, 100}, 0}};
  for (const Case& c : cases) {
    Projectile_ClearAll();
    t->aimPoint = c.aim;
    const i32 before = t->shotsLeft;
    Turret_Fire(t);
    EXPECT_EQ(static_cast<u32>(Projectile_Count()), c.shots) << c.aim.x << " " << c.aim.z;
    EXPECT_EQ(t->shotsLeft, before - 1);  // a shot is spent either way
  }
}

TEST_F(TurretTest, OverheatsOnTheEightyFirstShotAndCoolsInAboutThirtyThreeSeconds) {
  CTurret* t = Deploy(false, 0);
  for (int i = 0; i < 80; ++i) Turret_Fire(t);
  EXPECT_FLOAT_EQ(t->heat, 100);
  EXPECT_FALSE(t->overheated);
  Turret_Fire(t);
  EXPECT_TRUE(t->overheated);
  EXPECT_EQ(t->shotsLeft, 19);
  int frames = 0;
  while (t->overheated && frames < 3000) {
    Turret_UpdateAll(kDt);
    ++frames;
  }
  EXPECT_NEAR(frames * kDt, 33.3f, 0.2f);
  EXPECT_FLOAT_EQ(t->heat, 0);
}

TEST_F(TurretTest, ShotDamageByKindAndPerk) {
  CActor* player = Player(0, 0);
  struct Case {
    bool station;
    f32 life;
    bool perk;
    f32 damage;
  } cases[] = {{false, 10, false, 350}, {false, 0, false, 100}, {true, 10, false, 525},
               {true, 10, true, 656.25f}, {true, 0, false, 150}};
  for (const Case& c : cases) {
    player->perks[32] = c.perk;
    CTurret* t = Deploy(c.station, c.life);
    EXPECT_FLOAT_EQ(Turret_GetShotDamage(t), c.damage);
  }
  player->perks[32] = 1;
  player->health = 0;  // only a living owner of the perk counts
  EXPECT_FLOAT_EQ(Turret_GetShotDamage(g_Turrets), 150);
}

TEST_F(TurretTest, FullProgressBecomesAWeaponStationAndRewardsTheNearestPlayer) {
  CActor* near = Player(50, 0);
  CActor* far = Player(500, 0);
  CTurret* t = Deploy(false, 60);
  EXPECT_FLOAT_EQ(Turret_AddBuildProgress(t, 0.7f), 0.7f);
  EXPECT_FLOAT_EQ(Turret_AddBuildProgress(t, 0.7f), 1.0f);
  Turret_UpdateAll(kDt);
  ASSERT_EQ(Turret_Count(), 1);
  CTurret* station = g_Turrets;
  EXPECT_NE(station, t);
  EXPECT_TRUE(station->isWeaponStation);
  EXPECT_TRUE(station->isPermanent);
  EXPECT_EQ(near->xp, 25000u);
  EXPECT_EQ(far->xp, 0u);
  EXPECT_EQ(Turret_FindNearestActive(Vec3{}), station);
  EXPECT_EQ(Turret_FindNearestIdle(Vec3{}), nullptr);
}

TEST_F(TurretTest, RefillsAtMostEvery35MsAndNeverAboveTheMaximum) {
  CTurret* t = Deploy(false, 30);
  EXPECT_FALSE(Turret_RefillShot(t));  // full
  t->shotsLeft = 97;
  EXPECT_TRUE(Turret_RefillShot(t));
  time_.AdvanceMs(34);
  EXPECT_FALSE(Turret_RefillShot(t));
  time_.AdvanceMs(1);
  EXPECT_TRUE(Turret_RefillShot(t));
  time_.AdvanceMs(35);
  EXPECT_TRUE(Turret_RefillShot(t));
  time_.AdvanceMs(35);
  EXPECT_FALSE(Turret_RefillShot(t));
  EXPECT_EQ(t->shotsLeft, 100);
}

TEST_F(TurretTest, AnEmptiedTurretStandsUntilAPlayerHasRefilledItToTheTop) {
  Game_SetType(kGameFreePlay);
  Game_SetBarricade(1);
  CActor* player = Player(20, 0);  // within 1.2 m once it has landed
  CTurret* t = Deploy(false, 0);
  for (int i = 0; i < 60; ++i) Turret_UpdateAll(kDt);
  ASSERT_EQ(t->position.y, 0);
  for (int i = 0; i < 100; ++i) Turret_Fire(t);
  EXPECT_EQ(t->shotsLeft, 0);
  EXPECT_TRUE(t->stopped) << "the last shot takes it out of service";
  int refills = 0;
  for (; refills < 200 && t->stopped; ++refills) {
    time_.AdvanceMs(40);
    Actor_ServiceTurrets(player, kDt);
    if (t->stopped) {
      EXPECT_LT(t->shotsLeft, t->maxShots) << refills;
    }
  }
  EXPECT_EQ(refills, 100);
  EXPECT_EQ(t->shotsLeft, t->maxShots);
  EXPECT_FALSE(t->stopped);
  // Back in service: it fires again once it has a target.
  t->heat = 0;
  t->overheated = 0;
  Enemy("zombiewhite", 2 * kM, 0);
  for (int i = 0; i < 30; ++i) Turret_UpdateAll(kDt);
  EXPECT_LT(t->shotsLeft, t->maxShots);
  Game_SetBarricade(0);
}

TEST_F(TurretTest, OverheatSmokeSpreadsTwentyCentimetres) {
  Effects_CreateTemplates();
  CTurret* t = Deploy(false, 0);
  for (int i = 0; i < 81; ++i) Turret_Fire(t);
  ASSERT_TRUE(t->overheated);
  f32 widest = 0;
  int puffs = 0;
  for (int i = 0; i < 600 && t->overheated; ++i) {
    Effects_ClearInstances();
    Turret_UpdateAll(kDt);  // no target: the smoke is all it spawns
    for (const EffectInstance* e = Effects_GetInstances(); e; e = e->next) {
      const f32 dx = std::fabs(e->position.x - t->position.x), dz = std::fabs(e->position.z - t->position.z);
      EXPECT_LE(dx, 0.2f * kM + 1e-3f);
      EXPECT_LE(dz, 0.2f * kM + 1e-3f);
      widest = std::fmax(widest, std::fmax(dx, dz));
      ++puffs;
    }
  }
  EXPECT_GT(puffs, 20);
  EXPECT_GT(widest, 0.1f * kM) << "well past the old 5 cm";
}

TEST_F(TurretTest, TheTurretAloneEndsItsModel) {
  CTurret* level = Deploy(false, 0);
  CTurret* deployed = Deploy(false, 2.0f, 300, 0);
  const u32 levelModel = level->model->id, deployedModel = deployed->model->id;
  EXPECT_FALSE(level->model->removalTimerSet);
  for (int frame = 0; frame < 3600; ++frame) {
    Actors_UpdateAll(kDt);
    Turret_UpdateAll(kDt);
    if (frame == 60) {
      EXPECT_NE(Actor_FindById(deployedModel), nullptr);
    }
  }
  EXPECT_EQ(Turret_Count(), 1);
  EXPECT_EQ(g_Turrets, level);
  EXPECT_EQ(Actor_FindById(levelModel), level->model);
  EXPECT_EQ(Actor_FindById(deployedModel), nullptr);
  EXPECT_EQ(Turret_FindByActor(level->model), level);
  EXPECT_EQ(Turret_FindById(levelModel), level);
}

TEST_F(TurretTest, FindsAndDeletes) {
  EXPECT_EQ(Turret_FindNearestActive(Vec3{}), nullptr);
  EXPECT_EQ(Turret_Deploy(nullptr, nullptr, 0, 0), nullptr);
  CTurret* a = Deploy(false, 30, 100, 0);
  CTurret* b = Deploy(false, 30, -100, 0);  // same distance, nearer the head
  EXPECT_EQ(Turret_FindNearestIdle(Vec3{0, 393.7008f, 0}), b);
  const u32 id = b->id;
  EXPECT_TRUE(Turret_DeleteById(id));
  EXPECT_FALSE(Turret_DeleteById(id));
  EXPECT_EQ(Turret_FindNearestIdle(Vec3{}), a);
  // An owner that goes away is forgotten.
  CActor* owner = Player(0, 0);
  a->owner = owner;
  Destroy(owner);
  EXPECT_EQ(a->owner, nullptr);
}

}  // namespace

namespace {

using world_test::ObjectsTest;

class TurretShotTest : public ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    Register({"sentrygun", "shellcase"}, "FRIEND");
    Projectile_ClearAll();
  }
  void TearDown() override {
    Projectile_ClearAll();
    ObjectsTest::TearDown();
  }
};

// The shots reach as far as the turret looks: a zombie at 12 m is hit with the
// turret's damage and flag; one at 13 m draws no shot at all.
TEST_F(TurretShotTest, ShotsReachTheTargetingRange) {
  struct Case {
    f32 metres;
    bool hit;
  } cases[] = {{12.0f, true}, {13.0f, false}};
  for (const Case& c : cases) {
    CActor* z = Enemy("zombiewhite", c.metres * 39.37008f, 0);
    const Vec3 at{0, 0, 0};
    CTurret* t = Turret_Deploy(&at, nullptr, 0, 30);
    ASSERT_NE(t, nullptr);
    t->headAngle = 0;  // already facing the zombie
    z->maxHitPoints = 1000000;  // it stays up under the burst
    for (int frame = 0; frame < 180; ++frame) {
      Turret_UpdateAll(1.0f / 60.0f);
      Projectile_UpdateAll(1.0f / 60.0f);
    }
    EXPECT_EQ(z->health < 100, c.hit) << c.metres;
    if (!c.hit) {
      EXPECT_EQ(t->shotsLeft, 100);
    }
    Turret_DeleteAll();
    Projectile_ClearAll();
    ClearActors();
  }
}

}  // namespace
