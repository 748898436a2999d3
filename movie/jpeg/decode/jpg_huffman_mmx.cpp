// The register-held block decoders of the MMX processor types: the bit
// accumulator is kept left-aligned in a local 64-bit word, refilled to more
// than 56 valid bits, and written back to the stream at the end of the
// block. A block that runs out of bits (marker, end of input, failed
// refill) ends early with result 0.
#include <cstring>

#include "movie/jpeg/decode/jpg_decode.h"
#include "movie/jpeg/jpg_simd.h"

namespace {

// 2^(s-1): a received value below it is negative.
const std::int32_t kExtendThreshold[16] = {0,   1,   2,    4,    8,    16,   32,    64,
                                           128, 256, 512, 1024, 2048, 4096, 8192, 16384};

struct Bits {
  std::uint64_t acc;  // valid bits from the top
  std::int32_t count;
};

Bits LoadBits(const JpgStreamBuffer* s) {
  if (s->bit_count <= 0) return {0, 0};
  if (s->bit_count >= 64) return {s->bit_acc, 64};
  return {s->bit_acc << (64 - s->bit_count), s->bit_count};
}

void StoreBits(JpgStreamBuffer* s, const Bits& b) {
  s->bit_acc = b.count > 0 ? b.acc >> (64 - b.count) : 0;
  s->bit_count = b.count;
}

inline void Append(Bits& b, std::uint8_t byte) {
  b.acc |= static_cast<std::uint64_t>(byte) << (56 - b.count);
  b.count += 8;
}

// Next input byte; false when none can be had.
inline bool NextByte(JpgStreamBuffer* s, std::uint8_t* byte) {
  if (s->room <= 0) {
    if (!s->file || Jpg_RefillInput(s) != 0 || s->room <= 0) return false;
  }
  *byte = *s->cur++;
  --s->room;
  ++s->byte_count;
  return true;
}

// Four bytes at once when none of them is 0xFF; false otherwise.
inline bool FastFill(JpgStreamBuffer* s, Bits& b) {
  if (s->room < 4) return false;
  std::uint32_t word;
  std::memcpy(&word, s->cur, 4);
  const std::uint32_t inv = ~word;
  if (((inv - 0x01010101u) & ~inv & 0x80808080u) != 0) return false;
  b.acc |= static_cast<std::uint64_t>(__builtin_bswap32(word)) << (32 - b.count);
  b.count += 32;
  s->cur += 4;
  s->room -= 4;
  s->byte_count += 4;
  return true;
}

// Tops the accumulator up to more than 56 bits where the input allows. A
// marker is stored as pending and one zero byte appended after it.
template <bool kFast>
[[gnu::noinline]] void Refill(JpgStreamBuffer* s, Bits& b) {
  while (b.count <= 56) {
    if (s->pending_marker) return;
    if (kFast && b.count <= 32 && FastFill(s, b)) continue;
    std::uint8_t byte;
    if (!NextByte(s, &byte)) return;
    if (byte == 0xFF) {
      std::uint8_t next;
      do {
        if (!NextByte(s, &next)) return;
      } while (next == 0xFF);
      if (next != 0x00) {
        s->pending_marker = next;
        Append(b, 0);
        return;
      }
    }
    Append(b, byte);
  }
}

// Refills when fewer than 32 bits are valid: enough for any code and its
// extra bits.
template <bool kFast>
inline void Top(JpgStreamBuffer* s, Bits& b) {
  if (b.count >= 32) return;
  if (kFast && !s->pending_marker && FastFill(s, b)) return;
  Refill<kFast>(s, b);
}

inline void Skip(Bits& b, std::int32_t n) {
  b.acc <<= n;
  b.count -= n;
}

// One Huffman symbol; false when the valid bits do not hold its code.
inline bool Symbol(Bits& b, const JpgHuffDecodeTable* t, std::uint32_t* symbol) {
  const std::uint32_t entry = t->lookahead[b.acc >> 56];
  if (entry) {
    const std::int32_t len = static_cast<std::int32_t>(entry >> 16);
    if (len > b.count) return false;
    Skip(b, len);
    *symbol = entry & 0xFFFF;
    return true;
  }
  for (std::int32_t l = 9; l <= 16; ++l) {
    if (l > b.count) return false;
    const std::uint32_t code = static_cast<std::uint32_t>(b.acc >> (64 - l));
    const std::uint16_t max = t->maxcode[l];
    if (max != 0xFFFF && code <= max) {
      Skip(b, l);
      const std::int64_t index = static_cast<std::int64_t>(t->valptr[l]) - t->mincode[l] + code;
      *symbol = (index >= 0 && index < 257) ? t->huffval[index] : 0;
      return true;
    }
  }
  // A code that matches no length: 17 bits, symbol 0.
  if (b.count < 17) return false;
  Skip(b, 17);
  *symbol = 0;
  return true;
}

// s (1..15) extra bits, extended; false when they are not all there.
inline bool Value(Bits& b, std::int32_t size, std::int32_t* value) {
  if (size > b.count) return false;
  std::int32_t v = static_cast<std::int32_t>(b.acc >> (64 - size));
  Skip(b, size);
  // Below 2^(s-1) the value is negative: subtract 2^s - 1 without a branch.
  v -= ((v - kExtendThreshold[size]) >> 31) & ((1 << size) - 1);
  *value = v;
  return true;
}

template <bool kFast, bool kKeepAc>
std::int32_t DecodeBlock(JpgStreamBuffer* s, const JpgHuffDecodeTable* dc, const JpgHuffDecodeTable* ac,
                         std::int16_t* predictor, std::int16_t* block) {
  if (kKeepAc) Jpg_ClearBlock(block);
  Bits b = LoadBits(s);
  Top<kFast>(s, b);
  std::uint32_t symbol = 0;
  std::int32_t value = 0;
  if (!Symbol(b, dc, &symbol)) goto done;
  if (const std::int32_t size = symbol & 15) {
    if (!Value(b, size, &value)) goto done;
    *predictor = static_cast<std::int16_t>(*predictor + value);
  }
  if (kKeepAc) block[0] = *predictor;
  for (std::int32_t pos = 1; pos < 64;) {
    Top<kFast>(s, b);
    if (b.count >= 32) [[likely]] {
      // Bits enough for any code and its extra bits: no checks needed.
      const std::uint32_t entry = ac->lookahead[b.acc >> 56];
      std::int32_t len = 0;
      if (entry) {
        len = static_cast<std::int32_t>(entry >> 16);
        symbol = entry & 0xFFFF;
      } else if (!Symbol(b, ac, &symbol)) {
        break;
      }
      const std::int32_t r = static_cast<std::int32_t>(symbol >> 4) & 15;
      const std::int32_t size = symbol & 15;
      if (size == 0) {
        Skip(b, len);
        if (r != 15) break;
        pos += 16;
        continue;
      }
      pos += r;
      // The code and its extra bits leave the accumulator together.
      std::int32_t v = static_cast<std::int32_t>((b.acc << len) >> (64 - size));
      Skip(b, len + size);
      v -= ((v - kExtendThreshold[size]) >> 31) & ((1 << size) - 1);
      if (kKeepAc) block[kJpgNaturalOrder[pos]] = static_cast<std::int16_t>(v);
      ++pos;
      continue;
    }
    if (!Symbol(b, ac, &symbol)) break;
    const std::int32_t r = static_cast<std::int32_t>(symbol >> 4) & 15;
    const std::int32_t size = symbol & 15;
    if (size == 0) {
      if (r != 15) break;
      pos += 16;
      continue;
    }
    pos += r;
    if (!Value(b, size, &value)) break;
    if (kKeepAc) block[kJpgNaturalOrder[pos]] = static_cast<std::int16_t>(value);
    ++pos;
  }
done:
  StoreBits(s, b);
  return 0;
}

}  // namespace

std::int32_t Jpg_DecodeBlockMmx(JpgStreamBuffer* s, const JpgHuffDecodeTable* dc, const JpgHuffDecodeTable* ac,
                                std::int16_t* predictor, std::int16_t* block) {
  return DecodeBlock<false, true>(s, dc, ac, predictor, block);
}

std::int32_t Jpg_DecodeBlockMmxFastFill(JpgStreamBuffer* s, const JpgHuffDecodeTable* dc,
                                        const JpgHuffDecodeTable* ac, std::int16_t* predictor,
                                        std::int16_t* block) {
  return DecodeBlock<true, true>(s, dc, ac, predictor, block);
}

std::int32_t Jpg_DecodeBlockDcOnlyMmx(JpgStreamBuffer* s, const JpgHuffDecodeTable* dc, const JpgHuffDecodeTable* ac,
                                      std::int16_t* predictor, std::int16_t*) {
  return DecodeBlock<false, false>(s, dc, ac, predictor, nullptr);
}
