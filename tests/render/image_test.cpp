// The TGA and DDS readers on small hand-made files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/image.h"

namespace {

using Bytes = std::vector<u8>;

Bytes TgaHeader(u8 type, u16 w, u16 h, u8 bits, u8 desc, u8 mapType = 0, u16 mapLen = 0, u8 mapBits = 0) {
  Bytes b(18, 0);
  b[1] = mapType;
  b[2] = type;
  b[5] = mapLen & 255;
  b[6] = mapLen >> 8;
  b[7] = mapBits;
  b[12] = w & 255;
  b[13] = w >> 8;
  b[14] = h & 255;
  b[15] = h >> 8;
  b[16] = bits;
  b[17] = desc;
  return b;
}

u32 At(const DecodedImage& img, int x, int y) {
  const u8* p = &img.bgra[(y * img.width + x) * 4];
  return (p[3] << 24) | (p[2] << 16) | (p[1] << 8) | p[0];  // ARGB
}

Bytes Cat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace

struct TgaCase {
  const char* name;
  Bytes file;
  u32 topLeft, topRight, bottomLeft;
};

TEST(Tga, DecodesEveryLayout) {
  // 2 x 2 images. Stored rows: bottom-up unless descriptor bit 5.
  const std::vector<TgaCase> cases = {
      {"true colour 24, bottom-up",
       Cat(TgaHeader(2, 2, 2, 24, 0), {0, 0, 255, 0, 255, 0, /*top*/ 255, 0, 0, 255, 255, 255}), 0xFF0000FF, 0xFFFFFFFF, 0xFFFF0000},
      {"true colour 32 with alpha, top-down",
       Cat(TgaHeader(2, 2, 2, 32, 0x28), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}), 0x04030201, 0x08070605,
       0x0C0B0A09},
      {"32 bits without alpha bits is opaque", Cat(TgaHeader(2, 2, 2, 32, 0x20), Bytes(16, 0)), 0xFF000000, 0xFF000000,
       0xFF000000},
      {"grey 8, top-down", Cat(TgaHeader(3, 2, 2, 8, 0x20), {0, 255, 128, 64}), 0xFF000000, 0xFFFFFFFF, 0xFF808080},
      {"16-bit ARGB1555 with alpha bit", Cat(TgaHeader(2, 2, 2, 16, 0x21), {0x00, 0xFC, 0x1F, 0x00, 0xE0, 0x83, 0, 0}),
       0xFFFF0000, 0x000000FF, 0xFF00FF00},
      {"run-length 24, top-down: a run of 3 and one raw",
       Cat(TgaHeader(10, 2, 2, 24, 0x20), {0x82, 255, 0, 0, 0x00, 0, 0, 255}), 0xFF0000FF, 0xFF0000FF, 0xFF0000FF},
      {"colour-mapped 8 with 24-bit map, top-down",
       Cat(TgaHeader(1, 2, 2, 8, 0x20, 1, 2, 24), {0, 0, 255, 0, 255, 0, 0, 1, 1, 0}), 0xFFFF0000, 0xFF00FF00,
       0xFF00FF00},
      {"right-to-left, top-down", Cat(TgaHeader(3, 2, 2, 8, 0x30), {10, 20, 30, 40}), 0xFF141414, 0xFF0A0A0A,
       0xFF282828},
  };
  for (const TgaCase& c : cases) {
    SCOPED_TRACE(c.name);
    DecodedImage img;
    std::string error;
    ASSERT_TRUE(Tga_Decode(c.file.data(), c.file.size(), &img, &error)) << error;
    ASSERT_EQ(img.width, 2);
    ASSERT_EQ(img.height, 2);
    EXPECT_EQ(At(img, 0, 0), c.topLeft);
    EXPECT_EQ(At(img, 1, 0), c.topRight);
    EXPECT_EQ(At(img, 0, 1), c.bottomLeft);
  }
}

TEST(Tga, DamagedFilesAreRefused) {
  const Bytes good = Cat(TgaHeader(2, 2, 2, 24, 0), Bytes(12, 7));
  const std::vector<std::pair<const char*, Bytes>> cases = {
      {"empty", {}},
      {"short header", Bytes(good.begin(), good.begin() + 10)},
      {"pixels cut short", Bytes(good.begin(), good.end() - 1)},
      {"zero width", Cat(TgaHeader(2, 0, 2, 24, 0), Bytes(12, 0))},
      {"huge size", Cat(TgaHeader(2, 65535, 65535, 24, 0), Bytes(12, 0))},
      {"unknown type", Cat(TgaHeader(5, 2, 2, 24, 0), Bytes(12, 0))},
      {"odd depth", Cat(TgaHeader(2, 2, 2, 12, 0), Bytes(12, 0))},
      {"run past the image", Cat(TgaHeader(10, 2, 2, 24, 0), {0xFF, 1, 2, 3})},
      {"run-length data cut short", Cat(TgaHeader(10, 2, 2, 24, 0), {0x83, 1, 2})},
      {"raw packet cut short", Cat(TgaHeader(10, 2, 2, 24, 0), {0x03, 1, 2, 3, 4})},
      {"colour index outside the map", Cat(TgaHeader(1, 2, 2, 8, 0, 1, 1, 24), {0, 0, 255, 0, 0, 0, 5})},
      // Found by fuzzing: the good indices after a bad one in a packet were
      // written past the end of the image.
      {"index outside the map in a raw packet", Cat(TgaHeader(9, 2, 2, 8, 0, 1, 1, 24), {0, 0, 255, 0x03, 5, 0, 0, 0})},
      {"colour map cut short", Cat(TgaHeader(1, 2, 2, 8, 0, 1, 200, 24), {0, 0, 255})},
      {"id field past the end", [] {
         Bytes b = TgaHeader(2, 1, 1, 24, 0);
         b[0] = 200;
         return Cat(b, {1, 2, 3});
       }()},
  };
  for (const auto& [name, file] : cases) {
    SCOPED_TRACE(name);
    DecodedImage img;
    std::string error;
    EXPECT_FALSE(Tga_Decode(file.data(), file.size(), &img, &error));
    EXPECT_FALSE(error.empty());
  }
  // A header stating the largest size over a few bytes is refused before a
  // quarter gigabyte is set aside for it, raw or run-length packed.
  for (u8 type : {2, 10}) {
    const Bytes tiny = Cat(TgaHeader(type, 8192, 8192, 32, 0), {0xFF, 1, 2, 3, 4});
    DecodedImage img;
    std::string error;
    EXPECT_FALSE(Tga_Decode(tiny.data(), tiny.size(), &img, &error));
    EXPECT_EQ(error, "TGA file too short for a 8192x8192 image");
  }
}

namespace {

Bytes DdsHeader(u32 w, u32 h, u32 pfFlags, u32 fourcc, u32 bits, u32 r, u32 g, u32 b, u32 a) {
  Bytes d(128, 0);
  auto put = [&](size_t o, u32 v) {
    for (int k = 0; k < 4; ++k) d[o + k] = static_cast<u8>(v >> (8 * k));
  };
  put(0, 0x20534444);  // "DDS "
  put(4, 124);
  put(12, h);
  put(16, w);
  put(76, 32);
  put(80, pfFlags);
  put(84, fourcc);
  put(88, bits);
  put(92, r);
  put(96, g);
  put(100, b);
  put(104, a);
  return d;
}

constexpr u32 kDxt1 = 0x31545844, kDxt3 = 0x33545844, kDxt5 = 0x35545844;

}  // namespace

TEST(Dds, UncompressedMasks) {
  // 32-bit ARGB and 16-bit RGB565, 2 x 1.
  Bytes argb = Cat(DdsHeader(2, 1, 0x41, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000), {0x11, 0x22, 0x33, 0x80, 0, 0, 0, 0});
  DecodedImage img;
  std::string error;
  ASSERT_TRUE(Dds_Decode(argb.data(), argb.size(), &img, &error)) << error;
  EXPECT_EQ(At(img, 0, 0), 0x80332211u);
  Bytes rgb565 = Cat(DdsHeader(2, 1, 0x40, 0, 16, 0xF800, 0x07E0, 0x001F, 0), {0x00, 0xF8, 0xE0, 0x07});
  ASSERT_TRUE(Dds_Decode(rgb565.data(), rgb565.size(), &img, &error)) << error;
  EXPECT_EQ(At(img, 0, 0), 0xFFFF0000u);
  EXPECT_EQ(At(img, 1, 0), 0xFF00FF00u);
  Bytes lum = Cat(DdsHeader(1, 1, 0x20000, 0, 8, 0xFF, 0, 0, 0), {0x40});
  ASSERT_TRUE(Dds_Decode(lum.data(), lum.size(), &img, &error)) << error;
  EXPECT_EQ(At(img, 0, 0), 0xFF404040u);
}

TEST(Dds, DxtBlocks) {
  // DXT1, four-colour mode: c0 red > c1 blue; texel 0 = c0, 1 = c1, 2 = 2/3 red.
  Bytes dxt1 = Cat(DdsHeader(4, 4, 0x4, kDxt1, 0, 0, 0, 0, 0), {0x00, 0xF8, 0x1F, 0x00, 0x24, 0, 0, 0});
  DecodedImage img;
  std::string error;
  ASSERT_TRUE(Dds_Decode(dxt1.data(), dxt1.size(), &img, &error)) << error;
  EXPECT_EQ(At(img, 0, 0), 0xFFFF0000u);
  EXPECT_EQ(At(img, 1, 0), 0xFF0000FFu);
  EXPECT_EQ(At(img, 2, 0), 0xFFAA0055u);
  // DXT1, three-colour mode (c0 <= c1): index 3 is transparent black.
  Bytes dxt1t = Cat(DdsHeader(4, 4, 0x4, kDxt1, 0, 0, 0, 0, 0), {0x1F, 0x00, 0x00, 0xF8, 0x03, 0, 0, 0});
  ASSERT_TRUE(Dds_Decode(dxt1t.data(), dxt1t.size(), &img, &error)) << error;
  EXPECT_EQ(At(img, 0, 0), 0x00000000u);
  EXPECT_EQ(At(img, 1, 0), 0xFF0000FFu);
  // DXT3: explicit 4-bit alpha (texel 0 = 0x5 -> 0x55, texel 1 = 0xF).
  Bytes dxt3 = Cat(DdsHeader(4, 4, 0x4, kDxt3, 0, 0, 0, 0, 0),
                   {0xF5, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0x00, 0x00, 0, 0, 0, 0});
  ASSERT_TRUE(Dds_Decode(dxt3.data(), dxt3.size(), &img, &error)) << error;
  EXPECT_EQ(At(img, 0, 0), 0x55FFFFFFu);
  EXPECT_EQ(At(img, 1, 0), 0xFFFFFFFFu);
  EXPECT_EQ(At(img, 2, 0), 0x00FFFFFFu);
  // DXT5: a0 = 255 > a1 = 0; index 0 -> 255, 1 -> 0, 2 -> 6/7 of 255.
  Bytes dxt5 = Cat(DdsHeader(4, 4, 0x4, kDxt5, 0, 0, 0, 0, 0),
                   {255, 0, 0x08 | (2 << 6) >> 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0x00, 0x00, 0, 0, 0, 0});
  ASSERT_TRUE(Dds_Decode(dxt5.data(), dxt5.size(), &img, &error)) << error;
  EXPECT_EQ(At(img, 0, 0) >> 24, 255u);
  EXPECT_EQ(At(img, 1, 0) >> 24, 0u);
  EXPECT_EQ(At(img, 2, 0) >> 24, 218u);
  // A 6 x 2 image needs 2 blocks; texels past the edge are dropped.
  Bytes wide = Cat(DdsHeader(6, 2, 0x4, kDxt1, 0, 0, 0, 0, 0), Bytes(16, 0));
  ASSERT_TRUE(Dds_Decode(wide.data(), wide.size(), &img, &error)) << error;
  EXPECT_EQ(img.bgra.size(), 6u * 2 * 4);
}

TEST(Dds, DamagedFilesAreRefused) {
  const std::vector<std::pair<const char*, Bytes>> cases = {
      {"empty", {}},
      {"bad magic", Bytes(128, 0)},
      {"DXT1 data cut short", Cat(DdsHeader(8, 8, 0x4, kDxt1, 0, 0, 0, 0, 0), Bytes(31, 0))},
      {"unknown compression", Cat(DdsHeader(4, 4, 0x4, 0x30315844, 0, 0, 0, 0, 0), Bytes(64, 0))},
      {"pixels cut short", Cat(DdsHeader(4, 4, 0x41, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000), Bytes(63, 0))},
      {"zero size", Cat(DdsHeader(0, 4, 0x4, kDxt1, 0, 0, 0, 0, 0), Bytes(8, 0))},
      {"odd depth", Cat(DdsHeader(1, 1, 0x40, 0, 12, 0xF00, 0xF0, 0xF, 0), Bytes(4, 0))},
  };
  for (const auto& [name, file] : cases) {
    SCOPED_TRACE(name);
    DecodedImage img;
    std::string error;
    EXPECT_FALSE(Dds_Decode(file.data(), file.size(), &img, &error));
    EXPECT_FALSE(error.empty());
  }
}
