// The camera: pick ray and projection agree, the opening move, shake,
// zoom bounds and the frozen value after the last death.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/engine.h"
#include "input_test_support.h"

namespace {

class CameraTest : public input_test::InputFixture {
 protected:
  void SetUp() override {
    InputFixture::SetUp();
    Camera_Init();
    Camera_ResetForLevel();
    Camera_SetMinZoom(413.38583f);
    Camera_SetMaxZoom(629.9213f);
    Camera_SetDistance(629.9213f);
  }
  // Frames of the camera after the input poll, following a fixed focus.
  void Run(int frames, Vec3 focus = {100, 0, -50}, f32 dt = 1.0f / 60.0f) {
    for (int i = 0; i < frames; ++i) {
      RunFrame(frame_++, dt);
      Camera_Update(dt, focus);
    }
  }
  u32 frame_ = 0;
};

TEST_F(CameraTest, APickedPointProjectsBackToItsScreenPosition) {
  for (u8 overhead : {0, 1}) {
    g_GameSettings.overheadcam = overhead;
    Run(30);
    Vec3 eye;
    Camera_GetEyePosition(&eye);
    Vec3 forward = Vec3_Normalize(g_Camera.lookAt - eye);
    for (f32 sx : {0.0f, 123.0f, 400.0f, 799.0f})
      for (f32 sy : {0.0f, 300.0f, 517.0f, 599.0f}) {
        Vec3 o, d;
        Camera_GetPickRay(sx, sy, &o, &d);
        EXPECT_NEAR(Vec3_Length(d), 1.0f, 1e-4f);
        // The origin lies on the near plane, 0.25 m in front of the eye.
        EXPECT_NEAR(Vec3_Dot(o - eye, forward), 9.84252f, 0.01f);
        ASSERT_LT(d.y, 0) << sx << "," << sy;
        Vec3 ground = o + d * (-o.y / d.y);  // where the ray meets the floor
        f32 px = -1, py = -1;
        ASSERT_TRUE(Camera_WorldToScreen(ground, &px, &py));
        EXPECT_NEAR(px, sx, 0.05f);
        EXPECT_NEAR(py, sy, 0.05f);
      }
  }
  // The screen centre looks at the followed point (without the nudge
  // towards the cursor).
  g_GameSettings.cameranudge = 0;
  Run(1);
  Vec3 o, d;
  Camera_GetPickRay(400, 300, &o, &d);
  Vec3 ground = o + d * (-o.y / d.y);
  EXPECT_NEAR(ground.x, 100, 1.0f);
  EXPECT_NEAR(ground.z, -50, 1.0f);
  // A point behind the eye is not on the screen.
  Vec3 eye;
  Camera_GetEyePosition(&eye);
  EXPECT_FALSE(Camera_WorldToScreen(eye + (eye - g_Camera.lookAt), nullptr, nullptr));
}

TEST_F(CameraTest, OpeningMoveRisesToExactlyOne) {
  Camera_SetLevelStartPoints({728.34644f, 3.937008f, 0.39370078f}, {-39.37008f, 39.37008f, -79.13386f},
                             {-59.05512f, 98.4252f, 79.13386f});
  g_LevelIntroTime = 0.001f;
  EXPECT_TRUE(Camera_IsInTransition());
  f32 last = g_LevelIntroTime;
  int frames = 0;
  while (g_LevelIntroTime < 1.0f && frames < 10000) {
    Run(1);
    EXPECT_GE(g_LevelIntroTime, last);
    last = g_LevelIntroTime;
    ++frames;
    if (frames == 1) {
      // Early in the move the eye is low, near the players, looking out.
      EXPECT_LT(g_Camera.eye.y, 100.0f);
      EXPECT_GT(g_Camera.lookAt.x, g_Camera.eye.x);
    }
  }
  EXPECT_EQ(g_LevelIntroTime, 1.0f);
  EXPECT_FALSE(Camera_IsInTransition());
  EXPECT_NEAR(frames, 240, 2);  // four seconds at 60 frames a second
  Run(10);
  EXPECT_EQ(g_LevelIntroTime, 1.0f);
  // The move ends on the play view: high above the players.
  EXPECT_NEAR(g_Camera.eye.y, 629.9213f, 1.0f);
  g_LevelIntroTime = 0;
  EXPECT_FALSE(Camera_IsInTransition());
}

TEST_F(CameraTest, MissionMoveTakesTheEyeFromAToBLookingAtC) {
  // Vectors of the kind the mission table holds: C far out in front.
  const Vec3 a{-39.37008f, 59.05512f, -78.74016f}, b{-78.74016f, 157.48032f, 78.74016f},
      c{3937.008f, 3.937008f, 0.0f}, focus{100, 0, -50};
  Camera_SetMissionStartMove(a, b, c);
  Run(1, focus);  // settle the followed point
  for (f32 t : {0.25f, 0.5f}) {
    g_LevelIntroTime = t;
    Camera_Update(0, focus);  // no time passes: the move stays at t
    const Vec3 eye = focus + a + (b - a) * t, look = focus + c;
    EXPECT_NEAR(g_Camera.eye.x, eye.x, 0.01f) << t;
    EXPECT_NEAR(g_Camera.eye.y, eye.y, 0.01f) << t;
    EXPECT_NEAR(g_Camera.eye.z, eye.z, 0.01f) << t;
    EXPECT_NEAR(g_Camera.lookAt.x, look.x, 0.01f) << t;
    EXPECT_NEAR(g_Camera.lookAt.y, look.y, 0.01f) << t;
    EXPECT_NEAR(g_Camera.lookAt.z, look.z, 0.01f) << t;
  }
  Camera_ClearMissionStartMove();
  g_LevelIntroTime = 1.0f;
}

TEST_F(CameraTest, ShakeDecaysToZeroWithoutDrawingTheGameRandom) {
  Run(5);
  Math_SeedRandom(77);
  i32 expected = Math_Rand();
  Math_SeedRandom(77);
  g_CameraShake = 19.68504f;
  f32 last = g_CameraShake;
  Vec3 calm = g_Camera.eyeCopies[1];
  Run(1);
  EXPECT_GT(Vec3_Length(g_Camera.eye - g_Camera.eyeCopies[1]), 0.0f);
  EXPECT_LE(Vec3_Length(g_Camera.eye - calm), 19.68504f * 2.0f);
  for (int i = 0; i < 180 && g_CameraShake > 0; ++i) {
    Run(1);
    EXPECT_LT(g_CameraShake, last);
    last = g_CameraShake;
  }
  EXPECT_EQ(g_CameraShake, 0.0f);
  EXPECT_EQ(Math_Rand(), expected);
}

TEST_F(CameraTest, ZoomStaysWithinItsBounds) {
  // The wheel away from the user lowers the camera, down to the lowest zoom.
  std::string s;
  for (int f = 0; f < 20; ++f) s += std::to_string(f) + " mouse wheel 3\n";
  Script(s);
  Run(120);
  EXPECT_NEAR(Camera_GetDistance(), 413.38583f, 1.0f);
  EXPECT_GE(Camera_GetDistance(), 413.38583f - 0.01f);
  // The camera-up key raises it, up to the highest.
  Script(std::to_string(frame_) + " key down pageup\n");
  Run(300);
  EXPECT_NEAR(Camera_GetDistance(), Camera_GetMaxZoom(), 0.5f);
  EXPECT_LE(g_Camera.zoom, Camera_GetMaxZoom());
  Camera_SetDistance(500);
  EXPECT_EQ(Camera_GetDistance(), 500);
  EXPECT_EQ(Camera_GetMinZoom(), 413.38583f);
}

TEST_F(CameraTest, FrozenAfterTheLastDeath) {
  Run(5);
  Camera_FreezeSmoothing();
  f32 held = g_Camera.smoothed;
  Script(std::to_string(frame_) + " key down pagedown\n");
  Run(60);
  EXPECT_EQ(g_Camera.smoothed, held);
  EXPECT_EQ(g_Camera.smoothedTarget, held);
  Camera_ResetForLevel();
  EXPECT_FALSE(g_Camera.frozen);
  EXPECT_EQ(g_Camera.eye, Vec3{});
  EXPECT_EQ(g_Camera.eyeCopies[0], Vec3{});
}

TEST_F(CameraTest, AspectRatioBySetting) {
  struct { i32 setting; f32 aspect; } cases[] = {
      {1, 4.0f / 3.0f}, {2, 1.6f}, {3, 1.6842105f}, {0, 800.0f / 600.0f}};
  for (const auto& c : cases) {
    g_VideoSettings.vid_aspectratio = c.setting;
    EXPECT_FLOAT_EQ(Camera_GetAspectRatio(), c.aspect) << c.setting;
  }
  g_VideoSettings.vid_width = 1280;
  g_VideoSettings.vid_height = 720;
  g_VideoSettings.vid_aspectratio = 0;
  EXPECT_FLOAT_EQ(Camera_GetAspectRatio(), 1280.0f / 720.0f);
}

}  // namespace
