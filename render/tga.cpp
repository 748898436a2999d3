// TGA reader.
#include "render/image.h"

namespace {

u16 Le16(const u8* p) { return static_cast<u16>(p[0] | (p[1] << 8)); }

// One pixel of the given depth into B, G, R, A.
void ToBgra(const u8* p, int bits, bool grey, bool useAlpha, u8* o) {
  if (grey) {
    o[0] = o[1] = o[2] = p[0];
    o[3] = (bits == 16 && useAlpha) ? p[1] : 255;
    return;
  }
  switch (bits) {
    case 15:
    case 16: {
      u16 v = Le16(p);
      u8 r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
      o[0] = static_cast<u8>((b << 3) | (b >> 2));
      o[1] = static_cast<u8>((g << 3) | (g >> 2));
      o[2] = static_cast<u8>((r << 3) | (r >> 2));
      o[3] = (bits == 16 && useAlpha) ? ((v & 0x8000) ? 255 : 0) : 255;
      break;
    }
    case 24:
      o[0] = p[0];
      o[1] = p[1];
      o[2] = p[2];
      o[3] = 255;
      break;
    default:  // 32
      o[0] = p[0];
      o[1] = p[1];
      o[2] = p[2];
      o[3] = useAlpha ? p[3] : 255;
      break;
  }
}

}  // namespace

bool Tga_Decode(const u8* data, size_t size, DecodedImage* out, std::string* error) {
  std::string dummy;
  if (!error) error = &dummy;
  if (!data || size < 18) {
    *error = "file too short for a TGA header";
    return false;
  }
  const u8 idLength = data[0], mapType = data[1], type = data[2];
  const u16 mapStart = Le16(data + 3), mapLength = Le16(data + 5);
  const u8 mapBits = data[7];
  const i32 w = Le16(data + 12), h = Le16(data + 14);
  const u8 bits = data[16], desc = data[17];
  const bool rle = type >= 9;
  const int base = rle ? type - 8 : type;
  if (base < 1 || base > 3 || (type > 3 && type < 9) || type > 11) {
    *error = "unsupported TGA image type " + std::to_string(type);
    return false;
  }
  if (w <= 0 || h <= 0 || w > kMaxImageSide || h > kMaxImageSide) {
    *error = "bad TGA size";
    return false;
  }
  const bool mapped = base == 1, grey = base == 3;
  const int alphaBits = desc & 15;
  bool ok = false;
  if (mapped) ok = (bits == 8 || bits == 16) && mapType == 1;
  else if (grey) ok = bits == 8 || bits == 16;
  else ok = bits == 15 || bits == 16 || bits == 24 || bits == 32;
  if (!ok) {
    *error = "unsupported TGA pixel depth " + std::to_string(bits);
    return false;
  }
  size_t pos = 18 + idLength;
  // The colour map, converted once.
  std::vector<u8> palette;
  if (mapType == 1) {
    if (mapBits != 15 && mapBits != 16 && mapBits != 24 && mapBits != 32) {
      *error = "unsupported TGA colour-map depth";
      return false;
    }
    const size_t entry = (mapBits + 7) / 8;
    if (pos > size || mapLength * entry > size - pos) {
      *error = "TGA colour map runs past the end";
      return false;
    }
    palette.resize(static_cast<size_t>(mapLength) * 4);
    bool mapAlpha = mapBits == 32 ? alphaBits > 0 : (mapBits == 16 && alphaBits > 0);
    for (int i = 0; i < mapLength; ++i) ToBgra(data + pos + i * entry, mapBits, false, mapAlpha, &palette[i * 4]);
    pos += mapLength * entry;
  }
  const size_t bpp = (bits + 7) / 8;
  const bool useAlpha = alphaBits > 0;
  const size_t count = static_cast<size_t>(w) * h;
  // Even fully run-length packed, every 128 pixels take a packet head and
  // one pixel: a file too short for its stated size is refused before the
  // image is allocated.
  const size_t least = rle ? (count + 127) / 128 * (1 + bpp) : count * bpp;
  if (pos > size || least > size - pos) {
    *error = "TGA file too short for a " + std::to_string(w) + "x" + std::to_string(h) + " image";
    return false;
  }
  std::vector<u8> pix(count * 4);

  auto emit = [&](const u8* src, size_t index) -> bool {
    u8* o = &pix[index * 4];
    if (mapped) {
      size_t i = (bits == 8 ? src[0] : Le16(src));
      if (i < mapStart || i - mapStart >= mapLength) return false;
      std::memcpy(o, &palette[(i - mapStart) * 4], 4);
    } else {
      ToBgra(src, bits, grey, useAlpha, o);
    }
    return true;
  };

  size_t n = 0;
  while (n < count) {
    if (!rle) {
      if (pos > size || bpp > size - pos) break;
      if (!emit(data + pos, n)) break;
      pos += bpp;
      ++n;
      continue;
    }
    if (pos >= size) break;
    const u8 head = data[pos++];
    const size_t run = (head & 0x7F) + 1u;
    if (run > count - n) {
      *error = "TGA run passes the end of the image";
      return false;
    }
    // A colour index outside the map ends the packet at once.
    bool inMap = true;
    if (head & 0x80) {
      if (pos > size || bpp > size - pos) break;
      for (size_t k = 0; k < run && inMap; ++k) inMap = emit(data + pos, n + k);
      pos += bpp;
    } else {
      if (pos > size || run * bpp > size - pos) break;
      for (size_t k = 0; k < run && inMap; ++k) inMap = emit(data + pos + k * bpp, n + k);
      pos += run * bpp;
    }
    if (!inMap) {
      n = count + 1;
      break;
    }
    n += run;
  }
  if (n != count) {
    *error = n > count ? "TGA colour index outside the map" : "TGA pixel data runs past the end";
    return false;
  }
  // Stored bottom-up unless bit 5 says top-down; bit 4 stores right to left.
  const bool topDown = (desc & 0x20) != 0, rightToLeft = (desc & 0x10) != 0;
  out->width = w;
  out->height = h;
  out->bgra.resize(count * 4);
  for (i32 y = 0; y < h; ++y) {
    const i32 sy = topDown ? y : h - 1 - y;
    for (i32 x = 0; x < w; ++x) {
      const i32 sx = rightToLeft ? w - 1 - x : x;
      std::memcpy(&out->bgra[(static_cast<size_t>(y) * w + x) * 4], &pix[(static_cast<size_t>(sy) * w + sx) * 4], 4);
    }
  }
  return true;
}
