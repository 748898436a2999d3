// SIMD forms of the forward transforms and the quantisers.
#include "movie/jpeg/jpg_simd.h"

#if JPG_HAVE_SIMD
#include <emmintrin.h>

#include <cmath>
#include <numbers>

namespace {

using namespace jpg_simd;

using i16 = std::int16_t;
using u16 = std::uint16_t;

// ---- Accurate forward transform -----------------------------------------------

// Samples enter shifted left by 4.
constexpr int kInShift = 4;

// Row tables: the column pass leaves row v scaled by 2 / cos(r pi / 16)
// (r = 4 for rows 0 and 4, r = v for 1-3, 8 - v for 5-7); row v's table
// folds cos(r pi / 16) / 4 back in with C(u) cos((2x + 1) u pi / 16), at
// 2^20 / 2^4. Laid out per output group (u = 0..3, then 4..7) and input
// pair (x0, x1) (x2, x3) (x4, x5) (x6, x7).
struct RowTables {
  alignas(16) i16 t[8][2][4][8];
  RowTables() {
    const double pi = std::numbers::pi;
    for (int v = 0; v < 8; ++v) {
      const int r = (v == 0 || v == 4) ? 4 : (v < 4 ? v : 8 - v);
      const double cr = std::cos(r * pi / 16.0);
      for (int g = 0; g < 2; ++g)
        for (int p = 0; p < 4; ++p)
          for (int k = 0; k < 4; ++k)
            for (int j = 0; j < 2; ++j) {
              const int u = 4 * g + k, x = 2 * p + j;
              const double cu = u == 0 ? std::sqrt(0.5) : 1.0;
              const double w = 65536.0 / 4.0 * cr * cu * std::cos((2 * x + 1) * u * pi / 16.0);
              t[v][g][p][2 * k + j] = static_cast<i16>(std::lround(w));
            }
    }
  }
};
const RowTables kRows;

inline __m128i FdctRow(__m128i x, const i16 (*t)[4][8]) {
  const __m128i p0 = _mm_shuffle_epi32(x, _MM_SHUFFLE(0, 0, 0, 0));
  const __m128i p1 = _mm_shuffle_epi32(x, _MM_SHUFFLE(1, 1, 1, 1));
  const __m128i p2 = _mm_shuffle_epi32(x, _MM_SHUFFLE(2, 2, 2, 2));
  const __m128i p3 = _mm_shuffle_epi32(x, _MM_SHUFFLE(3, 3, 3, 3));
  const __m128i round = _mm_set1_epi32(1 << 19);
  __m128i out[2];
  for (int g = 0; g < 2; ++g) {
    __m128i s = _mm_add_epi32(_mm_madd_epi16(p0, Load(t[g][0])), _mm_madd_epi16(p1, Load(t[g][1])));
    s = _mm_add_epi32(s, _mm_add_epi32(_mm_madd_epi16(p2, Load(t[g][2])), _mm_madd_epi16(p3, Load(t[g][3]))));
    out[g] = _mm_srai_epi32(_mm_add_epi32(s, round), 20);
  }
  return _mm_packs_epi32(out[0], out[1]);
}

void FdctAccurate(i16* block) {
  __m128i r[8];
  for (int i = 0; i < 8; ++i) r[i] = _mm_slli_epi16(Load(block + 8 * i), kInShift);
  // Columns by tangents (Q16: tan(pi/16), tan(pi/8), tan(3pi/16) - 1, cos(pi/4) - 1).
  const int kT1 = 13036, kT2 = 27146, kT3m1 = -21746, kC4m1 = -19195;
  __m128i A[4], B[4];
  for (int n = 0; n < 4; ++n) {
    A[n] = _mm_adds_epi16(r[n], r[7 - n]);
    B[n] = _mm_subs_epi16(r[n], r[7 - n]);
  }
  const __m128i s03 = _mm_adds_epi16(A[0], A[3]), d03 = _mm_subs_epi16(A[0], A[3]);
  const __m128i s12 = _mm_adds_epi16(A[1], A[2]), d12 = _mm_subs_epi16(A[1], A[2]);
  __m128i X[8];
  X[0] = _mm_adds_epi16(s03, s12);
  X[4] = _mm_subs_epi16(s03, s12);
  X[2] = _mm_adds_epi16(d03, MulHi(d12, kT2));
  X[6] = _mm_subs_epi16(MulHi(d03, kT2), d12);
  const __m128i sb = _mm_adds_epi16(B[1], B[2]), db = _mm_subs_epi16(B[1], B[2]);
  const __m128i s = _mm_adds_epi16(MulHi(sb, kC4m1), sb), d = _mm_adds_epi16(MulHi(db, kC4m1), db);
  const __m128i u = _mm_adds_epi16(B[0], s), p = _mm_subs_epi16(B[0], s);
  const __m128i v = _mm_adds_epi16(B[3], d), q = _mm_subs_epi16(d, B[3]);
  X[1] = _mm_adds_epi16(u, MulHi(v, kT1));
  X[7] = _mm_subs_epi16(MulHi(u, kT1), v);
  X[3] = _mm_adds_epi16(p, _mm_adds_epi16(MulHi(q, kT3m1), q));
  X[5] = _mm_subs_epi16(_mm_adds_epi16(MulHi(p, kT3m1), p), q);
  for (int i = 0; i < 8; ++i) Store(block + 8 * i, FdctRow(X[i], kRows.t[i]));
}

// ---- AAN forward transform ----------------------------------------------------

void Aan1D(__m128i* x) {
  const __m128i t0 = _mm_add_epi16(x[0], x[7]), t7 = _mm_sub_epi16(x[0], x[7]);
  const __m128i t1 = _mm_add_epi16(x[1], x[6]), t6 = _mm_sub_epi16(x[1], x[6]);
  const __m128i t2 = _mm_add_epi16(x[2], x[5]), t5 = _mm_sub_epi16(x[2], x[5]);
  const __m128i t3 = _mm_add_epi16(x[3], x[4]), t4 = _mm_sub_epi16(x[3], x[4]);
  const __m128i t10 = _mm_add_epi16(t0, t3), t13 = _mm_sub_epi16(t0, t3);
  const __m128i t11 = _mm_add_epi16(t1, t2), t12 = _mm_sub_epi16(t1, t2);
  x[0] = _mm_add_epi16(t10, t11);
  x[4] = _mm_sub_epi16(t10, t11);
  const __m128i z1 = MulQ8(_mm_add_epi16(t12, t13), 181);  // 0.70703
  x[2] = _mm_add_epi16(t13, z1);
  x[6] = _mm_sub_epi16(t13, z1);
  const __m128i u10 = _mm_add_epi16(t4, t5), u11 = _mm_add_epi16(t5, t6), u12 = _mm_add_epi16(t6, t7);
  const __m128i z5 = MulQ8(_mm_sub_epi16(u10, u12), 98);   // 0.38281
  const __m128i z2 = _mm_add_epi16(MulQ8(u10, 139), z5);   // 0.54297
  const __m128i z4 = _mm_add_epi16(MulQ8(u12, 334), z5);   // 1.30469
  const __m128i z3 = MulQ8(u11, 181);
  const __m128i z11 = _mm_add_epi16(t7, z3), z13 = _mm_sub_epi16(t7, z3);
  x[5] = _mm_add_epi16(z13, z2);
  x[3] = _mm_sub_epi16(z13, z2);
  x[1] = _mm_add_epi16(z11, z4);
  x[7] = _mm_sub_epi16(z11, z4);
}

void QuantizeAccurate(i16* block, const u16* table) {
  const __m128i one = Set16(1);
  for (int i = 0; i < 64; i += 8) {
    const __m128i c = _mm_slli_epi16(Load(block + i), 3);
    const __m128i r = _mm_srli_epi16(Load(table + i), 1);
    Store(block + i, _mm_srai_epi16(_mm_add_epi16(_mm_mulhi_epi16(c, r), one), 1));
  }
}

}  // namespace

void Jpg_FdctAccurateMmx(i16* block) { FdctAccurate(block); }
void Jpg_FdctAccurateSse(i16* block) { FdctAccurate(block); }
void Jpg_FdctAccurateSse2(i16* block) { FdctAccurate(block); }

void Jpg_FdctAanMmx(i16* block) {
  __m128i v[8];
  for (int i = 0; i < 8; ++i) v[i] = Load(block + 8 * i);
  // Rows first: transposed, a pass over the registers works on the rows.
  Transpose(v);
  Aan1D(v);
  Transpose(v);
  Aan1D(v);
  for (int i = 0; i < 8; ++i) Store(block + 8 * i, v[i]);
}

void Jpg_QuantizeAanMmx(i16* block, const u16* table) {
  // The coefficient times 4 must fit 16 bits: clamp to -8192..8191 first.
  const __m128i lo = Set16(-8192), hi = Set16(8191), one = Set16(1);
  for (int i = 0; i < 64; i += 8) {
    const __m128i c = _mm_min_epi16(_mm_max_epi16(Load(block + i), lo), hi);
    const __m128i t = _mm_mulhi_epi16(_mm_slli_epi16(c, 2), Load(table + i));
    Store(block + i, _mm_srai_epi16(_mm_add_epi16(t, one), 1));
  }
}

void Jpg_QuantizeAccurateMmx(i16* block, const u16* table) { QuantizeAccurate(block, table); }
void Jpg_QuantizeAccurateMmxP3(i16* block, const u16* table) { QuantizeAccurate(block, table); }
void Jpg_QuantizeAccurateSse2(i16* block, const u16* table) { QuantizeAccurate(block, table); }

#endif
