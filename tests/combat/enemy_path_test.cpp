// Enemies walking their path-map paths: round a wall to the player, standing
// when no path exists, the barricade-map routes and a provoked runner.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "combat/combat.h"
#include "combat/enemy_internal.h"
#include "enemy_fixture.h"

namespace {

using combat_test::EnemyTest;
using combat_test::kMetre;

class EnemyPath : public EnemyTest {
 protected:
  static void Block(int row, int column) { g_PathGrid[row * 64 + column] = 'X'; }
  static Vec3 Cell(int column, int row) {
    Vec3 p;
    PathMap_CellToWorld(&p, column, row);
    return p;
  }
  // Runs the enemy update for the seconds; answers the deepest the enemy
  // went into blocked cells (0 on free cells, 1 beside a free cell, ...).
  int Run(CActor* z, f32 seconds) {
    int deepest = 0;
    maxRow_ = 0;
    for (int f = 0; f < static_cast<int>(seconds * 60); ++f) {
      AdvanceFrame();
      Actor_UpdateEnemy(z, Now(), 1.0f / 60.0f);
      Actor_UpdateAnimation(z, 1.0f / 60.0f);
      PathCell c = PathMap_WorldToCell(z->position);
      maxRow_ = std::max(maxRow_, c.row);
      if (c.row >= 29 && c.row <= 31 && c.column >= 26 && c.column <= 38) crossedBottom_ = true;
      int depth = 0;
      while (depth < 8 && !FreeWithin(c, depth)) ++depth;
      deepest = std::max(deepest, depth);
    }
    return deepest;
  }
  static bool FreeWithin(PathCell c, int d) {
    for (int dr = -d; dr <= d; ++dr)
      for (int dc = -d; dc <= d; ++dc) {
        int r = c.row + dr, col = c.column + dc;
        if (r >= 0 && r < 64 && col >= 0 && col < 64 && g_PathGrid[r * 64 + col] == ' ') return true;
      }
    return false;
  }
  bool crossedBottom_ = false;
  int maxRow_ = 0;
};

TEST_F(EnemyPath, WalksRoundAWallAndStrikes) {
  // A U of walls three cells thick (1.4 m), open to +row, with the player
  // inside it and the zombie behind its bottom.
  for (int r = 29; r <= 44; ++r)
    for (int c = 23; c <= 41; ++c)
      if (r <= 31 || c <= 25 || c >= 39) Block(r, c);
  PathMap_ResetSearch();
  PathMapFromImage();
  CActor* hero = Player(0, 0);
  Actor_SetPosition(hero, Cell(32, 36));
  // The spawner marks the zombie a path walker and makes its first search.
  CActor* z = Enemy("zombiewhite", Cell(32, 22));
  ASSERT_NE(z, nullptr);
  EXPECT_EQ(z->canPath, 1);
  ASSERT_GT(z->pathCount, 1);
  EXPECT_EQ(z->moveTarget, Cell(static_cast<int>(z->pathPoints[0].x), static_cast<int>(z->pathPoints[0].y)));
  const f32 start = Math_Distance3D(z->position, hero->position);
  // It goes round the open end, arcing over the arm's end at most, rather
  // than through the bottom.
  EXPECT_LE(Run(z, 40), 2);
  EXPECT_FALSE(crossedBottom_);
  EXPECT_GE(maxRow_, 43);
  const f32 end = Math_Distance3D(z->position, hero->position);
  EXPECT_LT(end, enemy::Reach(z) + 19.685f) << "from " << start;
  EXPECT_GT(g_EnemyAttacksStarted, 0u);
}

TEST_F(EnemyPath, AWaypointWithinAMetreGivesWayToTheNext) {
  PathMapFromImage();
  CActor* hero = Player(0, 0);
  Actor_SetPosition(hero, Cell(30, 32));
  CActor* z = Enemy("zombiewhite", Cell(10, 32));
  ASSERT_NE(z, nullptr);
  ASSERT_GE(z->pathCount, 2);
  const Vec3 first = Cell(static_cast<int>(z->pathPoints[0].x), static_cast<int>(z->pathPoints[0].y));
  // A wall cell between the stand and the next waypoint does not hold it
  // back: the rule is the distance alone.
  const Vec3 next = Cell(static_cast<int>(z->pathPoints[1].x), static_cast<int>(z->pathPoints[1].y));
  const Vec3 stand = first + Vec3{0, 0, 0.95f * kMetre};
  const PathCell between = PathMap_WorldToCell((stand + next) * 0.5f);
  Block(between.row, between.column);
  for (const f32 off : {0.95f, 1.05f}) {
    z->pathIndex = 0;
    z->moveTarget = first;
    Actor_SetPosition(z, first + Vec3{0, 0, off * kMetre});
    Actor_FollowPath(z);
    if (off < 1) {
      EXPECT_GE(z->pathIndex, 1) << off;
      EXPECT_EQ(z->moveTarget, Cell(static_cast<int>(z->pathPoints[z->pathIndex].x),
                                    static_cast<int>(z->pathPoints[z->pathIndex].y)));
    } else {
      EXPECT_EQ(z->pathIndex, 0) << off;
      EXPECT_EQ(z->moveTarget, first);
    }
  }
}

TEST_F(EnemyPath, NoPathLeavesItStanding) {
  // The player is walled in.
  for (int r = 30; r <= 36; ++r)
    for (int c = 30; c <= 36; ++c)
      if (r == 30 || r == 36 || c == 30 || c == 36) Block(r, c);
  PathMap_ResetSearch();
  CActor* hero = Player(0, 0);
  Actor_SetPosition(hero, Cell(33, 33));
  PathMapFromImage();
  const Vec3 start = Cell(33, 10);
  CActor* z = Enemy("zombiewhite", start);
  ASSERT_NE(z, nullptr);
  Run(z, 3);
  EXPECT_EQ(z->pathCount, 0);
  EXPECT_LT(Math_Distance2D(z->position.x, z->position.z, start.x, start.z), 1.0f);
}

TEST_F(EnemyPath, BarricadeMapRoutes) {
  Game_SetType(kGameFreePlay);
  Game_SetBarricade(1);
  struct Case {
    i32 mapIndex;  // 0: map id 1, 3: map id 5
    const char* type;
    u32 id;
    f32 draw;  // the random value of the route-2 roll
    i32 route;
  };
  const Case cases[] = {
      {0, "zombiewhite", 8, 0.9f, 1},  // a multiple of 4 takes route 1
      {0, "zombiewhite", 6, 0.6f, 2},  // else route 2 on a draw above 0.5
      {0, "zombiewhite", 6, 0.4f, 0},
      {0, "zombiebomber", 2, 0.9f, 3},  // a bomber with an even id
  };
  for (const Case& c : cases) {
    Game_SetMapIndex(c.mapIndex);
    CActor* z = Spawn(c.type, -200, 0);  // west of the side-route line
    z->id = c.id;
    // Find a seed whose first draw is on the wanted side.
    u32 seed = 1;
    for (;; ++seed) {
      Math_SeedRandom(seed);
      f32 r = static_cast<f32>(Math_Rand()) / 32767.0f;
      if ((r > 0.5f) == (c.draw > 0.5f)) break;
    }
    Math_SeedRandom(seed);
    Actor_PathToTarget(z);
    EXPECT_EQ(z->sideRoute, c.route) << c.type << " " << c.id;
    Actor_Destroy(z);
    delete z;
  }
  // Map id 5 allows no side routes.
  Game_SetMapIndex(3);
  ASSERT_EQ(Level_GetMapId(), 5u);
  CActor* z = Spawn("zombiewhite", -200, 0);
  z->id = 8;
  EXPECT_FALSE(Actor_MayTakeSideRoute(z));
}

TEST_F(EnemyPath, ProvokedRunnerRunsTwiceAsLongOnce) {
  Player(10 * kMetre, 0);
  CActor* z = Spawn("zombiewhite", 0, 0);
  z->provoked = 1;
  z->runRequest = 1;
  z->moveSpeed = 1.0f;
  z->moveDirection = {0, 0, -1};
  Actor_UpdateLocomotion(z, Now(), 1.0f / 60.0f);
  ASSERT_EQ(z->animationId, 7);
  const f32 first = z->runTimer;
  EXPECT_GE(first, 6.0f);
  EXPECT_LE(first, 10.0f);
  for (int f = 0; f < 30; ++f) Actor_UpdateLocomotion(z, Now(), 1.0f / 60.0f);
  EXPECT_EQ(z->runTimer, first);
}

}  // namespace
