// The score panel's large digit strings: where each cell and the icon land.
#include <gtest/gtest.h>

#include <vector>

#include "hud/hud.h"
#include "render/render_fixture.h"

namespace {

// A digit sheet whose icon cell (64..96, 64..128) is red and every other
// cell green, so the icon can be told from the digits on screen.
TextureHandle DigitSheet() {
  const int w = 256, h = 128;
  std::vector<u8> bgra(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      u8* p = &bgra[(static_cast<size_t>(y) * w + x) * 4];
      const bool iconCell = x >= 64 && x < 96 && y >= 64;
      p[0] = 0, p[1] = iconCell ? 0 : 255, p[2] = iconCell ? 255 : 0, p[3] = 255;
    }
  return Texture_CreateFromPixels("test\\digits", w, h, bgra.data(), false);
}

class DigitsTest : public RenderTest {
 protected:
  int Red(int x0, int y0, int x1, int y1) const {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += Rgb(x, y) == 0xFF0000u;
    return n;
  }
  int Green(int x0, int y0, int x1, int y1) const {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += Rgb(x, y) == 0x00FF00u;
    return n;
  }
};

TEST_F(DigitsTest, TurnedStringExchangesEveryCellWithItsIcon) {
  g_DigitSheetLarge = DigitSheet();
  ASSERT_NE(g_DigitSheetLarge, nullptr);
  // 320 pixels wide: cells of 32 x 64 at 320 / 1920, the pen 28.8 on.
  const f32 s = 320.0f / 1920.0f;
  const f32 x = 100, y = 150;
  const f32 iconAlong = x + 2 * 28.8f * s + 5;  // after "12"
  struct Case {
    bool turned;
    f32 iconX, iconY, cellX, cellY;
  } cases[] = {
      {false, iconAlong, y, x, y},
      {true, y, iconAlong, y, x},
  };
  for (const Case& c : cases) {
    Frame([&] { Hud_DrawDigitString("12", x, y, 0xFFFFFFFF, true, c.turned); });
    const int ix = static_cast<int>(c.iconX) + 1, iy = static_cast<int>(c.iconY) + 1;
    EXPECT_GT(Red(ix, iy, ix + 3, iy + 8), 20) << c.turned;
    EXPECT_GT(Green(static_cast<int>(c.cellX) + 1, static_cast<int>(c.cellY) + 1, static_cast<int>(c.cellX) + 4,
                    static_cast<int>(c.cellY) + 4),
              5)
        << c.turned;
    // Nothing red anywhere else: the icon has one place only.
    EXPECT_EQ(Red(0, 0, kW, kH), Red(ix - 2, iy - 2, ix + 7, iy + 12)) << c.turned;
  }
  g_DigitSheetLarge = nullptr;
}

}  // namespace
