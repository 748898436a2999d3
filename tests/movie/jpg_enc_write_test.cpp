// The encoder end to end: jpgWrite's output read back by the standard
// decoder and by our own, its segments, restart markers and the refusals.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/movie/jpg_enc_test_util.h"

using namespace jpgenc_test;

namespace {

struct SamplingCase {
  const char* name;
  int dibColor, dibChannels, jpegColor, jpegChannels, subsampling;
  double minPsnr;  // at quality 90 against the source
};

// Sources and the standard decoder's output compared in the JPEG's own
// channel count (grey against the grey of the source).
const SamplingCase kSamplings[] = {
    {"444", JPG_COLOR_RGB, 3, JPG_COLOR_YCBCR, 3, JPG_SUB_NONE, 41},
    {"422", JPG_COLOR_RGB, 3, JPG_COLOR_YCBCR, 3, JPG_SUB_422, 38},
    {"420", JPG_COLOR_RGB, 3, JPG_COLOR_YCBCR, 3, JPG_SUB_411, 36},
    {"bgr420", JPG_COLOR_BGR, 3, JPG_COLOR_YCBCR, 3, JPG_SUB_411, 36},
    {"rgbx422", JPG_COLOR_RGB, 4, JPG_COLOR_YCBCR, 3, JPG_SUB_422, 38},
    {"colour-to-grey", JPG_COLOR_RGB, 3, JPG_COLOR_GREY, 1, JPG_SUB_NONE, 48},
    {"grey", JPG_COLOR_GREY, 1, JPG_COLOR_GREY, 1, JPG_SUB_NONE, 48},
    {"rgb-plain", JPG_COLOR_RGB, 3, JPG_COLOR_RGB, 3, JPG_SUB_NONE, 44},
};

std::vector<std::uint8_t> Source(const SamplingCase& c, int w, int h) {
  std::vector<std::uint8_t> rgb = MakeRgb(w, h, 3);
  if (c.dibColor == JPG_COLOR_GREY) return ToGrey(rgb);
  if (c.dibColor == JPG_COLOR_BGR) {
    for (size_t i = 0; i < rgb.size(); i += 3) std::swap(rgb[i], rgb[i + 2]);
  }
  if (c.dibChannels == 4) {
    std::vector<std::uint8_t> x(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < x.size() / 4; ++i) {
      std::memcpy(&x[4 * i], &rgb[3 * i], 3);
      x[4 * i + 3] = 0x5A;
    }
    return x;
  }
  return rgb;
}

// What the standard decoder should give back: RGB or grey of the source.
std::vector<std::uint8_t> Expected(const SamplingCase& c, int w, int h) {
  std::vector<std::uint8_t> rgb = MakeRgb(w, h, 3);
  if (c.jpegChannels == 1) return ToGrey(rgb);
  return rgb;
}

}  // namespace

// Every sampling, odd sizes included, both DCT methods, padded bottom-up
// rows and progressive mode: the standard decoder reads our output without
// a warning, at quality 90 within the stated PSNR of the source and no
// sample more than 32 off.
TEST(JpgEncWrite, StandardDecoderReadsEverySampling) {
  if (!HaveTool()) GTEST_SKIP() << "djpeg not installed";
  testing_support::TempDir dir;
  const int sizes[][2] = {{64, 48}, {37, 29}, {1, 1}, {17, 17}};
  for (const SamplingCase& c : kSamplings) {
    for (auto& sz : sizes) {
      for (int variant = 0; variant < 3; ++variant) {
        const int w = sz[0], h = sz[1];
        EncodeSpec s;
        s.dibColor = c.dibColor;
        s.dibChannels = c.dibChannels;
        s.jpegColor = c.jpegColor;
        s.jpegChannels = c.jpegChannels;
        s.subsampling = c.subsampling;
        s.quality = 90;
        s.dctMethod = variant == 1 ? 0 : 1;
        s.bottomUp = variant == 1;
        s.pad = variant == 1 ? 3 : 0;
        s.progressive = variant == 2;
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(w) + "x" + std::to_string(h) +
                     " variant " + std::to_string(variant));
        std::vector<std::uint8_t> jpeg;
        ASSERT_EQ(Encode(Source(c, w, h), w, h, s, &jpeg), 0);
        std::vector<std::uint8_t> px;
        int dw = 0, dh = 0, dc = 0;
        ASSERT_TRUE(DecodeWithTool(jpeg, dir, &px, &dw, &dh, &dc))
            << testing_support::ReadFile(dir.path() + "/err.txt");
        EXPECT_EQ(testing_support::ReadFile(dir.path() + "/err.txt"), "");  // no warnings
        ASSERT_EQ(dw, w);
        ASSERT_EQ(dh, h);
        ASSERT_EQ(dc, c.jpegChannels == 1 ? 1 : 3);
        if (w * h >= 64) {
          EXPECT_GE(Psnr(px, Expected(c, w, h)), c.minPsnr);
        }
        EXPECT_LE(MaxDiff(px, Expected(c, w, h)), 32);
      }
    }
  }
}
