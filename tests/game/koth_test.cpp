// King of the Hill offline: the two local players start at the fixed start
// points far apart, and the camera holds both in view, as in the other local
// co-op games; on the sample level they walk from there to the hill.
#include <gtest/gtest.h>

#include "combat/combat.h"
#include "engine/engine.h"
#include "game/game.h"
#include "online/online.h"
#include "platform/system/system.h"
#include "support/test_support.h"
#include "world/world.h"

namespace {

class KingOfTheHillStart : public ::testing::Test {
 protected:
  void SetUp() override {
    oldData_ = Sys_GetDataDir();
    Sys_SetDataDir(std::string(KORVANE_BINARY_DIR) + "/data");
    Sys_SetAppDataOverride(home_.path());
    RegObject_RegisterObjects("registry.txt");
    RegObject_LoadAll(false);
  }
  void TearDown() override {
    World_ResetAll();
    Game_ResetState();
    Cal3DActor_FreeAll();
    RegObject_FreeAll();
    Sys_SetAppDataOverride("");
    Sys_SetDataDir(oldData_);
  }
  // A local co-op King of the Hill game about to start.
  static void LocalCoopKing() {
    World_ResetAll();
    Game_ResetState();
    Net_SetSession(false, true);
    Game_SetType(kGameFreePlay);
    Game_SetNetMode(kNetLocalCoop);
    Game_SetKingOfTheHill(1);
  }
  std::string oldData_;
  testing_support::TempDir home_;
};

TEST_F(KingOfTheHillStart, BothPlayersAreInTheViewFromTheFirstFrame) {
  LocalCoopKing();
  Level_SetDefaultPlayfield();
  Physics_CreateGroundPlane();
  g_ActorNextId = 5;
  g_LevelIntroTime = 1.0f;
  ASSERT_TRUE(Players_SpawnLocal());
  ASSERT_EQ(Players_Count(), 2);
  // They stand at the first two start points, 30 m apart.
  for (u32 s = 0; s < 2; ++s) {
    Vec3 start;
    ASSERT_TRUE(Level_GetPlayerStartPoint(Player_GetSpawnOrder(s), &start));
    EXPECT_NEAR(Player_GetPosition(s).x, start.x, 1.0f);
    EXPECT_NEAR(Player_GetPosition(s).z, start.z, 1.0f);
  }
  Camera_ResetForLevel();
  i32 w = 0, h = 0;
  Input_GetScreenSize(&w, &h);
  for (int frame = 1; frame <= 600; ++frame) {
    Camera_Update(1.0f / 60.0f, Players_GetFocusPoint());
    if (frame != 1 && frame != 600) continue;
    for (u32 s = 0; s < 2; ++s) {
      f32 x = 0, y = 0;
      ASSERT_TRUE(Camera_WorldToScreen(Player_GetPosition(s), &x, &y));
      EXPECT_TRUE(x > 0 && x < w && y > 0 && y < h) << "frame " << frame << ": player " << s << " at " << x << ", " << y;
    }
  }
}

// The level's walls stand beyond the playfield, whose corners are the start
// points: from each of them a player's controller walks toward the hill.
TEST_F(KingOfTheHillStart, FromEveryStartPointAPlayerWalksTowardTheHill) {
  PhysicsInitialize(-9.8f, 1, 0);
  LocalCoopKing();
  Level_Load(0);
  ASSERT_GE(Players_Count(), 2);
  const Vec3 hill = Arena_GetCentre();
  for (i32 corner = 0; corner < 4; ++corner) {
    SCOPED_TRACE(testing::Message() << "start point " << corner);
    // The first two are where the level load put its two players.
    const u32 slot = corner < 2 ? static_cast<u32>(corner) : 0;
    CActor* a = Player_GetActor(slot);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(a->controller, nullptr);
    Vec3 start;
    if (corner < 2) {
      ASSERT_TRUE(Level_GetPlayerStartPoint(Player_GetSpawnOrder(slot), &start));
    } else {
      ASSERT_TRUE(Level_GetPlayerStartPoint(corner, &start));
      Physics_SetControllerPosition(a->controller, start);
    }
    Vec3 step = hill - start;
    step.y = 0;
    step = Vec3_Normalize(step) * 3.0f;  // a walking player's move of one frame
    for (int frame = 0; frame < 60; ++frame) Physics_MoveController(a->controller, step);
    Vec3 at;
    Physics_GetControllerPosition(&at, a->controller);
    // A wall that only lets it slide along leaves it far off.
    EXPECT_GT(Math_Distance2D(start.x, start.z, hill.x, hill.z) - Math_Distance2D(at.x, at.z, hill.x, hill.z), 150.0f)
        << "stopped at " << at.x << ", " << at.z;
  }
  Game_SetInGame(0);
  Physics_Shutdown();
}

// The ring of blocks round the hill: the level's path map has no free cell
// under any block's body as the physics holds it, so a route of the map
// never leads a player or a zombie through a block (players stood against
// the ring's north side for good).
TEST_F(KingOfTheHillStart, NoFreePathCellLiesUnderABlock) {
  PhysicsInitialize(-9.8f, 1, 0);
  LocalCoopKing();
  Level_Load(0);
  int blocks = 0;
  for (CActor* a = g_Actors; a; a = a->next) {
    if (a->objectKind != kKindBarricade || !a->physicsActor) continue;
    ++blocks;
    Mat4 pose;
    Physics_GetActorWorldMatrix(&pose, a->physicsActor);
    // The body's own turn, without the models' stand-up turn.
    const Mat4 turn = Mat4_Multiply(Mat4_RotationX(-1.5707964f), pose);
    // Points of the box (0.8 by 1.5 m), a little inside its faces.
    for (f32 u : {-15.0f, -7.5f, 0.0f, 7.5f, 15.0f})
      for (f32 v : {-29.0f, -19.0f, -9.0f, 0.0f, 9.0f, 19.0f, 29.0f}) {
        const Vec3 p{pose.m[3][0] + u * turn.m[0][0] + v * turn.m[2][0], 0,
                     pose.m[3][2] + u * turn.m[0][2] + v * turn.m[2][2]};
        EXPECT_NE(PathMap_GetCell(p), ' ') << "block at " << a->position.x << ", " << a->position.z << ": free cell at "
                                           << p.x << ", " << p.z;
      }
  }
  EXPECT_EQ(blocks, 16);
  Game_SetInGame(0);
  Physics_Shutdown();
}

}  // namespace
