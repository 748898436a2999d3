// A headless device for the rendering tests: a 320 x 240 off-screen back
// buffer drawn by Mesa's software rasteriser.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/engine.h"
#include "render/render.h"

class RenderTest : public ::testing::Test {
 protected:
  static constexpr int kW = 320, kH = 240;

  void SetUp() override {
    g_VideoSettings.vid_width = kW;
    g_VideoSettings.vid_height = kH;
    ASSERT_TRUE(Gfx_OpenWindow(true));
    ASSERT_TRUE(Gfx_CreateDevice());
    ASSERT_TRUE(Font_Init());
  }
  void TearDown() override { Gfx_Shutdown(); }

  // One presented frame on a cleared background; then the pixels are read.
  void Frame(const std::function<void()>& draw, u32 background = 0xFF000000) {
    ASSERT_TRUE(Gfx_BeginScene());
    Gfx_GetDevice()->Clear(kGfxClearTarget | kGfxClearZBuffer, background, 1.0f, 0);
    draw();
    ASSERT_TRUE(Gfx_EndScene());
    ASSERT_EQ(Gfx_Present(0), kGfxOk);
    ASSERT_TRUE(Gfx_GetDevice()->ReadBackBuffer(&pixels_));
  }
  // R, G, B, A of the pixel at (x, y), (0, 0) the top left.
  const u8* Px(int x, int y) const { return &pixels_[(static_cast<size_t>(y) * kW + x) * 4]; }
  u32 Rgb(int x, int y) const {
    const u8* p = Px(x, y);
    return (p[0] << 16) | (p[1] << 8) | p[2];
  }
  bool IsBlack(int x, int y) const { return Rgb(x, y) == 0; }
  // Pixels in [x0, x1) x [y0, y1) that are not black.
  int Lit(int x0, int y0, int x1, int y1) const {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += !IsBlack(x, y);
    return n;
  }

  std::vector<u8> pixels_;
};

// Asks for a visible 320 x 240 window (tests that need one skip without a
// display).
inline void SetVisibleWindowSettings() {
  g_VideoSettings.vid_width = 320;
  g_VideoSettings.vid_height = 240;
  g_VideoSettings.vid_windowed = 1;
  g_VideoSettings.vid_borderless = 0;
}
