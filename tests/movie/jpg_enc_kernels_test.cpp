// Encoder kernels: forward DCT, quantisation, table scaling, Huffman tables,
// the bit writer and the block coders.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>

#include "movie/jpeg/jpg_enc.h"

namespace {

constexpr u8 kLumaNatural[64] = {
    16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,
    14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62,
    18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,
    49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};

double RefDct(const i16* s, int u, int v) {
  const double cu = u ? 1 : 1 / std::sqrt(2.0), cv = v ? 1 : 1 / std::sqrt(2.0);
  double sum = 0;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      sum += s[8 * y + x] * std::cos((2 * x + 1) * u * M_PI / 16) * std::cos((2 * y + 1) * v * M_PI / 16);
  return 0.25 * cu * cv * sum;
}

double Scale(int k) { return k ? std::sqrt(2.0) * std::cos(k * M_PI / 16) : 1.0; }

// A memory stream over a local buffer.
struct MemStream {
  JpgStreamBuffer s{};
  std::vector<u8> bytes;
  explicit MemStream(size_t n) : bytes(n) { Jpg_SetupStreamBuffer(&s, bytes.data(), static_cast<u32>(n)); }
  std::vector<u8> Written() {
    return std::vector<u8>(bytes.begin(), bytes.begin() + (s.cur - s.start));
  }
  // Entropy-coded bits written so far, stuffed zero bytes not counted.
  int Bits() {
    int n = static_cast<int>(s.cur - s.start) * 8 + (8 - s.bit_count);
    for (u8* p = s.start; p + 1 < s.cur; ++p) n -= (p[0] == 0xFF && p[1] == 0) ? 8 : 0;
    return n;
  }
};

}  // namespace

TEST(JpgEncKernels, ForwardTransformsMatchTheDefinition) {
  // A flat block gives only a DC term: 64 v (AAN) and 8 v (accurate).
  for (int v : {-128, -1, 0, 77, 127}) {
    i16 a[64], b[64];
    for (int k = 0; k < 64; ++k) a[k] = b[k] = static_cast<i16>(v);
    Jpg_FdctAan(a);
    Jpg_FdctAccurate(b);
    EXPECT_EQ(a[0], 64 * v);
    EXPECT_EQ(b[0], 8 * v);
    for (int k = 1; k < 64; ++k) {
      EXPECT_EQ(a[k], 0);
      EXPECT_EQ(b[k], 0);
    }
  }
  // Random blocks within the level-shifted range: both forms track the
  // definition (the AAN form carries its per-frequency scale).
  std::uint32_t seed = 12345;
  for (int t = 0; t < 200; ++t) {
    i16 src[64], a[64], b[64];
    for (int k = 0; k < 64; ++k) {
      seed = seed * 1103515245 + 12345;
      src[k] = static_cast<i16>(static_cast<int>((seed >> 16) % 256) - 128);
    }
    std::memcpy(a, src, sizeof a);
    std::memcpy(b, src, sizeof b);
    Jpg_FdctAan(a);
    Jpg_FdctAccurate(b);
    for (int v = 0; v < 8; ++v) {
      for (int u = 0; u < 8; ++u) {
        const double f = RefDct(src, u, v);
        EXPECT_NEAR(b[8 * v + u], f, 1.5) << u << "," << v;
        // The scaled form rounds each product by itself, unscaled.
        EXPECT_NEAR(a[8 * v + u], 8 * Scale(u) * Scale(v) * f, 8.0) << u << "," << v;
      }
    }
  }
}

TEST(JpgEncKernels, QuantisationAndTables) {
  // Rounding of the reciprocal quantiser: -3 / 2 -> -1, 3 / 2 -> 2; q = 1 is exact.
  u16 half[64], one[64];
  for (int k = 0; k < 64; ++k) half[k] = 16384, one[k] = 32768;
  i16 blk[64] = {-3, 3, 1000, -1000};
  Jpg_QuantizeAccurate(blk, half);
  EXPECT_EQ(blk[0], -1);
  EXPECT_EQ(blk[1], 2);
  i16 same[64] = {-1024, 1023, -1, 5};
  Jpg_QuantizeAccurate(same, one);
  EXPECT_EQ(same[0], -1024);
  EXPECT_EQ(same[1], 1023);
  EXPECT_EQ(same[2], -1);

  // The zig-zag default tables are Annex K's.
  for (int k = 0; k < 64; ++k) EXPECT_EQ(kJpgEncLumaQuant[k], kLumaNatural[kJpgNaturalOrder[k]]);
  // Quality scaling: 0 and 1 both scale by 5000; 50 is the base; 100 all ones.
  u16 q0[64], q1[64], q50[64], q100[64];
  Jpg_ScaleQuantTable(0, kJpgEncLumaQuant, q0);
  Jpg_ScaleQuantTable(1, kJpgEncLumaQuant, q1);
  Jpg_ScaleQuantTable(50, kJpgEncLumaQuant, q50);
  Jpg_ScaleQuantTable(120, kJpgEncLumaQuant, q100);
  for (int k = 0; k < 64; ++k) {
    EXPECT_EQ(q0[k], q1[k]);
    EXPECT_EQ(q1[k], std::min(255, (kJpgEncLumaQuant[k] * 5000 + 50) / 100));
    EXPECT_EQ(q50[k], kJpgEncLumaQuant[k]);
    EXPECT_EQ(q100[k], 1);
  }
  // AAN preparation raises zig-zag 63 to 2 and keeps every entry signed.
  Jpg_PrepareQuantTable(q100);
  EXPECT_EQ(q100[63], (53810 + 1) / 2);
  for (int k = 0; k < 64; ++k) EXPECT_LT(q100[k], 32768);
  u16 alt[64];
  Jpg_ScaleQuantTable(100, kJpgEncLumaQuant, alt);
  Jpg_PrepareQuantTableAlt(alt);
  EXPECT_EQ(alt[0], 32768);
}

TEST(JpgEncKernels, HuffmanTables) {
  // The default AC tables hold EOB, ZRL and every run/size pair exactly once.
  for (auto [bits, vals] : {std::pair{kJpgEncAcLumaBits, kJpgEncAcLumaVals},
                            std::pair{kJpgEncAcChromaBits, kJpgEncAcChromaVals}}) {
    int n = 0;
    for (int i = 0; i < 16; ++i) n += bits[i];
    ASSERT_EQ(n, 162);
    std::set<int> syms(vals, vals + 162);
    EXPECT_EQ(syms.size(), 162u);
    for (int r = 0; r < 16; ++r)
      for (int s = 1; s <= 10; ++s) EXPECT_TRUE(syms.count((r << 4) + s));
    JpgHuffEncodeTable t;
    ASSERT_EQ(Jpg_BuildHuffEncodeTable(bits, vals, &t), 0);
    EXPECT_NE(t.lengths[0x00], 0u);
    EXPECT_NE(t.lengths[0xF0], 0u);
  }
  // Too many codes, or codes that overflow their length, are refused.
  JpgHuffEncodeTable t;
  u8 vals[256] = {};
  u8 over[16] = {3};  // three 1-bit codes cannot exist
  EXPECT_EQ(Jpg_BuildHuffEncodeTable(over, vals, &t), JPG_ERR_BAD_HUFFMAN_TABLE);
  u8 many[16] = {0, 0, 0, 0, 0, 0, 0, 255, 255};
  EXPECT_EQ(Jpg_BuildHuffEncodeTable(many, vals, &t), JPG_ERR_BAD_HUFFMAN_TABLE);

  // Optimal tables: one used symbol gets a 2-bit code; skewed counts stay
  // within 16 bits and give a valid prefix code for every used symbol.
  u32 freq[kJpgFreqEntries] = {};
  freq[7] = 100;
  u8 bits[16] = {}, out[256] = {};
  Jpg_GenOptimalHuffTable(freq, bits, out);
  EXPECT_EQ(bits[0], 0);
  EXPECT_EQ(bits[1], 1);
  EXPECT_EQ(out[0], 7);
  u32 fib[kJpgFreqEntries] = {};
  u32 a = 1, b = 1;
  for (int i = 0; i < 40; ++i) {
    fib[i] = a;
    const u32 c = a + b;
    a = b;
    b = c > 1000000000u ? 1000000000u : c;
  }
  Jpg_GenOptimalHuffTable(fib, bits, out);
  int total = 0;
  double kraft = 0;
  for (int i = 0; i < 16; ++i) total += bits[i], kraft += bits[i] / std::pow(2.0, i + 1);
  EXPECT_EQ(total, 40);
  EXPECT_LE(kraft, 1.0);
  ASSERT_EQ(Jpg_BuildHuffEncodeTable(bits, out, &t), 0);
  for (int i = 0; i < 40; ++i) EXPECT_GT(t.lengths[i], 0u);
}

TEST(JpgEncKernels, BitWriterStuffingAndFullBuffer) {
  MemStream m(16);
  ASSERT_EQ(Jpg_PutBits(&m.s, 0xFF, 8), 0);
  ASSERT_EQ(Jpg_PutBits(&m.s, 0x5, 3), 0);
  ASSERT_EQ(Jpg_EmitBytes(nullptr, 0, &m.s), 0);  // partial byte, zero-filled
  EXPECT_EQ(m.Written(), (std::vector<u8>{0xFF, 0x00, 0xA0}));
  EXPECT_EQ(m.s.byte_count, 3u);
  // 0xFF into the last free byte: the stuffed zero does not fit.
  MemStream last(2);
  ASSERT_EQ(Jpg_PutBits(&last.s, 0x12, 8), 0);
  EXPECT_EQ(Jpg_PutBits(&last.s, 0xFF, 8), 0);
  EXPECT_EQ(Jpg_PutBits(&last.s, 0x1, 1), JPG_ERR_OUTPUT_TOO_SMALL);
  // The byte emitter keeps one byte spare and writes nothing when short.
  MemStream em(4);
  const u8 seg[3] = {1, 2, 3};
  EXPECT_EQ(Jpg_EmitBytes(seg, 4, &em.s), JPG_ERR_OUTPUT_TOO_SMALL);
  EXPECT_EQ(em.s.cur, em.s.start);
  EXPECT_EQ(Jpg_EmitBytes(seg, 3, &em.s), 0);
}

TEST(JpgEncKernels, SequentialBlockCoder) {
  JpgHuffEncodeTable dc, ac;
  ASSERT_EQ(Jpg_BuildHuffEncodeTable(kJpgEncDcLumaBits, kJpgEncDcLumaVals, &dc), 0);
  ASSERT_EQ(Jpg_BuildHuffEncodeTable(kJpgEncAcLumaBits, kJpgEncAcLumaVals, &ac), 0);
  auto bitsOf = [&](const i16* block) {
    MemStream m(256);
    i32 pred = 0;
    EXPECT_EQ(Jpg_EncodeBlock(&m.s, &dc, &ac, &pred, block), 0);
    return m.Bits();
  };
  // DC only: DC code of category 2, two bits, EOB (1010).
  i16 b[64] = {3};
  EXPECT_EQ(bitsOf(b), static_cast<int>(dc.lengths[2]) + 2 + 4);
  // Last coefficient set: no EOB; 62 zeros before it are three ZRL and r=14.
  i16 last[64] = {};
  last[kJpgNaturalOrder[63]] = 1;
  EXPECT_EQ(bitsOf(last), static_cast<int>(dc.lengths[0] + 3 * ac.lengths[0xF0] + ac.lengths[0xE1] + 1));
  // A run of 16 zeros: ZRL then (0 << 4) + size.
  i16 run16[64] = {};
  run16[kJpgNaturalOrder[17]] = -2;
  EXPECT_EQ(bitsOf(run16),
            static_cast<int>(dc.lengths[0] + ac.lengths[0xF0] + ac.lengths[0x02] + 2 + ac.lengths[0x00]));
}

TEST(JpgEncKernels, EndOfBandRuns) {
  JpgHuffEncodeTable ac{};
  for (int r = 0; r <= 14; ++r) ac.lengths[r << 4] = 4, ac.codes[r << 4] = static_cast<u16>(r);
  MemStream m(64);
  i16 empty[64] = {};
  for (int i = 0; i < 32767; ++i) ASSERT_EQ(Jpg_EncodeAcFirst(&m.s, &ac, empty, 1, 63, 0), 0);
  // The 32767th block flushed the run: symbol 14 << 4 and 14 bits.
  EXPECT_EQ(m.s.eob_run, 0);
  EXPECT_EQ(m.Bits(), 4 + 14);
  EXPECT_EQ(Jpg_EobRunBits(32767), 14);
  ASSERT_EQ(Jpg_EncodeAcFirst(&m.s, &ac, empty, 1, 63, 0), 0);
  EXPECT_EQ(m.s.eob_run, 1);
}
