// Damaged and hostile streams: each must end with a failure code, never a
// fault (these run under AddressSanitizer).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>

#include "jpg_test_util.h"
#include "movie/jpeg/decode/jpg_decode.h"
#include "movie/jpeg/jpg_internal.h"

using namespace jpgtest;

namespace {

// Decodes into a 64x48 RGB buffer with guard bytes; fails the test when a
// guard byte changes.
int DecodeGuarded(const Bytes& jpeg, int width = 64, int height = 48) {
  const std::size_t size = std::size_t(width) * height * 3;
  Bytes buffer(size + 64, 0xA5);
  auto r = std::make_unique<JPG_RECORD>();
  int rc = jpgInit(r.get());
  if (rc) return rc;
  r->DibPixels = buffer.data();
  r->DibWidth = width;
  r->DibHeight = height;
  r->DibColor = JPG_COLOR_RGB;
  r->JpegBytes = const_cast<std::uint8_t*>(jpeg.data());
  r->JpegSizeBytes = std::uint32_t(jpeg.size());
  rc = jpgRead(r.get(), JPG_IO_READ_IMAGE_MEM);
  EXPECT_EQ(jpgFree(r.get()), 0);
  for (std::size_t i = size; i < buffer.size(); ++i) EXPECT_EQ(buffer[i], 0xA5) << "guard " << i;
  return rc;
}

Bytes Patched(const char* file, std::uint8_t marker, int offset, std::uint8_t value) {
  Bytes b = Fixture(file);
  int at = FindMarker(b, marker);
  EXPECT_GE(at, 0);
  b[std::size_t(at + offset)] = value;
  return b;
}

}  // namespace

// Offsets from the FF of the marker: SOF0 FF C0 Lh Ll P Yh Yl Xh Xl Nf (C HV Tq)*;
// SOS FF DA Lh Ll Ns (Cs TdTa)* Ss Se AhAl.
TEST(JpgMalformed, HeaderFaultsAreRefused) {
  struct Case {
    const char* what;
    const char* file;
    std::uint8_t marker;
    int offset;
    std::uint8_t value;
    int expected;
  } cases[] = {
      {"five frame components", "s444.jpg", 0xC0, 9, 5, JPG_ERR_COMP},
      {"255 frame components", "s444.jpg", 0xC0, 9, 255, JPG_ERR_COMP},
      {"SOF shorter than its components", "s444.jpg", 0xC0, 3, 8, JPG_ERR_DATA},
      {"horizontal factor 0", "s444.jpg", 0xC0, 11, 0x01, JPG_ERR_SOF},
      {"vertical factor 0", "s444.jpg", 0xC0, 11, 0x10, JPG_ERR_SOF},
      {"factor 5", "s444.jpg", 0xC0, 11, 0x51, JPG_ERR_SOF},
      {"12-bit precision", "s444.jpg", 0xC0, 4, 12, JPG_ERR_UNSUPPORTED_FRAME},
      {"height 0", "s444.jpg", 0xC0, 6, 0, JPG_ERR_DNL},
      {"five scan components", "s444.jpg", 0xDA, 4, 5, JPG_ERR_DATA},
      {"SOS shorter than its components", "s444.jpg", 0xDA, 3, 3, JPG_ERR_DATA},
      {"unknown scan component", "s444.jpg", 0xDA, 5, 9, JPG_ERR_DATA},
      {"DC table 4", "s444.jpg", 0xDA, 6, 0x40, JPG_ERR_DATA},
      {"Ss 64", "s444.jpg", 0xDA, 11, 64, JPG_ERR_DATA},
      {"Se 64", "s444.jpg", 0xDA, 12, 64, JPG_ERR_DATA},
      {"Se 255", "s444.jpg", 0xDA, 12, 255, JPG_ERR_DATA},
      {"Ah 14", "s444.jpg", 0xDA, 13, 0xE0, JPG_ERR_DATA},
      {"Al 15", "s444.jpg", 0xDA, 13, 0x0F, JPG_ERR_DATA},
      {"quant table id 4", "s444.jpg", 0xDB, 4, 0x04, JPG_ERR_BAD_QUANT_TABLE},
      {"DQT body past its segment", "s444.jpg", 0xDB, 3, 0x40, JPG_ERR_BAD_QUANT_TABLE},
      {"DQT payload above 516", "s444.jpg", 0xDB, 2, 0x03, JPG_ERR_DATA},
      {"DQT length 1", "s444.jpg", 0xDB, 3, 0x01, JPG_ERR_DATA},
      {"Huffman class 2", "s444.jpg", 0xC4, 4, 0x20, JPG_ERR_BAD_HUFFMAN_TABLE},
      {"DHT values past its segment", "s444.jpg", 0xC4, 3, 0x14, JPG_ERR_BAD_HUFFMAN_TABLE},
      {"DHT ends inside a table header", "s444.jpg", 0xC4, 3, 0x08, JPG_ERR_DATA},
      {"over-full code length", "s444.jpg", 0xC4, 5, 0x05, JPG_ERR_BAD_HUFFMAN_TABLE},
  };
  for (const Case& c : cases) {
    const int expected = c.expected;
    EXPECT_EQ(DecodeGuarded(Patched(c.file, c.marker, c.offset, c.value)), expected) << c.what;
  }
}

TEST(JpgMalformed, McuOfMoreThanTenBlocksIsRefused) {
  Bytes b = Fixture("s444.jpg");
  int sof = FindMarker(b, 0xC0);
  for (int i = 0; i < 3; ++i) b[std::size_t(sof + 11 + 3 * i)] = 0x22;  // 4 + 4 + 4 blocks
  EXPECT_EQ(DecodeGuarded(b), JPG_ERR_DATA);
}

TEST(JpgMalformed, ScanBeforeFrameAndMissingTables) {
  Bytes b = Fixture("s444.jpg");
  int sof = FindMarker(b, 0xC0);
  b[std::size_t(sof + 1)] = 0xEF;  // the frame becomes an unknown APP segment
  EXPECT_EQ(DecodeGuarded(b), JPG_ERR_NO_FRAME);
  Bytes c = Fixture("s444.jpg");
  int dht = FindMarker(c, 0xC4);
  c[std::size_t(dht + 1)] = 0xEF;  // first Huffman segment passed over
  EXPECT_EQ(DecodeGuarded(c), JPG_ERR_NO_HUFFMAN_TABLE);
}

TEST(JpgMalformed, SecondFrameAfterTheCoefficientStoreIsRefused) {
  Bytes jpeg = Fixture("s444.jpg");
  Bytes px(64 * 48 * 3);
  auto r = std::make_unique<JPG_RECORD>();
  ASSERT_EQ(jpgInit(r.get()), 0);
  r->Inner.coef_buffer = static_cast<std::int16_t*>(Jpg_Alloc(64));
  r->DibPixels = px.data(), r->DibWidth = 64, r->DibHeight = 48, r->DibColor = 1;
  r->JpegBytes = jpeg.data(), r->JpegSizeBytes = std::uint32_t(jpeg.size());
  EXPECT_EQ(jpgRead(r.get(), JPG_IO_READ_IMAGE_MEM), JPG_ERR_MULTIPLE_FRAME);
  EXPECT_EQ(jpgFree(r.get()), 0);
  // The same in a stream: a larger SOF0 between the scans of a progressive image.
  Bytes prog = Fixture("progressive.jpg");
  const int sof2 = FindMarker(prog, 0xC2);
  ASSERT_GT(sof2, 0);
  Bytes frame(prog.begin() + sof2, prog.begin() + sof2 + 2 + ((prog[std::size_t(sof2 + 2)] << 8) | prog[std::size_t(sof2 + 3)]));
  frame[1] = 0xC0;
  frame[5] = frame[7] = 0x7F;  // 32,000 and more rows and columns
  int second = -1;
  for (std::size_t i = std::size_t(FindMarker(prog, 0xDA)) + 2; i + 1 < prog.size(); ++i)
    if (prog[i] == 0xFF && prog[i + 1] == 0xDA) {
      second = int(i);
      break;
    }
  ASSERT_GT(second, 0);
  prog.insert(prog.begin() + second, frame.begin(), frame.end());
  EXPECT_EQ(DecodeGuarded(prog), JPG_ERR_MULTIPLE_FRAME);
}

TEST(JpgMalformed, FailedFrameIsNotUsedByALaterRead) {
  // One record: a good image, one whose last component has factor 0, then
  // one without a frame header of its own and one whose SOF1 is honoured
  // only while no frame is known.
  const Bytes good = Fixture("s444.jpg");
  Bytes bad = good, frameless = good, sof1 = good;
  bad[std::size_t(FindMarker(bad, 0xC0) + 17)] = 0x01;
  frameless[std::size_t(FindMarker(frameless, 0xC0) + 1)] = 0xEF;
  sof1[std::size_t(FindMarker(sof1, 0xC0) + 1)] = 0xC1;
  Bytes px(64 * 48 * 3 + 64, 0xA5);
  auto r = std::make_unique<JPG_RECORD>();
  ASSERT_EQ(jpgInit(r.get()), 0);
  struct Step {
    const Bytes* jpeg;
    int expected;
  } steps[] = {{&good, 0}, {&bad, JPG_ERR_SOF}, {&frameless, JPG_ERR_NO_FRAME}, {&bad, JPG_ERR_SOF}, {&sof1, 0}};
  for (const Step& step : steps) {
    r->DibPixels = px.data(), r->DibWidth = 64, r->DibHeight = 48, r->DibColor = JPG_COLOR_RGB;
    r->JpegBytes = const_cast<std::uint8_t*>(step.jpeg->data());
    r->JpegSizeBytes = std::uint32_t(step.jpeg->size());
    EXPECT_EQ(jpgRead(r.get(), JPG_IO_READ_IMAGE_MEM), step.expected);
  }
  EXPECT_EQ(jpgFree(r.get()), 0);
  for (std::size_t i = 64 * 48 * 3; i < px.size(); ++i) EXPECT_EQ(px[i], 0xA5);
}

TEST(JpgMalformed, CoefficientStoreBeyond32BitsIsRefused) {
  // A progressive frame of 65535 x 65535 pixels would need a 12 GiB store.
  Bytes prog = Fixture("progressive.jpg");
  const int sof2 = FindMarker(prog, 0xC2);
  for (int i = 5; i < 9; ++i) prog[std::size_t(sof2 + i)] = 0xFF;
  EXPECT_EQ(DecodeGuarded(prog), JPG_ERR_MEMORY);
}

TEST(JpgMalformed, ImageLargerThanTheBufferIsClipped) {
  // The DIB is smaller than the image: writes stay inside it.
  EXPECT_EQ(DecodeGuarded(Fixture("s420.jpg"), 20, 10), 0);
  EXPECT_EQ(DecodeGuarded(Fixture("s422.jpg"), 1, 1), 0);
}

TEST(JpgMalformed, EveryTruncationFails) {
  for (const char* file : {"s420.jpg", "s420_restart.jpg", "grey.jpg"}) {
    Bytes full = Fixture(file);
    for (std::size_t n = 1; n < full.size(); ++n) {
      Bytes cut(full.begin(), full.begin() + std::ptrdiff_t(n));
      EXPECT_LT(DecodeGuarded(cut), 0) << file << " cut at " << n;
    }
  }
}

TEST(JpgMalformed, FlippedBytesNeverFault) {
  std::mt19937 rng(12345);
  for (const char* file : {"s420.jpg", "s422.jpg", "s444.jpg", "grey.jpg", "s420_restart.jpg", "progressive.jpg"}) {
    const Bytes base = Fixture(file);
    for (int round = 0; round < 300; ++round) {
      Bytes b = base;
      const int flips = 1 + int(rng() % 4);
      for (int i = 0; i < flips; ++i) b[rng() % b.size()] ^= std::uint8_t(1u << (rng() % 8));
      DecodeGuarded(b);  // any result, no fault
    }
  }
}

TEST(JpgMalformed, ThumbnailLargerThanTheBuffer) {
  // SOI, then a JFIF APP0 with a 4x4 thumbnail, then the rest of a real image.
  Bytes base = Fixture("s444.jpg");
  Bytes jpeg = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 16 + 48, 'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 4, 4};
  for (int i = 0; i < 16; ++i) jpeg.insert(jpeg.end(), {std::uint8_t(i), std::uint8_t(i + 100), std::uint8_t(i + 200)});
  jpeg.insert(jpeg.end(), base.begin() + 2, base.end());
  for (int dib : {2, 4}) {
    Bytes px(std::size_t(dib) * dib * 3 + 16, 0xA5);
    auto r = std::make_unique<JPG_RECORD>();
    ASSERT_EQ(jpgInit(r.get()), 0);
    r->DibPixels = px.data(), r->DibWidth = dib, r->DibHeight = dib, r->DibColor = JPG_COLOR_BGR;
    r->JpegBytes = jpeg.data(), r->JpegSizeBytes = std::uint32_t(jpeg.size());
    const int rc = jpgRead(r.get(), JPG_IO_READ_THUMB_MEM);
    jpgFree(r.get());
    if (dib == 2) {
      EXPECT_EQ(rc, JPG_ERR_THUMB_TOO_SMALL);
      for (std::uint8_t v : px) EXPECT_EQ(v, 0xA5);
    } else {
      EXPECT_EQ(rc, 0);
      EXPECT_EQ(r->ThumbWidth, 4);
      EXPECT_EQ(px[0], 200);  // B, G, R
      EXPECT_EQ(px[2], 0);
      EXPECT_EQ(px[3 * 5 + 1], 105);
      EXPECT_EQ(px[48], 0xA5);
    }
  }
}

TEST(JpgMalformed, CommentLongerThanTheBuffer) {
  Bytes base = Fixture("s444.jpg");
  Bytes jpeg = {0xFF, 0xD8, 0xFF, 0xFE, 0x00, 12, '0', '1', '2', '3', '4', '5', '6', '7', '8', '9'};
  jpeg.insert(jpeg.end(), base.begin() + 2, base.end());
  auto r = std::make_unique<JPG_RECORD>();
  ASSERT_EQ(jpgInit(r.get()), 0);
  std::uint8_t comment[4] = {};
  r->Inner.jpeg_comment = comment;
  r->Inner.jpeg_comment_size = 4;
  r->JpegBytes = jpeg.data(), r->JpegSizeBytes = std::uint32_t(jpeg.size());
  EXPECT_EQ(jpgRead(r.get(), JPG_IO_READ_PARAMS_MEM), JPG_ERR_COMMENT_BUFFER);
  EXPECT_EQ(r->Inner.jpeg_comment_size, 10);
  EXPECT_EQ(comment[3], '3');
  jpgFree(r.get());
}
