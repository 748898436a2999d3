// The SIMD encoder output of the MMX processor types: a 64-bit bit
// accumulator filled from bit 63 down (bit_count = bits held, 0 = empty),
// written out 32 bits at a time, the byte emitter and file flush that go
// with it, and the two block encoders. They write the same bytes as the
// plain writer and block encoder.
#include <cstring>

#include "movie/jpeg/jpg_enc.h"
#include "movie/jpeg/jpg_simd.h"

#if JPG_HAVE_SIMD
#include <emmintrin.h>
#endif

namespace {

inline u64 Low(u32 value, i32 n) { return n >= 32 ? value : (value & ((1u << n) - 1)); }

// Bytes the pending bits take, stuffed zeros included.
u32 PendingBytes(const JpgStreamBuffer* s) {
  const i32 whole = (s->bit_count + 7) / 8;
  u32 n = 0;
  for (i32 i = 0; i < whole; ++i) n += static_cast<u8>(s->bit_acc >> (56 - 8 * i)) == 0xFF ? 2 : 1;
  return n;
}

// The top 32 bits of the accumulator as bytes, each 0xFF followed by 0x00;
// -28 when the buffer cannot take them.
i32 WriteGroup(JpgStreamBuffer* s) {
  const u32 top = static_cast<u32>(s->bit_acc >> 32);
  const u32 inv = ~top;
  const bool anyFF = ((inv - 0x01010101u) & ~inv & 0x80808080u) != 0;
  const std::ptrdiff_t room = s->end - s->cur;
  if (!anyFF) {
    if (room < 4) return JPG_ERR_OUTPUT_TOO_SMALL;
    const u32 big = __builtin_bswap32(top);
    std::memcpy(s->cur, &big, 4);
    s->cur += 4;
    s->byte_count += 4;
  } else {
    u32 need = 4;
    for (int i = 0; i < 4; ++i) need += static_cast<u8>(top >> (24 - 8 * i)) == 0xFF;
    if (room < static_cast<std::ptrdiff_t>(need)) return JPG_ERR_OUTPUT_TOO_SMALL;
    for (int i = 0; i < 4; ++i) {
      const u8 b = static_cast<u8>(top >> (24 - 8 * i));
      *s->cur++ = b;
      if (b == 0xFF) *s->cur++ = 0;
    }
    s->byte_count += need;
  }
  s->bit_acc <<= 32;
  s->bit_count -= 32;
  return 0;
}

i32 SpillFile(JpgStreamBuffer* s) {
  const u32 n = static_cast<u32>(s->cur - s->start);
  u32 written = 0;
  if (n && (!Jpg_FileWrite(s->file, s->start, n, &written) || written != n)) return JPG_ERR_FILE;
  s->cur = s->start;
  s->end = s->start + s->size;
  return 0;
}

inline i32 Put(JpgStreamBuffer* s, u32 value, i32 n) {
  return s->file ? Jpg_PutBitsSimdFile(s, value, n) : Jpg_PutBitsSimdMemory(s, value, n);
}

inline i32 Size(i32 v) {
  const u32 a = static_cast<u32>(v < 0 ? -v : v);
  return a ? 32 - __builtin_clz(a) : 0;
}

// Magnitude bits: the low size bits of v, or of v - 1 when negative.
inline u32 Magnitude(i32 v, i32 size) { return static_cast<u32>(v < 0 ? v - 1 : v) & ((1u << size) - 1); }

}  // namespace

void Jpg_FlushBitsMmx(JpgStreamBuffer* s, const u8* bytes, u32 count) {
  const i32 whole = (s->bit_count + 7) / 8;
  for (i32 i = 0; i < whole; ++i) {
    const u8 b = static_cast<u8>(s->bit_acc >> 56);
    s->bit_acc <<= 8;
    *s->cur++ = b;
    ++s->byte_count;
    if (b == 0xFF) {
      *s->cur++ = 0;
      ++s->byte_count;
    }
  }
  s->bit_acc = 0;
  s->bit_count = 0;
  if (bytes && count) {
    std::memcpy(s->cur, bytes, count);
    s->cur += count;
  }
}

i32 Jpg_PutBitsMmx(u32 value, i32 n, JpgStreamBuffer* s) {
  if (n <= 0) return 0;
  if (n > 32) return JPG_ERR_INTERNAL;
  // A group that could not go out before must go first, or the new bits
  // would not fit the accumulator.
  if (s->bit_count > 32) {
    const i32 r = WriteGroup(s);
    if (r) return r;
  }
  s->bit_acc |= Low(value, n) << (64 - s->bit_count - n);
  s->bit_count += n;
  return s->bit_count >= 33 ? WriteGroup(s) : 0;
}

i32 Jpg_PutBitsMmxFile(u32 value, i32 n, JpgStreamBuffer* s) {
  if (s->end - s->cur <= 22) {
    const i32 r = SpillFile(s);
    if (r) return r;
  }
  return Jpg_PutBitsMmx(value, n, s);
}

i32 Jpg_PutBitsSimdMemory(JpgStreamBuffer* s, u32 value, i32 n) { return Jpg_PutBitsMmx(value, n, s); }
i32 Jpg_PutBitsSimdFile(JpgStreamBuffer* s, u32 value, i32 n) { return Jpg_PutBitsMmxFile(value, n, s); }

i32 Jpg_EmitBytesSimd(const u8* bytes, u32 n, JpgStreamBuffer* s) {
  if (!s->file) {
    const std::size_t need = PendingBytes(s) + n;
    if (need >= static_cast<std::size_t>(s->end - s->cur)) return JPG_ERR_OUTPUT_TOO_SMALL;
    Jpg_FlushBitsMmx(s, bytes, n);
    s->byte_count += n;
    return 0;
  }
  // A file takes the pending bits after a spill when they might not fit,
  // then the bytes in pieces the buffer can hold.
  if (s->end - s->cur < 16) {
    const i32 r = SpillFile(s);
    if (r) return r;
  }
  Jpg_FlushBitsMmx(s, nullptr, 0);
  while (n) {
    if (s->cur >= s->end) {
      const i32 r = SpillFile(s);
      if (r) return r;
    }
    const u32 part = static_cast<u32>(s->end - s->cur) < n ? static_cast<u32>(s->end - s->cur) : n;
    std::memcpy(s->cur, bytes, part);
    s->cur += part;
    s->byte_count += part;
    bytes += part;
    n -= part;
  }
  return 0;
}

i32 Jpg_FlushOutputSimd(JpgStreamBuffer* s) { return SpillFile(s); }

// Block encoder A: the non-zero AC coefficients are found eight at a time;
// each code goes out together with its magnitude bits.
i32 Jpg_EncodeBlockSimdA(JpgStreamBuffer* s, const JpgHuffEncodeTable* dc, const JpgHuffEncodeTable* ac,
                         i32* predictor, const i16* block) {
  alignas(16) i16 zz[64];
  zz[0] = 0;
  const i32 diff = block[0] - static_cast<i16>(*predictor);
  *predictor = block[0];
  for (int k = 1; k < 64; ++k) zz[k] = block[kJpgNaturalOrder[k]];
  std::uint64_t nonzero = 0;
#if JPG_HAVE_SIMD
  const __m128i zero = _mm_setzero_si128();
  for (int k = 0; k < 64; k += 16) {
    const __m128i a = _mm_cmpeq_epi16(_mm_load_si128(reinterpret_cast<const __m128i*>(zz + k)), zero);
    const __m128i b = _mm_cmpeq_epi16(_mm_load_si128(reinterpret_cast<const __m128i*>(zz + k + 8)), zero);
    const u32 m = static_cast<u32>(_mm_movemask_epi8(_mm_packs_epi16(a, b))) ^ 0xFFFFu;
    nonzero |= static_cast<std::uint64_t>(m) << k;
  }
#else
  for (int k = 0; k < 64; ++k) nonzero |= static_cast<std::uint64_t>(zz[k] != 0) << k;
#endif
  nonzero &= ~std::uint64_t{1};
  const i32 dcSize = Size(diff);
  if (dc->lengths[dcSize] == 0) return JPG_ERR_BAD_HUFFMAN_TABLE;
  i32 r = Put(s, (static_cast<u32>(dc->codes[dcSize]) << dcSize) | (dcSize ? Magnitude(diff, dcSize) : 0),
              static_cast<i32>(dc->lengths[dcSize]) + dcSize);
  if (r) return r;
  i32 last = 0;
  while (nonzero) {
    const i32 k = __builtin_ctzll(nonzero);
    nonzero &= nonzero - 1;
    i32 run = k - last - 1;
    last = k;
    while (run > 15) {
      if (ac->lengths[0xF0] == 0) return JPG_ERR_BAD_HUFFMAN_TABLE;
      if ((r = Put(s, ac->codes[0xF0], static_cast<i32>(ac->lengths[0xF0])))) return r;
      run -= 16;
    }
    const i32 v = zz[k], size = Size(v), sym = (run << 4) + size;
    if (ac->lengths[sym] == 0) return JPG_ERR_BAD_HUFFMAN_TABLE;
    if ((r = Put(s, (static_cast<u32>(ac->codes[sym]) << size) | Magnitude(v, size),
                 static_cast<i32>(ac->lengths[sym]) + size)))
      return r;
  }
  if (last < 63) {
    if (ac->lengths[0] == 0) return JPG_ERR_BAD_HUFFMAN_TABLE;
    return Put(s, ac->codes[0], static_cast<i32>(ac->lengths[0]));
  }
  return 0;
}

// Block encoder B: the plain walk, codes and magnitude bits put one by one
// into the 64-bit accumulator.
i32 Jpg_EncodeBlockSimdB(JpgStreamBuffer* s, const JpgHuffEncodeTable* dc, const JpgHuffEncodeTable* ac,
                         i32* predictor, const i16* block) {
  auto symbol = [&](const JpgHuffEncodeTable* t, i32 sym) {
    return t->lengths[sym] ? Put(s, t->codes[sym], static_cast<i32>(t->lengths[sym])) : JPG_ERR_BAD_HUFFMAN_TABLE;
  };
  const i32 diff = block[0] - static_cast<i16>(*predictor);
  *predictor = block[0];
  const i32 dcSize = Size(diff);
  i32 r = symbol(dc, dcSize);
  if (r == 0 && dcSize) r = Put(s, Magnitude(diff, dcSize), dcSize);
  if (r) return r;
  i32 run = 0;
  for (int k = 1; k < 64; ++k) {
    const i32 c = block[kJpgNaturalOrder[k]];
    if (c == 0) {
      ++run;
      continue;
    }
    for (; run > 15; run -= 16)
      if ((r = symbol(ac, 0xF0))) return r;
    const i32 size = Size(c);
    if ((r = symbol(ac, (run << 4) + size)) || (r = Put(s, Magnitude(c, size), size))) return r;
    run = 0;
  }
  return run > 0 ? symbol(ac, 0x00) : 0;
}
