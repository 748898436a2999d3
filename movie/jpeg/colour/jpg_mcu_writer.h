// The frame every fixed-case output converter shares: a pixel writer W
// (bytes per pixel and how one pixel is put together) walked over the luma
// blocks of a 1:1:1, 4:2:2 or 4:1:1 MCU, whole or cut to the visible part.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "movie/jpeg/decode/jpg_decode.h"

namespace jpg_mcu {

inline std::uint8_t Clamp8(std::int32_t v) { return static_cast<std::uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v)); }

// Clamp8 by table for luma plus a chroma offset (-227..481, with margin).
struct ClampTable {
  std::uint8_t v[1024];
  constexpr ClampTable() : v() {
    for (int i = 0; i < 1024; ++i) v[i] = static_cast<std::uint8_t>(i < 512 ? 0 : (i > 767 ? 255 : i - 512));
  }
};
inline constexpr ClampTable kClampTable;
// Luma samples are 0..255 after the transform, so every sum lies in the
// table; the mask only keeps the index inside it.
inline std::uint8_t ClampSum(std::int32_t v) { return kClampTable.v[(v + 512) & 1023]; }

// YCbCr to RGB with 8 fractional bits, each chroma term shifted on its own:
// the offsets that one chroma pair adds to the luma of its pixels.
struct ChromaOffsets {
  std::int32_t r, g, b;
};
inline ChromaOffsets OffsetsOf(std::int32_t cb, std::int32_t cr) {
  return {(359 * cr - 45813) >> 8, (88 * cb + 183 * cr - 34806) >> 8, (454 * cb - 57937) >> 8};
}
inline void YccToRgb(std::int32_t y, std::int32_t cb, std::int32_t cr, std::uint8_t* r, std::uint8_t* g,
                     std::uint8_t* b) {
  const ChromaOffsets o = OffsetsOf(cb, cr);
  *r = Clamp8(y + o.r);
  *g = Clamp8(y - o.g);
  *b = Clamp8(y + o.b);
}

// Pixel writers: W::Put(pixel, luma (or first component) sample, the
// chroma (or second and third) samples covering the pixel, the fourth
// sample, the column), W::kBytes the pixel's size. These convert YCbCr;
// W::Store(pixel, y, offsets, fourth) puts a pixel whose offsets are known.
struct YccToRgbPixel {
  static constexpr int kBytes = 3;
  static constexpr bool kConverts = true;
  static constexpr int kPackedRgb = 1;
  static constexpr bool kUsesFourth = false;
  static void Store(std::uint8_t* p, std::int32_t y, const ChromaOffsets& o, std::int16_t) {
    p[0] = ClampSum(y + o.r), p[1] = ClampSum(y - o.g), p[2] = ClampSum(y + o.b);
  }
  static void Put(std::uint8_t* p, std::int32_t y, std::int32_t cb, std::int32_t cr, std::int16_t a, int) {
    Store(p, y, OffsetsOf(cb, cr), a);
  }
};
struct YccToBgrPixel {
  static constexpr int kBytes = 3;
  static constexpr bool kConverts = true;
  static constexpr int kPackedRgb = 2;
  static constexpr bool kUsesFourth = false;
  static void Store(std::uint8_t* p, std::int32_t y, const ChromaOffsets& o, std::int16_t) {
    p[2] = ClampSum(y + o.r), p[1] = ClampSum(y - o.g), p[0] = ClampSum(y + o.b);
  }
  static void Put(std::uint8_t* p, std::int32_t y, std::int32_t cb, std::int32_t cr, std::int16_t a, int) {
    Store(p, y, OffsetsOf(cb, cr), a);
  }
};
struct YccToRgbaPixel {
  static constexpr int kBytes = 4;
  static constexpr bool kConverts = true;
  static constexpr bool kUsesFourth = false;
  static void Store(std::uint8_t* p, std::int32_t y, const ChromaOffsets& o, std::int16_t) {
    p[0] = ClampSum(y + o.r), p[1] = ClampSum(y - o.g), p[2] = ClampSum(y + o.b);
    p[3] = 255;
  }
  static void Put(std::uint8_t* p, std::int32_t y, std::int32_t cb, std::int32_t cr, std::int16_t a, int) {
    Store(p, y, OffsetsOf(cb, cr), a);
  }
};
// Four components: inverted RGB with the fourth sample as alpha.
struct YccaToInvRgbaPixel {
  static constexpr int kBytes = 4;
  static constexpr bool kConverts = true;
  static constexpr bool kUsesFourth = true;
  static void Store(std::uint8_t* p, std::int32_t y, const ChromaOffsets& o, std::int16_t a) {
    p[0] = static_cast<std::uint8_t>(255 - ClampSum(y + o.r));
    p[1] = static_cast<std::uint8_t>(255 - ClampSum(y - o.g));
    p[2] = static_cast<std::uint8_t>(255 - ClampSum(y + o.b));
    p[3] = static_cast<std::uint8_t>(a);
  }
  static void Put(std::uint8_t* p, std::int32_t y, std::int32_t cb, std::int32_t cr, std::int16_t a, int) {
    Store(p, y, OffsetsOf(cb, cr), a);
  }
};

template <class W>
concept ConvertingWriter = W::kConverts;

// Writers of three bytes in R G B (1) or B G R (2) order, whose whole rows
// go through RgbRow.
template <class W>
concept PackedRgbWriter = W::kPackedRgb > 0 && std::endian::native == std::endian::little;

// ClampSum of v, in a form that runs in vector registers: the table's
// index keeps the low ten bits, so 16-bit sums give the same result.
inline std::uint32_t ClampSumLanes(int v) {
  const std::int16_t t = static_cast<std::int16_t>((v & 1023) - 512);
  return static_cast<std::uint16_t>(std::clamp<std::int16_t>(t, 0, 255));
}

// Eight pixels of one row from their luma and their per-pixel offsets
// (kept to 16 bits): each pixel as a 32-bit word stored over the next
// one's first byte, the last one in two pieces.
template <int kOrder>
void RgbRow(std::uint8_t* p, const std::int16_t* ys, const std::uint16_t* ro, const std::uint16_t* go,
            const std::uint16_t* bo) {
  std::uint32_t w[8];
  for (int i = 0; i < 8; ++i) {
    const std::uint16_t y = static_cast<std::uint16_t>(ys[i] + 512);
    const std::uint32_t r = ClampSumLanes(y + ro[i]), g = ClampSumLanes(y - go[i]), b = ClampSumLanes(y + bo[i]);
    w[i] = kOrder == 1 ? (r | g << 8 | b << 16) : (b | g << 8 | r << 16);
  }
  for (int i = 0; i < 7; ++i) std::memcpy(p + 3 * i, &w[i], 4);
  std::memcpy(p + 21, &w[7], 2);
  p[23] = static_cast<std::uint8_t>(w[7] >> 16);
}

// A luma block of an MCU: its index, the offset of its chroma part, its origin.
struct Luma {
  int block, chroma, ox, oy;
};
inline constexpr Luma k111[] = {{0, 0, 0, 0}};
inline constexpr Luma k422[] = {{0, 0, 0, 0}, {1, 4, 8, 0}};
inline constexpr Luma k411[] = {{0, 0, 0, 0}, {1, 4, 8, 0}, {2, 32, 0, 8}, {3, 36, 8, 8}};

// Writes the pixels of rectangle r (relative to the block) of one luma
// block; SX, SY: pixels per chroma sample across and down (pitch 8). A
// converting writer gets each chroma pair's offsets once for all the
// pixels that share it.
template <class W, int SX, int SY>
void Block(const std::int16_t* y, const std::int16_t* cb, const std::int16_t* cr, const std::int16_t* a,
           std::uint8_t* target, std::int32_t stride, const JpgRect& r) {
  ChromaOffsets offsets[8];
  // Per-pixel offsets for RgbRow, kept from the chroma row's first row.
  [[maybe_unused]] alignas(16) std::uint16_t ro[8], go[8], bo[8];
  for (int row = r.top; row < r.bottom; ++row) {
    std::uint8_t* line = target + static_cast<std::ptrdiff_t>(row) * stride;
    if constexpr (ConvertingWriter<W>) {
      if constexpr (PackedRgbWriter<W>) {
        if (r.left == 0 && r.right == 8) {
          if (row == r.top || row % SY == 0) {
            const int base = 8 * (row / SY);
            for (int c = 0; c < 8 / SX; ++c) {
              const ChromaOffsets o = OffsetsOf(cb[base + c], cr[base + c]);
              for (int k = 0; k < SX; ++k) {
                ro[SX * c + k] = static_cast<std::uint16_t>(o.r);
                go[SX * c + k] = static_cast<std::uint16_t>(o.g);
                bo[SX * c + k] = static_cast<std::uint16_t>(o.b);
              }
            }
          }
          RgbRow<W::kPackedRgb>(line, y + 8 * row, ro, go, bo);
          continue;
        }
      }
      if (r.left == 0 && r.right == 8) {
        // A whole block row: the offsets of its 8 / SX chroma samples.
        if (row == r.top || row % SY == 0) {
          const int base = 8 * (row / SY);
          for (int c = 0; c < 8 / SX; ++c) offsets[c] = OffsetsOf(cb[base + c], cr[base + c]);
        }
        const std::int16_t* ys = y + 8 * row;
        const std::int16_t* as = a ? a + 8 * row : nullptr;
        for (int c = 0; c < 8 / SX; ++c)
          for (int k = 0; k < SX; ++k) {
            const int col = SX * c + k;
            W::Store(line + col * W::kBytes, ys[col], offsets[c], W::kUsesFourth && as ? as[col] : 0);
          }
        continue;
      }
      if (row == r.top || row % SY == 0) {
        const int base = 8 * (row / SY);
        for (int c = r.left / SX; c <= (r.right - 1) / SX; ++c) offsets[c] = OffsetsOf(cb[base + c], cr[base + c]);
      }
      const std::int16_t* ys = y + 8 * row;
      const std::int16_t* as = a ? a + 8 * row : nullptr;
      for (int col = r.left; col < r.right; ++col)
        W::Store(line + col * W::kBytes, ys[col], offsets[col / SX], as ? as[col] : 0);
    } else {
      for (int col = r.left; col < r.right; ++col) {
        const int ci = col / SX + 8 * (row / SY);
        W::Put(line + col * W::kBytes, y[8 * row + col], cb[ci], cr[ci], a ? a[8 * row + col] : 0, col);
      }
    }
  }
}

// The whole MCU, or only the visible rectangle vis (MCU-relative) of it.
template <class W, int SX, int SY, std::size_t N>
void Mcu(const Luma (&layout)[N], const std::int16_t* y, const std::int16_t* cb, const std::int16_t* cr,
         const std::int16_t* a, std::uint8_t* target, std::int32_t stride, const JpgRect* vis) {
  for (const Luma& lb : layout) {
    JpgRect r = {0, 0, 8, 8};
    if (vis) {
      JpgRect part;
      Jpg_IntersectRect(*vis, {lb.ox, lb.oy, lb.ox + 8, lb.oy + 8}, &part);
      Jpg_OffsetRect(part, lb.ox, lb.oy, &r);
      if (r.right <= r.left || r.bottom <= r.top) continue;
    }
    Block<W, SX, SY>(y + 64 * lb.block, cb + lb.chroma, cr + lb.chroma, a ? a + 64 * lb.block : nullptr,
                     target + lb.ox * W::kBytes + static_cast<std::ptrdiff_t>(lb.oy) * stride, stride, r);
  }
}

// The driver: locates MCU (x, y) in the DIB and writes it through the
// full-MCU kernel when it lands whole, else pixel by pixel. Blocks: the
// second and third component's first block, the fourth's (-1 when absent).
template <class W, int SX, int SY, std::size_t N>
std::int32_t Drive(JPG_STATE* st, std::uint32_t x, std::uint32_t y, const Luma (&layout)[N], int b1, int b2, int b3,
                   JpgOutKernelFn kernel) {
  constexpr std::int32_t mcuW = 8 * SX, mcuH = 8 * SY;
  if (st->DibChannels != W::kBytes) return JPG_ERR_NOT_SUPPORTED;
  std::uint8_t* target = nullptr;
  JpgRect vis;
  std::int32_t rc = Jpg_LocateDibMcu(st, mcuW, mcuH, x, y, W::kBytes, &target, &vis);
  if (rc) return rc;
  st->mcu_target = target;
  const std::int16_t* m = st->mcu_buffer;
  const std::int16_t* a = b3 >= 0 ? m + 64 * b3 : nullptr;
  if (Jpg_RectEqual(vis, {0, 0, mcuW, mcuH}) && kernel) {
    kernel(m, m + 64 * b1, m + 64 * b2, a, target, st->DibLineBytes);
    return JPG_SUCCESS;
  }
  Mcu<W, SX, SY>(layout, m, m + 64 * b1, m + 64 * b2, a, target, st->DibLineBytes, &vis);
  return JPG_SUCCESS;
}

}  // namespace jpg_mcu
