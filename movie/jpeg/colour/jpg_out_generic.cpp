// The generic output path: any sampling factors, any DIB channel count,
// non-interleaved scans and progressive images. Each component is
// up-sampled (replicated or interpolated) into a staging area, then stored
// into its byte of every pixel; YCbCr conversion runs afterwards in place.
#include <algorithm>
#include <cstring>

#include "movie/jpeg/colour/jpg_stage.h"

namespace {

inline std::uint8_t Clamp8(std::int32_t v) { return static_cast<std::uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v)); }
inline std::int32_t S(const std::int16_t* b, int row, int col) { return b[8 * row + col]; }

// YCbCr to RGB in place on one pixel's first three bytes (8 fractional
// bits; the green term rounds the negated sum).
void ConvertPixel(std::uint8_t* p, std::int32_t channels, std::int32_t dibColor, std::int32_t jpegColor,
                  bool setAlpha) {
  const std::int32_t y = p[0], cb = p[1], cr = p[2];
  const std::uint8_t r = Clamp8(y + ((359 * cr - 45813) >> 8));
  const std::uint8_t g = Clamp8(y + ((-88 * cb - 183 * cr + 34806) >> 8));
  const std::uint8_t b = Clamp8(y + ((454 * cb - 57937) >> 8));
  if (channels == 3) {
    if (dibColor == JPG_COLOR_BGR) p[0] = b, p[1] = g, p[2] = r;
    else p[0] = r, p[1] = g, p[2] = b;
  } else if (jpegColor == JPG_COLOR_YCBCRA) {
    p[0] = static_cast<std::uint8_t>(255 - r), p[1] = static_cast<std::uint8_t>(255 - g);
    p[2] = static_cast<std::uint8_t>(255 - b);
  } else if (jpegColor == JPG_COLOR_YCBCR) {
    p[0] = r, p[1] = g, p[2] = b;
    if (setAlpha && channels >= 4) p[3] = 255;
  }
}

bool ConvertibleDib(const JPG_STATE* st) {
  const std::int32_t dc = st->DibColor;
  return (dc == JPG_COLOR_RGB || dc == JPG_COLOR_BGR || dc == JPG_COLOR_RGBA) && st->DibChannels >= 3;
}

// The components an MCU of the current scan carries, in buffer order.
std::int32_t McuComponents(const JPG_STATE* st, bool progressive, std::int32_t b, std::int32_t doubleSize,
                           JpgStageComponent out[4], std::int32_t* mcuW, std::int32_t* mcuH) {
  const JpgFrame& f = st->frame;
  const JpgScan* scan = st->current_scan;
  const bool single = !progressive && scan && scan->ncomps == 1;
  std::int32_t count = 0, offset = 0;
  const std::int32_t total = progressive || !scan ? f.ncomps : scan->ncomps;
  for (int j = 0; j < total && j < 4; ++j) {
    const std::int32_t ci = progressive || !scan ? j : scan->comps[j].comp_index;
    const JpgFrameComponent& fc = f.comps[ci];
    JpgStageComponent& c = out[count++];
    c.index = ci;
    c.offset = offset;
    c.blocks = st->mcu_buffer + 64 * offset;
    c.across = single ? 1 : fc.h;
    c.down = single ? 1 : fc.v;
    c.fx = f.max_h / fc.h;
    c.fy = f.max_v / fc.v;
    c.size = b;
    // Chroma transformed one size larger already stands at luma resolution.
    if (doubleSize && b < 8 && fc.h * fc.v == 1) {
      c.size = b * c.fx;
      c.fx = c.fy = 1;
    }
    offset += single ? 1 : fc.h * fc.v;
  }
  if (single) {
    *mcuW = out[0].fx * out[0].size;
    *mcuH = out[0].fy * out[0].size;
  } else {
    *mcuW = b * f.max_h;
    *mcuH = b * f.max_v;
  }
  return count;
}

}  // namespace

// ---- Staging -------------------------------------------------------------------

void Jpg_StageReplicate(const JpgStageComponent& c, JpgStage* stage) {
  for (int by = 0; by < c.down; ++by)
    for (int bx = 0; bx < c.across; ++bx) {
      const std::int16_t* blk = c.blocks + 64 * (by * c.across + bx);
      for (int i = 0; i < c.size; ++i)
        for (int j = 0; j < c.size; ++j) {
          const std::uint8_t v = static_cast<std::uint8_t>(S(blk, i, j));
          const int ox = (bx * c.size + j) * c.fx, oy = (by * c.size + i) * c.fy;
          for (int a = 0; a < c.fy && oy + a < kJpgStagePitch; ++a)
            for (int e = 0; e < c.fx && ox + e < kJpgStagePitch; ++e)
              stage->bytes[(oy + a) * kJpgStagePitch + ox + e] = v;
        }
    }
}

void Jpg_StageInterpolateH(const JpgStageComponent& c, const std::int16_t* left, const std::int16_t* right,
                           JpgStage* stage) {
  const int n = c.size;
  for (int by = 0; by < c.down; ++by)
    for (int bx = 0; bx < c.across; ++bx) {
      const int bi = by * c.across + bx;
      const std::int16_t* blk = c.blocks + 64 * bi;
      // Neighbours across block boundaries inside the MCU come from the
      // adjacent block, at the MCU's edges from the neighbouring MCUs.
      const std::int16_t* l = bx > 0 ? blk - 64 : left + 64 * (by * c.across + c.across - 1);
      const std::int16_t* r = bx + 1 < c.across ? blk + 64 : right + 64 * (by * c.across);
      for (int i = 0; i < n; ++i) {
        std::uint8_t* out = stage->bytes + (by * n + i) * c.fy * kJpgStagePitch + bx * n * 2;
        for (int k = 0; k < n; ++k) {
          const std::int32_t s = S(blk, i, k);
          const std::int32_t w = k > 0 ? S(blk, i, k - 1) : S(l, i, n - 1);
          const std::int32_t e = k + 1 < n ? S(blk, i, k + 1) : S(r, i, 0);
          out[2 * k] = Clamp8((3 * s + w + 1) >> 2);
          out[2 * k + 1] = Clamp8((3 * s + e + 2) >> 2);
        }
        for (int a = 1; a < c.fy; ++a) std::memcpy(out + a * kJpgStagePitch, out, static_cast<std::size_t>(2 * n));
      }
    }
}

void Jpg_StageInterpolate2D(const JpgStageComponent&, const std::int16_t* const rows[3][3], JpgStage* stage) {
  // Sample (i, k) of the 10 x 10 neighbourhood, -1 and 8 lying in the neighbours.
  auto at = [&](int i, int k) -> std::int32_t {
    const int ri = i < 0 ? 0 : (i > 7 ? 2 : 1), si = k < 0 ? 0 : (k > 7 ? 2 : 1);
    return S(rows[ri][si], (i + 8) % 8, (k + 8) % 8);
  };
  for (int j = 0; j < 8; ++j)
    for (int k = 0; k < 8; ++k) {
      const std::int32_t s = at(j, k), w = at(j, k - 1), e = at(j, k + 1), n = at(j - 1, k), so = at(j + 1, k);
      std::uint8_t* o = stage->bytes + 2 * j * kJpgStagePitch + 2 * k;
      o[0] = Clamp8((9 * s + 3 * w + 3 * n + at(j - 1, k - 1) + 8) >> 4);
      o[1] = Clamp8((9 * s + 3 * e + 3 * n + at(j - 1, k + 1) + 7) >> 4);
      o[kJpgStagePitch] = Clamp8((9 * s + 3 * w + 3 * so + at(j + 1, k - 1) + 8) >> 4);
      o[kJpgStagePitch + 1] = Clamp8((9 * s + 3 * e + 3 * so + at(j + 1, k + 1) + 7) >> 4);
    }
}

bool Jpg_RingSlots(const JPG_STATE* st, std::uint32_t x, std::int32_t perSlot, std::int32_t d,
                   const std::int16_t* slots[3][3]) {
  const JpgFrame& f = st->frame;
  const JpgRowRing* ring = st->row_ring;
  if (st->upsampling_method != 1 || !ring || f.max_h != 2 || f.max_v > 2 || (f.max_v == 2 && d != 1)) return false;
  std::uint32_t X = static_cast<std::uint32_t>(st->McusPerRow);
  if (st->scan_counter == 0 && st->current_scan && st->current_scan->ncomps == 1) {
    JpgSeqGrid g;
    if (!Jpg_SequentialGrid(st, st->current_scan, &g)) return false;
    X = g.X;
  }
  const std::int64_t slot = static_cast<std::int64_t>(perSlot) * 64;
  if ((static_cast<std::int64_t>(X) + 2) * slot > ring->row_values || x >= X) return false;
  for (int r = 0; r < 3; ++r)
    for (int s = 0; s < 3; ++s) slots[r][s] = ring->rows[r] + (static_cast<std::int64_t>(x) + s) * slot;
  return true;
}

// ---- Storing and converting ------------------------------------------------------

void Jpg_StoreChannel(JPG_STATE* st, const JpgRect& r, std::int32_t channel, std::uint8_t* pixel,
                      const std::uint8_t* stage) {
  const std::int32_t ch = st->DibChannels, jc = st->JpegColor, dc = st->DibColor;
  // A channel the pixel does not have is never written.
  if (channel < 0 || channel >= ch) return;
  const bool greyFill = jc == JPG_COLOR_GREY && ch >= 3 &&
                        (dc == JPG_COLOR_RGBA || dc == JPG_COLOR_RGB || dc == JPG_COLOR_BGR);
  const bool alpha = (jc == JPG_COLOR_YCBCR || jc == JPG_COLOR_RGB) && dc == JPG_COLOR_RGBA && channel >= 3;
  for (int y = r.top; y < r.bottom; ++y) {
    std::uint8_t* row = pixel + static_cast<std::ptrdiff_t>(y) * st->DibLineBytes;
    const std::uint8_t* src = stage + y * kJpgStagePitch;
    for (int x = r.left; x < r.right; ++x) {
      std::uint8_t* p = row + static_cast<std::ptrdiff_t>(x) * ch;
      if (greyFill) {
        p[0] = p[1] = p[2] = src[x];
        if (dc == JPG_COLOR_RGBA && ch >= 4) p[3] = 255;
      } else {
        p[channel] = alpha ? 255 : src[x];
      }
    }
  }
}

void Jpg_ConvertYccRectInPlace(JPG_STATE* st, std::int32_t mcuW, std::int32_t mcuH, std::uint32_t x,
                               std::uint32_t y) {
  if (!ConvertibleDib(st)) return;
  std::uint8_t* target = nullptr;
  JpgRect r;
  if (Jpg_LocateDibMcu(st, mcuW, mcuH, x, y, st->DibChannels, &target, &r))
    return;
  for (int yy = r.top; yy < r.bottom; ++yy)
    for (int xx = r.left; xx < r.right; ++xx)
      ConvertPixel(target + static_cast<std::ptrdiff_t>(yy) * st->DibLineBytes + static_cast<std::ptrdiff_t>(xx) * st->DibChannels,
                   st->DibChannels, st->DibColor, st->JpegColor, false);
}

std::int32_t Jpg_ConvertDibInPlace(JPG_STATE* st) {
  if (!st->ColorConversionRequired || !ConvertibleDib(st) || !st->DibPixels) return JPG_SUCCESS;
  const std::int64_t height = st->DibHeight < 0 ? -static_cast<std::int64_t>(st->DibHeight) : st->DibHeight;
  const std::int64_t stride = st->DibLineBytes < 0 ? -static_cast<std::int64_t>(st->DibLineBytes) : st->DibLineBytes;
  std::int64_t w = st->RoiRight - st->RoiLeft, h = st->RoiBottom - st->RoiTop;
  if (w <= 0 || w > st->DibWidth) w = st->DibWidth;
  if (h <= 0 || h > height) h = height;
  for (std::int64_t row = h - 1; row >= 0; --row) {
    std::uint8_t* p = st->DibPixels + row * stride;
    for (std::int64_t i = 0; i < w; ++i, p += st->DibChannels)
      ConvertPixel(p, st->DibChannels, st->DibColor, st->JpegColor, true);
  }
  return JPG_SUCCESS;
}

// ---- Generic converters ------------------------------------------------------------

namespace {

// One MCU through the generic path at block size b: the frame's components
// (progressive images, written out from the store) or the scan's.
std::int32_t OutputGeneric(JPG_STATE* st, std::uint32_t x, std::uint32_t y, bool progressive, std::int32_t b = 8,
                           std::int32_t doubleSize = 0) {
  JpgStageComponent comps[4];
  std::int32_t mcuW = 0, mcuH = 0;
  const std::int32_t count = McuComponents(st, progressive, b, doubleSize, comps, &mcuW, &mcuH);
  const bool single = !progressive && st->current_scan && st->current_scan->ncomps == 1;
  if (count == 0 || (single && comps[0].index >= st->DibChannels)) return JPG_SUCCESS;
  if (mcuW > kJpgStagePitch || mcuH > kJpgStagePitch) return JPG_ERR_DATA;

  std::int32_t perSlot = 0;
  for (int i = 0; i < count; ++i) perSlot += comps[i].across * comps[i].down;
  const std::int16_t* slots[3][3];
  const bool ring = Jpg_RingSlots(st, x, perSlot, 8 / b, slots);
  const bool twoWay = ring && st->frame.max_v == 2;

  std::uint8_t* target = nullptr;
  JpgRect vis;
  std::int32_t rc = Jpg_LocateDibMcu(st, mcuW, mcuH, x, y, st->DibChannels, &target, &vis);
  if (rc) return rc;
  st->mcu_target = target;
  const bool reverse = st->DibColor == JPG_COLOR_BGR && st->JpegColor == JPG_COLOR_RGB;
  JpgStage stage;
  std::int32_t stored = 0;
  for (int i = 0; i < count; ++i) {
    const JpgStageComponent& c = comps[i];
    if (progressive && st->JpegColor == JPG_COLOR_GREY && i > 0) break;
    if (c.index >= st->DibChannels) continue;
    if (ring && c.fx == 2 && (twoWay ? c.fy == 2 && c.across * c.down == 1 && b == 8 : true)) {
      if (twoWay) {
        const std::int16_t* rows[3][3];
        for (int r = 0; r < 3; ++r)
          for (int s = 0; s < 3; ++s) rows[r][s] = slots[r][s] + 64 * c.offset;
        Jpg_StageInterpolate2D(c, rows, &stage);
      } else {
        Jpg_StageInterpolateH(c, slots[1][0] + 64 * c.offset, slots[1][2] + 64 * c.offset, &stage);
      }
    } else {
      Jpg_StageReplicate(c, &stage);
    }
    Jpg_StoreChannel(st, vis, reverse ? 2 - c.index : c.index, target, stage.bytes);
    ++stored;
  }
  if (stored == 0 || (st->DibColor == JPG_COLOR_OTHER && st->JpegColor == JPG_COLOR_OTHER)) return JPG_SUCCESS;
  // Channels beyond the components: in a non-interleaved image only once,
  // with the last component's scan.
  std::int32_t from = progressive ? count : stored;
  if (single) {
    if (comps[0].index != st->JpegChannels - 1) return JPG_SUCCESS;
    from = st->JpegChannels;
  } else if (!progressive) {
    from = 0;
    for (int i = 0; i < count; ++i) from = std::max(from, comps[i].index + 1);
  }
  for (std::int32_t ch = from; ch < st->DibChannels; ++ch) Jpg_StoreChannel(st, vis, ch, target, stage.bytes);
  return JPG_SUCCESS;
}

}  // namespace

std::int32_t Jpg_OutputGenericSequential(JPG_STATE* st, std::uint32_t x, std::uint32_t y) {
  const std::int32_t rc = OutputGeneric(st, x, y, false);
  return rc == JPG_ERR_INVALID_STATE ? JPG_SUCCESS : rc;
}

std::int32_t Jpg_OutputGenericProgressive(JPG_STATE* st, std::uint32_t x, std::uint32_t y) {
  return OutputGeneric(st, x, y, true);
}

std::int32_t Jpg_OutputGenericFrame(JPG_STATE* st, std::uint32_t x, std::uint32_t y) {
  return st->scan_counter ? Jpg_OutputGenericProgressive(st, x, y) : Jpg_OutputGenericSequential(st, x, y);
}

std::int32_t Jpg_OutputGenericThenConvert(JPG_STATE* st, std::uint32_t x, std::uint32_t y) {
  const bool progressive = st->scan_counter != 0;
  const std::int32_t rc = OutputGeneric(st, x, y, progressive);
  if (rc) return rc;
  Jpg_ConvertYccRectInPlace(st, 8 * st->frame.max_h, 8 * st->frame.max_v, x, y);
  return JPG_SUCCESS;
}

std::int32_t Jpg_OutputYcbycrNonInterleaved(JPG_STATE* st, std::uint32_t x, std::uint32_t y) {
  const JpgScan* scan = st->current_scan;
  if (!scan) return JPG_SUCCESS;
  const std::int32_t ci = scan->comps[0].comp_index;
  std::uint8_t area[64];
  for (int i = 0; i < 64; ++i) area[i] = static_cast<std::uint8_t>(st->mcu_buffer[i]);
  std::uint8_t* target = nullptr;
  JpgRect r;
  if (ci == 0) {
    std::int32_t rc = Jpg_LocateDibMcu(st, 8, 8, x, y, st->DibChannels, &target, &r);
    if (rc) return rc;
    if (st->DibChannels < 1) return JPG_SUCCESS;
    for (int yy = r.top; yy < r.bottom; ++yy)
      for (int xx = r.left; xx < r.right; ++xx)
        target[static_cast<std::ptrdiff_t>(yy) * st->DibLineBytes + static_cast<std::ptrdiff_t>(xx) * st->DibChannels] =
            area[8 * yy + xx];
    return JPG_SUCCESS;
  }
  if (ci > 2) return JPG_SUCCESS;
  std::int32_t rc = Jpg_LocateDibMcu(st, 16, 8, x, y, 2, &target, &r);
  if (rc) return rc;
  if (st->DibChannels != 2) return JPG_SUCCESS;
  // Cb sits in byte 1 of the even pixel of a pair, Cr in byte 3.
  for (int yy = r.top; yy < r.bottom; ++yy)
    for (int xx = r.left + (r.left & 1); xx + (ci == 2 ? 1 : 0) < r.right; xx += 2)
      target[static_cast<std::ptrdiff_t>(yy) * st->DibLineBytes + 2 * xx + (ci == 1 ? 1 : 3)] = area[8 * yy + xx / 2];
  return JPG_SUCCESS;
}

// Reduced-size output (1/2, 1/4, 1/8): the generic path with the block
// size as a parameter; the fixed-case converters never run at these sizes.
std::int32_t Jpg_OutputReducedMcu(JPG_STATE* st, JpgStreamBuffer*, JpgScan*, std::uint32_t x, std::uint32_t y,
                                  std::int32_t b, std::int32_t doubleSize) {
  const bool progressive = st->scan_counter != 0;
  const std::int32_t rc = OutputGeneric(st, x, y, progressive, b, doubleSize);
  if (rc) return rc;
  // A non-interleaved image is converted once, at its end.
  if (st->ColorConversionRequired && !(st->NonInterleaved && !progressive))
    Jpg_ConvertYccRectInPlace(st, b * st->frame.max_h, b * st->frame.max_v, x, y);
  return JPG_SUCCESS;
}
