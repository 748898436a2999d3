// King of the Hill offline: the two local players start at the fixed start
// points far apart, and the camera holds both in view, as in the other local
// co-op games.
#include <gtest/gtest.h>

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
  std::string oldData_;
  testing_support::TempDir home_;
};

TEST_F(KingOfTheHillStart, BothPlayersAreInTheViewFromTheFirstFrame) {
  World_ResetAll();
  Game_ResetState();
  Net_SetSession(false, true);
  Game_SetType(kGameFreePlay);
  Game_SetNetMode(kNetLocalCoop);
  Game_SetKingOfTheHill(1);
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

}  // namespace
