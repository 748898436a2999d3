#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "render/image.h"
#include "support/test_support.h"

namespace {

struct Ref {
  int w = 0, h = 0, channels = 0;
  std::string pixels;
};

// A binary PPM (P6) or PGM (P5) reference decode of the codec fixtures.
Ref LoadPnm(const std::string& path) {
  std::string all = testing_support::ReadFile(path);
  std::istringstream in(all);
  std::string magic;
  int max = 0;
  Ref r;
  in >> magic >> r.w >> r.h >> max;
  in.get();
  r.channels = magic == "P6" ? 3 : 1;
  r.pixels = all.substr(static_cast<size_t>(in.tellg()));
  return r;
}

}  // namespace

// .jpg textures decode through the game's codec into B, G, R, A pixels.
TEST(TextureJpeg, DecodesColourAndGreyIntoBgra) {
  for (const char* name : {"s420", "grey"}) {
    std::string dir = std::string(KORVANE_TEST_DIR) + "/movie/data/";
    std::string jpg = testing_support::ReadFile(dir + name + ".jpg");
    Ref ref = LoadPnm(dir + name + ".ref");
    ASSERT_FALSE(jpg.empty());
    DecodedImage img;
    std::string error;
    ASSERT_TRUE(Texture_DecodeJpeg(reinterpret_cast<const u8*>(jpg.data()), jpg.size(), &img, &error)) << error;
    ASSERT_EQ(img.width, ref.w);
    ASSERT_EQ(img.height, ref.h);
    int worst = 0;
    for (int i = 0; i < ref.w * ref.h; ++i) {
      for (int c = 0; c < 3; ++c) {
        int want = static_cast<u8>(ref.pixels[static_cast<size_t>(i * ref.channels + (ref.channels == 3 ? c : 0))]);
        int got = img.bgra[static_cast<size_t>(i * 4 + (2 - c))];  // B, G, R order
        worst = std::max(worst, std::abs(want - got));
      }
      ASSERT_EQ(img.bgra[static_cast<size_t>(i * 4 + 3)], 255);
    }
    EXPECT_LE(worst, 4) << name;
  }
}

TEST(TextureJpeg, DamagedStreamsAreRefused) {
  std::string jpg = testing_support::ReadFile(std::string(KORVANE_TEST_DIR) + "/movie/data/s420.jpg");
  for (size_t cut : {size_t(0), size_t(2), size_t(20), jpg.size() / 2}) {
    DecodedImage img;
    std::string error;
    EXPECT_FALSE(Texture_DecodeJpeg(reinterpret_cast<const u8*>(jpg.data()), cut, &img, &error)) << cut;
    EXPECT_FALSE(error.empty());
  }
}
