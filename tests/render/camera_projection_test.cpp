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
