// SIMD forms of the full-MCU output kernels. Chroma offsets are computed
// once per chroma row, replicated across the two pixels of a pair, and
// reused for both rows of a 4:1:1 row pair.
#include "movie/jpeg/jpg_simd.h"

#if JPG_HAVE_SIMD
#include <emmintrin.h>

#include <cstddef>

namespace {

using namespace jpg_simd;

using i16 = std::int16_t;
using u8 = std::uint8_t;

inline void Store8(void* p, __m128i v) { _mm_storel_epi64(static_cast<__m128i*>(p), v); }

// Offsets of eight chroma sample pairs. R and B: multiply-high of the
// sample shifted left 4 (floor(Cr * 359 / 256) - 179, floor(Cb * 454 / 256)
// - 227); G: (88 Cb + 183 Cr - 34806) >> 8 at 32-bit width, as the plain
// kernels.
struct Offsets {
  __m128i r, g, b;
};
inline Offsets ChromaOffsets(__m128i cb, __m128i cr) {
  const __m128i cb4 = _mm_slli_epi16(cb, 4), cr4 = _mm_slli_epi16(cr, 4);
  Offsets o;
  o.r = _mm_sub_epi16(_mm_mulhi_epi16(cr4, Set16(5744)), Set16(179));
  o.b = _mm_sub_epi16(_mm_mulhi_epi16(cb4, Set16(7264)), Set16(227));
  const __m128i factors = _mm_set1_epi32((88 << 16) | 183);
  const __m128i bias = _mm_set1_epi32(556896);
  const __m128i lo = _mm_srai_epi32(_mm_sub_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(cr4, cb4), factors), bias), 12);
  const __m128i hi = _mm_srai_epi32(_mm_sub_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(cr4, cb4), factors), bias), 12);
  o.g = _mm_packs_epi32(lo, hi);
  return o;
}
// Offsets of the first (lo) or last (hi) four samples, each for two pixels.
inline Offsets Widen(const Offsets& o, bool hi) {
  if (hi) return {_mm_unpackhi_epi16(o.r, o.r), _mm_unpackhi_epi16(o.g, o.g), _mm_unpackhi_epi16(o.b, o.b)};
  return {_mm_unpacklo_epi16(o.r, o.r), _mm_unpacklo_epi16(o.g, o.g), _mm_unpacklo_epi16(o.b, o.b)};
}

// Sixteen pixels (or eight in the low halves) as 16-bit R, G, B and the
// fourth sample.
struct Pixels {
  __m128i r[2], g[2], b[2], a[2];
};
inline void Convert(Pixels* p, int half, __m128i y, const Offsets& o) {
  p->r[half] = _mm_adds_epi16(y, o.r);
  p->g[half] = _mm_subs_epi16(y, o.g);
  p->b[half] = _mm_adds_epi16(y, o.b);
}

// Four 32-bit pixels (fourth byte 0) to 12 packed bytes.
inline __m128i Pack3(__m128i px) {
  const __m128i low = _mm_set_epi32(0, -1, 0, -1);
  const __m128i pairs = _mm_or_si128(_mm_and_si128(px, low), _mm_slli_epi64(_mm_srli_epi64(px, 32), 24));
  return _mm_or_si128(_mm_move_epi64(pairs), _mm_slli_si128(_mm_srli_si128(pairs, 8), 6));
}

// Writes n (8 or 16) three-byte pixels in the byte order c0, c1, c2.
inline void Put3(u8* out, __m128i c0, __m128i c1, __m128i c2, int n) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i ab_lo = _mm_unpacklo_epi8(c0, c1), c_lo = _mm_unpacklo_epi8(c2, zero);
  const __m128i q0 = Pack3(_mm_unpacklo_epi16(ab_lo, c_lo)), q1 = Pack3(_mm_unpackhi_epi16(ab_lo, c_lo));
  const __m128i o0 = _mm_or_si128(q0, _mm_slli_si128(q1, 12));
  if (n == 8) {
    Store(out, o0);
    Store8(out + 16, _mm_srli_si128(q1, 4));
    return;
  }
  const __m128i ab_hi = _mm_unpackhi_epi8(c0, c1), c_hi = _mm_unpackhi_epi8(c2, zero);
  const __m128i q2 = Pack3(_mm_unpacklo_epi16(ab_hi, c_hi)), q3 = Pack3(_mm_unpackhi_epi16(ab_hi, c_hi));
  Store(out, o0);
  Store(out + 16, _mm_or_si128(_mm_srli_si128(q1, 4), _mm_slli_si128(q2, 8)));
  Store(out + 32, _mm_or_si128(_mm_srli_si128(q2, 8), _mm_slli_si128(q3, 4)));
}

// Writes n (8 or 16) four-byte pixels c0, c1, c2, c3.
inline void Put4(u8* out, __m128i c0, __m128i c1, __m128i c2, __m128i c3, int n) {
  const __m128i ab = _mm_unpacklo_epi8(c0, c1), cd = _mm_unpacklo_epi8(c2, c3);
  Store(out, _mm_unpacklo_epi16(ab, cd));
  Store(out + 16, _mm_unpackhi_epi16(ab, cd));
  if (n == 8) return;
  const __m128i ab2 = _mm_unpackhi_epi8(c0, c1), cd2 = _mm_unpackhi_epi8(c2, c3);
  Store(out + 32, _mm_unpacklo_epi16(ab2, cd2));
  Store(out + 48, _mm_unpackhi_epi16(ab2, cd2));
}

// Pixel orders of the converting kernels.
enum class Order { kRgb, kBgr, kRgba, kInvRgba };

template <Order O>
inline void PutPixels(u8* out, const Pixels& p, int n) {
  const __m128i r = _mm_packus_epi16(p.r[0], p.r[1]);
  const __m128i g = _mm_packus_epi16(p.g[0], p.g[1]);
  const __m128i b = _mm_packus_epi16(p.b[0], p.b[1]);
  if constexpr (O == Order::kRgb) {
    Put3(out, r, g, b, n);
  } else if constexpr (O == Order::kBgr) {
    Put3(out, b, g, r, n);
  } else if constexpr (O == Order::kRgba) {
    Put4(out, r, g, b, _mm_set1_epi8(-1), n);
  } else {
    const __m128i full = Set16(255), low = Set16(255);
    auto inv = [&](const __m128i* v) {
      return _mm_packus_epi16(_mm_sub_epi16(full, v[0]), _mm_sub_epi16(full, v[1]));
    };
    const __m128i a = _mm_packus_epi16(_mm_and_si128(p.a[0], low), _mm_and_si128(p.a[1], low));
    Put4(out, inv(p.r), inv(p.g), inv(p.b), a, n);
  }
}

// 1:1:1: eight rows of eight pixels.
template <Order O>
void Mcu111(const i16* y, const i16* cb, const i16* cr, const i16* a, u8* t, std::int32_t stride) {
  for (int row = 0; row < 8; ++row, t += stride) {
    Pixels p{};
    const int k = 8 * row;
    Convert(&p, 0, Load(y + k), ChromaOffsets(Load(cb + k), Load(cr + k)));
    p.r[1] = p.g[1] = p.b[1] = p.a[1] = _mm_setzero_si128();
    if (a) p.a[0] = Load(a + k);
    PutPixels<O>(t, p, 8);
  }
}

// Rows of 16 pixels from two luma blocks (left y, right y + 64) and one
// chroma row each pair of rows shares when rowsPerChroma is 2.
template <Order O>
void Rows16(const i16* y, const i16* cb, const i16* cr, const i16* a, u8* t, std::int32_t stride, int rows,
            int rowsPerChroma) {
  Offsets lo{}, hi{};
  for (int row = 0; row < rows; ++row, t += stride) {
    if (row % rowsPerChroma == 0) {
      const int c = 8 * (row / rowsPerChroma);
      const Offsets o = ChromaOffsets(Load(cb + c), Load(cr + c));
      lo = Widen(o, false);
      hi = Widen(o, true);
    }
    Pixels p{};
    const int k = 8 * row;
    Convert(&p, 0, Load(y + k), lo);
    Convert(&p, 1, Load(y + 64 + k), hi);
    if (a) {
      p.a[0] = Load(a + k);
      p.a[1] = Load(a + 64 + k);
    }
    PutPixels<O>(t, p, 16);
  }
}

template <Order O>
void Mcu422(const i16* y, const i16* cb, const i16* cr, const i16* a, u8* t, std::int32_t stride) {
  Rows16<O>(y, cb, cr, a, t, stride, 8, 1);
}

// 4:1:1 in two halves of 16 x 8 pixels.
template <Order O>
void Half411(const i16* y, const i16* cb, const i16* cr, const i16* a, u8* t, std::int32_t stride) {
  Rows16<O>(y, cb, cr, a, t, stride, 8, 2);
}
template <Order O>
void Mcu411(const i16* y, const i16* cb, const i16* cr, const i16* a, u8* t, std::int32_t stride) {
  Half411<O>(y, cb, cr, a, t, stride);
  Half411<O>(y + 128, cb + 32, cr + 32, a ? a + 128 : nullptr, t + static_cast<std::ptrdiff_t>(8) * stride, stride);
}

}  // namespace

void Jpg_OutSingleChannelMcuMmx(const i16* c0, const i16*, const i16*, const i16*, u8* t, std::int32_t stride) {
  for (int row = 0; row < 8; row += 2) {
    const __m128i v = _mm_packus_epi16(Load(c0 + 8 * row), Load(c0 + 8 * row + 8));
    Store8(t + static_cast<std::ptrdiff_t>(row) * stride, v);
    Store8(t + static_cast<std::ptrdiff_t>(row + 1) * stride, _mm_srli_si128(v, 8));
  }
}

#define JPG_SIMD_KERNEL(name, body, order, alpha)                                                          \
  void name(const i16* c0, const i16* c1, const i16* c2, [[maybe_unused]] const i16* c3, u8* t,            \
            std::int32_t stride) {                                                                         \
    body<Order::order>(c0, c1, c2, alpha, t, stride);                                                   \
  }
JPG_SIMD_KERNEL(Jpg_Out111RgbMcuMmx, Mcu111, kRgb, nullptr)
JPG_SIMD_KERNEL(Jpg_Out111BgrMcuMmx, Mcu111, kBgr, nullptr)
JPG_SIMD_KERNEL(Jpg_Out422RgbMcuMmx, Mcu422, kRgb, nullptr)
JPG_SIMD_KERNEL(Jpg_Out422BgrMcuMmx, Mcu422, kBgr, nullptr)
JPG_SIMD_KERNEL(Jpg_Out111RgbaMcuMmx, Mcu111, kRgba, nullptr)
JPG_SIMD_KERNEL(Jpg_Out411RgbaMcuMmx, Mcu411, kRgba, nullptr)
JPG_SIMD_KERNEL(Jpg_Out422RgbaMcuMmx, Mcu422, kRgba, nullptr)
JPG_SIMD_KERNEL(Jpg_Out1111RgbaMcuMmx, Mcu111, kInvRgba, c3)
JPG_SIMD_KERNEL(Jpg_Out4114RgbaMcuMmx, Mcu411, kInvRgba, c3)
JPG_SIMD_KERNEL(Jpg_Out4224RgbaMcuMmx, Mcu422, kInvRgba, c3)
#undef JPG_SIMD_KERNEL

// The processor types with SSE shuffle words where the MMX ones unpack; the
// bytes are the same, and so is this form.
void Jpg_Out422RgbMcuSse(const i16* c0, const i16* c1, const i16* c2, const i16* c3, u8* t, std::int32_t stride) {
  Jpg_Out422RgbMcuMmx(c0, c1, c2, c3, t, stride);
}
void Jpg_Out422BgrMcuSse(const i16* c0, const i16* c1, const i16* c2, const i16* c3, u8* t, std::int32_t stride) {
  Jpg_Out422BgrMcuMmx(c0, c1, c2, c3, t, stride);
}

void Jpg_Out411RgbHalfMmx(const i16* y, const i16* cb, const i16* cr, u8* t, std::int32_t stride) {
  Half411<Order::kRgb>(y, cb, cr, nullptr, t, stride);
}
void Jpg_Out411BgrHalfMmx(const i16* y, const i16* cb, const i16* cr, u8* t, std::int32_t stride) {
  Half411<Order::kBgr>(y, cb, cr, nullptr, t, stride);
}
void Jpg_Out411RgbMcuMmx(const i16* c0, const i16* c1, const i16* c2, const i16*, u8* t, std::int32_t stride) {
  Jpg_Out411RgbHalfMmx(c0, c1, c2, t, stride);
  Jpg_Out411RgbHalfMmx(c0 + 128, c1 + 32, c2 + 32, t + static_cast<std::ptrdiff_t>(8) * stride, stride);
}
void Jpg_Out411BgrMcuMmx(const i16* c0, const i16* c1, const i16* c2, const i16*, u8* t, std::int32_t stride) {
  Jpg_Out411BgrHalfMmx(c0, c1, c2, t, stride);
  Jpg_Out411BgrHalfMmx(c0 + 128, c1 + 32, c2 + 32, t + static_cast<std::ptrdiff_t>(8) * stride, stride);
}

void Jpg_Out422YcbycrMcuMmx(const i16* c0, const i16* c1, const i16* c2, const i16*, u8* t, std::int32_t stride) {
  for (int row = 0; row < 8; ++row, t += stride) {
    const int k = 8 * row;
    const __m128i cb = Load(c1 + k), cr = Load(c2 + k);
    const __m128i cc_lo = _mm_unpacklo_epi16(cb, cr), cc_hi = _mm_unpackhi_epi16(cb, cr);
    const __m128i yl = Load(c0 + k), yr = Load(c0 + 64 + k);
    Store(t, _mm_packus_epi16(_mm_unpacklo_epi16(yl, cc_lo), _mm_unpackhi_epi16(yl, cc_lo)));
    Store(t + 16, _mm_packus_epi16(_mm_unpacklo_epi16(yr, cc_hi), _mm_unpackhi_epi16(yr, cc_hi)));
  }
}

#endif
