// Fixed-case output converters, second half: four components with their
// fourth channel (4:2:2:4 and 4:1:1:4 into RGBA), copies without colour
// conversion (into RGBA, four channels, three bytes, 4:1:1 and 4:2:2) and
// packed Y Cb Y Cr.
#include "movie/jpeg/decode/jpg_decode.h"

namespace {

inline std::uint8_t Clamp8(std::int32_t v) { return static_cast<std::uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v)); }
inline std::uint8_t Low(std::int16_t v) { return static_cast<std::uint8_t>(v); }

// Pixel writers: luma (or first component) sample, the chroma (or second
// and third) samples covering the pixel, the fourth sample, the column.
struct InvRgbaWithFourth {
  static constexpr int kBytes = 4;
  static void Put(std::uint8_t* p, std::int32_t y, std::int32_t cb, std::int32_t cr, std::int16_t a, int) {
    const std::int32_t r = (359 * cr - 45813) >> 8, g = (88 * cb + 183 * cr - 34806) >> 8, b = (454 * cb - 57937) >> 8;
    p[0] = static_cast<std::uint8_t>(255 - Clamp8(y + r));
    p[1] = static_cast<std::uint8_t>(255 - Clamp8(y - g));
    p[2] = static_cast<std::uint8_t>(255 - Clamp8(y + b));
    p[3] = Low(a);
  }
};
struct CopyThreeOpaque {
  static constexpr int kBytes = 4;
  static void Put(std::uint8_t* p, std::int32_t c0, std::int32_t c1, std::int32_t c2, std::int16_t, int) {
    p[0] = static_cast<std::uint8_t>(c0), p[1] = static_cast<std::uint8_t>(c1), p[2] = static_cast<std::uint8_t>(c2);
    p[3] = 255;
  }
};
struct CopyFour {
  static constexpr int kBytes = 4;
  static void Put(std::uint8_t* p, std::int32_t c0, std::int32_t c1, std::int32_t c2, std::int16_t c3, int) {
    p[0] = static_cast<std::uint8_t>(c0), p[1] = static_cast<std::uint8_t>(c1), p[2] = static_cast<std::uint8_t>(c2);
    p[3] = Low(c3);
  }
};
struct CopyThree {
  static constexpr int kBytes = 3;
  static void Put(std::uint8_t* p, std::int32_t c0, std::int32_t c1, std::int32_t c2, std::int16_t, int) {
    p[0] = static_cast<std::uint8_t>(c0), p[1] = static_cast<std::uint8_t>(c1), p[2] = static_cast<std::uint8_t>(c2);
  }
};
struct PackedYcbycr {
  static constexpr int kBytes = 2;
  static void Put(std::uint8_t* p, std::int32_t y, std::int32_t cb, std::int32_t cr, std::int16_t, int column) {
    p[0] = static_cast<std::uint8_t>(y);
    p[1] = static_cast<std::uint8_t>((column & 1) ? cr : cb);
  }
};

// A luma block of an MCU: its index, the offset of its chroma part, its origin.
struct Luma {
  int block, chroma, ox, oy;
};
constexpr Luma k111[] = {{0, 0, 0, 0}};
constexpr Luma k422[] = {{0, 0, 0, 0}, {1, 4, 8, 0}};
constexpr Luma k411[] = {{0, 0, 0, 0}, {1, 4, 8, 0}, {2, 32, 0, 8}, {3, 36, 8, 8}};

// Writes the pixels of rectangle r (relative to the block) of one luma block.
template <class W, int SX, int SY>
void Block(const std::int16_t* y, const std::int16_t* cb, const std::int16_t* cr, const std::int16_t* a,
           std::uint8_t* target, std::int32_t stride, const JpgRect& r) {
  for (int row = r.top; row < r.bottom; ++row) {
    std::uint8_t* line = target + static_cast<std::ptrdiff_t>(row) * stride;
    for (int col = r.left; col < r.right; ++col) {
      const int ci = col / SX + 8 * (row / SY);
      W::Put(line + col * W::kBytes, y[8 * row + col], cb[ci], cr[ci], a ? a[8 * row + col] : 0, col);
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

// The driver every case of this half shares. Blocks: chroma (or second and
// third component) and fourth component, -1 when absent.
template <class W, int SX, int SY, std::size_t N>
std::int32_t Drive(JPG_STATE* st, std::uint32_t x, std::uint32_t y, const Luma (&layout)[N], int b1, int b2, int b3,
                   JpgOutKernelFn kernel) {
  constexpr std::int32_t mcuW = 8 * SX, mcuH = 8 * SY;
  if (st->DibChannels != W::kBytes) return JPG_ERR_NOT_SUPPORTED;
  const JpgRect roi = {st->RoiLeft, st->RoiTop, st->RoiRight, st->RoiBottom};
  std::uint8_t* target = nullptr;
  JpgRect vis;
  std::int32_t rc = Jpg_LocateMcu(roi, mcuW, mcuH, x, y, W::kBytes, st->DibLineBytes, st->stream.output_row,
                                  st->DibWidth, st->DibHeight, &target, &vis);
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

}  // namespace

#define JPG_KERNEL(name, W, SX, SY, layout)                                                                    \
  void name(const std::int16_t* c0, const std::int16_t* c1, const std::int16_t* c2, const std::int16_t* c3, \
            std::uint8_t* t, std::int32_t stride) {                                                          \
    Mcu<W, SX, SY>(layout, c0, c1, c2, c3, t, stride, nullptr);                                              \
  }
JPG_KERNEL(Jpg_Out4224RgbaMcu, InvRgbaWithFourth, 2, 1, k422)
JPG_KERNEL(Jpg_Out4114RgbaMcu, InvRgbaWithFourth, 2, 2, k411)
JPG_KERNEL(Jpg_OutCopy111RgbaMcu, CopyThreeOpaque, 1, 1, k111)
JPG_KERNEL(Jpg_OutCopy1111RgbaMcu, CopyFour, 1, 1, k111)
JPG_KERNEL(Jpg_OutCopy111Mcu, CopyThree, 1, 1, k111)
JPG_KERNEL(Jpg_OutCopy411Mcu, CopyThree, 2, 2, k411)
JPG_KERNEL(Jpg_OutCopy422Mcu, CopyThree, 2, 1, k422)
JPG_KERNEL(Jpg_Out422YcbycrMcu, PackedYcbycr, 2, 1, k422)
#undef JPG_KERNEL

std::int32_t Jpg_Out4224Rgba(JPG_STATE* st, std::uint32_t x, std::uint32_t y) {
  return Drive<InvRgbaWithFourth, 2, 1>(st, x, y, k422, 2, 3, 4, st->stream.context->kernels.out_4224_rgba);
}
std::int32_t Jpg_Out4114Rgba(JPG_STATE* st, std::uint32_t x, std::uint32_t y) {
  return Drive<InvRgbaWithFourth, 2, 2>(st, x, y, k411, 4, 5, 6, st->stream.context->kernels.out_4114_rgba);
}
std::int32_t Jpg_OutCopy111Rgba(JPG_STATE* st, std::uint32_t x, std::uint32_t y) {
  return Drive<CopyThreeOpaque, 1, 1>(st, x, y, k111, 1, 2, -1, st->stream.context->kernels.out_copy_111_rgba);
}
std::int32_t Jpg_OutCopy1111Rgba(JPG_STATE* st, std::uint32_t x, std::uint32_t y) {
  return Drive<CopyFour, 1, 1>(st, x, y, k111, 1, 2, 3, st->stream.context->kernels.out_copy_1111_rgba);
}
std::int32_t Jpg_OutCopy111(JPG_STATE* st, std::uint32_t x, std::uint32_t y) {
  // Chosen as well for 4:2:2 YCbCr into 3-byte YCbCr pixels, whose MCU this
  // case cannot lay out: such frames go the generic way.
  if (Jpg_FrameSubsampled(st)) return Jpg_OutputGenericFrame(st, x, y);
  return Drive<CopyThree, 1, 1>(st, x, y, k111, 1, 2, -1, Jpg_OutCopy111Mcu);
}
std::int32_t Jpg_OutCopy411(JPG_STATE* st, std::uint32_t x, std::uint32_t y) {
  return Drive<CopyThree, 2, 2>(st, x, y, k411, 4, 5, -1, st->stream.context->kernels.out_copy_411);
}
std::int32_t Jpg_OutCopy422(JPG_STATE* st, std::uint32_t x, std::uint32_t y) {
  return Drive<CopyThree, 2, 1>(st, x, y, k422, 2, 3, -1, st->stream.context->kernels.out_copy_422);
}
std::int32_t Jpg_Out422Ycbycr(JPG_STATE* st, std::uint32_t x, std::uint32_t y) {
  return Drive<PackedYcbycr, 2, 1>(st, x, y, k422, 2, 3, -1, st->stream.context->kernels.out_422_ycbycr);
}
