// Fixed-case output converters, second half: four components with their
// fourth channel (4:2:2:4 and 4:1:1:4 into RGBA), copies without colour
// conversion (into RGBA, four channels, three bytes, 4:1:1 and 4:2:2) and
// packed Y Cb Y Cr.
#include "movie/jpeg/colour/jpg_mcu_writer.h"

using namespace jpg_mcu;

namespace {

inline std::uint8_t Low(std::int16_t v) { return static_cast<std::uint8_t>(v); }

// Pixel writers that copy the samples as they are.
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

}  // namespace

#define JPG_KERNEL(name, W, SX, SY, layout)                                                                    \
  void name(const std::int16_t* c0, const std::int16_t* c1, const std::int16_t* c2, const std::int16_t* c3, \
            std::uint8_t* t, std::int32_t stride) {                                                          \
    Mcu<W, SX, SY>(layout, c0, c1, c2, c3, t, stride, nullptr);                                              \
  }
JPG_KERNEL(Jpg_Out4224RgbaMcu, YccaToInvRgbaPixel, 2, 1, k422)
JPG_KERNEL(Jpg_Out4114RgbaMcu, YccaToInvRgbaPixel, 2, 2, k411)
JPG_KERNEL(Jpg_OutCopy111RgbaMcu, CopyThreeOpaque, 1, 1, k111)
JPG_KERNEL(Jpg_OutCopy1111RgbaMcu, CopyFour, 1, 1, k111)
JPG_KERNEL(Jpg_OutCopy111Mcu, CopyThree, 1, 1, k111)
JPG_KERNEL(Jpg_OutCopy411Mcu, CopyThree, 2, 2, k411)
JPG_KERNEL(Jpg_OutCopy422Mcu, CopyThree, 2, 1, k422)
JPG_KERNEL(Jpg_Out422YcbycrMcu, PackedYcbycr, 2, 1, k422)
#undef JPG_KERNEL

std::int32_t Jpg_Out4224Rgba(JPG_STATE* st, std::uint32_t x, std::uint32_t y) {
  return Drive<YccaToInvRgbaPixel, 2, 1>(st, x, y, k422, 2, 3, 4, st->stream.context->kernels.out_4224_rgba);
}
std::int32_t Jpg_Out4114Rgba(JPG_STATE* st, std::uint32_t x, std::uint32_t y) {
  return Drive<YccaToInvRgbaPixel, 2, 2>(st, x, y, k411, 4, 5, 6, st->stream.context->kernels.out_4114_rgba);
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
