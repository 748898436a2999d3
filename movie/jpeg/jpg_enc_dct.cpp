// Forward DCT, quantisation and the preparation of the encoder's
// quantisation tables.
#include "movie/jpeg/jpg_enc.h"

namespace {

// First stage shared by both one-dimensional transforms.
struct Stage1 {
  i32 t4, t5, t6, t7, t10, t11, t12, t13;
  explicit Stage1(const i32* x) {
    const i32 t0 = x[0] + x[7], t1 = x[1] + x[6], t2 = x[2] + x[5], t3 = x[3] + x[4];
    t7 = x[0] - x[7];
    t6 = x[1] - x[6];
    t5 = x[2] - x[5];
    t4 = x[3] - x[4];
    t10 = t0 + t3;
    t13 = t0 - t3;
    t11 = t1 + t2;
    t12 = t1 - t2;
  }
};

inline i32 R15(i32 v) { return (v + 16384) >> 15; }
inline i32 R12(i32 v) { return (v + 2048) >> 12; }

}  // namespace

// Annex K base tables, in zig-zag order.
const u8 kJpgEncLumaQuant[64] = {
    16, 11, 12, 14, 12, 10, 16, 14, 13, 14, 18, 17, 16, 19, 24, 40, 26, 24, 22, 22, 24, 49,
    35, 37, 29, 40, 58, 51, 61, 60, 57, 51, 56, 55, 64, 72, 92, 78, 64, 68, 87, 69, 55, 56,
    80, 109, 81, 87, 95, 98, 103, 104, 103, 62, 77, 113, 121, 112, 100, 120, 92, 101, 103, 99};
const u8 kJpgEncChromaQuant[64] = {
    17, 18, 18, 24, 21, 24, 47, 26, 26, 47, 99, 66, 56, 66, 99, 99, 99, 99, 99, 99, 99, 99,
    99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
    99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99};

const i32 kJpgEncAanConstants[64] = {
    4096,  2953,  2953,  3134,  2129,  3134,  3483,  2260,  2260,  3483,  4096,  2511,  2399,
    2511,  4096,  5213,  2953,  2666,  2666,  2953,  5213,  7568,  3758,  3134,  2962,  3134,
    3758,  7568,  14846, 5456,  3990,  3483,  3483,  3990,  5456,  14846, 10703, 5792,  4433,
    4096,  4433,  5792,  10703, 11362, 6436,  5213,  5213,  6436,  11362, 12625, 7568,  6635,
    7568,  12625, 14846, 9632,  9632,  14846, 18895, 13984, 18895, 27432, 27432, 53810};

void Jpg_FdctAan(i16* block) {
  alignas(32) i32 ws[64];
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = 0; i < 8; ++i) {
      i32 x[8];
      if (pass == 0) {
        for (int j = 0; j < 8; ++j) x[j] = block[8 * i + j];
      } else {
        for (int j = 0; j < 8; ++j) x[j] = ws[8 * j + i];
      }
      const Stage1 st(x);
      const i32 t4 = st.t4, t5 = st.t5, t6 = st.t6, t7 = st.t7;
      const i32 t10 = st.t10, t11 = st.t11, t12 = st.t12, t13 = st.t13;
      i32 y[8];
      y[0] = t10 + t11;
      y[4] = t10 - t11;
      const i32 z1 = R15((t12 + t13) * 23170);
      y[2] = t13 + z1;
      y[6] = t13 - z1;
      const i32 u10 = t4 + t5, u11 = t5 + t6, u12 = t6 + t7;
      const i32 z5 = R15((u10 - u12) * 12540);
      const i32 z2 = R15(u10 * 17734) + z5;
      const i32 z4 = R15(u12 * 42813) + z5;
      const i32 z3 = R15(u11 * 23170);
      const i32 z11 = t7 + z3, z13 = t7 - z3;
      y[5] = z13 + z2;
      y[3] = z13 - z2;
      y[1] = z11 + z4;
      y[7] = z11 - z4;
      if (pass == 0) {
        for (int j = 0; j < 8; ++j) ws[8 * i + j] = y[j];
      } else {
        for (int j = 0; j < 8; ++j) block[8 * j + i] = static_cast<i16>(y[j]);
      }
    }
  }
}

void Jpg_FdctAccurate(i16* block) {
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = 0; i < 8; ++i) {
      // Row pass walks entries 8i..8i+7, the column pass entries i, i+8, ...
      const int base = pass == 0 ? 8 * i : i;
      const int step = pass == 0 ? 1 : 8;
      i32 x[8];
      for (int j = 0; j < 8; ++j) x[j] = block[base + j * step];
      const Stage1 st(x);
      const i32 t4 = st.t4, t5 = st.t5, t6 = st.t6, t7 = st.t7;
      const i32 t10 = st.t10, t11 = st.t11, t12 = st.t12, t13 = st.t13;
      const i32 a = R12(t7 * 46341);
      const i32 b = R12(t4 * 46341);
      const i32 sum = (t5 + t6) * 8;
      const i32 dif = (t6 - t5) * 8;
      const i32 p = a + sum, q = b + dif, p2 = a - sum, q2 = b - dif;
      i32 y[8];
      if (pass == 0) {
        y[0] = (t10 + t11) << 3;
        y[4] = (t10 - t11) << 3;
        y[2] = R12(t13 * 42813 + t12 * 17734);
        y[6] = R12(t13 * 17734 - t12 * 42813);
        y[1] = R12(p * 4017 + q * 799);
        y[7] = R12(p * 799 - q * 4017);
        y[5] = R12(p2 * 2276 + q2 * 3406);
        y[3] = R12(p2 * 3406 - q2 * 2276);
      } else {
        y[0] = (t10 + t11 + 32) >> 6;
        y[4] = (t10 - t11 + 32) >> 6;
        y[2] = (t13 * 42813 + t12 * 17734 + 1048576) >> 21;
        y[6] = (t13 * 17734 - t12 * 42813 + 1048576) >> 21;
        y[1] = (p * 4017 + q * 799 + 1048576) >> 21;
        y[7] = (p * 799 - q * 4017 + 1048576) >> 21;
        y[5] = (p2 * 2276 + q2 * 3406 + 1048576) >> 21;
        y[3] = (p2 * 3406 - q2 * 2276 + 1048576) >> 21;
      }
      for (int j = 0; j < 8; ++j) block[base + j * step] = static_cast<i16>(y[j]);
    }
  }
}

void Jpg_QuantizeAan(i16* block, const u16* table) {
  for (int k = 0; k < 64; ++k) {
    block[k] = static_cast<i16>((block[k] * static_cast<i32>(static_cast<i16>(table[k])) + 16384) >> 15);
  }
}

void Jpg_QuantizeAccurate(i16* block, const u16* table) {
  for (int k = 0; k < 64; ++k) {
    const i32 r = table[k];
    block[k] = static_cast<i16>((block[k] * r + 16384) >> 15);
  }
}

void Jpg_ScaleQuantTable(i32 quality, const u8* base, u16* out) {
  if (quality < 1) quality = 1;
  if (quality > 100) quality = 100;
  const i32 scale = quality < 50 ? 5000 / quality : 200 - 2 * quality;
  for (int k = 0; k < 64; ++k) {
    i32 q = (base[k] * scale + 50) / 100;
    if (q < 1) q = 1;
    if (q > 255) q = 255;
    out[k] = static_cast<u16>(q);
  }
}

void Jpg_PrepareQuantTable(u16* table) {
  if (table[63] < 2) table[63] = 2;
  u16 natural[64];
  for (int k = 0; k < 64; ++k) {
    const i32 q = table[k] < 1 ? 1 : table[k];
    natural[kJpgNaturalOrder[k]] = static_cast<u16>((q / 2 + kJpgEncAanConstants[k]) / q);
  }
  for (int k = 0; k < 64; ++k) table[k] = natural[k];
}

void Jpg_PrepareQuantTableAlt(u16* table) {
  u16 natural[64];
  for (int k = 0; k < 64; ++k) {
    const i32 q = table[k] < 1 ? 1 : table[k];
    natural[kJpgNaturalOrder[k]] = static_cast<u16>(32768 / q);
  }
  for (int k = 0; k < 64; ++k) table[k] = natural[k];
}
