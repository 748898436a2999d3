// Fixed-case output converters: YCbCr 1:1:1, 4:2:2 and 4:1:1 into RGB, BGR
// and RGBA pixels, four components into RGBA, the single-channel copy and
// the plain copy converter; with the rectangle helpers and Jpg_LocateMcu.
#include <algorithm>

#include "movie/jpeg/colour/jpg_mcu_writer.h"

using namespace jpg_mcu;

// ---- Rectangles -------------------------------------------------------------

void Jpg_IntersectRect(const JpgRect& a, const JpgRect& b, JpgRect* out) {
  if (a.left <= b.right && a.right >= b.left && a.top <= b.bottom && a.bottom >= b.top) {
    *out = {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  } else {
    *out = {0, 0, 0, 0};
  }
}

bool Jpg_RectEqual(const JpgRect& a, const JpgRect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

bool Jpg_RectDiffers(const JpgRect& a, const JpgRect& b) { return !Jpg_RectEqual(a, b); }

void Jpg_OffsetRect(const JpgRect& r, std::int32_t px, std::int32_t py, JpgRect* out) {
  if (Jpg_RectEqual(r, {0, 0, 0, 0})) {
    *out = r;
    return;
  }
  *out = {r.left - px, r.top - py, r.right - px, r.bottom - py};
}

std::int32_t Jpg_LocateMcu(const JpgRect& roi, std::int32_t mcuW, std::int32_t mcuH, std::uint32_t x, std::uint32_t y,
                           std::int32_t bpp, std::int32_t stride, std::uint8_t* pixels, std::int32_t dibW,
                           std::int32_t dibH, std::uint8_t** target, JpgRect* rect) {
  const std::int64_t px = static_cast<std::int64_t>(x) * mcuW, py = static_cast<std::int64_t>(y) * mcuH;
  const std::int64_t H = dibH < 0 ? -static_cast<std::int64_t>(dibH) : dibH;
  std::int64_t ox, oy, l, t, r, b;
  if (roi.left == 0 && roi.top == 0 && roi.right == 0 && roi.bottom == 0) {
    ox = px, oy = py;
    l = 0, t = 0;
    r = std::min<std::int64_t>(mcuW, dibW - px);
    b = std::min<std::int64_t>(mcuH, H - py);
  } else {
    if (px >= roi.right || px + mcuW < roi.left || py >= roi.bottom || py + mcuH < roi.top) return JPG_ERR_INVALID_STATE;
    ox = px - roi.left, oy = py - roi.top;
    l = std::max<std::int64_t>(0, roi.left - px);
    r = std::min<std::int64_t>({mcuW, roi.right - px, roi.left - px + dibW});
    t = std::max<std::int64_t>(0, roi.top - py);
    b = std::min<std::int64_t>({mcuH, roi.bottom - py, roi.top - py + H});
  }
  // Nothing of this MCU lands in the DIB.
  if (r <= l || b <= t || !pixels) return JPG_ERR_INVALID_STATE;
  *rect = {static_cast<std::int32_t>(l), static_cast<std::int32_t>(t), static_cast<std::int32_t>(r),
           static_cast<std::int32_t>(b)};
  *target = pixels + static_cast<std::ptrdiff_t>(ox * bpp) + static_cast<std::ptrdiff_t>(oy * stride);
  return JPG_SUCCESS;
}

namespace {

constexpr JpgRect kBlock = {0, 0, 8, 8};

}  // namespace

// ---- Full-MCU kernels ----------------------------------------------------------

#define JPG_KERNEL(name, W, SX, SY, layout)                                                                 \
  void name(const std::int16_t* y, const std::int16_t* cb, const std::int16_t* cr, const std::int16_t* a, \
            std::uint8_t* t, std::int32_t stride) {                                                         \
    Mcu<W, SX, SY>(layout, y, cb, cr, a, t, stride, nullptr);                                               \
  }
JPG_KERNEL(Jpg_Out111RgbMcu, YccToRgbPixel, 1, 1, k111)
JPG_KERNEL(Jpg_Out111BgrMcu, YccToBgrPixel, 1, 1, k111)
JPG_KERNEL(Jpg_Out411RgbMcu, YccToRgbPixel, 2, 2, k411)
JPG_KERNEL(Jpg_Out411BgrMcu, YccToBgrPixel, 2, 2, k411)
JPG_KERNEL(Jpg_Out422RgbMcu, YccToRgbPixel, 2, 1, k422)
JPG_KERNEL(Jpg_Out422BgrMcu, YccToBgrPixel, 2, 1, k422)
JPG_KERNEL(Jpg_Out111RgbaMcu, YccToRgbaPixel, 1, 1, k111)
JPG_KERNEL(Jpg_Out411RgbaMcu, YccToRgbaPixel, 2, 2, k411)
JPG_KERNEL(Jpg_Out422RgbaMcu, YccToRgbaPixel, 2, 1, k422)
JPG_KERNEL(Jpg_Out1111RgbaMcu, YccaToInvRgbaPixel, 1, 1, k111)
#undef JPG_KERNEL

// ---- Drivers ----------------------------------------------------------------------

#define JPG_DRIVER(name, W, SX, SY, layout, cb, cr, a, slot)                                  \
  std::int32_t name(JPG_STATE* st, std::uint32_t x, std::uint32_t y) {                          \
    return Drive<W, SX, SY>(st, x, y, layout, cb, cr, a, st->stream.context->kernels.slot); \
  }
JPG_DRIVER(Jpg_Out111Rgb, YccToRgbPixel, 1, 1, k111, 1, 2, -1, out_111_rgb)
JPG_DRIVER(Jpg_Out111Bgr, YccToBgrPixel, 1, 1, k111, 1, 2, -1, out_111_bgr)
JPG_DRIVER(Jpg_Out411Rgb, YccToRgbPixel, 2, 2, k411, 4, 5, -1, out_411_rgb)
JPG_DRIVER(Jpg_Out411Bgr, YccToBgrPixel, 2, 2, k411, 4, 5, -1, out_411_bgr)
JPG_DRIVER(Jpg_Out422Rgb, YccToRgbPixel, 2, 1, k422, 2, 3, -1, out_422_rgb)
JPG_DRIVER(Jpg_Out422Bgr, YccToBgrPixel, 2, 1, k422, 2, 3, -1, out_422_bgr)
JPG_DRIVER(Jpg_Out111Rgba, YccToRgbaPixel, 1, 1, k111, 1, 2, -1, out_111_rgba)
JPG_DRIVER(Jpg_Out411Rgba, YccToRgbaPixel, 2, 2, k411, 4, 5, -1, out_411_rgba)
JPG_DRIVER(Jpg_Out422Rgba, YccToRgbaPixel, 2, 1, k422, 2, 3, -1, out_422_rgba)
JPG_DRIVER(Jpg_Out1111Rgba, YccaToInvRgbaPixel, 1, 1, k111, 1, 2, 3, out_1111_rgba)
#undef JPG_DRIVER

// ---- Single-channel copy ------------------------------------------------------------

namespace {
void SingleChannelRect(const std::int16_t* block, std::uint8_t* target, std::int32_t stride, std::int32_t bpp,
                       const JpgRect& r) {
  for (int y = r.top; y < r.bottom; ++y) {
    std::uint8_t* row = target + static_cast<std::ptrdiff_t>(y) * stride;
    for (int x = r.left; x < r.right; ++x) row[static_cast<std::ptrdiff_t>(x) * bpp] = Clamp8(block[8 * y + x]);
  }
}
}  // namespace

void Jpg_OutSingleChannelMcu(const std::int16_t* block, const std::int16_t*, const std::int16_t*, const std::int16_t*,
                             std::uint8_t* target, std::int32_t stride) {
  SingleChannelRect(block, target, stride, 1, kBlock);
}

std::int32_t Jpg_OutSingleChannel(JPG_STATE* st, std::uint32_t x, std::uint32_t y) {
  std::uint8_t* target = nullptr;
  JpgRect vis;
  std::int32_t rc = Jpg_LocateDibMcu(st, 8, 8, x, y, st->DibChannels, &target, &vis);
  if (rc) return rc;
  st->mcu_target = target;
  JpgKernelTable& k = st->stream.context->kernels;
  if (Jpg_RectEqual(vis, kBlock) && st->DibChannels == 1 && k.out_single_channel) {
    k.out_single_channel(st->mcu_buffer, nullptr, nullptr, nullptr, target, st->DibLineBytes);
    return JPG_SUCCESS;
  }
  JpgRect r;
  Jpg_IntersectRect(vis, kBlock, &r);
  SingleChannelRect(st->mcu_buffer, target, st->DibLineBytes, st->DibChannels, r);
  return JPG_SUCCESS;
}

// ---- Plain copy converter -------------------------------------------------------------

std::int32_t Jpg_OutPlainCopy(JPG_STATE* st, std::uint32_t x, std::uint32_t y) {
  // One block per component on an 8 x 8 grid: a subsampled frame (behind a
  // YCbCr DIB, which needs no up-sampling flag) goes the generic way.
  if (Jpg_FrameSubsampled(st)) return Jpg_OutputGenericFrame(st, x, y);
  std::uint8_t* target = nullptr;
  JpgRect vis;
  std::int32_t rc = Jpg_LocateDibMcu(st, 8, 8, x, y, st->DibChannels, &target, &vis);
  if (rc) return rc;
  st->mcu_target = target;
  const std::int32_t channels = st->DibChannels;
  const bool reverse = st->DibColor == JPG_COLOR_BGR && st->JpegColor == JPG_COLOR_RGB;
  std::int32_t channel = reverse ? 2 : 0;
  const std::int32_t step = reverse ? -1 : 1;
  const std::int16_t* sample = st->mcu_buffer;
  const std::int16_t* const sampleEnd = st->mcu_buffer + 64 * kJpgMcuBufferBlocks;
  const bool grey = st->JpegColor == JPG_COLOR_GREY;
  auto each = [&](auto&& fn) {
    for (int yy = vis.top; yy < vis.bottom; ++yy) {
      std::uint8_t* row = target + static_cast<std::ptrdiff_t>(yy) * st->DibLineBytes;
      for (int xx = vis.left; xx < vis.right; ++xx) fn(row + static_cast<std::ptrdiff_t>(xx) * channels, xx, yy);
    }
  };
  for (std::int32_t k = 0; k < channels; ++k, channel += step) {
    if (channel < 0 || channel >= channels) continue;
    if (grey && k >= 1) {
      each([&](std::uint8_t* px, int, int) { px[channel] = k < 3 ? px[channel - 1] : 255; });
      continue;
    }
    if (k < st->frame.ncomps) {
      const JpgFrameComponent& c = st->frame.comps[k];
      for (int b = 0; b < c.h * c.v && sample + 64 <= sampleEnd; ++b, sample += 64) {
        const std::int16_t* blk = sample;
        each([&](std::uint8_t* px, int xx, int yy) { px[channel] = static_cast<std::uint8_t>(blk[8 * yy + xx]); });
      }
    } else if (k == 3 && st->DibColor == JPG_COLOR_RGBA) {
      each([&](std::uint8_t* px, int, int) { px[channel] = 255; });
      sample += 64;
    }
  }
  return JPG_SUCCESS;
}
