// SIMD forms of the full-MCU input kernels. The pixels of the MCU are read
// byte by byte into 16-bit planes (so no read leaves the MCU's own bytes),
// then converted eight samples at a time with multiply-adds of pairs into
// 32-bit sums. Every sum fits its lanes, so the samples are those of the
// plain kernels exactly.
#include "movie/jpeg/jpg_simd.h"

#if JPG_HAVE_SIMD
#include <emmintrin.h>

#include <cstddef>

namespace {

using namespace jpg_simd;

using i16 = std::int16_t;
using i32 = std::int32_t;
using u8 = std::uint8_t;

inline __m128i Pair(int a, int b) { return _mm_set1_epi32(static_cast<int>((static_cast<unsigned>(b) << 16) | (a & 0xFFFF))); }

// 16 x 16 samples at most, rows of 16.
struct Planes {
  alignas(16) i16 r[256], g[256], b[256], a[256];
};

// Reads a W x H MCU of bpp-byte pixels. Byte order: RGB, or BGR when
// kSwap; kInvert stores 255 - byte for the colours (the fourth byte as it is).
template <int kBpp, bool kSwap, bool kInvert>
void Gather(const u8* px, i32 line, int W, int H, Planes* p) {
  for (int y = 0; y < H; ++y) {
    const u8* row = px + static_cast<std::ptrdiff_t>(y) * line;
    for (int x = 0; x < W; ++x) {
      const u8* q = row + kBpp * x;
      int r = q[kSwap ? 2 : 0], g = q[1], b = q[kSwap ? 0 : 2];
      if (kInvert) r = 255 - r, g = 255 - g, b = 255 - b;
      p->r[16 * y + x] = static_cast<i16>(r);
      p->g[16 * y + x] = static_cast<i16>(g);
      p->b[16 * y + x] = static_cast<i16>(b);
      if (kBpp == 4) p->a[16 * y + x] = static_cast<i16>(q[3] - 128);
    }
  }
}

// w0 * x + w1 * y + w2 * z + c, shifted right: eight 32-bit-exact results.
inline __m128i Weigh(__m128i x, __m128i y, __m128i z, int w0, int w1, int w2, int c, int shift) {
  const __m128i ones = _mm_set1_epi16(1);
  const __m128i xy_lo = _mm_unpacklo_epi16(x, y), xy_hi = _mm_unpackhi_epi16(x, y);
  const __m128i z_lo = _mm_unpacklo_epi16(z, ones), z_hi = _mm_unpackhi_epi16(z, ones);
  const __m128i wxy = Pair(w0, w1), wz = Pair(w2, c);
  const __m128i lo = _mm_add_epi32(_mm_madd_epi16(xy_lo, wxy), _mm_madd_epi16(z_lo, wz));
  const __m128i hi = _mm_add_epi32(_mm_madd_epi16(xy_hi, wxy), _mm_madd_epi16(z_hi, wz));
  return _mm_packs_epi32(_mm_srai_epi32(lo, shift), _mm_srai_epi32(hi, shift));
}

inline __m128i Luma(__m128i r, __m128i g, __m128i b) { return Weigh(r, g, b, 77, 150, 29, -32640, 8); }

// Y of the 8 x 8 block whose top-left sample is (x0, y0).
void LumaBlock(const Planes& p, int x0, int y0, i16* out) {
  for (int y = 0; y < 8; ++y) {
    const int k = 16 * (y0 + y) + x0;
    Store(out + 8 * y, Luma(Load(p.r + k), Load(p.g + k), Load(p.b + k)));
  }
}

void FourthBlock(const Planes& p, int x0, int y0, i16* out) {
  for (int y = 0; y < 8; ++y) Store(out + 8 * y, Load(p.a + 16 * (y0 + y) + x0));
}

// Sums of horizontal pairs of 16 samples: eight sums.
inline __m128i PairSums(const i16* row) {
  const __m128i ones = _mm_set1_epi16(1);
  return _mm_packs_epi32(_mm_madd_epi16(Load(row), ones), _mm_madd_epi16(Load(row + 8), ones));
}

// Chroma of n = 1, 2 or 4 summed pixels: (weights + 128 n) >> (8 + log2 n).
inline void Chroma(__m128i r, __m128i g, __m128i b, int n, i16* cb, i16* cr) {
  const int shift = 8 + (n == 4 ? 2 : n == 2 ? 1 : 0);
  Store(cb, Weigh(r, g, b, -43, -85, 128, 128 * n, shift));
  Store(cr, Weigh(r, g, b, 128, -107, -21, 128 * n, shift));
}

// Chroma blocks of a W x H MCU with sx x sy pixels per chroma sample.
void ChromaBlocks(const Planes& p, int sx, int sy, i16* cb, i16* cr) {
  for (int y = 0; y < 8; ++y) {
    const int k = 16 * sy * y;
    if (sx == 1) {
      Chroma(Load(p.r + k), Load(p.g + k), Load(p.b + k), 1, cb + 8 * y, cr + 8 * y);
      continue;
    }
    __m128i r = PairSums(p.r + k), g = PairSums(p.g + k), b = PairSums(p.b + k);
    if (sy == 2) {
      r = _mm_add_epi16(r, PairSums(p.r + k + 16));
      g = _mm_add_epi16(g, PairSums(p.g + k + 16));
      b = _mm_add_epi16(b, PairSums(p.b + k + 16));
    }
    Chroma(r, g, b, sx * sy, cb + 8 * y, cr + 8 * y);
  }
}

// One colour MCU: luma blocks left to right, top to bottom, then Cb, Cr and
// the fourth component's blocks laid out like the luma ones.
template <int kBpp, bool kSwap, bool kInvert>
void ColourMcu(const u8* px, i32 line, int sx, int sy, i16* out) {
  Planes p;
  const int W = 8 * sx, H = 8 * sy;
  Gather<kBpp, kSwap, kInvert>(px, line, W, H, &p);
  const int lumaBlocks = sx * sy;
  for (int i = 0; i < lumaBlocks; ++i) LumaBlock(p, 8 * (i % sx), 8 * (i / sx), out + 64 * i);
  i16* cb = out + 64 * lumaBlocks;
  ChromaBlocks(p, sx, sy, cb, cb + 64);
  if (kBpp == 4) {
    for (int i = 0; i < lumaBlocks; ++i) FourthBlock(p, 8 * (i % sx), 8 * (i / sx), cb + 128 + 64 * i);
  }
}

// Y Cb Y Cr pairs of 16 pixels per row: luma blocks 0 and 1, then Cb, Cr.
template <bool kWordShuffle>
void Ycbycr(const u8* px, i32 line, i16* out) {
  const __m128i low = _mm_set1_epi16(0xFF), bias = _mm_set1_epi16(128);
  for (int y = 0; y < 8; ++y) {
    const u8* row = px + static_cast<std::ptrdiff_t>(y) * line;
    const __m128i a = Load(row), b = Load(row + 16);
    Store(out + 8 * y, _mm_sub_epi16(_mm_and_si128(a, low), bias));
    Store(out + 64 + 8 * y, _mm_sub_epi16(_mm_and_si128(b, low), bias));
    // Odd bytes: Cb, Cr, Cb, Cr, ...
    __m128i ca = _mm_srli_epi16(a, 8), cc = _mm_srli_epi16(b, 8);
    __m128i cb, cr;
    if (kWordShuffle) {
      ca = _mm_shufflehi_epi16(_mm_shufflelo_epi16(ca, _MM_SHUFFLE(3, 1, 2, 0)), _MM_SHUFFLE(3, 1, 2, 0));
      cc = _mm_shufflehi_epi16(_mm_shufflelo_epi16(cc, _MM_SHUFFLE(3, 1, 2, 0)), _MM_SHUFFLE(3, 1, 2, 0));
      ca = _mm_shuffle_epi32(ca, _MM_SHUFFLE(3, 1, 2, 0));
      cc = _mm_shuffle_epi32(cc, _MM_SHUFFLE(3, 1, 2, 0));
      cb = _mm_unpacklo_epi64(ca, cc);
      cr = _mm_unpackhi_epi64(ca, cc);
    } else {
      // Even and odd words by masking and packing.
      const __m128i even = _mm_set1_epi32(0xFFFF);
      cb = _mm_packs_epi32(_mm_and_si128(ca, even), _mm_and_si128(cc, even));
      cr = _mm_packs_epi32(_mm_srli_epi32(ca, 16), _mm_srli_epi32(cc, 16));
    }
    Store(out + 128 + 8 * y, _mm_sub_epi16(cb, bias));
    Store(out + 192 + 8 * y, _mm_sub_epi16(cr, bias));
  }
}

}  // namespace

void Jpg_InGreyMcuMmx(const u8* px, i32 line, i16* c0, i16*, i16*, i16*) {
  const __m128i zero = _mm_setzero_si128(), bias = _mm_set1_epi16(128);
  for (int y = 0; y < 8; ++y) {
    const __m128i v = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(px + static_cast<std::ptrdiff_t>(y) * line));
    Store(c0 + 8 * y, _mm_sub_epi16(_mm_unpacklo_epi8(v, zero), bias));
  }
}

#define JPG_SIMD_IN(name, bpp, swap, invert, sx, sy)                      \
  void name(const u8* px, i32 line, i16* c0, i16*, i16*, i16*) {           \
    ColourMcu<bpp, swap, invert>(px, line, sx, sy, c0);                   \
  }
JPG_SIMD_IN(Jpg_In111RgbMcuMmx, 3, false, false, 1, 1)
JPG_SIMD_IN(Jpg_In111BgrMcuMmx, 3, true, false, 1, 1)
JPG_SIMD_IN(Jpg_In422RgbMcuMmx, 3, false, false, 2, 1)
JPG_SIMD_IN(Jpg_In422BgrMcuMmx, 3, true, false, 2, 1)
JPG_SIMD_IN(Jpg_In1111YccaMcuMmx, 4, false, true, 1, 1)
JPG_SIMD_IN(Jpg_In4224YccaMcuMmx, 4, false, true, 2, 1)
#undef JPG_SIMD_IN

// 4:1:1 by quarters: each 8 x 8-pixel quarter gives one luma block and the
// quarter's 4 x 4 corner of each chroma block.
namespace {
template <bool kSwap>
void Quarter411(const u8* px, i32 line, i16* y, i16* cb) {
  Planes p;
  Gather<3, kSwap, false>(px, line, 8, 8, &p);
  LumaBlock(p, 0, 0, y);
  for (int row = 0; row < 4; ++row) {
    const int k = 32 * row;
    const __m128i ones = _mm_set1_epi16(1);
    auto sums = [&](const i16* plane) {
      const __m128i s = _mm_add_epi32(_mm_madd_epi16(Load(plane + k), ones), _mm_madd_epi16(Load(plane + k + 16), ones));
      return _mm_packs_epi32(s, s);
    };
    alignas(16) i16 b[8], r[8];
    Chroma(sums(p.r), sums(p.g), sums(p.b), 4, b, r);
    for (int i = 0; i < 4; ++i) {
      cb[8 * row + i] = b[i];
      cb[64 + 8 * row + i] = r[i];
    }
  }
}
template <bool kSwap>
void Mcu411(const u8* px, i32 line, i16* c0) {
  i16* cb = c0 + 256;
  const std::ptrdiff_t down = static_cast<std::ptrdiff_t>(8) * line;
  Quarter411<kSwap>(px, line, c0, cb);
  Quarter411<kSwap>(px + 24, line, c0 + 64, cb + 4);
  Quarter411<kSwap>(px + down, line, c0 + 128, cb + 32);
  Quarter411<kSwap>(px + down + 24, line, c0 + 192, cb + 36);
}
}  // namespace

void Jpg_In411RgbMcuMmx(const u8* px, i32 line, i16* c0, i16*, i16*, i16*) { Mcu411<false>(px, line, c0); }
void Jpg_In411BgrMcuMmx(const u8* px, i32 line, i16* c0, i16*, i16*, i16*) { Mcu411<true>(px, line, c0); }

// 4:1:1:4 in two halves of eight pixel rows.
void Jpg_In4114YccaMcuMmx(const u8* px, i32 line, i16* c0, i16*, i16*, i16*) {
  Planes p;
  Gather<4, false, true>(px, line, 16, 16, &p);
  for (int i = 0; i < 4; ++i) LumaBlock(p, 8 * (i % 2), 8 * (i / 2), c0 + 64 * i);
  ChromaBlocks(p, 2, 2, c0 + 256, c0 + 320);
  for (int i = 0; i < 4; ++i) FourthBlock(p, 8 * (i % 2), 8 * (i / 2), c0 + 384 + 64 * i);
}

void Jpg_In422YcbycrMcuMmx(const u8* px, i32 line, i16* c0, i16*, i16*, i16*) { Ycbycr<false>(px, line, c0); }
void Jpg_In422YcbycrMcuSse(const u8* px, i32 line, i16* c0, i16*, i16*, i16*) { Ycbycr<true>(px, line, c0); }

#endif
