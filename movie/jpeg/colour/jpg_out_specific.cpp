// Fixed-case output converters: YCbCr 1:1:1, 4:2:2 and 4:1:1 into RGB, BGR
// and RGBA pixels, four components into RGBA, the single-channel copy and
// the plain copy converter; with the rectangle helpers and Jpg_LocateMcu.
#include <algorithm>

#include "movie/jpeg/decode/jpg_decode.h"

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

enum class Px { Rgb, Bgr, Rgba, InvRgba };

inline std::uint8_t Clamp8(std::int32_t v) { return static_cast<std::uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v)); }

constexpr int BytesPer(Px p) { return (p == Px::Rgb || p == Px::Bgr) ? 3 : 4; }

// One luma block with its chroma part (pitch 8); SX, SY: pixels per chroma
// sample across and down. Writes only the pixels inside r.
template <Px P, int SX, int SY>
void YccBlock(const std::int16_t* Y, const std::int16_t* Cb, const std::int16_t* Cr, const std::int16_t* A,
              std::uint8_t* target, std::int32_t stride, const JpgRect& r) {
  constexpr int bpp = BytesPer(P);
  for (int y = r.top; y < r.bottom; ++y) {
    std::uint8_t* row = target + static_cast<std::ptrdiff_t>(y) * stride;
    for (int x = r.left; x < r.right; ++x) {
      const int ci = x / SX + 8 * (y / SY);
      const std::int32_t cb = Cb[ci], cr = Cr[ci], yy = Y[8 * y + x];
      const std::int32_t rt = (359 * cr - 45813) >> 8;
      const std::int32_t gt = (88 * cb + 183 * cr - 34806) >> 8;
      const std::int32_t bt = (454 * cb - 57937) >> 8;
      const std::uint8_t R = Clamp8(yy + rt), G = Clamp8(yy - gt), B = Clamp8(yy + bt);
      std::uint8_t* p = row + x * bpp;
      if constexpr (P == Px::Rgb) {
        p[0] = R, p[1] = G, p[2] = B;
      } else if constexpr (P == Px::Bgr) {
        p[0] = B, p[1] = G, p[2] = R;
      } else if constexpr (P == Px::Rgba) {
        p[0] = R, p[1] = G, p[2] = B, p[3] = 255;
      } else {
        p[0] = static_cast<std::uint8_t>(255 - R), p[1] = static_cast<std::uint8_t>(255 - G);
        p[2] = static_cast<std::uint8_t>(255 - B), p[3] = static_cast<std::uint8_t>(A[8 * y + x]);
      }
    }
  }
}

constexpr JpgRect kBlock = {0, 0, 8, 8};

// Luma blocks of an MCU: block index, chroma offset, origin.
struct LumaBlock {
  int y, chroma, ox, oy;
};
constexpr LumaBlock k111[] = {{0, 0, 0, 0}};
constexpr LumaBlock k422[] = {{0, 0, 0, 0}, {1, 4, 8, 0}};
constexpr LumaBlock k411[] = {{0, 0, 0, 0}, {1, 4, 8, 0}, {2, 32, 0, 8}, {3, 36, 8, 8}};

template <Px P, int SX, int SY, std::size_t N>
void FullMcu(const LumaBlock (&layout)[N], const std::int16_t* Y, const std::int16_t* Cb, const std::int16_t* Cr,
             const std::int16_t* A, std::uint8_t* target, std::int32_t stride) {
  for (const LumaBlock& lb : layout)
    YccBlock<P, SX, SY>(Y + 64 * lb.y, Cb + lb.chroma, Cr + lb.chroma, A ? A + 64 * lb.y : nullptr,
                        target + lb.ox * BytesPer(P) + static_cast<std::ptrdiff_t>(lb.oy) * stride, stride, kBlock);
}

// The driver every fixed case shares.
template <Px P, int SX, int SY, std::size_t N>
std::int32_t Drive(JPG_STATE* st, std::uint32_t x, std::uint32_t y, const LumaBlock (&layout)[N], int cbBlock,
                   int crBlock, int aBlock, JpgOutKernelFn kernel) {
  const std::int32_t mcuW = SX * 8, mcuH = SY * 8;
  const JpgRect roi = {st->RoiLeft, st->RoiTop, st->RoiRight, st->RoiBottom};
  std::uint8_t* target = nullptr;
  JpgRect vis;
  if (st->DibChannels != BytesPer(P)) return JPG_ERR_NOT_SUPPORTED;
  std::int32_t rc = Jpg_LocateMcu(roi, mcuW, mcuH, x, y, st->DibChannels, st->DibLineBytes, st->stream.output_row,
                                  st->DibWidth, st->DibHeight, &target, &vis);
  if (rc) return rc;
  st->mcu_target = target;
  const std::int16_t* m = st->mcu_buffer;
  const std::int16_t* Y = m;
  const std::int16_t* Cb = m + 64 * cbBlock;
  const std::int16_t* Cr = m + 64 * crBlock;
  const std::int16_t* A = aBlock >= 0 ? m + 64 * aBlock : nullptr;
  if (Jpg_RectEqual(vis, {0, 0, mcuW, mcuH}) && kernel) {
    kernel(Y, Cb, Cr, A, target, st->DibLineBytes);
    return JPG_SUCCESS;
  }
  for (const LumaBlock& lb : layout) {
    JpgRect part, local;
    Jpg_IntersectRect(vis, {lb.ox, lb.oy, lb.ox + 8, lb.oy + 8}, &part);
    Jpg_OffsetRect(part, lb.ox, lb.oy, &local);
    if (local.right <= local.left || local.bottom <= local.top) continue;
    std::uint8_t* t = target + static_cast<std::ptrdiff_t>(lb.ox) * st->DibChannels +
                      static_cast<std::ptrdiff_t>(lb.oy) * st->DibLineBytes;
    YccBlock<P, SX, SY>(Y + 64 * lb.y, Cb + lb.chroma, Cr + lb.chroma, A ? A + 64 * lb.y : nullptr, t,
                        st->DibLineBytes, local);
  }
  return JPG_SUCCESS;
}

}  // namespace

// ---- Full-MCU kernels ----------------------------------------------------------

#define JPG_KERNEL(name, P, SX, SY, layout)                                                                 \
  void name(const std::int16_t* y, const std::int16_t* cb, const std::int16_t* cr, const std::int16_t* a, \
            std::uint8_t* t, std::int32_t stride) {                                                         \
    FullMcu<P, SX, SY>(layout, y, cb, cr, a, t, stride);                                                    \
  }
JPG_KERNEL(Jpg_Out111RgbMcu, Px::Rgb, 1, 1, k111)
JPG_KERNEL(Jpg_Out111BgrMcu, Px::Bgr, 1, 1, k111)
JPG_KERNEL(Jpg_Out411RgbMcu, Px::Rgb, 2, 2, k411)
JPG_KERNEL(Jpg_Out411BgrMcu, Px::Bgr, 2, 2, k411)
JPG_KERNEL(Jpg_Out422RgbMcu, Px::Rgb, 2, 1, k422)
JPG_KERNEL(Jpg_Out422BgrMcu, Px::Bgr, 2, 1, k422)
JPG_KERNEL(Jpg_Out111RgbaMcu, Px::Rgba, 1, 1, k111)
JPG_KERNEL(Jpg_Out411RgbaMcu, Px::Rgba, 2, 2, k411)
JPG_KERNEL(Jpg_Out422RgbaMcu, Px::Rgba, 2, 1, k422)
JPG_KERNEL(Jpg_Out1111RgbaMcu, Px::InvRgba, 1, 1, k111)
#undef JPG_KERNEL

// ---- Drivers ----------------------------------------------------------------------

#define JPG_DRIVER(name, P, SX, SY, layout, cb, cr, a, slot)               \
  std::int32_t name(JPG_STATE* st, std::uint32_t x, std::uint32_t y) {         \
    return Drive<P, SX, SY>(st, x, y, layout, cb, cr, a, st->stream.context->kernels.slot); \
  }
JPG_DRIVER(Jpg_Out111Rgb, Px::Rgb, 1, 1, k111, 1, 2, -1, out_111_rgb)
JPG_DRIVER(Jpg_Out111Bgr, Px::Bgr, 1, 1, k111, 1, 2, -1, out_111_bgr)
JPG_DRIVER(Jpg_Out411Rgb, Px::Rgb, 2, 2, k411, 4, 5, -1, out_411_rgb)
JPG_DRIVER(Jpg_Out411Bgr, Px::Bgr, 2, 2, k411, 4, 5, -1, out_411_bgr)
JPG_DRIVER(Jpg_Out422Rgb, Px::Rgb, 2, 1, k422, 2, 3, -1, out_422_rgb)
JPG_DRIVER(Jpg_Out422Bgr, Px::Bgr, 2, 1, k422, 2, 3, -1, out_422_bgr)
JPG_DRIVER(Jpg_Out111Rgba, Px::Rgba, 1, 1, k111, 1, 2, -1, out_111_rgba)
JPG_DRIVER(Jpg_Out411Rgba, Px::Rgba, 2, 2, k411, 4, 5, -1, out_411_rgba)
JPG_DRIVER(Jpg_Out422Rgba, Px::Rgba, 2, 1, k422, 2, 3, -1, out_422_rgba)
JPG_DRIVER(Jpg_Out1111Rgba, Px::InvRgba, 1, 1, k111, 1, 2, 3, out_1111_rgba)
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
  const JpgRect roi = {st->RoiLeft, st->RoiTop, st->RoiRight, st->RoiBottom};
  std::uint8_t* target = nullptr;
  JpgRect vis;
  std::int32_t rc = Jpg_LocateMcu(roi, 8, 8, x, y, st->DibChannels, st->DibLineBytes, st->stream.output_row,
                                  st->DibWidth, st->DibHeight, &target, &vis);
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
  const JpgRect roi = {st->RoiLeft, st->RoiTop, st->RoiRight, st->RoiBottom};
  std::uint8_t* target = nullptr;
  JpgRect vis;
  std::int32_t rc = Jpg_LocateMcu(roi, 8, 8, x, y, st->DibChannels, st->DibLineBytes, st->stream.output_row,
                                  st->DibWidth, st->DibHeight, &target, &vis);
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
