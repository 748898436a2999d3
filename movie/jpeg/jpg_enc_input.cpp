// Encoder input conversion: one MCU of the caller's pixels becomes
// level-shifted 8x8 blocks, colour-converted and down-sampled as the frame
// asks. MCUs cut by the right or bottom image edge are padded by
// replicating the last visible column and row; no pixel outside the image is
// ever read.
#include <cstring>

#include "movie/jpeg/jpg_enc.h"

namespace {

// What the converters read, taken from the record for each MCU. Offsets are
// 64-bit so that no step of the walk over the caller's buffer can overflow.
struct JpgEncInput {
  const u8* pixels = nullptr;  // top image row
  i64 line_bytes = 0;          // signed step from one image row to the next
  i32 width = 0;               // DibWidth
  i32 height = 0;              // |DibHeight|
  i32 dib_channels = 3;
  i32 dib_color = 2;
  i32 jpeg_color = 3;
  i32 ncomps = 3;
  u8 h[4] = {1, 1, 1, 1};
  u8 v[4] = {1, 1, 1, 1};
  i32 max_h = 1, max_v = 1;
};

JpgEncInput InputOf(const JPG_STATE* st) {
  JpgEncInput in;
  in.pixels = st->stream.output_row;
  in.line_bytes = st->DibLineBytes;
  in.width = st->DibWidth;
  in.height = st->DibHeight < 0 ? -static_cast<i64>(st->DibHeight) : st->DibHeight;
  in.dib_channels = st->DibChannels;
  in.dib_color = st->DibColor;
  in.jpeg_color = st->JpegColor;
  in.ncomps = st->frame.ncomps < 4 ? st->frame.ncomps : 4;
  for (i32 c = 0; c < in.ncomps; ++c) {
    in.h[c] = static_cast<u8>(st->frame.comps[c].h);
    in.v[c] = static_cast<u8>(st->frame.comps[c].v);
    if (in.h[c] > in.max_h) in.max_h = in.h[c];
    if (in.v[c] > in.max_v) in.max_v = in.v[c];
  }
  return in;
}

enum class Mode {
  Copy,            // byte - 128 per component (averaged when down-sampled)
  Colour,          // RGB to YCbCr, specific rounding (sums on full MCUs)
  ColourInverted,  // 255 - RGB to YCbCr, fourth byte copied
  ColourGeneric,   // RGB averaged per box, then converted
  ColourToGrey,    // Y only
  GreyToYcc,       // component 0 from byte 0, the others 0
  Packed422,       // Y0 Cb Y1 Cr
};

struct PixelFormat {
  Mode mode;
  i32 bpp;       // bytes per pixel (0: the DIB's channel count)
  u8 byteOf[4];  // byte of the pixel that feeds plane i
  i32 planes;    // planes gathered
  bool fixedMcu8;  // 8 x 8 MCU whatever the factors
};

constexpr i32 kMaxMcu = 16;

struct Planes {
  alignas(32) i32 p[4][kMaxMcu * kMaxMcu];
};

inline i32 Log2Small(i32 n) { return n >= 4 ? 2 : (n >= 2 ? 1 : 0); }

inline i32 YOf(i32 r, i32 g, i32 b) { return (77 * r + 150 * g + 29 * b - 32640) >> 8; }
// Chroma of n summed pixels (n = 1, 2, 4), rounded once.
inline i32 CbOfSum(i32 r, i32 g, i32 b, i32 n) {
  return (-43 * r - 85 * g + 128 * b + 128 * n) >> (8 + Log2Small(n));
}
inline i32 CrOfSum(i32 r, i32 g, i32 b, i32 n) {
  return (128 * r - 107 * g - 21 * b + 128 * n) >> (8 + Log2Small(n));
}

// Reads the visible w x h pixels of one MCU into full-resolution planes and
// pads them to W x H.
void Gather(const JpgEncInput* in, const PixelFormat& fmt, i32 bpp, i64 origin, i32 w, i32 h,
            i32 W, i32 H, i32 firstX, Planes* pl) {
  const u8* base = in->pixels;
  for (i32 y = 0; y < h; ++y) {
    const u8* row = base + origin + y * in->line_bytes;
    if (fmt.mode == Mode::Packed422) {
      for (i32 x = 0; x < w; ++x) {
        const i32 X = firstX + x;  // pixel index within the image row
        const i32 pair = X & ~1;
        pl->p[0][y * W + x] = row[2 * x];
        pl->p[1][y * W + x] = row[2 * pair + 1 - 2 * firstX];
        if (pair + 1 < in->width) {
          pl->p[2][y * W + x] = row[2 * pair + 3 - 2 * firstX];
        } else if (pair >= 2) {
          // Last pixel of an odd row: its pair has no Cr; take the preceding pair's.
          pl->p[2][y * W + x] = row[2 * pair - 1 - 2 * firstX];
        } else {
          pl->p[2][y * W + x] = 128;
        }
      }
    } else {
      for (i32 x = 0; x < w; ++x) {
        const u8* px = row + static_cast<i64>(x) * bpp;
        for (i32 c = 0; c < fmt.planes; ++c) {
          const i32 b = fmt.byteOf[c];
          pl->p[c][y * W + x] = b < bpp ? px[b] : 128;
        }
      }
    }
    for (i32 c = 0; c < fmt.planes; ++c) {
      for (i32 x = w; x < W; ++x) pl->p[c][y * W + x] = pl->p[c][y * W + w - 1];
    }
  }
  for (i32 c = 0; c < fmt.planes; ++c) {
    for (i32 y = h; y < H; ++y) {
      std::memcpy(&pl->p[c][y * W], &pl->p[c][(h - 1) * W], sizeof(i32) * static_cast<size_t>(W));
    }
  }
}

// Average of a box of a plane, rounded to nearest: (sum + n / 2) / n.
inline i32 BoxAverage(const i32* plane, i32 W, i32 x0, i32 y0, i32 bw, i32 bh) {
  i32 sum = 0;
  for (i32 y = 0; y < bh; ++y)
    for (i32 x = 0; x < bw; ++x) sum += plane[(y0 + y) * W + x0 + x];
  const i32 n = bw * bh;
  // Sums of converted chroma can be negative: shift, as the pairs and
  // quads are averaged with (a + b + 1) >> 1 and (a + b + c + d + 2) >> 2.
  if (n == 1 || n == 2 || n == 4) return (sum + n / 2) >> Log2Small(n);
  return sum >= 0 ? (sum + n / 2) / n : -((-sum + n / 2) / n);
}

void Convert(const JpgEncInput* in, i16* mcu, u32 col, u32 row, const PixelFormat& fmt) {
  const i32 mh = fmt.fixedMcu8 ? 1 : in->max_h;
  const i32 mv = fmt.fixedMcu8 ? 1 : in->max_v;
  const i32 W = 8 * mh, H = 8 * mv;
  const i32 ncomps = fmt.mode == Mode::ColourToGrey ? 1 : in->ncomps;
  const i32 bpp = fmt.mode == Mode::Packed422 ? 2 : (fmt.bpp ? fmt.bpp : in->dib_channels);
  const i32 firstX = static_cast<i32>(col) * W;
  const i32 firstY = static_cast<i32>(row) * H;
  const i32 w = in->width - firstX < W ? in->width - firstX : W;
  const i32 h = in->height - firstY < H ? in->height - firstY : H;
  if (w <= 0 || h <= 0 || W > kMaxMcu || H > kMaxMcu) {
    std::memset(mcu, 0, sizeof(i16) * 64 * static_cast<size_t>(kJpgMcuBufferBlocks));
    return;
  }
  const i64 origin = static_cast<i64>(firstY) * in->line_bytes + static_cast<i64>(firstX) * bpp;
  Planes pl;
  Gather(in, fmt, bpp, origin, w, h, W, H, firstX, &pl);
  const bool full = w == W && h == H;

  // Colour modes: per-pixel Y, Cb, Cr (and A) planes for the paths that need them.
  Planes conv;
  const bool colour = fmt.mode == Mode::Colour || fmt.mode == Mode::ColourInverted ||
                      fmt.mode == Mode::ColourGeneric || fmt.mode == Mode::ColourToGrey;
  if (colour) {
    const bool inv = fmt.mode == Mode::ColourInverted;
    for (i32 i = 0; i < W * H; ++i) {
      i32 r = pl.p[0][i], g = pl.p[1][i], b = pl.p[2][i];
      if (inv) {
        r = 255 - r;
        g = 255 - g;
        b = 255 - b;
        pl.p[0][i] = r;
        pl.p[1][i] = g;
        pl.p[2][i] = b;
      }
      conv.p[0][i] = YOf(r, g, b);
      conv.p[1][i] = CbOfSum(r, g, b, 1);
      conv.p[2][i] = CrOfSum(r, g, b, 1);
      if (fmt.planes > 3) conv.p[3][i] = pl.p[3][i] - 128;
    }
  }

  i16* out = mcu;
  i32 blocksWritten = 0;
  for (i32 c = 0; c < ncomps; ++c) {
    const i32 hc = fmt.fixedMcu8 ? 1 : in->h[c];
    const i32 vc = fmt.fixedMcu8 ? 1 : in->v[c];
    const i32 bw = mh / hc, bh = mv / vc;
    for (i32 by = 0; by < vc; ++by) {
      for (i32 bx = 0; bx < hc; ++bx) {
        if (blocksWritten >= kJpgMcuBufferBlocks) return;
        for (i32 y = 0; y < 8; ++y) {
          for (i32 x = 0; x < 8; ++x) {
            const i32 x0 = (bx * 8 + x) * bw, y0 = (by * 8 + y) * bh;
            i32 v = 0;
            switch (fmt.mode) {
              case Mode::Copy:
                v = c < fmt.planes ? BoxAverage(pl.p[c], W, x0, y0, bw, bh) - 128 : 0;
                break;
              case Mode::GreyToYcc:
              case Mode::Packed422:
                if (fmt.mode == Mode::GreyToYcc && c > 0) {
                  v = 0;
                } else {
                  v = BoxAverage(pl.p[c], W, x0, y0, bw, bh) - 128;
                }
                break;
              case Mode::ColourToGrey:
                v = conv.p[0][y0 * W + x0];
                break;
              case Mode::Colour:
              case Mode::ColourInverted:
                if (c == 0 || c == 3 || (bw == 1 && bh == 1)) {
                  v = BoxAverage(conv.p[c], W, x0, y0, bw, bh);
                } else if (full) {
                  i32 rs = 0, gs = 0, bs = 0;
                  for (i32 yy = 0; yy < bh; ++yy) {
                    for (i32 xx = 0; xx < bw; ++xx) {
                      const i32 k = (y0 + yy) * W + x0 + xx;
                      rs += pl.p[0][k];
                      gs += pl.p[1][k];
                      bs += pl.p[2][k];
                    }
                  }
                  v = c == 1 ? CbOfSum(rs, gs, bs, bw * bh) : CrOfSum(rs, gs, bs, bw * bh);
                } else {
                  v = BoxAverage(conv.p[c], W, x0, y0, bw, bh);
                }
                break;
              case Mode::ColourGeneric:
                if (c == 0) {
                  v = BoxAverage(conv.p[0], W, x0, y0, bw, bh);
                } else {
                  const i32 r = BoxAverage(pl.p[0], W, x0, y0, bw, bh);
                  const i32 g = BoxAverage(pl.p[1], W, x0, y0, bw, bh);
                  const i32 b = BoxAverage(pl.p[2], W, x0, y0, bw, bh);
                  v = c == 1 ? CbOfSum(r, g, b, 1) : CrOfSum(r, g, b, 1);
                }
                break;
            }
            out[y * 8 + x] = static_cast<i16>(v);
          }
        }
        out += 64;
        ++blocksWritten;
      }
    }
  }
}

constexpr PixelFormat kRgb{Mode::Colour, 3, {0, 1, 2, 3}, 3, false};
constexpr PixelFormat kBgr{Mode::Colour, 3, {2, 1, 0, 3}, 3, false};
constexpr PixelFormat kYcca{Mode::ColourInverted, 4, {0, 1, 2, 3}, 4, false};
constexpr PixelFormat kCopy4{Mode::Copy, 4, {0, 1, 2, 3}, 4, false};
constexpr PixelFormat kCopy3{Mode::Copy, 3, {0, 1, 2, 3}, 3, false};
constexpr PixelFormat kPacked{Mode::Packed422, 2, {0, 1, 2, 3}, 3, false};
constexpr PixelFormat kGrey{Mode::Copy, 1, {0, 0, 0, 0}, 1, true};

enum class Layout { L1, L111, L422, L411, L1111, L4224, L4114 };

void SetLayout(JpgEncInput* in, Layout l) {
  static const u8 kH[][4] = {{1, 1, 1, 1}, {1, 1, 1, 1}, {2, 1, 1, 1}, {2, 1, 1, 1},
                             {1, 1, 1, 1}, {2, 1, 1, 2}, {2, 1, 1, 2}};
  static const u8 kV[][4] = {{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {2, 1, 1, 1},
                             {1, 1, 1, 1}, {1, 1, 1, 1}, {2, 1, 1, 2}};
  static const i32 kN[] = {1, 3, 3, 3, 4, 4, 4};
  const int i = static_cast<int>(l);
  in->ncomps = kN[i];
  std::memcpy(in->h, kH[i], 4);
  std::memcpy(in->v, kV[i], 4);
  in->max_h = kH[i][0];
  in->max_v = kV[i][0];
}

// A whole MCU of a fixed layout: the image is just this MCU.
void Kernel(const u8* px, i32 line, i16* c0, Layout l, const PixelFormat& fmt) {
  JpgEncInput in;
  SetLayout(&in, l);
  in.pixels = px;
  in.line_bytes = line;
  in.width = 8 * in.max_h;
  in.height = 8 * in.max_v;
  Convert(&in, c0, 0, 0, fmt);
}

// The driver of a specific case: whole MCUs go through the case's kernel
// slot, MCUs cut by the image edge through the plain edge path.
void Drive(JPG_STATE* st, u32 col, u32 row, Layout l, const PixelFormat& fmt,
           JpgInKernelFn JpgKernelTable::*slot) {
  JpgEncInput in = InputOf(st);
  SetLayout(&in, l);
  const i32 W = fmt.fixedMcu8 ? 8 : 8 * in.max_h, H = fmt.fixedMcu8 ? 8 : 8 * in.max_v;
  const i64 x0 = static_cast<i64>(col) * W, y0 = static_cast<i64>(row) * H;
  const JpgInKernelFn kernel =
      st->stream.context ? st->stream.context->kernels.*slot : nullptr;
  if (kernel && x0 + W <= in.width && y0 + H <= in.height) {
    const i64 bpp = fmt.mode == Mode::Packed422 ? 2 : fmt.bpp;
    kernel(in.pixels + y0 * in.line_bytes + x0 * bpp, static_cast<i32>(in.line_bytes),
           st->mcu_buffer, nullptr, nullptr, nullptr);
    return;
  }
  Convert(&in, st->mcu_buffer, col, row, fmt);
}

bool Is411(const JpgEncInput* in) {
  return in->h[0] == 2 && in->v[0] == 2 && in->h[1] == 1 && in->v[1] == 1 && in->h[2] == 1 &&
         in->v[2] == 1;
}
bool Is422(const JpgEncInput* in) {
  return in->h[0] == 2 && in->v[0] == 1 && in->h[1] == 1 && in->v[1] == 1 && in->h[2] == 1 &&
         in->v[2] == 1;
}
bool FourthLikeFirst(const JpgEncInput* in) { return in->h[3] == in->h[0] && in->v[3] == in->v[0]; }

// The byte that feeds component c of a copy: a BGR DIB gives an RGB JPEG.
PixelFormat CopyFormat(const JpgEncInput* in) {
  PixelFormat s{Mode::Copy, 0, {0, 1, 2, 3}, in->ncomps, false};
  if (in->dib_color == 2 && in->jpeg_color == 1) {
    s.byteOf[0] = 2;
    s.byteOf[2] = 0;
  }
  if (in->dib_color == 4 && in->jpeg_color == 3) {
    s.mode = Mode::GreyToYcc;
    s.planes = 1;
  }
  return s;
}

}  // namespace

#define JPG_IN_KERNEL(name, layout, fmt)                                    \
  void name(const u8* px, i32 line, i16* c0, i16*, i16*, i16*) {             \
    Kernel(px, line, c0, Layout::layout, fmt);                              \
  }
JPG_IN_KERNEL(Jpg_InGreyMcu, L1, kGrey)
JPG_IN_KERNEL(Jpg_In111RgbMcu, L111, kRgb)
JPG_IN_KERNEL(Jpg_In422RgbMcu, L422, kRgb)
JPG_IN_KERNEL(Jpg_In411RgbMcu, L411, kRgb)
JPG_IN_KERNEL(Jpg_In111BgrMcu, L111, kBgr)
JPG_IN_KERNEL(Jpg_In422BgrMcu, L422, kBgr)
JPG_IN_KERNEL(Jpg_In411BgrMcu, L411, kBgr)
JPG_IN_KERNEL(Jpg_In111CopyMcu, L111, kCopy3)
JPG_IN_KERNEL(Jpg_In422CopyMcu, L422, kCopy3)
JPG_IN_KERNEL(Jpg_In411CopyMcu, L411, kCopy3)
JPG_IN_KERNEL(Jpg_In422YcbycrMcu, L422, kPacked)
JPG_IN_KERNEL(Jpg_In1111YccaMcu, L1111, kYcca)
JPG_IN_KERNEL(Jpg_In4224YccaMcu, L4224, kYcca)
JPG_IN_KERNEL(Jpg_In4114YccaMcu, L4114, kYcca)
JPG_IN_KERNEL(Jpg_In1111CopyMcu, L1111, kCopy4)
#undef JPG_IN_KERNEL

#define JPG_IN_DRIVER(name, layout, fmt, slot)                   \
  void name(JPG_STATE* st, u32 x, u32 y) {                        \
    Drive(st, x, y, Layout::layout, fmt, &JpgKernelTable::slot); \
  }
JPG_IN_DRIVER(Jpg_InGrey, L1, kGrey, in_grey)
JPG_IN_DRIVER(Jpg_In111Rgb, L111, kRgb, in_111_rgb)
JPG_IN_DRIVER(Jpg_In422Rgb, L422, kRgb, in_422_rgb)
JPG_IN_DRIVER(Jpg_In411Rgb, L411, kRgb, in_411_rgb)
JPG_IN_DRIVER(Jpg_In111Bgr, L111, kBgr, in_111_bgr)
JPG_IN_DRIVER(Jpg_In422Bgr, L422, kBgr, in_422_bgr)
JPG_IN_DRIVER(Jpg_In411Bgr, L411, kBgr, in_411_bgr)
JPG_IN_DRIVER(Jpg_In111Copy, L111, kCopy3, in_111_copy)
JPG_IN_DRIVER(Jpg_In422Copy, L422, kCopy3, in_422_copy)
JPG_IN_DRIVER(Jpg_In411Copy, L411, kCopy3, in_411_copy)
JPG_IN_DRIVER(Jpg_In422Ycbycr, L422, kPacked, in_422_ycbycr)
JPG_IN_DRIVER(Jpg_In1111Ycca, L1111, kYcca, in_1111_ycca)
JPG_IN_DRIVER(Jpg_In4224Ycca, L4224, kYcca, in_4224_ycca)
JPG_IN_DRIVER(Jpg_In4114Ycca, L4114, kYcca, in_4114_ycca)
JPG_IN_DRIVER(Jpg_In1111Copy, L1111, kCopy4, in_1111_copy)
#undef JPG_IN_DRIVER

void Jpg_InGenericConvert(JPG_STATE* st, u32 x, u32 y) {
  const JpgEncInput in = InputOf(st);
  const PixelFormat s{Mode::ColourGeneric, 0, {0, 1, 2, 3}, 3, false};
  Convert(&in, st->mcu_buffer, x, y, s);
}

void Jpg_InColourToGrey(JPG_STATE* st, u32 x, u32 y) {
  const JpgEncInput in = InputOf(st);
  PixelFormat s{Mode::ColourToGrey, 0, {0, 1, 2, 3}, 3, true};
  if (in.dib_color == 2) {
    s.byteOf[0] = 2;
    s.byteOf[2] = 0;
  }
  Convert(&in, st->mcu_buffer, x, y, s);
}

void Jpg_InGenericDownsample(JPG_STATE* st, u32 x, u32 y) {
  const JpgEncInput in = InputOf(st);
  Convert(&in, st->mcu_buffer, x, y, CopyFormat(&in));
}

void Jpg_InGenericCopy(JPG_STATE* st, u32 x, u32 y) {
  const JpgEncInput in = InputOf(st);
  PixelFormat s = CopyFormat(&in);
  s.fixedMcu8 = true;
  Convert(&in, st->mcu_buffer, x, y, s);
}

i32 Jpg_SelectInputConverter(JPG_STATE* st) {
  st->OutputCase = CaseNone;
  // An arrangement without a converter must not find one left from an
  // earlier image: that one would read the pixels in its own layout.
  if (st->stream.context) st->stream.context->kernels.input_converter = nullptr;
  if (st->NonInterleaved) return 0;
  const JpgEncInput input = InputOf(st);
  const JpgEncInput* in = &input;
  const i32 n = st->frame.ncomps;
  const i32 ch = in->dib_channels;
  const i32 dc = in->dib_color;
  u32 cs = CaseNone;
  JpgInputConverterFn f = nullptr;
  if (st->ColorConversionRequired && st->UpsamplingRequired) {
    if (n < 1 || n > 255) return JPG_ERR_COMP;
    if (n == 3 && ch == 3 && dc == 1 && Is411(in)) {
      cs = CaseYcc411ToRgb, f = Jpg_In411Rgb;
    } else if (n == 3 && ch == 3 && dc == 1 && Is422(in)) {
      cs = CaseYcc422ToRgb, f = Jpg_In422Rgb;
    } else if (n == 3 && ch == 4 && dc == 1 && (Is411(in) || Is422(in))) {
      f = Jpg_InGenericConvert;
    } else if (n == 3 && ch == 3 && dc == 2 && Is411(in)) {
      cs = CaseYcc411ToBgr, f = Jpg_In411Bgr;
    } else if (n == 3 && ch == 3 && dc == 2 && Is422(in)) {
      cs = CaseYcc422ToBgr, f = Jpg_In422Bgr;
    } else if (n == 4 && ch == 4 && dc == 5 && Is411(in) && FourthLikeFirst(in)) {
      cs = CaseYcca4114ToRgba, f = Jpg_In4114Ycca;
    } else if (n == 4 && ch == 4 && dc == 5 && Is422(in) && FourthLikeFirst(in)) {
      cs = CaseYcca4224ToRgba, f = Jpg_In4224Ycca;
    }
  } else if (st->UpsamplingRequired) {
    if (st->DibSubsampling == 2) {
      // A packed Y Cb Y Cr buffer has two bytes per pixel, whatever the channel count says.
      if (n == 3 && Is422(in)) cs = CaseYcbycrToYcc422, f = Jpg_In422Ycbycr;
    } else if (n > 4) {
      // More components than a scan can carry: no converter.
    } else if (n != 3 || ch != 3 || dc == 2) {
      f = Jpg_InGenericDownsample;
    } else if (Is411(in)) {
      cs = CaseOther411Copy, f = Jpg_In411Copy;
    } else if (Is422(in)) {
      cs = CaseOther422Copy, f = Jpg_In422Copy;
    }
  } else if (st->ColorConversionRequired) {
    if (n == 1 && ch == 3) {
      f = Jpg_InColourToGrey;
    } else if (n == 3 && ch == 3 && dc == 1) {
      cs = CaseYcc111ToRgb, f = Jpg_In111Rgb;
    } else if (n == 3 && ch == 3 && dc == 2) {
      cs = CaseYcc111ToBgr, f = Jpg_In111Bgr;
    } else if (n == 3 && ch == 4) {
      f = Jpg_InGenericConvert;
    } else if (n == 4 && ch == 4 && dc == 5) {
      cs = CaseYcca1111ToRgba, f = Jpg_In1111Ycca;
    }
  } else {
    if (n == 1 && dc == 4 && in->jpeg_color == 4) {
      cs = CaseGreyCopy, f = Jpg_InGrey;
    } else if (n == 3 && ch == 1 && in->jpeg_color == 3) {
      f = Jpg_InGenericCopy;
    } else if (n == 3 && ch == 3 && dc == 2) {
      f = Jpg_InGenericCopy;
    } else if (n == 3 && ch == 3) {
      cs = CaseOther111Copy, f = Jpg_In111Copy;
    } else if (n == 3 && ch == 4) {
      f = Jpg_InGenericCopy;
    } else if (n == 4 && ch == 4) {
      cs = CaseRgba1111ToRgba, f = Jpg_In1111Copy;
    } else if (n >= 1 && n <= 4 && n <= ch && dc == 255 && in->jpeg_color == 255) {
      // Components of a wider pixel are copied generically, never by the
      // four-byte kernel.
      f = Jpg_InGenericCopy;
    }
  }
  if (!f) return 0;
  st->OutputCase = cs;
  if (st->stream.context) st->stream.context->kernels.input_converter = f;
  return 0;
}
