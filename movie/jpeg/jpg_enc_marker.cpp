// Marker writer: every marker and segment of an encoded stream. Each segment
// is assembled locally and handed to the byte emitter whole.
#include <cstdio>
#include <cstring>
#include <vector>

#include "movie/jpeg/jpg_enc.h"

namespace {

u8* PutMarker(u8 code, u8* p) {
  *p++ = 0xFF;
  *p++ = code;
  return p;
}

u8* PutWord(u32 value, u8* p) {
  *p++ = static_cast<u8>(value >> 8);
  *p++ = static_cast<u8>(value);
  return p;
}

i32 Emit(JpgStreamBuffer* s, const u8* begin, const u8* end) {
  return Jpg_EmitBytesOf(s, begin, static_cast<u32>(end - begin));
}

i32 TableCodeCount(const u8* bits) {
  i32 n = 0;
  for (int i = 0; i < 16; ++i) n += bits[i];
  return n;
}

}  // namespace


i32 Jpg_WriteSOI(JpgStreamBuffer* s) {
  u8 b[2];
  return Emit(s, b, PutMarker(0xD8, b));
}

i32 Jpg_WriteEOI(JpgStreamBuffer* s) {
  u8 b[2];
  return Emit(s, b, PutMarker(0xD9, b));
}

i32 Jpg_WriteRST(JpgStreamBuffer* s, i32 n) {
  if (n < 0 || n > 7) return JPG_ERR_BAD_RST;
  u8 b[2];
  return Emit(s, b, PutMarker(static_cast<u8>(0xD0 + n), b));
}

i32 Jpg_WriteAPP0(JpgStreamBuffer* s, u16 version, u8 units, u16 xdensity, u16 ydensity) {
  u8 b[18];
  u8* p = PutMarker(0xE0, b);
  p = PutWord(16, p);
  std::memcpy(p, "JFIF", 5);
  p += 5;
  p = PutWord(version, p);
  *p++ = units;
  p = PutWord(xdensity, p);
  p = PutWord(ydensity, p);
  *p++ = 0;  // no thumbnail
  *p++ = 0;
  return Emit(s, b, p);
}

i32 Jpg_WriteAPP14(JpgStreamBuffer* s, u8 transform, u16 version, u16 flags0, u16 flags1) {
  u8 b[16];
  u8* p = PutMarker(0xEE, b);
  p = PutWord(14, p);
  std::memcpy(p, "Adobe", 5);
  p += 5;
  p = PutWord(version, p);
  p = PutWord(flags0, p);
  p = PutWord(flags1, p);
  *p++ = transform;
  return Emit(s, b, p);
}

i32 Jpg_WriteComMarker(JpgStreamBuffer* s, const u8* comment, u16* size) {
  if (!comment) {
    char text[128];
    const int n = std::snprintf(text, sizeof text, "Korvane(R) JPEG Codec, version %s",
                                jpgGetLibVersion()->internal_version);
    const u32 len = static_cast<u32>(n) + 1;  // with its terminating zero
    u8 b[4 + sizeof text];
    u8* p = PutMarker(0xFE, b);
    p = PutWord(len + 2, p);
    std::memcpy(p, text, len);
    return Emit(s, b, p + len);
  }
  if (*size == 0) return 0;
  if (*size > 65531) *size = 65531;
  std::vector<u8> b;
  try {
    b.resize(static_cast<size_t>(*size) + 4);
  } catch (...) {
    return JPG_ERR_MEMORY;
  }
  u8* p = PutMarker(0xFE, b.data());
  p = PutWord(*size + 2u, p);
  std::memcpy(p, comment, *size);
  return Emit(s, b.data(), p + *size);
}

i32 Jpg_WriteDQT(JpgStreamBuffer* s, i32 precision, i32 ident, const u16* zigzagEntries) {
  u8 b[4 + 1 + 128];
  u8* p = PutMarker(0xDB, b);
  p = PutWord(precision ? 131 : 67, p);
  *p++ = static_cast<u8>((precision << 4) + ident);
  for (int k = 0; k < 64; ++k) {
    if (precision) {
      p = PutWord(zigzagEntries[k], p);
    } else {
      *p++ = static_cast<u8>(zigzagEntries[k]);
    }
  }
  return Emit(s, b, p);
}

i32 Jpg_WriteSOF(JpgStreamBuffer* s, bool progressive, i32 width, i32 height, i32 ncomps,
                 const JpgEncFrameComp* comps) {
  u8 b[4 + 6 + 3 * 4];
  if (ncomps < 1 || ncomps > 4) return JPG_ERR_INVALID_STATE;
  u8* p = PutMarker(progressive ? 0xC2 : 0xC0, b);
  p = PutWord(static_cast<u32>(8 + 3 * ncomps), p);
  *p++ = 8;
  p = PutWord(static_cast<u32>(height), p);
  p = PutWord(static_cast<u32>(width), p);
  *p++ = static_cast<u8>(ncomps);
  if (ncomps == 1) {
    *p++ = 0;
    *p++ = 0x11;
    *p++ = comps[0].quant_sel;
  } else {
    for (int i = 0; i < ncomps; ++i) {
      *p++ = static_cast<u8>(progressive ? i : i + 1);
      *p++ = static_cast<u8>((comps[i].h << 4) + comps[i].v);
      *p++ = comps[i].quant_sel;
    }
  }
  return Emit(s, b, p);
}

i32 Jpg_WriteAllDHT(JpgStreamBuffer* s, const JpgEncRawHuff* tables, i32 count) {
  u32 len = 2;
  for (i32 t = 0; t < count; ++t) len += 17 + static_cast<u32>(TableCodeCount(tables[t].bits));
  u8 head[4];
  u8* p = PutMarker(0xC4, head);
  p = PutWord(len, p);
  i32 r = Emit(s, head, p);
  if (r) return r;
  for (i32 t = 0; t < count; ++t) {
    const i32 n = TableCodeCount(tables[t].bits);
    if (17 + n > 324) return JPG_ERR_BAD_HUFFMAN_TABLE;
    u8 b[17 + 307];
    b[0] = static_cast<u8>((tables[t].hclass << 4) + tables[t].ident);
    std::memcpy(b + 1, tables[t].bits, 16);
    std::memcpy(b + 17, tables[t].vals, static_cast<size_t>(n));
    if ((r = Jpg_EmitBytesOf(s, b, static_cast<u32>(17 + n)))) return r;
  }
  return 0;
}

i32 Jpg_WriteDHT(JpgStreamBuffer* s, const u8* bits, const u8* vals, i32 hclass, i32 ident) {
  const i32 n = TableCodeCount(bits);
  const i32 len = 19 + n;
  if (len >= 325) return JPG_ERR_BAD_HUFFMAN_TABLE;
  u8 b[4 + 17 + 307];
  u8* p = PutMarker(0xC4, b);
  p = PutWord(static_cast<u32>(len), p);
  *p++ = static_cast<u8>((hclass << 4) + ident);
  std::memcpy(p, bits, 16);
  p += 16;
  std::memcpy(p, vals, static_cast<size_t>(n));
  return Emit(s, b, p + n);
}

i32 Jpg_WriteSOS(JpgStreamBuffer* s, i32 ncomps, const u8* dcSel, const u8* acSel) {
  u8 b[4 + 1 + 8 + 3];
  if (ncomps < 1 || ncomps > 4) return JPG_ERR_INVALID_STATE;
  u8* p = PutMarker(0xDA, b);
  p = PutWord(static_cast<u32>(6 + 2 * ncomps), p);
  *p++ = static_cast<u8>(ncomps);
  if (ncomps == 1) {
    *p++ = 0;
    *p++ = 0x00;
  } else {
    for (int i = 0; i < ncomps; ++i) {
      *p++ = static_cast<u8>(i + 1);
      *p++ = static_cast<u8>((dcSel[i] << 4) + acSel[i]);
    }
  }
  *p++ = 0;
  *p++ = 63;
  *p++ = 0;
  return Emit(s, b, p);
}

i32 Jpg_WriteSOSProgressive(JpgStreamBuffer* s, i32 ncomps, const i32* compIndex, const u8* dcSel,
                            const u8* acSel, i32 ss, i32 se, i32 ah, i32 al) {
  u8 b[4 + 1 + 8 + 3];
  if (ncomps < 1 || ncomps > 4) return JPG_ERR_INVALID_STATE;
  u8* p = PutMarker(0xDA, b);
  p = PutWord(static_cast<u32>(6 + 2 * ncomps), p);
  *p++ = static_cast<u8>(ncomps);
  for (int i = 0; i < ncomps; ++i) {
    const i32 c = compIndex[i];
    *p++ = static_cast<u8>(c);
    *p++ = static_cast<u8>((dcSel[c] << 4) + acSel[c]);
  }
  *p++ = static_cast<u8>(ss);
  *p++ = static_cast<u8>(se);
  *p++ = static_cast<u8>((ah << 4) + al);
  return Emit(s, b, p);
}

i32 Jpg_WriteDRI(JpgStreamBuffer* s, i32 interval) {
  u8 b[6];
  u8* p = PutMarker(0xDD, b);
  p = PutWord(4, p);
  p = PutWord(static_cast<u32>(interval), p);
  return Emit(s, b, p);
}
