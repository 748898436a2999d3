// The HUD in a whole headless free-play run: after the opening camera move
// the bars, the score panel, the weapon panel and the aiming corners stand
// at their computed places in the screenshot.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

struct Shot {
  int w = 0, h = 0;
  std::vector<unsigned char> rgba;
  const unsigned char* At(int x, int y) const { return &rgba[(static_cast<size_t>(y) * w + x) * 4]; }
};

bool ReadPng(const std::string& path, Shot* out) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGBA;
  out->w = static_cast<int>(image.width);
  out->h = static_cast<int>(image.height);
  out->rgba.resize(PNG_IMAGE_SIZE(image));
  return png_image_finish_read(&image, nullptr, out->rgba.data(), 0, nullptr) != 0;
}

// A light grey pixel: what the white-tinted sheet cells give.
bool LightGrey(const unsigned char* p, int min) {
  return p[0] >= min && p[1] >= min && p[2] >= min && std::abs(p[0] - p[1]) < 24 && std::abs(p[1] - p[2]) < 24;
}

}  // namespace

TEST(HudProgram, FreePlayFrameShowsTheHud) {
  testing_support::TempDir dir;
  const std::string shot = dir.path() + "/hud.png", log = dir.path() + "/log.txt";
  const std::string cmd = std::string("env -u DISPLAY ALSOFT_DRIVERS=null ASAN_OPTIONS=detect_leaks=0 ") +
                          KORVANE_BINARY_DIR + "/korvane --headless --frames 600 --frame-time 0.0166667 --seed 1" +
                          " --data " + KORVANE_BINARY_DIR + "/data --home " + dir.path() +
                          " --start freeplay --input " + KORVANE_TEST_DIR + "/hud/data/aim.txt --screenshot " + shot +
                          " --log > " + log + " 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << testing_support::ReadFile(log);
  const std::string text = testing_support::ReadFile(log);
  EXPECT_NE(text.find("Start: freeplay on "), std::string::npos) << text;
  EXPECT_NE(text.find("events played in 600 frames, 0 left"), std::string::npos) << text;
  Shot s;
  ASSERT_TRUE(ReadPng(shot, &s));
  ASSERT_EQ(s.w, 1280);
  ASSERT_EQ(s.h, 720);
  // The health bar's fill (full health): centred, 90 pixels above the bottom.
  EXPECT_TRUE(LightGrey(s.At(640, 720 - 90 + 7), 200));
  // The stamina bar's fill, tinted (255, 225, 215): 64 above the bottom.
  const unsigned char* stamina = s.At(600, 720 - 64 + 6);
  EXPECT_TRUE(stamina[0] > 200 && stamina[1] > 170 && stamina[2] > 160) << int(stamina[0]) << " " << int(stamina[1]);
  // The experience bar's frame under the panel: (40, 0.075 H - 8) + (0, 56).
  const int xpY = static_cast<int>(0.075f * 720 - 8 + 56) + 2;
  EXPECT_TRUE(LightGrey(s.At(40 + 128, xpY), 60));
  // The first digit of "000000000" at the panel's corner: the digit sheet's
  // cell, not the scene.
  bool digit = false;
  for (int y = 46; y < 46 + 40 && !digit; ++y)
    for (int x = 40; x < 40 + 28 && !digit; ++x) digit = LightGrey(s.At(x, y), 200);
  EXPECT_TRUE(digit);
  // The weapon panel at (40, H - 108 - 32), 256 x 108: its dark backdrop
  // darkens the scene to at most about 60 grey plus a quarter of the scene.
  const unsigned char* panel = s.At(40 + 200, 720 - 32 - 10);
  EXPECT_LE(panel[0], 60 * 3 / 4 + 64 + 2);
  // The aiming corners around the cursor (900, 260): the upper corner at
  // (cx - 14, cy - 40 - d) with d up to 12 x 1280 / 800.
  // The sample corner textures are bright coloured rings over a dark scene.
  int corner = 0;
  for (int y = 260 - 40 - 20; y < 260 - 12; ++y)
    for (int x = 900 - 14; x < 900 + 50; ++x) {
      const unsigned char* p = s.At(x, y);
      const int hi = std::max({p[0], p[1], p[2]}), lo = std::min({p[0], p[1], p[2]});
      corner += hi > 180 && hi - lo > 120;
    }
  EXPECT_GT(corner, 20);
}
