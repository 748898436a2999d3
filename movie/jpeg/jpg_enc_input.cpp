// Encoder input conversion: one MCU of the caller's pixels becomes
// level-shifted 8x8 blocks, colour-converted and down-sampled as the frame
// asks. MCUs cut by the right or bottom image edge are padded by
// replicating the last visible column and row; no pixel outside the image is
// ever read.
#include <cstring>

#include "movie/jpeg/jpg_enc.h"

namespace {

enum class Mode {
  Copy,            // byte - 128 per component (averaged when down-sampled)
  Colour,          // RGB to YCbCr, specific rounding (sums on full MCUs)
  ColourInverted,  // 255 - RGB to YCbCr, fourth byte copied
  ColourGeneric,   // RGB averaged per box, then converted
  ColourToGrey,    // Y only
  GreyToYcc,       // component 0 from byte 0, the others 0
  Packed422,       // Y0 Cb Y1 Cr
};

struct ConvSpec {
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
void Gather(const JpgEncInput* in, const ConvSpec& spec, i32 bpp, i64 origin, i32 w, i32 h,
            i32 W, i32 H, i32 firstX, Planes* pl) {
  const u8* base = in->pixels;
  for (i32 y = 0; y < h; ++y) {
    const u8* row = base + origin + y * in->line_bytes;
    if (spec.mode == Mode::Packed422) {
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
        for (i32 c = 0; c < spec.planes; ++c) {
          const i32 b = spec.byteOf[c];
          pl->p[c][y * W + x] = b < bpp ? px[b] : 128;
        }
      }
    }
    for (i32 c = 0; c < spec.planes; ++c) {
      for (i32 x = w; x < W; ++x) pl->p[c][y * W + x] = pl->p[c][y * W + w - 1];
    }
  }
  for (i32 c = 0; c < spec.planes; ++c) {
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

void Convert(JpgEncInput* in, i16* mcu, u32 col, u32 row, const ConvSpec& spec) {
  const i32 mh = spec.fixedMcu8 ? 1 : in->max_h;
  const i32 mv = spec.fixedMcu8 ? 1 : in->max_v;
  const i32 W = 8 * mh, H = 8 * mv;
  const i32 ncomps = spec.mode == Mode::ColourToGrey ? 1 : in->ncomps;
  const i32 bpp = spec.mode == Mode::Packed422 ? 2 : (spec.bpp ? spec.bpp : in->dib_channels);
  const i32 firstX = static_cast<i32>(col) * W;
  const i32 firstY = static_cast<i32>(row) * H;
  const i32 w = in->width - firstX < W ? in->width - firstX : W;
  const i32 h = in->height - firstY < H ? in->height - firstY : H;
  if (w <= 0 || h <= 0 || W > kMaxMcu || H > kMaxMcu) {
    std::memset(mcu, 0, sizeof(i16) * 64 * static_cast<size_t>(kJpgMcuBlocks));
    return;
  }
  const i64 origin = static_cast<i64>(firstY) * in->line_bytes + static_cast<i64>(firstX) * bpp;
  Planes pl;
  Gather(in, spec, bpp, origin, w, h, W, H, firstX, &pl);
  const bool full = w == W && h == H;

  // Colour modes: per-pixel Y, Cb, Cr (and A) planes for the paths that need them.
  Planes conv;
  const bool colour = spec.mode == Mode::Colour || spec.mode == Mode::ColourInverted ||
                      spec.mode == Mode::ColourGeneric || spec.mode == Mode::ColourToGrey;
  if (colour) {
    const bool inv = spec.mode == Mode::ColourInverted;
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
      if (spec.planes > 3) conv.p[3][i] = pl.p[3][i] - 128;
    }
  }

  i16* out = mcu;
  i32 blocksWritten = 0;
  for (i32 c = 0; c < ncomps; ++c) {
    const i32 hc = spec.fixedMcu8 ? 1 : in->h[c];
    const i32 vc = spec.fixedMcu8 ? 1 : in->v[c];
    const i32 bw = mh / hc, bh = mv / vc;
    for (i32 by = 0; by < vc; ++by) {
      for (i32 bx = 0; bx < hc; ++bx) {
        if (blocksWritten >= kJpgMcuBlocks) return;
        for (i32 y = 0; y < 8; ++y) {
          for (i32 x = 0; x < 8; ++x) {
            const i32 x0 = (bx * 8 + x) * bw, y0 = (by * 8 + y) * bh;
            i32 v = 0;
            switch (spec.mode) {
              case Mode::Copy:
                v = c < spec.planes ? BoxAverage(pl.p[c], W, x0, y0, bw, bh) - 128 : 0;
                break;
              case Mode::GreyToYcc:
              case Mode::Packed422:
                if (spec.mode == Mode::GreyToYcc && c > 0) {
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

constexpr ConvSpec kRgb{Mode::Colour, 3, {0, 1, 2, 3}, 3, false};
constexpr ConvSpec kBgr{Mode::Colour, 3, {2, 1, 0, 3}, 3, false};
constexpr ConvSpec kYcca{Mode::ColourInverted, 4, {0, 1, 2, 3}, 4, false};
constexpr ConvSpec kCopy4{Mode::Copy, 4, {0, 1, 2, 3}, 4, false};
constexpr ConvSpec kCopy3{Mode::Copy, 3, {0, 1, 2, 3}, 3, false};
constexpr ConvSpec kPacked{Mode::Packed422, 2, {0, 1, 2, 3}, 3, false};
constexpr ConvSpec kGrey{Mode::Copy, 1, {0, 0, 0, 0}, 1, true};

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
ConvSpec CopySpec(const JpgEncInput* in) {
  ConvSpec s{Mode::Copy, 0, {0, 1, 2, 3}, in->ncomps < 4 ? in->ncomps : 4, false};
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

void Jpg_In111Rgb(JpgEncInput* in, i16* mcu, u32 col, u32 row) { Convert(in, mcu, col, row, kRgb); }
void Jpg_In111Bgr(JpgEncInput* in, i16* mcu, u32 col, u32 row) { Convert(in, mcu, col, row, kBgr); }
void Jpg_In411Rgb(JpgEncInput* in, i16* mcu, u32 col, u32 row) { Convert(in, mcu, col, row, kRgb); }
void Jpg_In411Bgr(JpgEncInput* in, i16* mcu, u32 col, u32 row) { Convert(in, mcu, col, row, kBgr); }
void Jpg_In422Rgb(JpgEncInput* in, i16* mcu, u32 col, u32 row) { Convert(in, mcu, col, row, kRgb); }
void Jpg_In422Bgr(JpgEncInput* in, i16* mcu, u32 col, u32 row) { Convert(in, mcu, col, row, kBgr); }
void Jpg_In1111Ycca(JpgEncInput* in, i16* mcu, u32 col, u32 row) { Convert(in, mcu, col, row, kYcca); }
void Jpg_In4114Ycca(JpgEncInput* in, i16* mcu, u32 col, u32 row) { Convert(in, mcu, col, row, kYcca); }
void Jpg_In4224Ycca(JpgEncInput* in, i16* mcu, u32 col, u32 row) { Convert(in, mcu, col, row, kYcca); }
void Jpg_In1111Copy(JpgEncInput* in, i16* mcu, u32 col, u32 row) { Convert(in, mcu, col, row, kCopy4); }
void Jpg_In111Copy(JpgEncInput* in, i16* mcu, u32 col, u32 row) { Convert(in, mcu, col, row, kCopy3); }
void Jpg_In411Copy(JpgEncInput* in, i16* mcu, u32 col, u32 row) { Convert(in, mcu, col, row, kCopy3); }
void Jpg_In422Copy(JpgEncInput* in, i16* mcu, u32 col, u32 row) { Convert(in, mcu, col, row, kCopy3); }
void Jpg_In422Ycbycr(JpgEncInput* in, i16* mcu, u32 col, u32 row) { Convert(in, mcu, col, row, kPacked); }
void Jpg_InGrey(JpgEncInput* in, i16* mcu, u32 col, u32 row) { Convert(in, mcu, col, row, kGrey); }

void Jpg_InGenericConvert(JpgEncInput* in, i16* mcu, u32 col, u32 row) {
  const ConvSpec s{Mode::ColourGeneric, 0, {0, 1, 2, 3}, 3, false};
  Convert(in, mcu, col, row, s);
}

void Jpg_InColourToGrey(JpgEncInput* in, i16* mcu, u32 col, u32 row) {
  ConvSpec s{Mode::ColourToGrey, 0, {0, 1, 2, 3}, 3, true};
  if (in->dib_color == 2) {
    s.byteOf[0] = 2;
    s.byteOf[2] = 0;
  }
  Convert(in, mcu, col, row, s);
}

void Jpg_InGenericDownsample(JpgEncInput* in, i16* mcu, u32 col, u32 row) {
  Convert(in, mcu, col, row, CopySpec(in));
}

void Jpg_InGenericCopy(JpgEncInput* in, i16* mcu, u32 col, u32 row) {
  ConvSpec s = CopySpec(in);
  s.fixedMcu8 = true;
  Convert(in, mcu, col, row, s);
}

i32 Jpg_SelectInputConverter(JpgEncInput* in, u32* outputCase, JpgInputConverter* conv) {
  *outputCase = kInCaseNone;
  in->max_h = in->max_v = 1;
  for (i32 c = 0; c < in->ncomps && c < 4; ++c) {
    if (in->h[c] > in->max_h) in->max_h = in->h[c];
    if (in->v[c] > in->max_v) in->max_v = in->v[c];
  }
  if (in->interleave) return 0;
  const i32 n = in->ncomps;
  const i32 ch = in->dib_channels;
  const i32 dc = in->dib_color;
  u32 cs = kInCaseNone;
  JpgInputConverter f = nullptr;
  bool fixed8 = false;
  if (in->conversion && in->downsampling) {
    if (n < 1 || n > 255) return -14;
    if (n == 3 && ch == 3 && dc == 1 && Is411(in)) {
      cs = kInCase411Rgb, f = Jpg_In411Rgb;
    } else if (n == 3 && ch == 3 && dc == 1 && Is422(in)) {
      cs = kInCase422Rgb, f = Jpg_In422Rgb;
    } else if (n == 3 && ch == 4 && dc == 1 && (Is411(in) || Is422(in))) {
      f = Jpg_InGenericConvert;
    } else if (n == 3 && ch == 3 && dc == 2 && Is411(in)) {
      cs = kInCase411Bgr, f = Jpg_In411Bgr;
    } else if (n == 3 && ch == 3 && dc == 2 && Is422(in)) {
      cs = kInCase422Bgr, f = Jpg_In422Bgr;
    } else if (n == 4 && ch == 4 && dc == 5 && Is411(in) && FourthLikeFirst(in)) {
      cs = kInCase4114Ycca, f = Jpg_In4114Ycca;
    } else if (n == 4 && ch == 4 && dc == 5 && Is422(in) && FourthLikeFirst(in)) {
      cs = kInCase4224Ycca, f = Jpg_In4224Ycca;
    }
  } else if (in->downsampling) {
    if (in->dib_subsampling == 2) {
      // A packed Y Cb Y Cr buffer has two bytes per pixel, whatever the channel count says.
      if (n == 3 && Is422(in)) cs = kInCaseYcbycr, f = Jpg_In422Ycbycr;
    } else if (n != 3 || ch != 3 || dc == 2) {
      f = Jpg_InGenericDownsample;
    } else if (Is411(in)) {
      cs = kInCase411Copy, f = Jpg_In411Copy;
    } else if (Is422(in)) {
      cs = kInCase422Copy, f = Jpg_In422Copy;
    }
  } else if (in->conversion) {
    if (n == 1 && ch == 3) {
      f = Jpg_InColourToGrey, fixed8 = true;
    } else if (n == 3 && ch == 3 && dc == 1) {
      cs = kInCase111Rgb, f = Jpg_In111Rgb;
    } else if (n == 3 && ch == 3 && dc == 2) {
      cs = kInCase111Bgr, f = Jpg_In111Bgr;
    } else if (n == 3 && ch == 4) {
      f = Jpg_InGenericConvert;
    } else if (n == 4 && ch == 4 && dc == 5) {
      cs = kInCase1111Ycca, f = Jpg_In1111Ycca;
    }
  } else {
    if (n == 1 && dc == 4 && in->jpeg_color == 4) {
      cs = kInCaseGreyCopy, f = Jpg_InGrey, fixed8 = true;
    } else if (n == 3 && ch == 1 && in->jpeg_color == 3) {
      f = Jpg_InGenericCopy, fixed8 = true;
    } else if (n == 3 && ch == 3 && dc == 2) {
      f = Jpg_InGenericCopy, fixed8 = true;
    } else if (n == 3 && ch == 3) {
      cs = kInCase111Copy, f = Jpg_In111Copy;
    } else if (n == 3 && ch == 4) {
      f = Jpg_InGenericCopy, fixed8 = true;
    } else if (n == 4 && ch == 4) {
      cs = kInCase1111Copy, f = Jpg_In1111Copy;
    } else if (n >= 1 && n <= 4 && n <= ch && dc == 255 && in->jpeg_color == 255) {
      // Four components of a wider pixel are copied generically, never by
      // the four-byte kernel.
      f = Jpg_InGenericCopy, fixed8 = true;
    }
  }
  if (!f) return 0;
  if (fixed8) in->max_h = in->max_v = 1;
  *outputCase = cs;
  *conv = f;
  const i32 W = 8 * in->max_h, H = 8 * in->max_v;
  in->mcu_cols = (in->width + W - 1) / W;
  in->mcu_rows = (in->height + H - 1) / H;
  return 0;
}
