// The lost-device path through the main loop, the back buffer following
// resizes and applied display modes, and the window style and vsync
// reaching a real window.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/engine.h"
#include "platform/window/window.h"
#include "render/render.h"
#include "render_fixture.h"
#include "support/test_support.h"

namespace {

class DeviceStateTest : public RenderTest {
 protected:
  void TearDown() override {
    RenderTest::TearDown();
    Settings_SetVideoDefaults(&g_VideoSettings);
    g_VideoSettings.modes.clear();
    g_VideoSettings.modeIndex = 0;
    g_DisplayMode = 1;
    g_DeviceLost = 0;
  }
  static void Size(i32* w, i32* h) {
    *w = Gfx_GetScreenWidth();
    *h = Gfx_GetScreenHeight();
  }
};

TEST_F(DeviceStateTest, LostDeviceSkipsFramesUntilItIsResetAndRestored) {
  testing_support::FixedTime time;
  ASSERT_TRUE(Input_Init(false));
  Camera_Init();
  GfxDevice* dev = Gfx_GetDevice();
  // A state the restore must put back to the renderer's default (off).
  dev->SetRenderState(kGfxRsLighting, 1);

  dev->SetLost(true, false);  // lost, not yet resettable
  EXPECT_EQ(Gfx_TestDevice(), 1);
  EXPECT_FALSE(Gfx_ResetDevice());
  const u32 presents = Gfx_GetPresentCount(), ticks = Timer_GetFrameCount(), frames = MainLoop_GetFrameNumber();
  for (int i = 0; i < 3; ++i) MainLoop_RunFrame();
  EXPECT_EQ(g_DeviceLost, 1);
  EXPECT_EQ(Gfx_GetPresentCount(), presents) << "no frame is drawn while lost";
  EXPECT_EQ(Timer_GetFrameCount(), ticks);
  EXPECT_EQ(MainLoop_GetFrameNumber(), frames);
  // A resize while lost waits for the reset.
  Gfx_OnWindowResized(400, 300);
  EXPECT_EQ(Gfx_GetScreenWidth(), kW);

  dev->SetLost(true, true);  // ready to be reset
  EXPECT_EQ(Gfx_TestDevice(), 2);
  MainLoop_RunFrame();
  EXPECT_EQ(g_DeviceLost, 0);
  EXPECT_EQ(Gfx_TestDevice(), 0);
  EXPECT_EQ(Gfx_GetScreenWidth(), 400);
  EXPECT_EQ(Gfx_GetScreenHeight(), 300);
  EXPECT_EQ(dev->GetRenderState(kGfxRsLighting), 0u) << "device objects restored";
  EXPECT_EQ(Gfx_GetPresentCount(), presents + 1) << "the frame after the reset is drawn";
  EXPECT_EQ(MainLoop_GetFrameNumber(), frames + 1);
  MainLoop_RunFrame();
  EXPECT_EQ(Gfx_GetPresentCount(), presents + 2);
  Input_Shutdown();
}

TEST_F(DeviceStateTest, ResizeFollowsTheWindowAndKeepsBadSizes) {
  struct Case {
    i32 w, h;
    i32 wantW, wantH;
  } cases[] = {
      {640, 480, 640, 480},
      {0, 0, 640, 480},      // minimised
      {100, 50, 640, 480},   // too small for a back buffer
      {-5, 300, 640, 480},
      {1024, 600, 1024, 600},
  };
  for (const Case& c : cases) {
    Gfx_OnWindowResized(c.w, c.h);
    i32 w = 0, h = 0;
    Size(&w, &h);
    EXPECT_EQ(w, c.wantW) << c.w << "x" << c.h;
    EXPECT_EQ(h, c.wantH) << c.w << "x" << c.h;
  }
  // The new back buffer is drawn into whole.
  ASSERT_TRUE(Gfx_BeginScene());
  Gfx_GetDevice()->Clear(kGfxClearTarget, 0xFFFFFFFF, 1, 0);
  Quad_DrawColored(1000, 590, 24, 10, 0xFFFF0000);
  Gfx_EndScene();
  ASSERT_EQ(Gfx_Present(0), kGfxOk);
  std::vector<u8> px;
  ASSERT_TRUE(Gfx_GetDevice()->ReadBackBuffer(&px));
  ASSERT_EQ(px.size(), 1024u * 600 * 4);
  const u8* corner = &px[(599u * 1024 + 1023) * 4];
  EXPECT_EQ(corner[0], 255);
  EXPECT_EQ(corner[1], 0);
}

TEST_F(DeviceStateTest, AppliedModeGivesTheBackBufferAndTheSavedSettings) {
  g_VideoSettings.modes = {{800, 600, 60}, {1024, 768, 75}, {16, 16, 60}};
  g_VideoSettings.modeIndex = 1;
  g_DisplayMode = 2;
  Gfx_ApplyDisplaySettings();
  EXPECT_EQ(Gfx_GetScreenWidth(), 1024);
  EXPECT_EQ(Gfx_GetScreenHeight(), 768);
  int ww = 0, wh = 0;
  Window_GetDrawableSize(&ww, &wh);
  EXPECT_EQ(ww, 1024);
  EXPECT_EQ(wh, 768);
  EXPECT_EQ(g_VideoSettings.vid_width, 1024);
  EXPECT_EQ(g_VideoSettings.vid_height, 768);
  EXPECT_EQ(g_VideoSettings.vid_refresh, 75);
  EXPECT_EQ(g_VideoSettings.vid_windowed, 1);
  EXPECT_EQ(g_VideoSettings.vid_borderless, 1);

  g_DisplayMode = 0;
  g_VideoSettings.modeIndex = 0;
  Gfx_ApplyDisplaySettings();
  EXPECT_EQ(Gfx_GetScreenWidth(), 800);
  EXPECT_EQ(g_VideoSettings.vid_windowed, 0);
  EXPECT_EQ(g_VideoSettings.vid_borderless, 0);

  // An index off the list, or a mode no back buffer can have, keeps the size.
  for (i32 bad : {5, -1, 2}) {
    g_VideoSettings.modeIndex = bad;
    Gfx_ApplyDisplaySettings();
    EXPECT_EQ(Gfx_GetScreenWidth(), 800) << bad;
    EXPECT_EQ(Gfx_GetScreenHeight(), 600) << bad;
  }
  EXPECT_TRUE(Console_Contains(L"is not in the list"));
  EXPECT_TRUE(Console_Contains(L"Display mode 16x16 refused"));
  // No list at all: only the style and vsync change.
  g_VideoSettings.modes.clear();
  g_DisplayMode = 1;
  Gfx_ApplyDisplaySettings();
  EXPECT_EQ(Gfx_GetScreenWidth(), 800);
  EXPECT_EQ(g_VideoSettings.vid_windowed, 1);
}

// Under Xvfb the style and vsync reach the real window; skipped without a
// display.
TEST(DeviceStateWindow, StyleAndVsyncReachTheWindow) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  SetVisibleWindowSettings();
  ASSERT_TRUE(Gfx_OpenWindow(false));
  ASSERT_TRUE(Gfx_CreateDevice());
  EXPECT_EQ(Window_GetMode(), kWindowWindowed);
  g_VideoSettings.modes = {{400, 300, 0}};
  g_VideoSettings.modeIndex = 0;
  struct Case {
    i32 displayMode;
    u8 vsync;
    int wantMode;
  } cases[] = {
      {2, 0, kWindowBorderless},
      {1, 1, kWindowWindowed},
      {0, 0, kWindowFullscreen},
      {1, 0, kWindowWindowed},
  };
  for (const Case& c : cases) {
    g_DisplayMode = c.displayMode;
    g_VideoSettings.vid_vsync = c.vsync;
    Gfx_ApplyDisplaySettings();
    EXPECT_EQ(Window_GetMode(), c.wantMode) << c.displayMode;
    EXPECT_EQ(Window_GetVsync(), c.vsync != 0) << c.displayMode;
    EXPECT_EQ(Gfx_GetScreenWidth(), 400);
    EXPECT_EQ(Gfx_GetScreenHeight(), 300);
  }
  int w = 0, h = 0;
  Window_GetDrawableSize(&w, &h);
  EXPECT_EQ(w, 400);
  EXPECT_EQ(h, 300);
  ASSERT_TRUE(Gfx_BeginScene());
  Gfx_GetDevice()->Clear(kGfxClearTarget, 0xFF000000, 1, 0);
  Gfx_EndScene();
  EXPECT_EQ(Gfx_Present(0), kGfxOk);
  Gfx_Shutdown();
  Settings_SetVideoDefaults(&g_VideoSettings);
  g_DisplayMode = 1;
}

TEST_F(DeviceStateTest, HeadlessDeviceListsItsOwnSizeAsTheCurrentMode) {
  const VideoSettings& v = g_VideoSettings;
  ASSERT_FALSE(v.modes.empty());
  ASSERT_GE(v.modeIndex, 0);
  ASSERT_LT(static_cast<size_t>(v.modeIndex), v.modes.size());
  EXPECT_EQ(v.modes[v.modeIndex].width, kW);
  EXPECT_EQ(v.modes[v.modeIndex].height, kH);
  // Every context that offers 4x also offers 2x.
  EXPECT_TRUE(v.multisample2x || !v.multisample4x);
  EXPECT_EQ(v.multisample2x != 0, Gfx_GetDevice()->MaxSamples() >= 2);
}

// The list of a real display, and a mode applied by its index.
TEST(DeviceStateWindow, DisplayModesFilledAndAppliedByIndex) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  SetVisibleWindowSettings();
  g_DisplayMode = 1;
  ASSERT_TRUE(Gfx_OpenWindow(false));
  ASSERT_TRUE(Gfx_CreateDevice());
  VideoSettings& v = g_VideoSettings;
  ASSERT_GE(v.modes.size(), 2u) << "the display's modes and the window's size";
  ASSERT_GE(v.modeIndex, 0);
  ASSERT_LT(static_cast<size_t>(v.modeIndex), v.modes.size());
  EXPECT_EQ(v.modes[v.modeIndex].width, Gfx_GetScreenWidth());
  EXPECT_EQ(v.modes[v.modeIndex].height, Gfx_GetScreenHeight());
  // Another entry, as the menus would pick it.
  i32 other = -1;
  for (size_t i = 0; i < v.modes.size(); ++i)
    if (v.modes[i].width != Gfx_GetScreenWidth() || v.modes[i].height != Gfx_GetScreenHeight()) other = i32(i);
  ASSERT_GE(other, 0);
  v.modeIndex = other;
  OnUserChangeSystemSettings();
  EXPECT_EQ(Gfx_GetScreenWidth(), v.modes[other].width);
  EXPECT_EQ(Gfx_GetScreenHeight(), v.modes[other].height);
  Gfx_Shutdown();
  Settings_SetVideoDefaults(&g_VideoSettings);
  g_VideoSettings.modes.clear();
  g_VideoSettings.modeIndex = 0;
  g_DisplayMode = 1;
}

}  // namespace
