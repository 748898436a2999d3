// Dequantisation and the inverse transforms, accurate and AAN, at full and
// reduced size. Intermediate sums are kept in 64 bits so that damaged
// coefficients cannot overflow (the accurate transform sums in 32 bits
// where a bound on the block shows they fit); well-formed data never comes
// near the 32-bit range, so results are those of the 32-bit fixed-point forms.
#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>
#include <cstring>

#include "movie/jpeg/decode/jpg_decode.h"

namespace {

using i64 = std::int64_t;

inline i64 R15(i64 v) { return (v + 16384) >> 15; }
inline i64 R12(i64 v) { return (v + 2048) >> 12; }
inline std::int16_t Clamp(i64 v) { return static_cast<std::int16_t>(v < 0 ? 0 : (v > 255 ? 255 : v)); }
inline std::int16_t To16(i64 v) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(v)); }
inline std::int32_t To32(i64 v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); }

// One AAN pass over eight values.
void Aan1D(const i64 x[8], i64 y[8]) {
  const i64 z13 = x[5] + x[3], z10 = x[5] - x[3], z11 = x[1] + x[7], z12 = x[1] - x[7];
  const i64 t7 = z11 + z13;
  const i64 p = R15((z10 - z12) * 25080);
  const i64 t6 = R15(z12 * 35468) - p - t7;
  const i64 t5 = R15((z11 - z13) * 46341) - t6;
  const i64 t4 = p - R15(z10 * 85627) + t5;
  const i64 t10 = x[0] + x[4], t11 = x[0] - x[4], t13 = x[2] + x[6];
  const i64 t12 = R15((x[2] - x[6]) * 46341) - t13;
  const i64 e0 = t10 + t13, e3 = t10 - t13, e1 = t11 + t12, e2 = t11 - t12;
  y[0] = e0 + t7;
  y[7] = e0 - t7;
  y[1] = e1 + t6;
  y[6] = e1 - t6;
  y[2] = e2 + t5;
  y[5] = e2 - t5;
  y[4] = e3 + t4;
  y[3] = e3 - t4;
}

// One accurate pass over eight values (results before descaling), in the
// width T (64 bits, or 32 where the sums are known to fit); entries 4 to 7
// taken as zero when kLowOnly, which drops their products.
template <class T, bool kLowOnly = false>
[[gnu::always_inline]] inline void AccuratePass(T x0, T x1, T x2, T x3, T x4, T x5, T x6, T x7, T y[8]) {
  if (kLowOnly) x4 = x5 = x6 = x7 = 0;
  const T a = x1 * 32138 + x7 * 6393;
  const T b = x1 * 6393 - x7 * 32138;
  const T c = x5 * 18205 + x3 * 27246;
  const T d = x5 * 27246 - x3 * 18205;
  const T o0 = ((a + c + 2048) >> 12) * 5793;
  const T o3 = ((b + d + 2048) >> 12) * 5793;
  const T o1 = (a - c) + (b - d);
  const T o2 = (a - c) - (b - d);
  const T E0 = (x0 + x4) * 32768;
  const T E1 = (x0 - x4) * 32768;
  const T g = x2 * 42813 + x6 * 17734;
  const T h = x2 * 17734 - x6 * 42813;
  const T e0 = E0 + g, e3 = E0 - g, e1 = E1 + h, e2 = E1 - h;
  y[0] = e0 + o0;
  y[7] = e0 - o0;
  y[1] = e1 + o1;
  y[6] = e1 - o1;
  y[2] = e2 + o2;
  y[5] = e2 - o2;
  y[3] = e3 + o3;
  y[4] = e3 - o3;
}

// The 4-point AAN output of the half-size transform: v0..v3 from
// entries 0, 1, 2, 3, 5, 6, 7 (entry 4 ignored).
void AanHalf1D(i64 x0, i64 x1, i64 x2, i64 x3, i64 x5, i64 x6, i64 x7, i64 v[4]) {
  const i64 a = x5 - x3, b = x1 - x7;
  const i64 r = R15((x2 - x6) * 46341);
  const i64 e = r / 2;  // truncating toward zero
  const i64 d = x0;
  const i64 o1 = (a * -25080 + b * 60548 + 32768) >> 16;
  const i64 o2 = (a * 60547 + b * 25080 + 32768) >> 16;
  v[0] = d + e + o1;
  v[1] = d - e + o2;
  v[2] = d - e - o2;
  v[3] = d + e - o1;
}

i64 AanQuarterOdd(i64 x1, i64 x3, i64 x5, i64 x7) { return ((x1 - x7) * 85627 + (x5 - x3) * 35468 + 65536) >> 17; }

// Four-sample odd and even parts of the accurate half-size transform.
void AccurateHalf1D(i64 x0, i64 x1, i64 x2, i64 x3, i64 x5, i64 x6, i64 x7, i64 v[4]) {
  const i64 t0 = x0 * 16384;
  const i64 t2 = x2 * 15137 - x6 * 6270;
  const i64 t10 = t0 + t2, t12 = t0 - t2;
  const i64 f1 = x7 * -1730 + x5 * 11893 + x3 * -17799 + x1 * 8697;
  const i64 f2 = x7 * -4176 + x5 * -4926 + x3 * 7373 + x1 * 20995;
  v[0] = t10 + f2;
  v[1] = t12 + f1;
  v[2] = t12 - f1;
  v[3] = t10 - f2;
}

i64 AccurateQuarterOdd(i64 x1, i64 x3, i64 x5, i64 x7) { return x7 * -5906 + x5 * 6967 + x3 * -10426 + x1 * 29692; }

}  // namespace

void Jpg_DequantizeAan(std::int16_t* block, const std::uint16_t* table) {
  for (int k = 0; k < 64; ++k)
    block[k] = To16((static_cast<i64>(block[k]) * static_cast<std::int16_t>(table[k]) + 64) >> 7);
}

void Jpg_DequantizeAccurate(std::int16_t* block, const std::uint16_t* table) {
  for (int k = 0; k < 64; ++k) block[k] = To16(static_cast<i64>(block[k]) * table[k]);
}

void Jpg_ScaleQuantTableAan(std::uint16_t* table) {
  static const double kRoot2 = std::sqrt(2.0);
  std::uint16_t zz[64];
  std::memcpy(zz, table, sizeof(zz));
  for (int k = 0; k < 64; ++k) {
    const int n = kJpgNaturalOrder[k];
    const int u = n % 8, v = n / 8;
    const double su = u == 0 ? 1.0 : kRoot2 * std::cos(u * std::numbers::pi / 16.0);
    const double sv = v == 0 ? 1.0 : kRoot2 * std::cos(v * std::numbers::pi / 16.0);
    const double a = std::round(su * sv / 8.0 * 1e6) / 1e6;
    const double q = static_cast<std::int16_t>(zz[k]);
    const double value = q * a * 0.0625 * 32768.0 + 0.5;
    table[n] = static_cast<std::uint16_t>(static_cast<std::int64_t>(value));
  }
  std::memset(table + 64, 0, 16 * sizeof(std::uint16_t));
}

void Jpg_IdctAan(std::int16_t* block) {
  i64 x[8], y[8];
  for (int c = 0; c < 8; ++c) {
    for (int r = 0; r < 8; ++r) x[r] = block[8 * r + c];
    Aan1D(x, y);
    for (int r = 0; r < 8; ++r) block[8 * r + c] = To16(y[r]);
  }
  for (int r = 0; r < 8; ++r) {
    for (int c = 0; c < 8; ++c) x[c] = block[8 * r + c];
    Aan1D(x, y);
    for (int c = 0; c < 8; ++c) block[8 * r + c] = Clamp(((y[c] + 8) >> 4) + 128);
  }
}

void Jpg_IdctAanHalf(std::int16_t* b) {
  i64 v[4];
  static const int kCols[7] = {0, 1, 2, 3, 5, 6, 7};
  for (int c : kCols) {
    AanHalf1D(b[c], b[8 + c], b[16 + c], b[24 + c], b[40 + c], b[48 + c], b[56 + c], v);
    for (int r = 0; r < 4; ++r) b[8 * r + c] = To16(v[r]);
  }
  for (int r = 0; r < 4; ++r) {
    std::int16_t* p = b + 8 * r;
    AanHalf1D(p[0], p[1], p[2], p[3], p[5], p[6], p[7], v);
    for (int c = 0; c < 4; ++c) p[c] = Clamp(((v[c] + 8) >> 4) + 128);
  }
}

void Jpg_IdctAanQuarter(std::int16_t* b) {
  i64 top[8] = {0}, bottom[8] = {0};
  static const int kCols[5] = {0, 1, 3, 5, 7};
  for (int c : kCols) {
    const i64 h = AanQuarterOdd(b[8 + c], b[24 + c], b[40 + c], b[56 + c]);
    top[c] = To16(b[c] + h);
    bottom[c] = To16(b[c] - h);
  }
  const i64* rows[2] = {top, bottom};
  for (int r = 0; r < 2; ++r) {
    const i64* m = rows[r];
    const i64 h = AanQuarterOdd(m[1], m[3], m[5], m[7]);
    b[8 * r + 0] = Clamp(((m[0] + h + 8) >> 4) + 128);
    b[8 * r + 1] = Clamp(((m[0] - h + 8) >> 4) + 128);
  }
}

void Jpg_IdctAanEighth(std::int16_t* block) { block[0] = Clamp(((static_cast<i64>(block[0]) + 8) >> 4) + 128); }

namespace {

template <bool kLowOnly>
[[gnu::always_inline]] inline void Accurate1DOf(const i64* x, i64 y[8]) {
  AccuratePass<i64, kLowOnly>(x[0], x[1], x[2], x[3], x[4], x[5], x[6], x[7], y);
}

}  // namespace

namespace {

// The 64-bit form, for blocks whose sums could leave the 32-bit range
// (damaged or extreme coefficients); `ws` holds its row results.
void IdctAccurateColumnsWide(const std::int32_t* ws, std::int16_t* block) {
  i64 x[8], y[8];
  std::int32_t high = 0;
  for (int i = 32; i < 64; ++i) high |= ws[i];
  for (int c = 0; c < 8; ++c) {
    if (!(ws[8 + c] | ws[16 + c] | ws[24 + c] | ws[32 + c] | ws[40 + c] | ws[48 + c] | ws[56 + c])) {
      const std::int16_t v = Clamp(((static_cast<i64>(ws[c]) * 32768 + 1048576) >> 21) + 128);
      for (int k = 0; k < 8; ++k) block[8 * k + c] = v;
      continue;
    }
    for (int r = 0; r < 8; ++r) x[r] = ws[8 * r + c];
    if (!high) {
      Accurate1DOf<true>(x, y);
    } else {
      Accurate1DOf<false>(x, y);
    }
    for (int k = 0; k < 8; ++k) block[8 * k + c] = Clamp(((y[k] + 1048576) >> 21) + 128);
  }
}

void IdctAccurateRowsWide(const std::int16_t* block, std::int32_t* ws) {
  i64 x[8], y[8];
  for (int r = 0; r < 8; ++r) {
    const std::int16_t* in = block + 8 * r;
    std::int32_t* w = ws + 8 * r;
    // A row with only its DC term: every output is R12(x0 * 32768) = x0 * 8.
    if (!(in[1] | in[2] | in[3] | in[4] | in[5] | in[6] | in[7])) {
      for (int c = 0; c < 8; ++c) w[c] = in[0] * 8;
      continue;
    }
    for (int c = 0; c < 8; ++c) x[c] = in[c];
    if (!(in[4] | in[5] | in[6] | in[7])) {
      Accurate1DOf<true>(x, y);
    } else {
      Accurate1DOf<false>(x, y);
    }
    for (int c = 0; c < 8; ++c) w[c] = To32(R12(y[c]));
  }
}

}  // namespace

namespace {

using i32 = std::int32_t;

inline i32 Abs32(i32 v) { return v < 0 ? -v : v; }

// Of four samples loaded as one 64-bit word, all but the first (whichever
// end of the word it sits in).
constexpr std::uint64_t kAllButFirst =
    std::endian::native == std::endian::little ? ~std::uint64_t{0xFFFF} : ~(std::uint64_t{0xFFFF} << 48);

// Largest |sum| of one pass over values bounded by m[0..7] (m0 * 32768 and
// so on, the odd weights rounded up for the descaled product), plus the
// rounding terms: below this limit the 32-bit pass equals the 64-bit one.
inline bool Fits32(const i64 m[8]) {
  const i64 bound = 32768 * (m[0] + m[4]) + 42813 * (m[2] + m[6]) + 45460 * (m[1] + m[3] + m[5] + m[7]) + 8192;
  return bound < (i64{1} << 31) - (i64{1} << 21);
}

// Columns in 32 bits (the loop runs in vector registers).
template <bool kLowOnly>
void IdctAccurateColumns32(const i32* ws, std::int16_t* block) {
  for (int c = 0; c < 8; ++c) {
    i32 y[8];
    AccuratePass<i32, kLowOnly>(ws[c], ws[8 + c], ws[16 + c], ws[24 + c], ws[32 + c], ws[40 + c], ws[48 + c],
                           ws[56 + c], y);
    for (int k = 0; k < 8; ++k) {
      const i32 v = ((y[k] + 1048576) >> 21) + 128;
      block[8 * k + c] = static_cast<std::int16_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
    }
  }
}

}  // namespace

void Jpg_IdctAccurate(std::int16_t* block) {
  alignas(32) i32 ws[64];
  std::int16_t lo = 0, hi = 0;
  for (int k = 0; k < 64; ++k) {
    lo = std::min(lo, block[k]);
    hi = std::max(hi, block[k]);
  }
  // Valid data stays near +-2048; far beyond, the sums need 64 bits.
  if (lo < -6400 || hi > 6400) {
    IdctAccurateRowsWide(block, ws);
    IdctAccurateColumnsWide(ws, block);
    return;
  }
  i64 m[8];
  for (int r = 0; r < 8; ++r) {
    const std::int16_t* in = block + 8 * r;
    i32* w = ws + 8 * r;
    std::uint64_t low4, high4;
    std::memcpy(&low4, in, 8);
    std::memcpy(&high4, in + 4, 8);
    // A row with only its DC term: every output is R12(x0 * 32768) = x0 * 8.
    if (!((low4 & kAllButFirst) | high4)) {
      const i32 v = in[0] * 8;
      for (int c = 0; c < 8; ++c) w[c] = v;
      m[r] = Abs32(v);
      continue;
    }
    i32 y[8];
    if (!high4) {
      AccuratePass<i32, true>(in[0], in[1], in[2], in[3], 0, 0, 0, 0, y);
    } else {
      AccuratePass<i32, false>(in[0], in[1], in[2], in[3], in[4], in[5], in[6], in[7], y);
    }
    i32 big = 0;
    for (int c = 0; c < 8; ++c) {
      w[c] = (y[c] + 2048) >> 12;
      big |= Abs32(w[c]);
    }
    m[r] = big;
  }
  if (!Fits32(m)) {
    IdctAccurateColumnsWide(ws, block);
    return;
  }
  if (!(m[1] | m[2] | m[3] | m[4] | m[5] | m[6] | m[7])) {
    // Only the first row is left: each column is its DC value.
    for (int c = 0; c < 8; ++c) {
      const i32 v = ((ws[c] * 32768 + 1048576) >> 21) + 128;
      const std::int16_t s = static_cast<std::int16_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
      for (int k = 0; k < 8; ++k) block[8 * k + c] = s;
    }
    return;
  }
  if (!(m[4] | m[5] | m[6] | m[7])) {
    IdctAccurateColumns32<true>(ws, block);
  } else {
    IdctAccurateColumns32<false>(ws, block);
  }
}

void Jpg_IdctAccurateHalf(std::int16_t* b) {
  i64 ws[4][8] = {};
  i64 v[4];
  static const int kCols[7] = {0, 1, 2, 3, 5, 6, 7};
  for (int c : kCols) {
    const i64 x0 = b[c], x1 = b[8 + c], x2 = b[16 + c], x3 = b[24 + c], x5 = b[40 + c], x6 = b[48 + c],
              x7 = b[56 + c];
    if (!x1 && !x2 && !x3 && !x5 && !x6 && !x7) {
      for (int r = 0; r < 4; ++r) ws[r][c] = To32(x0 * 4);
      continue;
    }
    AccurateHalf1D(x0, x1, x2, x3, x5, x6, x7, v);
    for (int r = 0; r < 4; ++r) ws[r][c] = To32((v[r] + 2048) >> 12);
  }
  for (int r = 0; r < 4; ++r) {
    const i64* w = ws[r];
    std::int16_t* out = b + 8 * r;
    if (!w[1] && !w[2] && !w[3] && !w[5] && !w[6] && !w[7]) {
      const std::int16_t s = Clamp(((w[0] + 16) >> 5) + 128);
      for (int c = 0; c < 4; ++c) out[c] = s;
      continue;
    }
    AccurateHalf1D(w[0], w[1], w[2], w[3], w[5], w[6], w[7], v);
    for (int c = 0; c < 4; ++c) out[c] = Clamp(((v[c] + 262144) >> 19) + 128);
  }
}

void Jpg_IdctAccurateQuarter(std::int16_t* b) {
  i64 ws[2][8] = {};
  static const int kCols[5] = {0, 1, 3, 5, 7};
  for (int c : kCols) {
    const i64 x0 = b[c], x1 = b[8 + c], x3 = b[24 + c], x5 = b[40 + c], x7 = b[56 + c];
    if (!x1 && !x3 && !x5 && !x7) {
      ws[0][c] = ws[1][c] = To32(x0 * 4);
      continue;
    }
    const i64 t10 = x0 * 32768;
    const i64 t0 = AccurateQuarterOdd(x1, x3, x5, x7);
    ws[0][c] = To32((t10 + t0 + 4096) >> 13);
    ws[1][c] = To32((t10 - t0 + 4096) >> 13);
  }
  for (int r = 0; r < 2; ++r) {
    const i64* w = ws[r];
    if (!w[1] && !w[3] && !w[5] && !w[7]) {
      b[8 * r] = b[8 * r + 1] = Clamp(((w[0] + 16) >> 5) + 128);
      continue;
    }
    const i64 t10 = w[0] * 32768;
    const i64 t0 = AccurateQuarterOdd(w[1], w[3], w[5], w[7]);
    b[8 * r] = Clamp(((t10 + t0 + 524288) >> 20) + 128);
    b[8 * r + 1] = Clamp(((t10 - t0 + 524288) >> 20) + 128);
  }
}

void Jpg_IdctAccurateEighth(std::int16_t* block) {
  block[0] = Clamp(((static_cast<i64>(block[0]) + 4) >> 3) + 128);
}
