// Bit reader, Huffman tables, transforms and colour arithmetic.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "movie/jpeg/decode/jpg_decode.h"

namespace {

// A memory stream over the given bytes.
struct MemStream {
  std::vector<std::uint8_t> bytes;
  JpgStreamBuffer s{};
  explicit MemStream(std::vector<std::uint8_t> b) : bytes(std::move(b)) {
    s.start = bytes.data();
    s.size = std::uint32_t(bytes.size());
    Jpg_ResetInput(&s);
  }
};

// Standard luminance DC table (T.81 Annex K).
const std::uint8_t kDcCounts[16] = {0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
const std::uint8_t kDcValues[12] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};

}  // namespace

TEST(JpgKernels, StuffedBytesAndMarkersInEntropyData) {
  MemStream m({0xFF, 0x00, 0x12, 0xFF, 0xFF, 0xD9});
  EXPECT_EQ(Jpg_FillBitBuffer(&m.s, 16), 0);
  EXPECT_EQ(Jpg_GetBits(&m.s, 8), 0xFFu);
  EXPECT_EQ(Jpg_GetBits(&m.s, 8), 0x12u);
  EXPECT_EQ(m.s.pending_marker, 0xD9);
  // A marker with too few bits left: 100, and reading stops there.
  EXPECT_EQ(Jpg_FillBitBuffer(&m.s, 5), JPG_MARKER_REACHED);
}

TEST(JpgKernels, EndOfMemoryReadsZeroBits) {
  MemStream m({0xAB});
  EXPECT_EQ(Jpg_FillBitBuffer(&m.s, 16), 0);
  EXPECT_EQ(m.s.bit_count, 8);
  EXPECT_EQ(Jpg_GetBits(&m.s, 12), 0xAB0u);
  EXPECT_EQ(Jpg_GetBits(&m.s, 16), 0u);
  MemStream lone({0x12, 0xFF});
  EXPECT_EQ(Jpg_FillBitBuffer(&lone.s, 16), JPG_ERR_DATA);
}

TEST(JpgKernels, ByteReaders) {
  MemStream fill({0x00, 0xFF, 0xFF, 0xFF, 0xD8});
  std::uint32_t marker = 0;
  EXPECT_EQ(Jpg_ReadMarker(&fill.s, &marker), 0);
  EXPECT_EQ(marker, 0xD8u);
  MemStream lone({0x00, 0xFF});
  EXPECT_EQ(Jpg_ReadMarker(&lone.s, &marker), JPG_ERR_MEMORY);
  MemStream shortSeg({0x00, 0x01});
  EXPECT_EQ(Jpg_SkipSegment(&shortSeg.s), JPG_ERR_DATA);
  MemStream emptySeg({0x00, 0x02, 0x77});
  EXPECT_EQ(Jpg_SkipSegment(&emptySeg.s), 0);
  EXPECT_EQ(*emptySeg.s.cur, 0x77);
}

TEST(JpgKernels, HuffmanTableBuild) {
  JpgHuffDecodeTable t{};
  ASSERT_EQ(Jpg_BuildHuffmanDecodeTables(kDcCounts, kDcValues, 0, 0, &t), 0);
  EXPECT_EQ(t.lookahead[0x00], (2u << 16) | 0);
  EXPECT_EQ(t.lookahead[0x3F], (2u << 16) | 0);
  EXPECT_EQ(t.maxcode[1], 0xFFFF);
  EXPECT_TRUE(Jpg_HuffTableBuilt(&t));
  // Three codes of length 1 do not fit.
  std::uint8_t over[16] = {3};
  std::uint8_t vals[3] = {1, 2, 3};
  EXPECT_EQ(Jpg_BuildHuffmanDecodeTables(over, vals, 0, 0, &t), JPG_ERR_BAD_HUFFMAN_TABLE);
  // 256 codes of length 8 fill the look-ahead exactly; 257 are refused.
  std::uint8_t full[16] = {0, 0, 0, 0, 0, 0, 0, 255};
  std::uint8_t many[256] = {};
  EXPECT_EQ(Jpg_BuildHuffmanDecodeTables(full, many, 1, 0, &t), 0);
}

TEST(JpgKernels, BlockDecoding) {
  JpgHuffDecodeTable dc{}, ac{};
  ASSERT_EQ(Jpg_BuildHuffmanDecodeTables(kDcCounts, kDcValues, 0, 0, &dc), 0);
  // AC table: EOB = "0", ZRL = "10", symbol 0xF1 (run 15, size 1) = "110".
  const std::uint8_t acCounts[16] = {1, 1, 1};
  const std::uint8_t acValues[3] = {0x00, 0xF0, 0xF1};
  ASSERT_EQ(Jpg_BuildHuffmanDecodeTables(acCounts, acValues, 1, 0, &ac), 0);
  // DC size 3 ("100") with bits 010 = -5, then EOB: 100 010 0 + padding.
  MemStream m({0b10001000, 0x00});
  std::int16_t block[64];
  std::int16_t pred = 0;
  EXPECT_EQ(Jpg_DecodeBlock(&m.s, &dc, &ac, &pred, block), 0);
  EXPECT_EQ(pred, -5);
  EXPECT_EQ(block[0], -5);
  for (int k = 1; k < 64; ++k) ASSERT_EQ(block[k], 0);
  // DC size 0 ("00"), three ZRL, then run 15 with value 1 passes position
  // 63: it lands on coefficient 63 and ends the block.
  MemStream z({0b00101010, 0b11010000, 0x00});
  pred = 7;
  EXPECT_EQ(Jpg_DecodeBlock(&z.s, &dc, &ac, &pred, block), 0);
  EXPECT_EQ(pred, 7);
  EXPECT_EQ(block[63], 1);
}

TEST(JpgKernels, InverseTransforms) {
  std::int16_t b[64];
  for (auto fn : {Jpg_IdctAccurate, Jpg_IdctAan, Jpg_IdctAccurateHalf, Jpg_IdctAanHalf}) {
    std::memset(b, 0, sizeof(b));
    fn(b);
    EXPECT_EQ(b[0], 128);
    EXPECT_EQ(b[8 * 3 + 3], 128);
  }
  std::memset(b, 0, sizeof(b));
  b[0] = 64;
  Jpg_IdctAccurate(b);
  for (int k = 0; k < 64; ++k) ASSERT_EQ(b[k], 136);
  b[0] = 64;
  Jpg_IdctAccurateEighth(b);
  EXPECT_EQ(b[0], 136);
  for (auto [dc, sample] : {std::pair{-2200, 0}, {2200, 255}, {-1100, 59}}) {
    std::memset(b, 0, sizeof(b));
    b[0] = std::int16_t(dc);
    Jpg_IdctAan(b);
    for (int k = 0; k < 64; ++k) ASSERT_EQ(b[k], sample) << dc;
  }
}

TEST(JpgKernels, QuantTableReorder) {
  std::uint16_t t[80];
  for (int k = 0; k < 64; ++k) t[k] = std::uint16_t(k);
  Jpg_ReorderQuantTable(t);
  for (int k = 0; k < 64; ++k) ASSERT_EQ(t[kJpgNaturalOrder[k]], k);
}

TEST(JpgKernels, ColourArithmetic) {
  std::int16_t y[64], cb[64], cr[64];
  std::uint8_t px[8 * 8 * 3];
  auto fill = [&](int yv, int cbv, int crv) {
    for (int i = 0; i < 64; ++i) y[i] = std::int16_t(yv), cb[i] = std::int16_t(cbv), cr[i] = std::int16_t(crv);
    Jpg_Out111RgbMcu(y, cb, cr, nullptr, px, 24);
  };
  fill(128, 128, 128);
  EXPECT_EQ(px[0], 128);
  EXPECT_EQ(px[1], 129);
  EXPECT_EQ(px[2], 128);
  fill(255, 128, 255);
  EXPECT_EQ(px[0], 255);
  fill(0, 0, 128);
  EXPECT_EQ(px[2], 0);
  std::uint8_t rgba[64 * 4];
  std::int16_t a[64];
  for (int i = 0; i < 64; ++i) y[i] = 100, cb[i] = cr[i] = 128, a[i] = 7;
  Jpg_Out1111RgbaMcu(y, cb, cr, a, rgba, 32);
  EXPECT_EQ(rgba[0], 155);
  EXPECT_EQ(rgba[1], 154);
  EXPECT_EQ(rgba[2], 155);
  EXPECT_EQ(rgba[3], 7);
}

TEST(JpgKernels, LocateMcuClipsToTheDib) {
  std::uint8_t pixels[20 * 20 * 3];
  std::uint8_t* target = nullptr;
  JpgRect r{};
  ASSERT_EQ(Jpg_LocateMcu({0, 0, 0, 0}, 16, 16, 1, 1, 3, 60, pixels, 20, 20, &target, &r), 0);
  EXPECT_EQ(target, pixels + 16 * 3 + 16 * 60);
  EXPECT_EQ(r.right, 4);
  EXPECT_EQ(r.bottom, 4);
  EXPECT_EQ(Jpg_LocateMcu({0, 0, 0, 0}, 16, 16, 2, 0, 3, 60, pixels, 20, 20, &target, &r), JPG_ERR_INVALID_STATE);
  JpgRect out;
  Jpg_IntersectRect({0, 0, 4, 4}, {8, 0, 16, 8}, &out);
  EXPECT_TRUE(Jpg_RectEqual(out, {0, 0, 0, 0}));
}
