// SIMD forms of the dequantisers and of the 8x8 inverse transforms.
#include "movie/jpeg/jpg_simd.h"

#if JPG_HAVE_SIMD
#include <emmintrin.h>
#include <mmintrin.h>

#include <cmath>
#include <cstring>
#include <numbers>

namespace {

using namespace jpg_simd;

void DequantizeLow16(std::int16_t* block, const std::uint16_t* table) {
  for (int i = 0; i < 64; i += 8) Store(block + i, _mm_mullo_epi16(Load(block + i), Load(table + i)));
}

// Row coefficient tables of the accurate inverse transform. Row r's values
// are 16384 * s_r * sqrt(2) * cos((2n + 1) u pi / 16) (16384 * s_r for the DC
// term), s_r = sqrt(2) * cos(r' pi / 16) with r' = r for rows 1-3, 8 - r for
// rows 5-7 and 4 for rows 0 and 4, so that the column pass can work by
// tangents. Laid out for multiply-add of coefficient pairs: for each row,
// pairs (X0, X2) (X4, X6) (X1, X3) (X5, X7), four outputs n = 0..3 each.
struct RowTables {
  alignas(16) std::int16_t t[8][4][8];
  RowTables() {
    const double pi = std::numbers::pi;
    for (int r = 0; r < 8; ++r) {
      const int rr = (r == 0 || r == 4) ? 4 : (r < 4 ? r : 8 - r);
      const double s = std::sqrt(2.0) * std::cos(rr * pi / 16.0);
      auto w = [&](int u, int n) {
        const double base = u == 0 ? 1.0 : std::sqrt(2.0) * std::cos((2 * n + 1) * u * pi / 16.0);
        return static_cast<std::int16_t>(std::lround(16384.0 * s * base));
      };
      static const int kPairs[4][2] = {{0, 2}, {4, 6}, {1, 3}, {5, 7}};
      for (int p = 0; p < 4; ++p)
        for (int n = 0; n < 4; ++n) {
          t[r][p][2 * n] = w(kPairs[p][0], n);
          t[r][p][2 * n + 1] = w(kPairs[p][1], n);
        }
    }
  }
};
const RowTables kRows;

// One row: 8 coefficients to 8 values, (sum + 2048) >> 12 saturated.
inline __m128i IdctRow(__m128i x, const std::int16_t (*t)[8]) {
  // Lanes (X0, X2, X1, X3, X4, X6, X5, X7).
  x = _mm_shufflehi_epi16(_mm_shufflelo_epi16(x, _MM_SHUFFLE(3, 1, 2, 0)), _MM_SHUFFLE(3, 1, 2, 0));
  const __m128i p02 = _mm_shuffle_epi32(x, _MM_SHUFFLE(0, 0, 0, 0));
  const __m128i p13 = _mm_shuffle_epi32(x, _MM_SHUFFLE(1, 1, 1, 1));
  const __m128i p46 = _mm_shuffle_epi32(x, _MM_SHUFFLE(2, 2, 2, 2));
  const __m128i p57 = _mm_shuffle_epi32(x, _MM_SHUFFLE(3, 3, 3, 3));
  const __m128i even = _mm_add_epi32(_mm_madd_epi16(p02, Load(t[0])), _mm_madd_epi16(p46, Load(t[1])));
  const __m128i odd = _mm_add_epi32(_mm_madd_epi16(p13, Load(t[2])), _mm_madd_epi16(p57, Load(t[3])));
  const __m128i round = _mm_set1_epi32(2048);
  const __m128i lo = _mm_srai_epi32(_mm_add_epi32(_mm_add_epi32(even, odd), round), 12);  // n = 0..3
  __m128i hi = _mm_srai_epi32(_mm_add_epi32(_mm_sub_epi32(even, odd), round), 12);        // n = 7..4
  hi = _mm_shuffle_epi32(hi, _MM_SHUFFLE(0, 1, 2, 3));
  return _mm_packs_epi32(lo, hi);
}

void IdctAccurate(std::int16_t* block) {
  __m128i in[8];
  for (int i = 0; i < 8; ++i) in[i] = Load(block + 8 * i);
  // Only a DC term: the row pass gives x0 * 4 everywhere and the column pass
  // passes it through, so every sample is sat(((x0 * 4 + 16) >> 5) + 128).
  __m128i ac = _mm_or_si128(_mm_srli_si128(_mm_slli_si128(in[0], 2), 2), in[1]);
  for (int i = 2; i < 8; ++i) ac = _mm_or_si128(ac, in[i]);
  if (_mm_movemask_epi8(_mm_cmpeq_epi8(ac, _mm_setzero_si128())) == 0xFFFF) {
    const __m128i x0 = _mm_shufflelo_epi16(in[0], 0);
    const __m128i dc = _mm_unpacklo_epi64(x0, x0);
    const __m128i four = _mm_adds_epi16(_mm_adds_epi16(dc, dc), _mm_adds_epi16(dc, dc));
    __m128i y = _mm_adds_epi16(_mm_srai_epi16(_mm_adds_epi16(four, Set16(16)), 5), Set16(128));
    y = _mm_unpacklo_epi8(_mm_packus_epi16(y, y), _mm_setzero_si128());
    for (int i = 0; i < 8; ++i) Store(block + 8 * i, y);
    return;
  }
  __m128i r[8];
  for (int i = 0; i < 8; ++i) r[i] = IdctRow(in[i], kRows.t[i]);
  // Columns, all eight at once. Q16 constants: tan(pi/16), tan(pi/8),
  // tan(3pi/16) - 1, cos(pi/4) - 1.
  const int kT1 = 13036, kT2 = 27146, kT3m1 = -21746, kC4m1 = -19195;
  const __m128i tp = _mm_adds_epi16(r[2], MulHi(r[6], kT2));
  const __m128i tm = _mm_subs_epi16(MulHi(r[2], kT2), r[6]);
  const __m128i s04 = _mm_adds_epi16(r[0], r[4]);
  const __m128i d04 = _mm_subs_epi16(r[0], r[4]);
  const __m128i a0 = _mm_adds_epi16(s04, tp), a3 = _mm_subs_epi16(s04, tp);
  const __m128i a1 = _mm_adds_epi16(d04, tm), a2 = _mm_subs_epi16(d04, tm);
  const __m128i u = _mm_adds_epi16(r[1], MulHi(r[7], kT1));
  const __m128i v = _mm_subs_epi16(MulHi(r[1], kT1), r[7]);
  const __m128i p = _mm_adds_epi16(r[3], _mm_adds_epi16(MulHi(r[5], kT3m1), r[5]));
  const __m128i q = _mm_subs_epi16(_mm_adds_epi16(MulHi(r[3], kT3m1), r[3]), r[5]);
  const __m128i b0 = _mm_adds_epi16(u, p), b3 = _mm_subs_epi16(v, q);
  const __m128i s = _mm_subs_epi16(u, p), d = _mm_adds_epi16(v, q);
  const __m128i sd = _mm_adds_epi16(s, d), ds = _mm_subs_epi16(s, d);
  const __m128i b1 = _mm_adds_epi16(MulHi(sd, kC4m1), sd);
  const __m128i b2 = _mm_adds_epi16(MulHi(ds, kC4m1), ds);
  const __m128i a[4] = {a0, a1, a2, a3}, b[4] = {b0, b1, b2, b3};
  const __m128i round = Set16(16), bias = Set16(128), zero = _mm_setzero_si128();
  auto out = [&](int row, __m128i sum) {
    __m128i y = _mm_adds_epi16(_mm_srai_epi16(_mm_adds_epi16(sum, round), 5), bias);
    Store(block + 8 * row, _mm_unpacklo_epi8(_mm_packus_epi16(y, y), zero));
  };
  for (int n = 0; n < 4; ++n) {
    out(n, _mm_adds_epi16(a[n], b[n]));
    out(7 - n, _mm_subs_epi16(a[n], b[n]));
  }
}

// ---- AAN inverse transform ---------------------------------------------------

// One AAN pass over eight vectors (wrap-around arithmetic).
void Aan1D(__m128i* v) {
  const __m128i z13 = _mm_add_epi16(v[5], v[3]), z10 = _mm_sub_epi16(v[5], v[3]);
  const __m128i z11 = _mm_add_epi16(v[1], v[7]), z12 = _mm_sub_epi16(v[1], v[7]);
  const __m128i t7 = _mm_add_epi16(z11, z13);
  const __m128i z5 = MulQ8(_mm_add_epi16(z10, z12), 473);       // 1.84766
  const __m128i w10 = _mm_sub_epi16(MulQ8(z12, 277), z5);       // 1.08203
  const __m128i w12 = _mm_sub_epi16(z5, MulQ8(z10, 669));       // 2.61328
  const __m128i t6 = _mm_sub_epi16(w12, t7);
  const __m128i t5 = _mm_sub_epi16(MulQ8(_mm_sub_epi16(z11, z13), 360), t6);  // 1.40625
  const __m128i t4 = _mm_add_epi16(w10, t5);
  const __m128i t10 = _mm_add_epi16(v[0], v[4]), t11 = _mm_sub_epi16(v[0], v[4]);
  const __m128i t13 = _mm_add_epi16(v[2], v[6]);
  const __m128i t12 = _mm_sub_epi16(MulQ8(_mm_sub_epi16(v[2], v[6]), 360), t13);
  const __m128i e0 = _mm_add_epi16(t10, t13), e3 = _mm_sub_epi16(t10, t13);
  const __m128i e1 = _mm_add_epi16(t11, t12), e2 = _mm_sub_epi16(t11, t12);
  v[0] = _mm_add_epi16(e0, t7);
  v[7] = _mm_sub_epi16(e0, t7);
  v[1] = _mm_add_epi16(e1, t6);
  v[6] = _mm_sub_epi16(e1, t6);
  v[2] = _mm_add_epi16(e2, t5);
  v[5] = _mm_sub_epi16(e2, t5);
  v[4] = _mm_add_epi16(e3, t4);
  v[3] = _mm_sub_epi16(e3, t4);
}

}  // namespace

void Jpg_EndSimdMmx() { _mm_empty(); }

void Jpg_DequantizeAccurateMmx(std::int16_t* block, const std::uint16_t* table) { DequantizeLow16(block, table); }
void Jpg_DequantizeAccurateSse2(std::int16_t* block, const std::uint16_t* table) { DequantizeLow16(block, table); }

void Jpg_IdctAccurateMmx(std::int16_t* block) { IdctAccurate(block); }
void Jpg_IdctAccurateSse(std::int16_t* block) { IdctAccurate(block); }
void Jpg_IdctAccurateSse2(std::int16_t* block) { IdctAccurate(block); }

void Jpg_IdctAanMmx(std::int16_t* block) {
  __m128i v[8];
  // Columns first: each register holds one row, so a pass over the eight
  // registers transforms all columns at once.
  for (int i = 0; i < 8; ++i) v[i] = Load(block + 8 * i);
  Aan1D(v);
  Transpose(v);
  Aan1D(v);
  Transpose(v);
  const __m128i bias = Set16(128), zero = _mm_setzero_si128();
  for (int i = 0; i < 8; ++i) {
    const __m128i y = _mm_adds_epi16(_mm_srai_epi16(v[i], 4), bias);
    Store(block + 8 * i, _mm_unpacklo_epi8(_mm_packus_epi16(y, y), zero));
  }
}

#endif
