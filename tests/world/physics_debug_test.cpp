// The physics debug view drawn by the game frame when its switch is on.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "game/game.h"
#include "render/render_fixture.h"
#include "world/physics_internal.h"
#include "world/world.h"

namespace {

class PhysicsDebugView : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    ASSERT_TRUE(Input_Init(false));
    Camera_Init();
    Camera_ResetForLevel();
    g_LevelIntroTime = 1.0f;
    PhysicsInitialize(-9.8f, 1, 0);
    ASSERT_NE(g_PhysicsScene, nullptr);
    Game_SetInGame(1);
  }
  void TearDown() override {
    Game_SetInGame(0);
    g_ShowPhysicsDebug = 0;
    Physics_Shutdown();
    Input_Shutdown();
    RenderTest::TearDown();
  }
  // One game frame; the lit pixels of the screen's middle half.
  int FrameLit() {
    SteamGame_RunFrame();
    if (!Gfx_GetDevice()->ReadBackBuffer(&pixels_)) return -1;
    return Lit(kW / 4, kH / 4, 3 * kW / 4, 3 * kH / 4);
  }
};

TEST_F(PhysicsDebugView, SwitchDrawsTheBodiesOverTheFrame) {
  // A 2 m crate where the camera looks (the players' focus, the origin).
  const Vec3 at{0, 39.37008f, 0};
  ASSERT_NE(Physics_CreateActor(&at, nullptr, kPhysicsShapeBox, 0, 78.74016f, 78.74016f, 78.74016f, 0), nullptr);
  for (int i = 0; i < 3; ++i) SteamGame_RunFrame();  // the camera settles
  g_ShowPhysicsDebug = 0;
  const int off = FrameLit();
  Console_Execute(L"physicsdebug");
  ASSERT_EQ(g_ShowPhysicsDebug, 1);
  const int on = FrameLit();
  EXPECT_GT(on, off + 20) << "on " << on << ", off " << off;
  Console_Execute(L"physicsdebug");
  EXPECT_EQ(FrameLit(), off);
}

}  // namespace
