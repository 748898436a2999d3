// DDS reader: the top level of uncompressed and DXT1/3/5 images.
#include <bit>

#include "render/image.h"

namespace {

u32 Le32(const u8* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<u32>(p[3]) << 24); }

constexpr u32 kDdpfAlphaPixels = 0x1, kDdpfAlpha = 0x2, kDdpfFourCC = 0x4, kDdpfRgb = 0x40,
              kDdpfLuminance = 0x20000;

constexpr u32 FourCC(char a, char b, char c, char d) {
  return static_cast<u32>(a) | (static_cast<u32>(b) << 8) | (static_cast<u32>(c) << 16) |
         (static_cast<u32>(d) << 24);
}

// A channel of a packed pixel scaled to 8 bits; absent channels give def.
u8 Channel(u32 pixel, u32 mask, u8 def) {
  if (mask == 0) return def;
  const int shift = std::countr_zero(mask);
  const u32 max = mask >> shift;
  return static_cast<u8>(static_cast<u64>((pixel & mask) >> shift) * 255u / max);
}

void Rgb565(u16 c, u8* o) {
  u8 r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
  o[0] = static_cast<u8>((b << 3) | (b >> 2));
  o[1] = static_cast<u8>((g << 2) | (g >> 4));
  o[2] = static_cast<u8>((r << 3) | (r >> 2));
  o[3] = 255;
}

// The colour half of a block: 16 B, G, R, A pixels.
void ColourBlock(const u8* b, bool dxt1, u8 out[16][4]) {
  const u16 c0 = static_cast<u16>(b[0] | (b[1] << 8)), c1 = static_cast<u16>(b[2] | (b[3] << 8));
  u8 pal[4][4];
  Rgb565(c0, pal[0]);
  Rgb565(c1, pal[1]);
  if (!dxt1 || c0 > c1) {
    for (int k = 0; k < 4; ++k) {
      pal[2][k] = static_cast<u8>((2 * pal[0][k] + pal[1][k]) / 3);
      pal[3][k] = static_cast<u8>((pal[0][k] + 2 * pal[1][k]) / 3);
    }
  } else {
    for (int k = 0; k < 4; ++k) pal[2][k] = static_cast<u8>((pal[0][k] + pal[1][k]) / 2);
    pal[3][0] = pal[3][1] = pal[3][2] = pal[3][3] = 0;  // transparent black
  }
  const u32 idx = Le32(b + 4);
  for (int i = 0; i < 16; ++i) std::memcpy(out[i], pal[(idx >> (2 * i)) & 3], 4);
}

}  // namespace

bool Dds_DecodeDxt(int dxt, const u8* data, size_t size, i32 w, i32 h, DecodedImage* out) {
  const size_t blockBytes = dxt == 1 ? 8 : 16;
  const size_t bw = (static_cast<size_t>(w) + 3) / 4, bh = (static_cast<size_t>(h) + 3) / 4;
  if (bw * bh * blockBytes > size) return false;
  out->width = w;
  out->height = h;
  out->bgra.assign(static_cast<size_t>(w) * h * 4, 0);
  for (size_t by = 0; by < bh; ++by)
    for (size_t bx = 0; bx < bw; ++bx) {
      const u8* b = data + (by * bw + bx) * blockBytes;
      u8 px[16][4];
      ColourBlock(dxt == 1 ? b : b + 8, dxt == 1, px);
      if (dxt == 3) {
        for (int i = 0; i < 16; ++i) {
          u8 a = (b[i / 2] >> ((i & 1) * 4)) & 15;
          px[i][3] = static_cast<u8>(a * 17);
        }
      } else if (dxt == 5) {
        u8 a[8];
        a[0] = b[0];
        a[1] = b[1];
        if (a[0] > a[1]) {
          for (int k = 1; k < 7; ++k) a[k + 1] = static_cast<u8>(((7 - k) * a[0] + k * a[1]) / 7);
        } else {
          for (int k = 1; k < 5; ++k) a[k + 1] = static_cast<u8>(((5 - k) * a[0] + k * a[1]) / 5);
          a[6] = 0;
          a[7] = 255;
        }
        u64 bitsA = 0;
        for (int k = 0; k < 6; ++k) bitsA |= static_cast<u64>(b[2 + k]) << (8 * k);
        for (int i = 0; i < 16; ++i) px[i][3] = a[(bitsA >> (3 * i)) & 7];
      }
      for (int i = 0; i < 16; ++i) {
        const size_t x = bx * 4 + (i & 3), y = by * 4 + (i >> 2);
        if (x < static_cast<size_t>(w) && y < static_cast<size_t>(h)) std::memcpy(&out->bgra[(y * w + x) * 4], px[i], 4);
      }
    }
  return true;
}

bool Dds_Decode(const u8* data, size_t size, DecodedImage* out, std::string* error) {
  std::string dummy;
  if (!error) error = &dummy;
  if (!data || size < 128 || Le32(data) != FourCC('D', 'D', 'S', ' ') || Le32(data + 4) != 124) {
    *error = "not a DDS file";
    return false;
  }
  const i32 h = static_cast<i32>(Le32(data + 12)), w = static_cast<i32>(Le32(data + 16));
  if (w <= 0 || h <= 0 || w > kMaxImageSide || h > kMaxImageSide) {
    *error = "bad DDS size";
    return false;
  }
  const u8* pf = data + 76;
  const u32 pfFlags = Le32(pf + 4), fourcc = Le32(pf + 8), bitCount = Le32(pf + 12);
  const u32 rMask = Le32(pf + 16), gMask = Le32(pf + 20), bMask = Le32(pf + 24), aMask = Le32(pf + 28);
  const u8* body = data + 128;
  const size_t bodySize = size - 128;
  if (pfFlags & kDdpfFourCC) {
    int dxt = 0;
    if (fourcc == FourCC('D', 'X', 'T', '1')) dxt = 1;
    else if (fourcc == FourCC('D', 'X', 'T', '3')) dxt = 3;
    else if (fourcc == FourCC('D', 'X', 'T', '5')) dxt = 5;
    if (!dxt) {
      *error = "unsupported DDS compression";
      return false;
    }
    if (!Dds_DecodeDxt(dxt, body, bodySize, w, h, out)) {
      *error = "DDS data runs past the end";
      return false;
    }
    return true;
  }
  if (!(pfFlags & (kDdpfRgb | kDdpfLuminance | kDdpfAlpha)) ||
      (bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)) {
    *error = "unsupported DDS pixel format";
    return false;
  }
  const size_t bpp = bitCount / 8;
  if (static_cast<size_t>(w) * h * bpp > bodySize) {
    *error = "DDS data runs past the end";
    return false;
  }
  const bool hasAlpha = (pfFlags & (kDdpfAlphaPixels | kDdpfAlpha)) != 0;
  out->width = w;
  out->height = h;
  out->bgra.resize(static_cast<size_t>(w) * h * 4);
  for (size_t i = 0; i < static_cast<size_t>(w) * h; ++i) {
    const u8* p = body + i * bpp;
    u32 v = 0;
    for (size_t k = 0; k < bpp; ++k) v |= static_cast<u32>(p[k]) << (8 * k);
    u8* o = &out->bgra[i * 4];
    if (pfFlags & kDdpfAlpha && !(pfFlags & (kDdpfRgb | kDdpfLuminance))) {
      o[0] = o[1] = o[2] = 255;
      o[3] = Channel(v, aMask, 255);
    } else if (pfFlags & kDdpfLuminance) {
      o[0] = o[1] = o[2] = Channel(v, rMask, 0);
      o[3] = hasAlpha ? Channel(v, aMask, 255) : 255;
    } else {
      o[0] = Channel(v, bMask, 0);
      o[1] = Channel(v, gMask, 0);
      o[2] = Channel(v, rMask, 0);
      o[3] = hasAlpha ? Channel(v, aMask, 255) : 255;
    }
  }
  return true;
}
