// The camera's pick ray and the renderer's screen projection agree: a point
// picked at a screen position projects back to that position.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "render/render.h"
#include "render_fixture.h"

TEST_F(RenderTest, CameraPickRayAndWorldToScreenAgree) {
  Camera_Init();
  Camera_ResetForLevel();
  Camera_SetMinZoom(413.38583f);
  Camera_SetMaxZoom(629.9213f);
  Camera_SetDistance(629.9213f);
  g_GameSettings.cameranudge = 0;
  for (u8 overhead : {0, 1}) {
    g_GameSettings.overheadcam = overhead;
    for (int i = 0; i < 30; ++i) Camera_Update(1.0f / 60.0f, {100, 0, -50});
    for (f32 sx : {0.0f, 77.0f, 160.0f, 319.0f})
      for (f32 sy : {0.0f, 101.0f, 239.0f}) {
        Vec3 o, d;
        Camera_GetPickRay(sx, sy, &o, &d);
        ASSERT_LT(d.y, 0);
        Vec3 ground = o + d * (-o.y / d.y);
        Vec2 screen;
        ASSERT_TRUE(Gfx_WorldToScreen(nullptr, ground, &screen));
        EXPECT_NEAR(screen.x, sx, 0.05f) << int(overhead);
        EXPECT_NEAR(screen.y, sy, 0.05f) << int(overhead);
      }
  }
  g_GameSettings = GameSettings{};
}

// The drop-down console draws over the top half only, and scrolls back.
TEST_F(RenderTest, ConsoleDrawsItsLinesInTheTopHalf) {
  Console_Clear();
  for (int i = 0; i < 40; ++i) Console_Printf(L"console line %d", i);
  Console_SetOpen(false);
  Frame([] { Console_Draw(); });
  EXPECT_EQ(Lit(0, 0, kW, kH), 0);
  Console_SetOpen(true);
  Frame([] { Console_Draw(); });
  EXPECT_GT(Lit(0, 0, kW, kH / 2), kW * kH / 4);  // the panel
  EXPECT_EQ(Lit(0, kH / 2 + 1, kW, kH), 0);
  std::vector<u8> before = pixels_;
  Console_Scroll(1);
  Frame([] { Console_Draw(); });
  EXPECT_NE(before, pixels_);  // older lines show
  Console_Scroll(-100);
  Frame([] { Console_Draw(); });
  EXPECT_EQ(before, pixels_);
  Console_SetOpen(false);
  Console_Clear();
}
