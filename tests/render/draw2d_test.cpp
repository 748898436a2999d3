#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "render_fixture.h"
#include "support/test_support.h"

namespace {

// A 4 x 4 texture: red, green, blue and white quadrants of 2 x 2 texels.
TextureHandle Quadrants() {
  std::vector<u8> bgra(4 * 4 * 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      u8* p = &bgra[(y * 4 + x) * 4];
      int q = (y / 2) * 2 + x / 2;
      const u8 c[4][4] = {{0, 0, 255, 255}, {0, 255, 0, 255}, {255, 0, 0, 255}, {255, 255, 255, 255}};
      std::memcpy(p, c[q], 4);
    }
  return Texture_CreateFromPixels("test\\quadrants", 4, 4, bgra.data(), false);
}

}  // namespace

// Text, a sprite with source rectangle and colour, a rotated quad and a line
// in one frame: lit where each must be, dark around them.
TEST_F(RenderTest, TextSpriteQuadAndLineLandWhereTheyMust) {
  TextureHandle tex = Quadrants();
  ASSERT_NE(tex, nullptr);
  f32 textWidth = 0;
  Frame([&] {
    textWidth = Text_Draw(10, 10, 0xFFFFFFFF, 1, 1, kTextNoShadow, L"HELLO");
    // The white quadrant (texels 2..4, 2..4) tinted yellow, scaled to 40 x 40.
    const Vec2 scale{20, 20};
    const TexRect white{2, 2, 4, 4};
    Sprite_DrawTexture(tex, 200, 20, &scale, &white, 0xFFFFFF00, 0, 0);
    // A 40 x 40 square turned 45 degrees about its centre (220, 150).
    const Vec2 pos{200, 130}, size{40, 40};
    Quad_DrawRotated(nullptr, &pos, &size, 0, 1, 0, 1, 0, 0xFF0000FF, 0, 0, kPi / 4);
    Line_Draw(Vec2{20, 200}, Vec2{120, 200}, 0xFF00FF00);
  });
  // Text: a plausible width, ink inside its box, none to the right of it.
  EXPECT_GT(textWidth, 50);
  EXPECT_LT(textWidth, 120);
  EXPECT_GT(Lit(10, 10, 10 + static_cast<int>(textWidth), 45), 100);
  EXPECT_EQ(Lit(12 + static_cast<int>(textWidth), 0, 190, 60), 0);
  // Sprite: yellow inside 200..240 x 20..60, nothing just outside.
  EXPECT_EQ(Rgb(220, 40), 0xFFFF00u);
  EXPECT_EQ(Rgb(211, 31), 0xFFFF00u);  // past the first texel centre: no bleeding
  EXPECT_TRUE(IsBlack(198, 40));
  EXPECT_TRUE(IsBlack(242, 40));
  EXPECT_TRUE(IsBlack(220, 18));
  EXPECT_TRUE(IsBlack(220, 62));
  // Rotated quad: blue at the centre and at the tips of the diamond (reach
  // 28 pixels), the corners of the unturned square left dark.
  EXPECT_EQ(Rgb(220, 150), 0x0000FFu);
  EXPECT_EQ(Rgb(220, 150 - 25), 0x0000FFu);
  EXPECT_EQ(Rgb(220 + 25, 150), 0x0000FFu);
  EXPECT_TRUE(IsBlack(202, 132));
  EXPECT_TRUE(IsBlack(238, 168));
  // Line: row 200 from x 20 to 119, nothing one row above or below.
  EXPECT_EQ(Rgb(20, 200), 0x00FF00u);
  EXPECT_EQ(Rgb(70, 200), 0x00FF00u);
  EXPECT_EQ(Rgb(119, 200), 0x00FF00u);
  EXPECT_TRUE(IsBlack(70, 199));
  EXPECT_TRUE(IsBlack(70, 201));
  EXPECT_TRUE(IsBlack(125, 200));
}

TEST_F(RenderTest, SpriteSourceRectanglePicksTexels) {
  TextureHandle tex = Quadrants();
  Frame([&] {
    const Vec2 scale{10, 10};
    const TexRect green{2, 0, 4, 2}, blue{0, 2, 2, 4};
    Sprite_DrawTexture(tex, 10, 10, &scale, &green, 0xFFFFFFFF, 0, 0);
    Sprite_DrawTexture(tex, 50, 10, &scale, &blue, 0xFFFFFFFF, 0, 0);
    // Whole texture, 1:1 scale: 4 x 4 pixels.
    Sprite_DrawTexture(tex, 100, 10, nullptr, nullptr, 0xFFFFFFFF, 0, 0);
  });
  EXPECT_EQ(Rgb(20, 20), 0x00FF00u);
  EXPECT_EQ(Rgb(60, 20), 0x0000FFu);
  EXPECT_TRUE(IsBlack(31, 20));
  EXPECT_EQ(Lit(96, 6, 108, 18), 16);
}

TEST_F(RenderTest, SpriteAlphaBlendsOverTheBackground) {
  TextureHandle tex = Quadrants();
  Frame(
      [&] {
        const Vec2 scale{10, 10};
        const TexRect white{2, 2, 4, 4};
        Sprite_DrawTexture(tex, 10, 10, &scale, &white, 0x800000FF, 0, 0);  // half-transparent blue
      },
      0xFFFF0000);
  const u8* p = Px(20, 20);
  EXPECT_NEAR(p[0], 127, 3);
  EXPECT_EQ(p[1], 0);
  EXPECT_NEAR(p[2], 128, 3);
  EXPECT_EQ(Rgb(40, 40), 0xFF0000u);
}

TEST_F(RenderTest, TextAlignmentScaleAndMeasure) {
  const f32 w1 = Text_GetWidth(1, L"Korvane");
  EXPECT_GT(w1, 0);
  EXPECT_NEAR(Text_GetWidth(2, L"Korvane"), 2 * w1, 0.01);
  EXPECT_GT(Text_GetWidth(1, L"WWW"), Text_GetWidth(1, L"iii"));
  EXPECT_NEAR(Text_GetWidthF(1, 1, L"%ls", L"Korvane"), w1, 0.01);
  // Two lines measure as the wider one.
  EXPECT_NEAR(Text_GetWidth(1, L"ab\nKorvane"), w1, 0.01);
  EXPECT_EQ(Text_GetWidth(1, nullptr), 0);

  f32 drawn = 0;
  Frame([&] {
    drawn = Text_Draw(300, 10, 0xFFFFFFFF, 1, 1, kTextAlignRight | kTextNoShadow, L"Korvane");
    Text_Draw(160, 100, 0xFFFFFFFF, 1, 1, kTextAlignCentre | kTextNoShadow, L"Korvane");
  });
  EXPECT_NEAR(drawn, w1, 0.01);
  // Right-aligned: the ink ends at x = 300.
  EXPECT_GT(Lit(300 - static_cast<int>(w1), 10, 300, 45), 50);
  EXPECT_EQ(Lit(302, 0, kW, 60), 0);
  EXPECT_EQ(Lit(0, 0, 296 - static_cast<int>(w1), 60), 0);
  // Centred: as much ink left of x = 160 as right of it, roughly.
  const int left = Lit(160 - static_cast<int>(w1 / 2) - 2, 100, 160, 140);
  const int right = Lit(160, 100, 160 + static_cast<int>(w1 / 2) + 2, 140);
  EXPECT_GT(left, 30);
  EXPECT_GT(right, 30);
  EXPECT_EQ(Lit(0, 95, 158 - static_cast<int>(w1 / 2), 145), 0);
}

TEST_F(RenderTest, TextShadowUnlessFlagged) {
  // Red text on white: only a shadow makes pixels dark in every channel.
  auto darkPixels = [&](u32 flags) {
    Frame([&] { Text_Draw(10, 10, 0xFFFF0000, 1, 1, flags, L"I"); }, 0xFFFFFFFF);
    int dark = 0;
    for (int y = 10; y < 50; ++y)
      for (int x = 10; x < 30; ++x) {
        const u8* p = Px(x, y);
        dark += p[0] < 128 && p[1] < 128 && p[2] < 128;
      }
    return dark;
  };
  EXPECT_GT(darkPixels(0), 10);
  EXPECT_EQ(darkPixels(kTextNoShadow), 0);
}

// The movie player's road: an empty texture, locked, written row by row in
// B, G, R, A order, unlocked and drawn with Quad_DrawRotated.
TEST_F(RenderTest, LockedTextureWritesShowWhenDrawn) {
  GfxDevice* dev = Gfx_GetDevice();
  for (GfxFormat fmt : {kGfxFmtA8R8G8B8, kGfxFmtX8R8G8B8}) {
    GfxTexture* t = dev->CreateTexture(64, 32, fmt);
    ASSERT_NE(t, nullptr);
    GfxSurfaceDesc d;
    ASSERT_TRUE(t->GetLevelDesc(&d));
    EXPECT_EQ(d.width, 64u);
    EXPECT_EQ(d.height, 32u);
    EXPECT_EQ(d.format, fmt);
    GfxLockedRect r;
    ASSERT_TRUE(t->LockRect(&r));
    EXPECT_FALSE(t->LockRect(&r)) << "a second lock must fail";
    ASSERT_GE(r.pitch, 64 * 4);
    for (int y = 0; y < 32; ++y) {
      u8* row = static_cast<u8*>(r.bits) + y * r.pitch;
      for (int x = 0; x < 64; ++x) {
        // Top half red, bottom half blue; alpha 0 (ignored by X8R8G8B8).
        const bool top = y < 16;
        row[x * 4 + 0] = top ? 0 : 255;
        row[x * 4 + 1] = 0;
        row[x * 4 + 2] = top ? 255 : 0;
        row[x * 4 + 3] = 0;
      }
    }
    ASSERT_TRUE(t->UnlockRect());
    EXPECT_FALSE(t->UnlockRect());
    Frame([&] {
      const Vec2 pos{0, 0}, size{kW, kH};
      Quad_DrawRotated(t, &pos, &size, 0, 1, 0, 1, 0, 0xFFFFFFFF, 0, 0, 0);
    });
    if (fmt == kGfxFmtX8R8G8B8) {
      EXPECT_EQ(Rgb(100, 30), 0xFF0000u);
      EXPECT_EQ(Rgb(100, 200), 0x0000FFu);
    } else {
      EXPECT_TRUE(IsBlack(100, 30)) << "alpha 0 draws nothing";
    }
    t->Release();
  }
  EXPECT_EQ(dev->CreateTexture(0, 16, kGfxFmtA8R8G8B8), nullptr);
  EXPECT_EQ(dev->CreateTexture(16, 16, kGfxFmtUnknown), nullptr);
}

TEST_F(RenderTest, ColouredQuadAndFullScreenCover) {
  Frame([] {
    Quad_DrawColored(10, 20, 30, 40, 0xFF00FFFF);
    Quad_DrawColored(0, 0, kW, kH, 0x00FFFFFF);  // alpha 0: nothing
  });
  EXPECT_EQ(Rgb(10, 20), 0x00FFFFu);
  EXPECT_EQ(Rgb(39, 59), 0x00FFFFu);
  EXPECT_TRUE(IsBlack(40, 59));
  EXPECT_TRUE(IsBlack(39, 60));
  EXPECT_TRUE(IsBlack(9, 20));
}

TEST_F(RenderTest, ScreenshotWritesThePresentedFrame) {
  testing_support::TempDir dir;
  Frame([] { Quad_DrawColored(0, 0, 10, 10, 0xFF00FF00); });
  const std::string path = dir.path() + "/shot.png";
  ASSERT_TRUE(Gfx_SaveScreenshot(path));
  std::string png = testing_support::ReadFile(path);
  ASSERT_GT(png.size(), 8u);
  EXPECT_EQ(png.substr(1, 3), "PNG");
  // Width and height in the header chunk.
  auto be32 = [&](size_t o) {
    return (static_cast<u8>(png[o]) << 24) | (static_cast<u8>(png[o + 1]) << 16) | (static_cast<u8>(png[o + 2]) << 8) |
           static_cast<u8>(png[o + 3]);
  };
  EXPECT_EQ(be32(16), kW);
  EXPECT_EQ(be32(20), kH);
  EXPECT_FALSE(Gfx_SaveScreenshot(dir.path() + "/no/such/folder/shot.png"));
}

TEST_F(RenderTest, LoadingScreenDrawsItsStrip) {
  Frame([] { Gfx_DrawLoadingScreen(50); });
  // Strip at ((W - 256 sx) / 2, 710 H / 768): half of it filled white.
  const f32 sx = kW / 1024.0f * 1.5f, x0 = (kW - 256 * sx) / 2;
  const int y = static_cast<int>(710.0f * kH / 768 + 0.5f);
  EXPECT_EQ(Rgb(static_cast<int>(x0 + 10), y), 0xFFFFFFu);
  EXPECT_NE(Rgb(static_cast<int>(x0 + 200 * sx), y), 0xFFFFFFu);
  EXPECT_TRUE(IsBlack(kW / 2, kH / 2));
}

// Without a font, text draws nothing and measures 0 instead of failing.
TEST_F(RenderTest, NoFontDrawsNothing) {
  Font_Shutdown();
  EXPECT_FALSE(Font_IsLoaded());
  f32 w = -1;
  Frame([&] { w = Text_Draw(10, 10, 0xFFFFFFFF, 1, 1, 0, L"HELLO"); });
  EXPECT_EQ(w, 0);
  EXPECT_EQ(Lit(0, 0, kW, kH), 0);
}

// The whole program: a headless run writes a PNG of the start-up screen.
TEST(RenderProgram, HeadlessRunWritesScreenshot) {
  testing_support::TempDir dir;
  const std::string shot = dir.path() + "/out.png";
  const std::string cmd = std::string("env -u DISPLAY ASAN_OPTIONS=detect_leaks=0 ") + KORVANE_BINARY_DIR +
                          "/korvane --headless --frames 5 --home " + dir.path() + " --data " + dir.path() +
                          " --screenshot " + shot + " > " + dir.path() + "/log.txt 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << testing_support::ReadFile(dir.path() + "/log.txt");
  std::string png = testing_support::ReadFile(shot);
  ASSERT_GT(png.size(), 100u);
  EXPECT_EQ(png.substr(1, 3), "PNG");
}
