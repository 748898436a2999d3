// The movie player on the game's own renderer: a headless device.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "jpg_test_util.h"
#include "movie/flm_target.h"
#include "movie/movie.h"
#include "render/render.h"
#include "support/test_support.h"

using namespace jpgtest;

TEST(FlmDevice, FrameReachesTheTextureAndTheScreen) {
  g_VideoSettings.vid_width = 320;
  g_VideoSettings.vid_height = 240;
  ASSERT_TRUE(Gfx_OpenWindow(true));
  ASSERT_TRUE(Gfx_CreateDevice());
  Flm_SetTarget(nullptr);
  testing_support::FixedTime clock(0);
  ASSERT_TRUE(Flm_CreateDecompressTexture(64, 64));
  Bytes colour = Fixture("s444.jpg");
  Bytes movie(kFlmHeaderBytes, 0);
  auto put = [&](std::size_t at, u32 v) {
    for (int i = 0; i < 4; ++i) movie[at + i] = u8(v >> (8 * i));
  };
  put(12, 64), put(16, 48), put(20, 1), put(24, 41);
  movie.resize(kFlmHeaderBytes + 4);
  put(kFlmHeaderBytes, u32(colour.size()));
  movie.insert(movie.end(), colour.begin(), colour.end());
  ASSERT_TRUE(Flm_Open(movie.data(), kFlmFromMemory, u32(movie.size())));
  ASSERT_TRUE(Gfx_BeginScene());
  Gfx_GetDevice()->Clear(kGfxClearTarget, 0xFF000000, 1.0f, 0);
  EXPECT_EQ(Flm_DecodeFrame(), 0);
  EXPECT_TRUE(Flm_Draw());
  ASSERT_TRUE(Gfx_EndScene());
  Gfx_Present(0);
  std::vector<u8> rgba;
  ASSERT_TRUE(Gfx_GetDevice()->ReadBackBuffer(&rgba));
  Image img;
  ASSERT_EQ(Decode(colour, &img), 0);
  // The middle of the screen samples the middle of the image, (32, 24).
  const int sw = Gfx_GetScreenWidth(), sh = Gfx_GetScreenHeight();
  ASSERT_EQ(rgba.size(), std::size_t(sw) * sh * 4);
  const u8* screen = &rgba[(std::size_t(sh / 2) * sw + sw / 2) * 4];
  const u8* src = &img.pixels[(24 * 64 + 32) * 3];
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(screen[c], src[c], 24) << c;
  Flm_Stop();
  Flm_Release();
  Gfx_Shutdown();
}
