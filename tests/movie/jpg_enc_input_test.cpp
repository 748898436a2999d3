// Encoder input conversion: colour equations, down-sampling rounding on
// whole and cut MCUs, padding, and reads confined to the caller's buffer.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "movie/jpeg/jpg_enc.h"
#include "tests/movie/jpg_enc_test_util.h"

namespace {

// A record prepared for converting MCUs of the given pixels.
struct Converter {
  JPG_RECORD r;
  std::vector<u8> px;
  explicit Converter(std::vector<u8> pixels, int w, int h, int dibColor, int dibChannels, int jpegColor,
                     int jpegChannels, int sub, int dibSub = 0)
      : px(std::move(pixels)) {
    EXPECT_EQ(jpgInit(&r), 0);
    JPG_STATE* st = &r.Inner;
    st->DibPixels = px.data();
    st->DibWidth = st->JpegWidth = w;
    st->DibHeight = st->JpegHeight = h;
    st->DibChannels = dibChannels;
    st->DibColor = dibColor;
    st->DibSubsampling = dibSub;
    st->DibLineBytes = w * (dibSub == 2 ? 2 : dibChannels);
    st->JpegColor = jpegColor;
    st->JpegChannels = jpegChannels;
    st->JpegSubsampling = sub;
    st->stream.output_row = px.data();
    st->mcu_buffer = st->mcu_area;
    EXPECT_EQ(Jpg_SetupEncodeFrame(st), 0);
    EXPECT_EQ(Jpg_SelectInputConverter(st), 0);
  }
  ~Converter() { jpgFree(&r); }
  u32 Case() const { return r.Inner.OutputCase; }
  const i16* Mcu(u32 x, u32 y) {
    EXPECT_NE(r.Inner.stream.context->kernels.input_converter, nullptr);
    r.Inner.stream.context->kernels.input_converter(&r.Inner, x, y);
    return r.Inner.mcu_buffer;
  }
};

std::vector<u8> Fill(int w, int h, int ch, std::initializer_list<u8> pixel) {
  std::vector<u8> v;
  for (int i = 0; i < w * h; ++i) v.insert(v.end(), pixel.begin(), pixel.begin() + ch);
  return v;
}

}  // namespace

TEST(JpgEncInput, ColourEquations) {
  struct Case {
    u8 r, g, b;
    int y, cb, cr;
  } cases[] = {{0, 0, 255, -99, 128, -21}, {255, 255, 255, 127, 0, 0}, {0, 0, 0, -128, 0, 0}};
  for (const Case& c : cases) {
    Converter conv(Fill(8, 8, 3, {c.r, c.g, c.b}), 8, 8, JPG_COLOR_RGB, 3, JPG_COLOR_YCBCR, 3, JPG_SUB_NONE);
    EXPECT_EQ(conv.Case(), CaseYcc111ToRgb);
    const i16* m = conv.Mcu(0, 0);
    EXPECT_EQ(m[0], c.y);
    EXPECT_EQ(m[64], c.cb);
    EXPECT_EQ(m[128], c.cr);
  }
  // Case 10: inverted RGB plus a fourth channel.
  Converter ycca(Fill(8, 8, 4, {255, 255, 255, 128}), 8, 8, JPG_COLOR_RGBA, 4, JPG_COLOR_YCBCRA, 4,
                 JPG_SUB_NONE);
  EXPECT_EQ(ycca.Case(), CaseYcca1111ToRgba);
  const i16* m = ycca.Mcu(0, 0);
  EXPECT_EQ(m[0], -128);
  EXPECT_EQ(m[64], 0);
  EXPECT_EQ(m[128], 0);
  EXPECT_EQ(m[192], 0);
}

// Whole 4:1:1 MCUs round the chroma once from the sums; cut MCUs average
// converted values, so the same pixels may differ by one.
TEST(JpgEncInput, ChromaRoundingOnWholeAndCutMcus) {
  auto pixels = [](int w, int h) {
    std::vector<u8> v(static_cast<size_t>(w) * h * 3, 0);
    v[0] = 12;
    return v;
  };
  Converter whole(pixels(16, 16), 16, 16, JPG_COLOR_RGB, 3, JPG_COLOR_YCBCR, 3, JPG_SUB_411);
  EXPECT_EQ(whole.Case(), CaseYcc411ToRgb);
  EXPECT_EQ(whole.Mcu(0, 0)[256], -1);
  Converter cut(pixels(15, 15), 15, 15, JPG_COLOR_RGB, 3, JPG_COLOR_YCBCR, 3, JPG_SUB_411);
  EXPECT_EQ(cut.Mcu(0, 0)[256], 0);
}

// A 17 x 17 image at 4:1:1: the right MCUs repeat column 16, the bottom
// MCUs row 16.
TEST(JpgEncInput, EdgeMcusReplicateTheLastColumnAndRow) {
  std::vector<u8> v(17 * 17 * 3);
  for (int y = 0; y < 17; ++y)
    for (int x = 0; x < 17; ++x) {
      u8* p = &v[(y * 17 + x) * 3];
      p[0] = p[1] = p[2] = static_cast<u8>(x * 10 + y);
    }
  Converter conv(v, 17, 17, JPG_COLOR_RGB, 3, JPG_COLOR_YCBCR, 3, JPG_SUB_411);
  ASSERT_EQ(conv.r.Inner.McusPerRow, 2);
  ASSERT_EQ(conv.r.Inner.McuRows, 2);
  const i16* right = conv.Mcu(1, 0);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(right[y * 8 + x], right[y * 8]);  // every column the same
  const i16* bottom = conv.Mcu(0, 1);
  for (int y = 0; y < 8; ++y) EXPECT_EQ(bottom[y * 8 + 3], bottom[3]);  // every row the same
}

TEST(JpgEncInput, CopiesAndPackedPixels) {
  // A BGR buffer written as RGB without conversion: component 0 from byte 2.
  Converter bgr(Fill(8, 8, 3, {10, 20, 30}), 8, 8, JPG_COLOR_BGR, 3, JPG_COLOR_RGB, 3, JPG_SUB_NONE);
  const i16* m = bgr.Mcu(0, 0);
  EXPECT_EQ(m[0], 30 - 128);
  EXPECT_EQ(m[128], 10 - 128);
  // Grey pixels into YCbCr: zero chroma, with and without down-sampling.
  for (int sub : {JPG_SUB_NONE, JPG_SUB_411}) {
    Converter g(Fill(16, 16, 1, {200}), 16, 16, JPG_COLOR_GREY, 1, JPG_COLOR_YCBCR, 3, sub);
    const i16* gm = g.Mcu(0, 0);
    const int lumaBlocks = sub == JPG_SUB_411 ? 4 : 1;
    EXPECT_EQ(gm[0], 72);
    for (int k = 0; k < 128; ++k) EXPECT_EQ(gm[lumaBlocks * 64 + k], 0);
  }
  // Packed Y Cb Y Cr of odd width: the last column takes the preceding
  // pair's Cr; a one-pixel row takes neutral Cr. Rows are exactly 2w bytes.
  std::vector<u8> packed = {50, 60, 51, 70, 52, 61};  // width 3, one row
  Converter p(packed, 3, 1, JPG_COLOR_YCBCR, 3, JPG_COLOR_YCBCR, 3, JPG_SUB_422, 2);
  EXPECT_EQ(p.Case(), CaseYcbycrToYcc422);
  const i16* pm = p.Mcu(0, 0);
  EXPECT_EQ(pm[2], 52 - 128);
  EXPECT_EQ(pm[128 + 1], 61 - 128);  // Cb of the lone pixel's own byte
  EXPECT_EQ(pm[192 + 1], 70 - 128);  // Cr of the pair before it
  Converter one({90, 100}, 1, 1, JPG_COLOR_YCBCR, 3, JPG_COLOR_YCBCR, 3, JPG_SUB_422, 2);
  const i16* om = one.Mcu(0, 0);
  EXPECT_EQ(om[0], 90 - 128);
  EXPECT_EQ(om[128], 100 - 128);
  EXPECT_EQ(om[192], 0);
}

// Every converter, on images whose size cuts the MCUs, stored top-down and
// bottom-up in buffers of exactly their size: nothing outside is read (the
// sanitizer would stop the test) and a bottom-up buffer encodes the same
// JPEG as the top-down one.
TEST(JpgEncInput, NeverReadsPastTheBufferAndBottomUpMatches) {
  struct Layout {
    int dibColor, dibChannels, jpegColor, jpegChannels, sub, dibSub;
  } layouts[] = {
      {1, 3, 3, 3, 0, 0},   {2, 3, 3, 3, 0, 0},   {1, 3, 3, 3, 1, 0},   {2, 3, 3, 3, 1, 0},
      {1, 3, 3, 3, 2, 0},   {2, 3, 3, 3, 2, 0},   {5, 4, 6, 4, 0, 0},   {5, 4, 6, 4, 3, 0},
      {5, 4, 6, 4, 4, 0},   {5, 4, 5, 4, 0, 0},   {1, 3, 1, 3, 0, 0},   {1, 3, 1, 3, 1, 0},
      {1, 3, 1, 3, 2, 0},   {3, 3, 3, 3, 2, 2},   {4, 1, 4, 1, 0, 0},   {1, 4, 3, 3, 1, 0},
      {1, 4, 3, 3, 0, 0},   {1, 3, 4, 1, 0, 0},   {2, 3, 4, 1, 0, 0},   {2, 3, 1, 3, 1, 0},
      {2, 3, 1, 3, 0, 0},   {4, 1, 3, 3, 1, 0},   {4, 1, 3, 3, 0, 0},   {5, 4, 5, 4, 3, 0},
      {255, 4, 255, 4, 0, 0}, {255, 3, 255, 2, 0, 0},
  };
  const int sizes[][2] = {{1, 1}, {17, 17}, {33, 9}, {7, 31}};
  for (const Layout& l : layouts) {
    for (auto& sz : sizes) {
      const int w = sz[0], h = sz[1];
      SCOPED_TRACE(std::to_string(l.dibColor) + "/" + std::to_string(l.dibChannels) + " -> " +
                   std::to_string(l.jpegColor) + "/" + std::to_string(l.jpegChannels) + " sub " +
                   std::to_string(l.sub) + " " + std::to_string(w) + "x" + std::to_string(h));
      const int bpp = l.dibSub == 2 ? 2 : l.dibChannels;
      const size_t rowBytes = static_cast<size_t>(w) * bpp;
      std::vector<u8> src(rowBytes * h);
      for (size_t i = 0; i < src.size(); ++i) src[i] = static_cast<u8>((i * 37) ^ (i >> 3));
      std::vector<std::vector<u8>> outs;
      for (bool bottomUp : {false, true}) {
        // Exact-size heap copy: the sanitizer catches any byte read beyond it.
        auto dib = std::make_unique<u8[]>(src.size());
        for (int y = 0; y < h; ++y) {
          std::memcpy(&dib[rowBytes * (bottomUp ? h - 1 - y : y)], &src[rowBytes * y], rowBytes);
        }
        JPG_RECORD r;
        ASSERT_EQ(jpgInit(&r), 0);
        std::vector<u8> out(1 << 16);
        r.DibPixels = dib.get();
        r.DibWidth = r.JpegWidth = w;
        r.DibHeight = bottomUp ? -h : h;
        r.JpegHeight = h;
        r.DibChannels = l.dibChannels;
        r.DibColor = l.dibColor;
        r.DibSubsampling = l.dibSub;
        r.JpegColor = l.jpegColor;
        r.JpegChannels = l.jpegChannels;
        r.JpegSubsampling = l.sub;
        r.JpegBytes = out.data();
        r.JpegSizeBytes = static_cast<u32>(out.size());
        ASSERT_EQ(jpgWrite(&r, JPG_IO_WRITE_IMAGE_MEM), 0);
        out.resize(r.JpegSizeBytes);
        outs.push_back(out);
        jpgFree(&r);
      }
      EXPECT_EQ(outs[0], outs[1]);
    }
  }
}

TEST(JpgEncInput, ArrangementWithoutConverterLeavesNoneFromAnEarlierImage) {
  // A four-byte copy first, then (through a record the caller filled
  // itself) three-byte pixels that no converter takes: the earlier
  // converter would read four bytes a pixel, past the buffer.
  Converter conv(Fill(8, 8, 4, {1, 2, 3, 4}), 8, 8, JPG_COLOR_RGBA, 4, JPG_COLOR_RGBA, 4, JPG_SUB_NONE);
  ASSERT_EQ(conv.Case(), CaseRgba1111ToRgba);
  JPG_STATE* st = &conv.r.Inner;
  st->DibChannels = 3;
  st->DibColor = JPG_COLOR_RGB;
  ASSERT_EQ(Jpg_SelectInputConverter(st), 0);
  EXPECT_EQ(conv.Case(), CaseNone);
  EXPECT_EQ(st->stream.context->kernels.input_converter, nullptr);
}
