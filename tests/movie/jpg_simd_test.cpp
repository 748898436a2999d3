// The processor-specific kernels against the plain ones: every slot of the
// kernel table on the same inputs, whole images per processor type, and the
// encoder's SIMD bit writer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "jpg_test_util.h"
#include "support/test_support.h"
#include "movie/jpeg/decode/jpg_decode.h"
#include "movie/jpeg/jpg_enc.h"
#include "movie/jpeg/jpg_simd.h"

using namespace jpgtest;

namespace {

struct ScopedType : ScopedCpuType {
  explicit ScopedType(int type) : ScopedCpuType(std::to_string(type)) {}
};

JpgKernelTable TableOf(int type) {
  JpgKernelTable t;
  Jpg_FillKernelTable(&t, type);
  return t;
}

using Block = std::vector<std::int16_t>;

int MaxDiff(const Block& a, const Block& b) {
  int worst = 0;
  for (std::size_t i = 0; i < a.size(); ++i) worst = std::max(worst, std::abs(int(a[i]) - int(b[i])));
  return worst;
}

// Coefficient blocks as an image would carry them: the forward transform of
// smooth sample blocks with detail, plus sparse blocks with large terms.
std::vector<Block> CoefficientBlocks(std::mt19937& rng, int count) {
  std::vector<Block> out;
  std::uniform_int_distribution<int> sample(0, 255), noise(-40, 40), coef(-600, 600);
  for (int n = 0; n < count; ++n) {
    Block b(64);
    if (n % 3 == 2) {
      b[0] = static_cast<std::int16_t>(coef(rng));
      for (int k = 0; k < 6; ++k) b[rng() % 64] = static_cast<std::int16_t>(coef(rng) / (1 + k));
    } else {
      const int base = sample(rng), gx = noise(rng), gy = noise(rng);
      for (int i = 0; i < 64; ++i) {
        const int v = base + gx * (i % 8) / 4 + gy * (i / 8) / 4 + noise(rng) / 2;
        b[i] = static_cast<std::int16_t>(std::clamp(v, 0, 255) - 128);
      }
      Jpg_FdctAccurate(b.data());
    }
    out.push_back(b);
  }
  return out;
}

// Level-shifted sample blocks for the forward transforms, edges included.
std::vector<Block> SampleBlocks(std::mt19937& rng, int count) {
  std::vector<Block> out;
  out.push_back(Block(64, -128));
  out.push_back(Block(64, 127));
  Block checker(64);
  for (int i = 0; i < 64; ++i) checker[i] = ((i / 8 + i) % 2) ? 127 : -128;
  out.push_back(checker);
  std::uniform_int_distribution<int> sample(-128, 127);
  for (int n = 0; n < count; ++n) {
    Block b(64);
    for (auto& v : b) v = static_cast<std::int16_t>(sample(rng));
    out.push_back(b);
  }
  return out;
}

}  // namespace

// ---- Kernel table --------------------------------------------------------------------

TEST(JpgSimd, EachProcessorTypeGetsItsForms) {
  struct Case {
    int type;
    JpgBlockFn idct, fdct;
    JpgOutKernelFn out422;
    JpgDecodeBlockFn decode;
    JpgEncodeBlockFn encode;
    JpgQuantFn quant, dequant;
    JpgInKernelFn ycbycr;
  } cases[] = {
      {0, Jpg_IdctAccurate, Jpg_FdctAccurate, Jpg_Out422RgbMcu, Jpg_DecodeBlock, Jpg_EncodeBlock,
       Jpg_QuantizeAccurate, Jpg_DequantizeAccurate, Jpg_In422YcbycrMcu},
      {2, Jpg_IdctAccurate, Jpg_FdctAccurate, Jpg_Out422RgbMcu, Jpg_DecodeBlock, Jpg_EncodeBlock,
       Jpg_QuantizeAccurate, Jpg_DequantizeAccurate, Jpg_In422YcbycrMcu},
      {3, Jpg_IdctAccurateMmx, Jpg_FdctAccurateMmx, Jpg_Out422RgbMcuMmx, Jpg_DecodeBlockMmx, Jpg_EncodeBlockSimdA,
       Jpg_QuantizeAccurateMmx, Jpg_DequantizeAccurateMmx, Jpg_In422YcbycrMcuMmx},
      {4, Jpg_IdctAccurateMmx, Jpg_FdctAccurateMmx, Jpg_Out422RgbMcuMmx, Jpg_DecodeBlockMmxFastFill,
       Jpg_EncodeBlockSimdA, Jpg_QuantizeAccurateMmx, Jpg_DequantizeAccurateMmx, Jpg_In422YcbycrMcuMmx},
      {5, Jpg_IdctAccurateSse, Jpg_FdctAccurateSse, Jpg_Out422RgbMcuSse, Jpg_DecodeBlockMmxFastFill,
       Jpg_EncodeBlockSimdB, Jpg_QuantizeAccurateMmxP3, Jpg_DequantizeAccurateMmx, Jpg_In422YcbycrMcuSse},
      {6, Jpg_IdctAccurateSse2, Jpg_FdctAccurateSse2, Jpg_Out422RgbMcuSse, Jpg_DecodeBlockMmxFastFill,
       Jpg_EncodeBlockSimdA, Jpg_QuantizeAccurateSse2, Jpg_DequantizeAccurateSse2, Jpg_In422YcbycrMcuSse},
  };
  for (const Case& c : cases) {
    const JpgKernelTable t = TableOf(c.type);
    EXPECT_EQ(t.idct_accurate, c.idct) << c.type;
    EXPECT_EQ(t.fdct_accurate, c.fdct) << c.type;
    EXPECT_EQ(t.out_422_rgb, c.out422) << c.type;
    EXPECT_EQ(t.decode_block, c.decode) << c.type;
    EXPECT_EQ(t.encode_block, c.encode) << c.type;
    EXPECT_EQ(t.quantize_accurate, c.quant) << c.type;
    EXPECT_EQ(t.dequantize_accurate, c.dequant) << c.type;
    EXPECT_EQ(t.in_422_ycbycr, c.ycbycr) << c.type;
    // Types 3 to 6 end their SIMD use with EMMS; the copies and the
    // reduced-size transforms stay plain everywhere.
    EXPECT_EQ(t.end_simd != TableOf(0).end_simd, c.type >= 3) << c.type;
    EXPECT_EQ(t.out_copy_411, Jpg_OutCopy411Mcu);
    EXPECT_EQ(t.in_411_copy, Jpg_In411CopyMcu);
    EXPECT_EQ(t.idct_accurate_half, Jpg_IdctAccurateHalf);
    EXPECT_EQ(t.dequantize_aan, Jpg_DequantizeAan);
  }
}

TEST(JpgSimd, OverrideForcesAnyTypeAndIgnoresOthers) {
  JpgContext ctx{};
  for (int type = 0; type <= 6; ++type) {
    ScopedType forced(type);
    EXPECT_EQ(Jpg_ChooseCpuType(&ctx), type);
  }
  Jpg_IdentifyCpu();
  const int probed = Jpg_CpuTypeFromInfo(g_JpgCpuInfo);
  for (int bad : {7, -1, 100}) {
    ScopedType ignored(bad);
    EXPECT_EQ(Jpg_ChooseCpuType(&ctx), probed) << bad;
  }
}

// ---- Block kernels -------------------------------------------------------------------

// One slot of the block transforms: the largest difference a SIMD form may
// show against the plain one on image-like blocks (0: identical).
struct BlockSlot {
  const char* name;
  JpgBlockFn JpgKernelTable::*slot;
  bool inverse;
  int tolerance;
};

TEST(JpgSimd, TransformsAgreeWithThePlainForms) {
  // The accurate forms keep the plain scaling with 16-bit column passes; the
  // AAN forms use 8-fractional-bit multipliers and drop the final rounding
  // (the forward AAN output carries the AAN scale factors, up to eight times
  // the coefficient).
  const BlockSlot slots[] = {
      {"idct accurate", &JpgKernelTable::idct_accurate, true, 1},
      {"idct aan", &JpgKernelTable::idct_aan, true, 3},
      {"fdct accurate", &JpgKernelTable::fdct_accurate, false, 1},
      {"fdct aan", &JpgKernelTable::fdct_aan, false, 24},
      {"idct accurate half", &JpgKernelTable::idct_accurate_half, true, 0},
      {"idct aan eighth", &JpgKernelTable::idct_aan_eighth, true, 0},
  };
  std::mt19937 rng(7);
  const std::vector<Block> coefs = CoefficientBlocks(rng, 300);
  const std::vector<Block> samples = SampleBlocks(rng, 300);
  // AAN inverse input: coefficients scaled by the AAN factors (unit table).
  std::uint16_t unit[80];
  std::fill(unit, unit + 64, 1);
  Jpg_ScaleQuantTableAan(unit);
  const JpgKernelTable plain = TableOf(0);
  for (int type = 3; type <= 6; ++type) {
    const JpgKernelTable simd = TableOf(type);
    for (const BlockSlot& s : slots) {
      const bool aan = std::string(s.name).find("aan") != std::string::npos;
      int worst = 0;
      for (const Block& in : s.inverse ? coefs : samples) {
        Block a = in;
        if (s.inverse && aan) Jpg_DequantizeAan(a.data(), unit);
        Block b = a;
        (plain.*s.slot)(a.data());
        (simd.*s.slot)(b.data());
        worst = std::max(worst, MaxDiff(a, b));
      }
      EXPECT_LE(worst, s.tolerance) << s.name << " type " << type;
    }
  }
}

TEST(JpgSimd, InverseFormsStayInSampleRange) {
  std::vector<Block> edges;
  edges.push_back(Block(64, 0));
  for (int v : {2047, -2048, 4095, -4096, 32767, -32768}) {
    Block dc(64, 0);
    dc[0] = static_cast<std::int16_t>(v);
    edges.push_back(dc);
    edges.push_back(Block(64, static_cast<std::int16_t>(v)));
    Block alt(64);
    for (int i = 0; i < 64; ++i) alt[i] = static_cast<std::int16_t>(i % 2 ? v : -v);
    edges.push_back(alt);
  }
  for (int type = 3; type <= 6; ++type) {
    const JpgKernelTable t = TableOf(type);
    for (JpgBlockFn fn : {t.idct_accurate, t.idct_aan}) {
      for (std::size_t e = 0; e < edges.size(); ++e) {
        Block b = edges[e];
        fn(b.data());
        for (std::int16_t v : b) ASSERT_TRUE(v >= 0 && v <= 255) << "type " << type << " block " << e;
        // An all-zero block is mid-grey from every form.
        if (e == 0) {
          EXPECT_EQ(b, Block(64, 128)) << type;
        }
      }
    }
  }
}

TEST(JpgSimd, QuantisersRoundAsStated) {
  std::mt19937 rng(11);
  std::uniform_int_distribution<int> q(1, 255), c(-4096, 4095);
  for (int type = 3; type <= 6; ++type) {
    const JpgKernelTable t = TableOf(type);
    for (int round = 0; round < 50; ++round) {
      std::uint16_t acc[64], aan[64];
      for (int k = 0; k < 64; ++k) {
        acc[k] = static_cast<std::uint16_t>(q(rng));
        aan[k] = acc[k];
      }
      Jpg_PrepareQuantTableAlt(acc);
      Jpg_PrepareQuantTable(aan);
      Block in(64);
      for (auto& v : in) v = static_cast<std::int16_t>(c(rng));
      if (round == 0) in[0] = 4095, in[1] = -4096, in[2] = 0, in[3] = -1;
      // Accurate: round(c * floor(r / 2) / 16384), an odd reciprocal losing its low bit.
      Block a = in;
      t.quantize_accurate(a.data(), acc);
      for (int k = 0; k < 64; ++k) {
        const int expect = (in[k] * (acc[k] >> 1) + 8192) >> 14;
        ASSERT_EQ(a[k], expect) << "type " << type << " k " << k << " c " << in[k] << " r " << acc[k];
      }
      // AAN: the plain result within -8192..8191.
      Block p = in, s = in;
      Jpg_QuantizeAan(p.data(), aan);
      t.quantize_aan(s.data(), aan);
      ASSERT_EQ(p, s) << type;
      // Dequantisation: the low 16 bits of each product, as the plain form.
      Block dp = in, ds = in;
      Jpg_DequantizeAccurate(dp.data(), acc);
      t.dequantize_accurate(ds.data(), acc);
      ASSERT_EQ(dp, ds) << type;
    }
    // Outside the range the AAN form clamps: 12000 quantises as 8191.
    std::uint16_t table[64];
    std::fill(table, table + 64, 4096);
    Block big(64, 12000), clamped(64, 8191);
    t.quantize_aan(big.data(), table);
    Jpg_QuantizeAan(clamped.data(), table);
    EXPECT_EQ(big, clamped) << type;
    Block plainBig(64, 12000);
    Jpg_QuantizeAan(plainBig.data(), table);
    EXPECT_NE(plainBig, big);
  }
}

// ---- Output kernels -----------------------------------------------------------------

namespace {

enum class Bytes3 { kRgb, kBgr, kRgba, kInvRgba, kExact };

struct OutSlot {
  const char* name;
  JpgOutKernelFn JpgKernelTable::*slot;
  int width, height, bpp;
  int b1, b2, b3;  // first block of the second, third and fourth component (-1 none)
  Bytes3 kind;
};

const OutSlot kOutSlots[] = {
    {"single", &JpgKernelTable::out_single_channel, 8, 8, 1, -1, -1, -1, Bytes3::kExact},
    {"111 rgb", &JpgKernelTable::out_111_rgb, 8, 8, 3, 1, 2, -1, Bytes3::kRgb},
    {"111 bgr", &JpgKernelTable::out_111_bgr, 8, 8, 3, 1, 2, -1, Bytes3::kBgr},
    {"111 rgba", &JpgKernelTable::out_111_rgba, 8, 8, 4, 1, 2, -1, Bytes3::kRgba},
    {"1111 rgba", &JpgKernelTable::out_1111_rgba, 8, 8, 4, 1, 2, 3, Bytes3::kInvRgba},
    {"422 rgb", &JpgKernelTable::out_422_rgb, 16, 8, 3, 2, 3, -1, Bytes3::kRgb},
    {"422 bgr", &JpgKernelTable::out_422_bgr, 16, 8, 3, 2, 3, -1, Bytes3::kBgr},
    {"422 rgba", &JpgKernelTable::out_422_rgba, 16, 8, 4, 2, 3, -1, Bytes3::kRgba},
    {"4224 rgba", &JpgKernelTable::out_4224_rgba, 16, 8, 4, 2, 3, 4, Bytes3::kInvRgba},
    {"422 ycbycr", &JpgKernelTable::out_422_ycbycr, 16, 8, 2, 2, 3, -1, Bytes3::kExact},
    {"411 rgb", &JpgKernelTable::out_411_rgb, 16, 16, 3, 4, 5, -1, Bytes3::kRgb},
    {"411 bgr", &JpgKernelTable::out_411_bgr, 16, 16, 3, 4, 5, -1, Bytes3::kBgr},
    {"411 rgba", &JpgKernelTable::out_411_rgba, 16, 16, 4, 4, 5, -1, Bytes3::kRgba},
    {"4114 rgba", &JpgKernelTable::out_4114_rgba, 16, 16, 4, 4, 5, 6, Bytes3::kInvRgba},
    {"copy 111", &JpgKernelTable::out_copy_111, 8, 8, 3, 1, 2, -1, Bytes3::kExact},
    {"copy 411", &JpgKernelTable::out_copy_411, 16, 16, 3, 4, 5, -1, Bytes3::kExact},
};

// Runs one kernel on an MCU buffer into a DIB with a padded stride; the
// bytes around the MCU must stay untouched.
std::vector<std::uint8_t> RunOut(JpgOutKernelFn fn, const OutSlot& s, const Block& mcu) {
  const int stride = s.width * s.bpp + 5;
  std::vector<std::uint8_t> dib(static_cast<std::size_t>(stride) * (s.height + 2), 0xA5);
  const std::int16_t* m = mcu.data();
  auto at = [&](int b) { return b < 0 ? nullptr : m + 64 * b; };
  fn(m, at(s.b1), at(s.b2), at(s.b3), dib.data() + stride, stride);
  return dib;
}

}  // namespace

TEST(JpgSimd, OutputConvertersDifferOnlyInRedAndBlueRounding) {
  std::mt19937 rng(3);
  std::uniform_int_distribution<int> sample(0, 255);
  // Random MCUs, and ones whose chroma sits at the values where the forms
  // round apart, at the ends of the range and at neutral grey.
  std::vector<Block> mcus;
  for (int n = 0; n < 40; ++n) {
    Block b(64 * kJpgMcuBufferBlocks);
    for (auto& v : b) v = static_cast<std::int16_t>(sample(rng));
    mcus.push_back(b);
  }
  for (int chroma : {0, 1, 67, 72, 128, 241, 251, 255}) {
    Block b(64 * kJpgMcuBufferBlocks, static_cast<std::int16_t>(chroma));
    for (int i = 0; i < 64 * 4; ++i) b[i] = static_cast<std::int16_t>(sample(rng));
    mcus.push_back(b);
  }
  const JpgKernelTable plain = TableOf(0);
  for (int type = 3; type <= 6; ++type) {
    const JpgKernelTable simd = TableOf(type);
    for (const OutSlot& s : kOutSlots) {
      for (std::size_t n = 0; n < mcus.size(); ++n) {
        const auto a = RunOut(plain.*s.slot, s, mcus[n]);
        const auto b = RunOut(simd.*s.slot, s, mcus[n]);
        const int stride = s.width * s.bpp + 5;
        for (std::size_t i = 0; i < a.size(); ++i) {
          const int row = static_cast<int>(i) / stride - 1, col = static_cast<int>(i) % stride;
          const int d = int(b[i]) - int(a[i]);
          const bool inside = row >= 0 && row < s.height && col < s.width * s.bpp;
          const int channel = col % s.bpp;
          const bool redOrBlue = inside && s.kind != Bytes3::kExact && (channel == 0 || channel == 2);
          if (!redOrBlue) {
            ASSERT_EQ(d, 0) << s.name << " type " << type << " mcu " << n << " byte " << i;
          } else if (s.kind == Bytes3::kInvRgba) {
            ASSERT_TRUE(d == 0 || d == 1) << s.name << " type " << type << " mcu " << n << " byte " << i;
          } else {
            ASSERT_TRUE(d == 0 || d == -1) << s.name << " type " << type << " mcu " << n << " byte " << i;
          }
        }
      }
    }
  }
}

TEST(JpgSimd, OutputRoundingAtTheStatedValues) {
  // R = Y + R offset, G = Y - G offset, B = Y + B offset, clamped.
  struct Case {
    int y, cb, cr, r, g, b;  // SIMD bytes
  } cases[] = {
      {128, 128, 128, 128, 129, 128},  // neutral: R 0, G -1, B 0 in both forms
      {128, 128, 67, 42, 173, 128},    // Cr 67: plain R offset -85, SIMD -86
      {255, 1, 128, 255, 255, 29},     // Cb 1: plain B offset -225, SIMD -226
      {100, 0, 0, 0, 236, 0},          // G offset -136
      {200, 255, 255, 255, 67, 255},   // G offset 133
  };
  const JpgKernelTable simd = TableOf(6);
  for (const Case& c : cases) {
    Block mcu(64 * kJpgMcuBufferBlocks, static_cast<std::int16_t>(c.y));
    std::fill(mcu.begin() + 64, mcu.begin() + 128, static_cast<std::int16_t>(c.cb));
    std::fill(mcu.begin() + 128, mcu.begin() + 192, static_cast<std::int16_t>(c.cr));
    const auto px = RunOut(simd.out_111_rgb, kOutSlots[1], mcu);
    const std::uint8_t* p = px.data() + (8 * 3 + 5);
    EXPECT_EQ(p[0], c.r) << c.cb << " " << c.cr;
    EXPECT_EQ(p[1], c.g) << c.cb << " " << c.cr;
    EXPECT_EQ(p[2], c.b) << c.cb << " " << c.cr;
  }
}

// ---- Input kernels ------------------------------------------------------------------

TEST(JpgSimd, InputConvertersGiveThePlainSamples) {
  struct InSlot {
    const char* name;
    JpgInKernelFn JpgKernelTable::*slot;
    int width, height, bpp, blocks;
  } slots[] = {
      {"grey", &JpgKernelTable::in_grey, 8, 8, 1, 1},
      {"111 rgb", &JpgKernelTable::in_111_rgb, 8, 8, 3, 3},
      {"111 bgr", &JpgKernelTable::in_111_bgr, 8, 8, 3, 3},
      {"422 rgb", &JpgKernelTable::in_422_rgb, 16, 8, 3, 4},
      {"422 bgr", &JpgKernelTable::in_422_bgr, 16, 8, 3, 4},
      {"411 rgb", &JpgKernelTable::in_411_rgb, 16, 16, 3, 6},
      {"411 bgr", &JpgKernelTable::in_411_bgr, 16, 16, 3, 6},
      {"422 ycbycr", &JpgKernelTable::in_422_ycbycr, 16, 8, 2, 4},
      {"1111 ycca", &JpgKernelTable::in_1111_ycca, 8, 8, 4, 4},
      {"4224 ycca", &JpgKernelTable::in_4224_ycca, 16, 8, 4, 6},
      {"4114 ycca", &JpgKernelTable::in_4114_ycca, 16, 16, 4, 10},
      {"copy 411", &JpgKernelTable::in_411_copy, 16, 16, 3, 6},
  };
  std::mt19937 rng(5);
  std::uniform_int_distribution<int> byte(0, 255);
  const JpgKernelTable plain = TableOf(0);
  for (int type = 3; type <= 6; ++type) {
    const JpgKernelTable simd = TableOf(type);
    for (const auto& s : slots) {
      for (int n = 0; n < 24; ++n) {
        // Exactly the MCU's bytes, each row padded: a read outside shows
        // under the address sanitizer.
        const int line = s.width * s.bpp + 3;
        std::vector<std::uint8_t> px(static_cast<std::size_t>(line) * (s.height - 1) + s.width * s.bpp);
        for (auto& v : px) v = static_cast<std::uint8_t>(n == 0 ? 0 : n == 1 ? 255 : byte(rng));
        // All pixels (0, 0, 255): Cb 128 at the end of the range.
        if (n == 2 && s.bpp >= 3)
          for (std::size_t i = 0; i < px.size(); ++i) px[i] = (i % s.bpp == 2) ? 255 : 0;
        Block a(64 * kJpgMcuBufferBlocks, 0x5A5A), b = a;
        (plain.*s.slot)(px.data(), line, a.data(), nullptr, nullptr, nullptr);
        (simd.*s.slot)(px.data(), line, b.data(), nullptr, nullptr, nullptr);
        ASSERT_EQ(a, b) << s.name << " type " << type << " round " << n;
        EXPECT_EQ(b[64 * s.blocks], 0x5A5A) << s.name;
      }
    }
  }
}

// ---- Block decoders -----------------------------------------------------------------

namespace {

// A stream of entropy-coded blocks made by the plain encoder with the
// standard tables, then closed with EOI.
struct CodedBlocks {
  std::vector<Block> blocks;
  std::vector<std::uint8_t> bytes;
  JpgHuffDecodeTable dc{}, ac{};
};

CodedBlocks MakeCoded(std::mt19937& rng, int count) {
  CodedBlocks c;
  std::uniform_int_distribution<int> v(-300, 300), pos(1, 63);
  for (int n = 0; n < count; ++n) {
    Block b(64, 0);
    b[0] = static_cast<std::int16_t>(v(rng) * 3);
    const int k = n % 5 == 0 ? 0 : (n % 7 == 0 ? 63 : static_cast<int>(rng() % 20));
    for (int i = 0; i < k; ++i) b[kJpgNaturalOrder[pos(rng)]] = static_cast<std::int16_t>(v(rng) / (1 + i / 4));
    if (n % 11 == 3) b[kJpgNaturalOrder[63]] = 5;    // last coefficient set: no EOB
    if (n % 13 == 4) b[kJpgNaturalOrder[40]] = -1;   // long zero runs: ZRL
    if (n % 17 == 5) b[kJpgNaturalOrder[1]] = 1023;  // largest AC category
    c.blocks.push_back(b);
  }
  JpgHuffEncodeTable edc, eac;
  EXPECT_EQ(Jpg_BuildHuffEncodeTable(kJpgEncDcLumaBits, kJpgEncDcLumaVals, &edc), 0);
  EXPECT_EQ(Jpg_BuildHuffEncodeTable(kJpgEncAcLumaBits, kJpgEncAcLumaVals, &eac), 0);
  EXPECT_EQ(Jpg_BuildHuffmanDecodeTables(kJpgEncDcLumaBits, kJpgEncDcLumaVals, 0, 0, &c.dc), 0);
  EXPECT_EQ(Jpg_BuildHuffmanDecodeTables(kJpgEncAcLumaBits, kJpgEncAcLumaVals, 1, 0, &c.ac), 0);
  c.bytes.assign(64 * count + 64, 0);
  JpgStreamBuffer s{};
  Jpg_SetupStreamBuffer(&s, c.bytes.data(), static_cast<std::uint32_t>(c.bytes.size()));
  std::int32_t pred = 0;
  for (const Block& b : c.blocks) EXPECT_EQ(Jpg_EncodeBlock(&s, &edc, &eac, &pred, b.data()), 0);
  const std::uint8_t eoi[2] = {0xFF, 0xD9};
  EXPECT_EQ(Jpg_EmitBytes(eoi, 2, &s), 0);
  c.bytes.resize(s.byte_count);
  return c;
}

struct MemIn {
  std::vector<std::uint8_t> bytes;
  JpgStreamBuffer s{};
  explicit MemIn(std::vector<std::uint8_t> b) : bytes(std::move(b)) {
    s.start = bytes.data();
    s.size = static_cast<std::uint32_t>(bytes.size());
    Jpg_ResetInput(&s);
  }
};

}  // namespace

TEST(JpgSimd, BlockDecodersGiveThePlainCoefficients) {
  std::mt19937 rng(9);
  const CodedBlocks c = MakeCoded(rng, 400);
  for (JpgDecodeBlockFn fn : {Jpg_DecodeBlock, Jpg_DecodeBlockMmx, Jpg_DecodeBlockMmxFastFill}) {
    MemIn in(c.bytes);
    std::int16_t pred = 0;
    for (std::size_t n = 0; n < c.blocks.size(); ++n) {
      Block got(64, 0x7777);
      ASSERT_EQ(fn(&in.s, &c.dc, &c.ac, &pred, got.data()), 0);
      ASSERT_EQ(got, c.blocks[n]) << "block " << n;
    }
    EXPECT_EQ(in.s.pending_marker, 0xD9);
  }
  // The DC-only forms keep the predictor chain; the MMX one leaves the block alone.
  for (JpgDecodeBlockFn fn : {Jpg_DecodeBlockDcOnly, Jpg_DecodeBlockDcOnlyMmx}) {
    MemIn in(c.bytes);
    std::int16_t pred = 0;
    for (std::size_t n = 0; n < c.blocks.size(); ++n) {
      Block got(64, 0x7777);
      ASSERT_EQ(fn(&in.s, &c.dc, &c.ac, &pred, got.data()), 0);
      ASSERT_EQ(pred, c.blocks[n][0]) << "block " << n;
      EXPECT_EQ(got[1], 0x7777);
      if (fn == Jpg_DecodeBlockDcOnlyMmx) {
        EXPECT_EQ(got[0], 0x7777);
      }
    }
  }
}

TEST(JpgSimd, BlockDecodersSurviveDamagedStreams) {
  std::mt19937 rng(13);
  const CodedBlocks c = MakeCoded(rng, 60);
  std::vector<std::vector<std::uint8_t>> damaged;
  for (std::size_t cut : {std::size_t{0}, std::size_t{1}, std::size_t{7}, c.bytes.size() / 2, c.bytes.size() - 3})
    damaged.emplace_back(c.bytes.begin(), c.bytes.begin() + static_cast<std::ptrdiff_t>(cut));
  std::vector<std::uint8_t> lone(c.bytes.begin(), c.bytes.begin() + 40);
  lone.push_back(0xFF);  // a 0xFF that ends the input
  damaged.push_back(lone);
  for (int n = 0; n < 20; ++n) {
    std::vector<std::uint8_t> noisy = c.bytes;
    for (int k = 0; k < 8; ++k) noisy[rng() % noisy.size()] = static_cast<std::uint8_t>(rng());
    damaged.push_back(noisy);
  }
  for (const auto& bytes : damaged) {
    for (JpgDecodeBlockFn fn :
         {Jpg_DecodeBlockMmx, Jpg_DecodeBlockMmxFastFill, Jpg_DecodeBlockDcOnlyMmx}) {
      // Exactly the bytes: the sanitizer sees any read past them.
      auto heap = std::make_unique<std::uint8_t[]>(bytes.size() + 1);
      if (!bytes.empty()) std::memcpy(heap.get(), bytes.data(), bytes.size());
      JpgStreamBuffer s{};
      s.start = heap.get();
      s.size = static_cast<std::uint32_t>(bytes.size());
      Jpg_ResetInput(&s);
      std::int16_t pred = 0;
      Block got(64);
      for (int b = 0; b < 80; ++b) {
        ASSERT_EQ(fn(&s, &c.dc, &c.ac, &pred, got.data()), 0);
        ASSERT_GE(s.bit_count, 0);
        ASSERT_LE(s.bit_count, 64);
        ASSERT_LE(s.cur, heap.get() + bytes.size());
      }
    }
  }
}

// ---- Encoder output -------------------------------------------------------------------

namespace {

// The blocks of MakeCoded written through one block encoder and writer.
std::vector<std::uint8_t> EncodeWith(const std::vector<Block>& blocks, bool simd, JpgEncodeBlockFn encode,
                                     std::uint32_t room, std::int32_t* result) {
  JpgHuffEncodeTable dc, ac;
  Jpg_BuildHuffEncodeTable(kJpgEncDcLumaBits, kJpgEncDcLumaVals, &dc);
  Jpg_BuildHuffEncodeTable(kJpgEncAcLumaBits, kJpgEncAcLumaVals, &ac);
  std::vector<std::uint8_t> out(room, 0);
  JpgStreamBuffer s{};
  (simd ? Jpg_SetupStreamBufferMmx : Jpg_SetupStreamBuffer)(&s, out.data(), room);
  std::int32_t pred = 0;
  *result = 0;
  for (const Block& b : blocks)
    if ((*result = encode(&s, &dc, &ac, &pred, b.data()))) return {};
  const std::uint8_t eoi[2] = {0xFF, 0xD9};
  *result = (simd ? Jpg_EmitBytesSimd : Jpg_EmitBytes)(eoi, 2, &s);
  out.resize(s.cur - s.start);
  return out;
}

}  // namespace

TEST(JpgSimd, BlockEncodersWriteThePlainBytes) {
  std::mt19937 rng(17);
  const CodedBlocks c = MakeCoded(rng, 300);
  std::int32_t r = 0;
  const auto plain = EncodeWith(c.blocks, false, Jpg_EncodeBlock, 1 << 16, &r);
  ASSERT_EQ(r, 0);
  EXPECT_EQ(plain, c.bytes);
  for (JpgEncodeBlockFn fn : {Jpg_EncodeBlockSimdA, Jpg_EncodeBlockSimdB}) {
    EXPECT_EQ(EncodeWith(c.blocks, true, fn, 1 << 16, &r), plain);
    EXPECT_EQ(r, 0);
    // A buffer too small for the blocks fails as the plain writer does.
    EncodeWith(c.blocks, true, fn, 200, &r);
    EXPECT_EQ(r, JPG_ERR_OUTPUT_TOO_SMALL);
  }
}

TEST(JpgSimd, PutBitsWritesWholeGroups) {
  std::uint8_t bytes[8] = {};
  JpgStreamBuffer s{};
  Jpg_SetupStreamBufferMmx(&s, bytes, 3);
  // 32 pending bits with 3 bytes of room: nothing written yet.
  EXPECT_EQ(Jpg_PutBitsMmx(0x12345678u, 32, &s), 0);
  EXPECT_EQ(s.cur, bytes);
  EXPECT_EQ(s.bit_count, 32);
  // The 33rd bit needs a group of four bytes: -28, the bits kept.
  EXPECT_EQ(Jpg_PutBitsMmx(1, 1, &s), JPG_ERR_OUTPUT_TOO_SMALL);
  EXPECT_EQ(s.bit_count, 33);
  // With room the group goes out, an 0xFF followed by a stuffed zero.
  std::uint8_t big[16] = {};
  Jpg_SetupStreamBufferMmx(&s, big, sizeof big);
  EXPECT_EQ(Jpg_PutBitsMmx(0xFF00FF01u, 32, &s), 0);
  EXPECT_EQ(Jpg_PutBitsMmx(0x5, 3, &s), 0);
  EXPECT_EQ(s.cur - big, 6);
  const std::uint8_t expect[6] = {0xFF, 0x00, 0x00, 0xFF, 0x00, 0x01};
  EXPECT_EQ(std::memcmp(big, expect, 6), 0);
  EXPECT_EQ(s.bit_count, 3);
  EXPECT_EQ(Jpg_EmitBytesSimd(nullptr, 0, &s), 0);
  EXPECT_EQ(big[6], 0xA0);  // 101 then zero fill
  EXPECT_EQ(s.bit_count, 0);
}

// ---- Whole images ------------------------------------------------------------------

namespace {

const char* const kCorpus[] = {"grey.jpg",          "s444.jpg",          "s422.jpg",       "s420.jpg",
                               "odd1x1_420.jpg",    "odd15x17_420.jpg",  "odd15x17_422.jpg", "odd33x7_444.jpg",
                               "odd33x7_420.jpg",   "s420_prog.jpg",     "s420_restart.jpg", "s422_prog.jpg",
                               "noninterleaved.jpg", "odd15x17_420_prog.jpg", "progressive.jpg"};

int Worst(const Image& a, const Image& b) {
  int worst = 0;
  for (std::size_t i = 0; i < a.pixels.size(); ++i) worst = std::max(worst, std::abs(a.pixels[i] - b.pixels[i]));
  return worst;
}

}  // namespace

TEST(JpgSimd, EveryProcessorTypeDecodesTheCorpus) {
  for (const char* name : kCorpus) {
    const Bytes jpeg = Fixture(name);
    std::vector<Image> got(7);
    for (int type = 0; type <= 6; ++type) {
      ScopedType forced(type);
      ASSERT_EQ(Decode(jpeg, &got[type]), 0) << name << " type " << type;
      ASSERT_EQ(got[type].pixels.size(), got[0].pixels.size()) << name;
    }
    // Types 0 to 2 are the plain kernels; 3 to 6 share their results, within
    // the transforms' and the colour rounding of the plain ones.
    for (int type : {1, 2}) EXPECT_EQ(got[type].pixels, got[0].pixels) << name << " type " << type;
    for (int type : {4, 5, 6}) EXPECT_EQ(got[type].pixels, got[3].pixels) << name << " type " << type;
    EXPECT_LE(Worst(got[3], got[0]), 4) << name;
  }
}

namespace {

// Encodes src at quality 85 with the given sampling, into memory or, with a
// file name, into that file (read back).
Bytes EncodeImage(const Image& src, int sub, int progressive, const std::string& file) {
  auto r = std::make_unique<JPG_RECORD>();
  EXPECT_EQ(jpgInit(r.get()), 0);
  Bytes pixels = src.pixels;
  Bytes out(pixels.size() * 2 + 4096, 0);
  r->DibPixels = pixels.data();
  r->DibWidth = r->JpegWidth = src.width;
  r->DibHeight = r->JpegHeight = src.height;
  r->DibChannels = src.channels;
  r->DibColor = src.channels == 1 ? JPG_COLOR_GREY : JPG_COLOR_RGB;
  r->JpegColor = src.channels == 1 ? JPG_COLOR_GREY : JPG_COLOR_YCBCR;
  r->JpegChannels = src.channels;
  r->JpegSubsampling = src.channels == 1 ? JPG_SUB_NONE : sub;
  r->Quality = 85;
  r->JpegBytes = out.data();
  r->JpegSizeBytes = static_cast<std::uint32_t>(out.size());
  r->JpegFileName = file.c_str();
  r->Inner.scan_counter = static_cast<std::uint32_t>(progressive);
  const std::int32_t rc = jpgWrite(r.get(), file.empty() ? JPG_IO_WRITE_IMAGE_MEM : JPG_IO_WRITE_IMAGE_FILE);
  EXPECT_EQ(rc, 0);
  out.resize(r->JpegSizeBytes);
  jpgFree(r.get());
  if (file.empty()) return out;
  const std::string bytes = testing_support::ReadFile(file);
  return Bytes(bytes.begin(), bytes.end());
}

}  // namespace

TEST(JpgSimd, EveryProcessorTypeEncodesAlike) {
  testing_support::TempDir dir;
  const std::string file = dir.path() + "/out.jpg";
  // A noisy image far larger than the file writer's 4096-byte buffer.
  Image noise{200, 120, 3, Bytes(200 * 120 * 3)};
  std::mt19937 rng(21);
  for (auto& v : noise.pixels) v = static_cast<std::uint8_t>(rng());
  for (const char* name : {"s444.ref", "s420.ref", "odd15x17_420.ref", "odd33x7_444.ref", "grey.ref", "noise"}) {
    const Image src = std::string(name) == "noise" ? noise : LoadPnm(name);
    for (int sub : {JPG_SUB_NONE, JPG_SUB_422, JPG_SUB_411}) {
      for (int progressive : {0, 1}) {
        std::vector<Bytes> out(7);
        for (int type = 0; type <= 6; ++type) {
          ScopedType forced(type);
          out[type] = EncodeImage(src, sub, progressive, "");
          // The file writer spills its buffer; the bytes are the same.
          EXPECT_EQ(EncodeImage(src, sub, progressive, file), out[type]) << name << " " << sub << " type " << type;
        }
        for (int type : {1, 2}) EXPECT_EQ(out[type], out[0]) << name << " " << sub << " type " << type;
        for (int type : {4, 5, 6}) EXPECT_EQ(out[type], out[3]) << name << " " << sub << " type " << type;
        // The SIMD transforms and quantisers round apart; the image stays
        // (on noise a coefficient near a quantiser step may land one step
        // off, so only the mean holds there).
        Image a, b;
        ASSERT_EQ(Decode(out[0], &a), 0);
        ASSERT_EQ(Decode(out[3], &b), 0);
        long total = 0;
        for (std::size_t i = 0; i < a.pixels.size(); ++i) total += std::abs(a.pixels[i] - b.pixels[i]);
        EXPECT_LT(double(total) / double(a.pixels.size()), 1.0) << name << " " << sub;
        if (std::string(name) != "noise") {
          EXPECT_LE(Worst(a, b), 12) << name << " " << sub;
        }
      }
    }
  }
}

TEST(JpgSimd, RegionReadsKeepTheBitStateOfTheBlockDecoders) {
  // Region reads restart the block decoders from saved row states; with the
  // register-held decoders the region must still be the whole decode's crop,
  // apart from the plain rounding of clipped edge MCUs.
  const int regions[][4] = {{10, 5, 37, 30}, {17, 17, 64, 48}, {0, 9, 64, 10}};
  for (const char* name : {"s420.jpg", "s420_restart.jpg", "s422.jpg", "s420_prog.jpg", "odd15x17_420.jpg"}) {
    const Bytes jpeg = Fixture(name);
    for (int type = 3; type <= 6; ++type) {
      ScopedType forced(type);
      Image whole;
      ASSERT_EQ(Decode(jpeg, &whole), 0) << name;
      for (const auto& reg : regions) {
        const int w = std::min(reg[2], whole.width) - reg[0], h = std::min(reg[3], whole.height) - reg[1];
        if (w <= 0 || h <= 0) continue;
        Bytes part(static_cast<std::size_t>(w) * h * 3, 0);
        auto r = std::make_unique<JPG_RECORD>();
        ASSERT_EQ(jpgInit(r.get()), 0);
        r->DibPixels = part.data();
        r->DibWidth = w, r->DibHeight = h, r->DibChannels = 3, r->DibColor = JPG_COLOR_RGB;
        r->JpegColor = JPG_COLOR_YCBCR, r->JpegChannels = 3;
        r->JpegBytes = const_cast<std::uint8_t*>(jpeg.data());
        r->JpegSizeBytes = static_cast<std::uint32_t>(jpeg.size());
        r->Inner.RoiLeft = reg[0], r->Inner.RoiTop = reg[1];
        r->Inner.RoiRight = reg[0] + w, r->Inner.RoiBottom = reg[1] + h;
        EXPECT_GE(jpgRead(r.get(), JPG_IO_READ_IMAGE_MEM), 0) << name;
        jpgFree(r.get());
        int worst = 0;
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < 3 * w; ++x)
            worst = std::max(worst, std::abs(part[static_cast<std::size_t>(y) * 3 * w + x] -
                                             whole.pixels[(static_cast<std::size_t>(y + reg[1]) * whole.width + reg[0]) * 3 + x]));
        EXPECT_LE(worst, 4) << name << " type " << type << " region " << reg[0] << "," << reg[1];
      }
    }
  }
}
