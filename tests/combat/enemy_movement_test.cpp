// Enemy movement: turning, the repath intervals, walking speed, defended
// points and stored paths.
#include <gtest/gtest.h>

#include <cmath>

#include "combat/combat.h"
#include "combat/enemy_internal.h"
#include "enemy_fixture.h"
#include "hud/hud.h"

namespace {

using combat_test::EnemyTest;
using combat_test::kMetre;

class EnemyMovement : public EnemyTest {};

TEST_F(EnemyMovement, AngleAndTurn) {
  CActor* z = Spawn("zombiewhite", 0, 0);
  z->yaw = 0;  // facing -z
  struct Case {
    Vec3 point;
    f32 minimum;
    f64 angle;
  };
  const f64 three = 3.0 * kDegToRad, ten = 10.0 * kDegToRad;
  const Case cases[] = {
      {{0, 0, -100}, 4, 0},
      {{100, 0, 0}, 4, -90},
      {{-100, 0, 0}, 4, 90},
      {{static_cast<f32>(-100 * std::sin(three)), 0, static_cast<f32>(-100 * std::cos(three))}, 4, 0},
      {{static_cast<f32>(-100 * std::sin(ten)), 0, static_cast<f32>(-100 * std::cos(ten))}, 4, 10},
  };
  for (const Case& c : cases) EXPECT_NEAR(Actor_AngleToTarget(z, c.point, c.minimum), c.angle, 1e-3) << c.point.x;

  // The rate is a share of the remaining angle.
  Actor_TurnToward(z, {100, 0, 0}, 0.5f, 4);
  EXPECT_NEAR(z->yaw, -45.0f * kDegToRad, 1e-4);
  Actor_TurnToward(z, {100, 0, 0}, 0.5f, 4);
  EXPECT_NEAR(z->yaw, -67.5f * kDegToRad, 1e-4);
  const f32 before = z->yaw;
  Vec3 nearlyAhead = Actor_GetForwardVector(z) * 100.0f;
  nearlyAhead.x += 2.0f;  // about 1 degree off
  Actor_TurnToward(z, nearlyAhead, 0.5f, 4);
  EXPECT_EQ(z->yaw, before);
}

TEST_F(EnemyMovement, RepathIntervals) {
  CActor* z = Spawn("zombiewhite", 0, 0);
  const f32 byId[] = {1, 3, 5, 7, 9};
  for (u32 id = 0; id < 5; ++id) {
    z->id = id;
    EXPECT_EQ(Actor_GetRepathInterval(z), byId[id]) << id;
  }
  z->id = 4;
  Actor_PlayAnimation(z, 7, false, 0.3f, true, 1.0f);
  EXPECT_EQ(Actor_GetRepathInterval(z), 0.25f);
  Actor_PlayAnimation(z, 0, false, 0.3f, true, 1.0f);
  Game_SetType(kGameMissions);
  Game_SetKillTarget(100);
  Game_SetKills(96);
  EXPECT_EQ(Actor_GetRepathInterval(z), 0.25f);
  Game_SetKills(90);
  EXPECT_EQ(Actor_GetRepathInterval(z), 9.0f);

  CActor* butcher = Spawn("butcher", 0, 0);
  EXPECT_EQ(Actor_GetRepathInterval(butcher), 1.0f);
  CActor* minigun = Spawn("zombieminigun", 0, 0);
  Math_SeedRandom(5);
  const f32 r = static_cast<f32>(Math_Rand()) / 32767.0f;
  Math_SeedRandom(5);
  EXPECT_FLOAT_EQ(Actor_GetRepathInterval(minigun), 4.0f + 2.0f * r);
}

TEST_F(EnemyMovement, WalkingSpeedOfAHitThinZombie) {
  Game_SetClock(3.0f + 500.0f);  // the time factor is 1 here
  ASSERT_FLOAT_EQ(Game_TimeFactor(), 1.0f);
  struct Case {
    u32 hitAgoMs;
    f32 speed;
  };
  // Walking: baseSpeed x 1.35 for the thin type x the time factor x the
  // zombie's own pace from the spawner, x 0.6 within 1.8 s of a hit.
  for (const Case c : {Case{1000, 1.35f * 0.6f}, Case{2000, 1.35f}}) {
    const f32 startZ = 5 * kMetre;  // facing the origin, which is -z
    CActor* z = Enemy("zombiethin", Vec3{0, 0, startZ});
    ASSERT_NE(z, nullptr);
    ASSERT_FLOAT_EQ(z->baseSpeed, 1.0f);
    Actor_PlayAnimation(z, 0, false, 0.3f, true, 1.0f);
    z->lastHitTime = Now() - c.hitAgoMs;
    z->moveTarget = {0, 0, -10 * kMetre};
    z->repathCountdown = 5;  // keep the goal
    enemy::FreeWalk(z, nullptr, Vec3{}, 0, false, Now(), 1.0f / 60.0f);
    const f32 speed = c.speed * z->speedFactor;
    EXPECT_NEAR(z->moveSpeed, speed, 1e-5) << c.hitAgoMs;
    // The step goes along the facing at the walking speed of a free-play or
    // survival enemy (0.9 of it).
    EXPECT_NEAR(z->position.z, startZ - speed * 0.9f * kMetre / 60.0f, 1e-3);
  }
}

TEST_F(EnemyMovement, AFallenLeadersPackChoosesNewGoalsAtOnce) {
  Player(6 * kMetre, 0);
  // A leader and its follower as the pack spawner leaves them.
  CActor* leader = Spawn("zombiewhite", 0, 0);
  leader->instantKill = 1;
  CActor* follower = Spawn("zombiewhite", 2 * kMetre, 0);
  follower->target = leader;
  follower->repathCountdown = 100;
  EXPECT_TRUE(Actor_ApplyDamage(leader, 1, nullptr, nullptr, 0));
  ASSERT_LE(leader->health, 0) << "any hit does 1000 on a leader";
  EXPECT_EQ(follower->target, nullptr);
  EXPECT_EQ(follower->retarget, 1);
  enemy::FreeWalk(follower, nullptr, Vec3{}, 0, false, Now(), 1.0f / 60.0f);
  EXPECT_EQ(follower->retarget, 0);
  // Searched again: the countdown restarts (doubled when it wanders off in
  // Survival), where without the flag it would have kept its 100 s.
  const f32 interval = Actor_GetRepathInterval(follower);
  EXPECT_TRUE(follower->repathCountdown == interval || follower->repathCountdown == 2 * interval)
      << follower->repathCountdown << " for an interval of " << interval;
}

TEST_F(EnemyMovement, DefendedPointStartsTheGameOverView) {
  Game_SetType(kGameFreePlay);
  Game_SetBarricade(1);
  Game_SetMapIndex(0);
  Player(400, 0);
  const Vec3 point = g_ObjectivePoints[0] + Vec3{59.055f, 0, 0};
  ASSERT_FALSE(Game_IsDeathCameraRunning());
  // Just outside first: once started the view runs to the next level load.
  for (const f32 off : {60.0f, 59.0f}) {
    CActor* z = Spawn("zombiewhite", point.x + off, point.z);
    z->repathCountdown = 5;
    enemy::FreeWalk(z, nullptr, Vec3{}, 0, false, Now(), 1.0f / 60.0f);
    EXPECT_EQ(Game_IsDeathCameraRunning(), off < 59.055f) << off;
    Actor_Destroy(z);
    delete z;
  }
}

// A path longer than the stored waypoints keeps its first 32 and is searched
// again from their end.
TEST_F(EnemyMovement, LongPathStoresItsFirst32) {
  CActor* z = Spawn("zombiewhite", 0, 0);
  g_LastPathCellCount = 40;
  for (int i = 0; i < 40; ++i) g_LastPathCells[i] = PathCell{i % 64, 10 + i / 64};
  enemy::StorePath(z);
  EXPECT_EQ(z->pathCount, 32);
  Vec3 first;
  PathMap_CellToWorld(&first, 0, 10);
  EXPECT_EQ(z->moveTarget, first);
  // Walk the waypoints one by one.
  z->repathCountdown = 5;
  for (int step = 0; step < 40; ++step) {
    Actor_SetPosition(z, z->moveTarget);
    Actor_FollowPath(z);
    ASSERT_LT(z->pathIndex, 32);
  }
  Vec3 last;
  PathMap_CellToWorld(&last, 31, 10);
  EXPECT_EQ(z->moveTarget, last);
  EXPECT_EQ(z->repathCountdown, 0.0f);

  // The same through a real search: a serpentine of walls.
  PathMap_Clear();
  for (int r = 2; r < 63; r += 2)
    for (int c = 0; c < 64; ++c) {
      const bool gap = (r / 2) % 2 ? c == 63 : c == 0;
      if (!gap) g_PathGrid[r * 64 + c] = 'X';
    }
  PathMap_ResetSearch();
  Vec3 from, to;
  PathMap_CellToWorld(&from, 0, 0);
  PathMap_CellToWorld(&to, 0, 63);
  ASSERT_EQ(PathMap_FindPath(from, to), kPathFound);
  ASSERT_GT(PathMap_GetPathLength(), 32);
  enemy::StorePath(z);
  EXPECT_EQ(z->pathCount, 32);
}

}  // namespace
