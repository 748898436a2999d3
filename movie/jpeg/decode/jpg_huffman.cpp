// The decoder's bit reader, Huffman symbol decoding and the block decoders
// of sequential scans.
#include <cstring>

#include "movie/jpeg/decode/jpg_decode.h"
#include "movie/jpeg/jpg_simd.h"

namespace {

const std::int32_t kExtendOffset[16] = {0,     -1,    -3,    -7,     -15,    -31,    -63,    -127,
                                        -255, -511, -1023, -2047, -4095, -8191, -16383, -32767};

// Past the end of a memory input the missing bits read as zero bits.
void PadToCount(JpgStreamBuffer* s, std::int32_t n) {
  if (s->bit_count < n) {
    const std::int32_t missing = n - (s->bit_count < 0 ? 0 : s->bit_count);
    s->bit_acc = (s->bit_acc << missing);
    s->bit_count = n;
  }
}

}  // namespace

std::int32_t Jpg_Extend(std::uint32_t v, std::int32_t s) {
  return (v < (1u << (s - 1))) ? static_cast<std::int32_t>(v) + kExtendOffset[s] : static_cast<std::int32_t>(v);
}

std::uint32_t Jpg_PeekBits(JpgStreamBuffer* s, std::int32_t n) {
  PadToCount(s, n);
  return static_cast<std::uint32_t>(s->bit_acc >> (s->bit_count - n)) & ((1u << n) - 1);
}

std::uint32_t Jpg_GetBits(JpgStreamBuffer* s, std::int32_t n) {
  std::uint32_t v = Jpg_PeekBits(s, n);
  s->bit_count -= n;
  return v;
}

std::int32_t Jpg_FillBitBuffer(JpgStreamBuffer* s, std::int32_t need) {
  while (s->bit_count < 25) {
    if (s->pending_marker) return s->bit_count >= need ? 0 : JPG_MARKER_REACHED;
    // Four bytes none of which is 0xFF enter at once: the same bits in the
    // same order as one by one.
    if (s->room >= 4 && s->bit_count >= 0) {
      std::uint32_t word;
      std::memcpy(&word, s->cur, 4);
      const std::uint32_t inv = ~word;
      if (((inv - 0x01010101u) & ~inv & 0x80808080u) == 0) {
        s->bit_acc = (s->bit_acc << 32) | __builtin_bswap32(word);
        s->bit_count += 32;
        s->cur += 4;
        s->room -= 4;
        s->byte_count += 4;
        continue;
      }
    }
    if (s->room <= 0) {
      if (!s->file) return 0;  // memory input ends: the accumulator stays short
      std::int32_t rc = Jpg_RefillInput(s);
      if (rc) return rc;
    }
    std::uint8_t b = *s->cur++;
    --s->room;
    ++s->byte_count;
    if (b == 0xFF) {
      std::uint8_t next;
      for (;;) {
        if (s->room <= 0) {
          if (!s->file) return JPG_ERR_DATA;
          std::int32_t rc = Jpg_RefillInput(s);
          if (rc) return rc;
        }
        next = *s->cur++;
        --s->room;
        ++s->byte_count;
        if (next != 0xFF) break;
      }
      if (next != 0x00) {
        s->pending_marker = next;
        return s->bit_count >= need ? 0 : JPG_MARKER_REACHED;
      }
    }
    s->bit_acc = (s->bit_acc << 8) | b;
    s->bit_count += 8;
  }
  return 0;
}

std::int32_t Jpg_DecodeHuffmanLong(JpgStreamBuffer* s, const JpgHuffDecodeTable* t, std::uint32_t* symbol,
                                   std::int32_t l) {
  if (s->bit_count < l) {
    std::int32_t rc = Jpg_FillBitBuffer(s, l);
    if (rc) return rc;
  }
  std::uint32_t code = Jpg_GetBits(s, l);
  while (l <= 16) {
    const std::uint16_t max = t->maxcode[l];
    if (max != 0xFFFF && code <= max) break;
    if (s->bit_count < 1) {
      std::int32_t rc = Jpg_FillBitBuffer(s, 1);
      if (rc) return rc;
    }
    code = code * 2 + Jpg_GetBits(s, 1);
    ++l;
  }
  if (l > 16) {
    *symbol = 0;
    return 0;
  }
  const std::int64_t index = static_cast<std::int64_t>(t->valptr[l]) - t->mincode[l] + code;
  *symbol = (index >= 0 && index < 257) ? t->huffval[index] : 0;
  return 0;
}

namespace {

// The symbol decoder and the bit taker with their common case inline; the
// rest as Jpg_DecodeHuffman and Jpg_TakeBits below.
[[gnu::always_inline]] inline std::int32_t DecodeHuffmanInline(JpgStreamBuffer* s, std::uint32_t* symbol,
                                                             const JpgHuffDecodeTable* t) {
  if (s->bit_count >= 8) {
    const std::uint32_t entry = t->lookahead[static_cast<std::uint32_t>(s->bit_acc >> (s->bit_count - 8)) & 0xFF];
    if (entry) {
      s->bit_count -= static_cast<std::int32_t>(entry >> 16);
      *symbol = entry & 0xFFFF;
      return 0;
    }
  }
  return Jpg_DecodeHuffman(s, symbol, t);
}

[[gnu::always_inline]] inline std::int32_t TakeBitsInline(JpgStreamBuffer* s, std::int32_t n, std::uint32_t* v) {
  if (s->bit_count >= n) {
    *v = static_cast<std::uint32_t>(s->bit_acc >> (s->bit_count - n)) & ((1u << n) - 1);
    s->bit_count -= n;
    return 0;
  }
  return Jpg_TakeBits(s, n, v);
}

}  // namespace

std::int32_t Jpg_DecodeHuffman(JpgStreamBuffer* s, std::uint32_t* symbol, const JpgHuffDecodeTable* t) {
  if (s->bit_count < 8) {
    std::int32_t rc = Jpg_FillBitBuffer(s, 0);
    if (rc < 0) return rc;
    if (s->bit_count < 8) return Jpg_DecodeHuffmanLong(s, t, symbol, 1);
  }
  const std::uint32_t entry = t->lookahead[Jpg_PeekBits(s, 8)];
  if (entry) {
    s->bit_count -= static_cast<std::int32_t>(entry >> 16);
    *symbol = entry & 0xFFFF;
    return 0;
  }
  return Jpg_DecodeHuffmanLong(s, t, symbol, 9);
}

std::int32_t Jpg_TakeBits(JpgStreamBuffer* s, std::int32_t n, std::uint32_t* v) {
  if (s->bit_count < n) {
    std::int32_t rc = Jpg_FillBitBuffer(s, n);
    if (rc) return rc;
  }
  *v = Jpg_GetBits(s, n);
  return 0;
}

namespace {

template <bool kKeepAc>
std::int32_t DecodeBlockImpl(JpgStreamBuffer* s, const JpgHuffDecodeTable* dc, const JpgHuffDecodeTable* ac,
                             std::int16_t* predictor, std::int16_t* block) {
  if (kKeepAc) Jpg_ClearBlock(block);
  std::int32_t rc = Jpg_DecodeDcDifference(s, dc, predictor);
  if (rc) return rc == JPG_MARKER_REACHED ? 0 : rc;
  std::uint32_t symbol = 0, bits = 0;
  if (block) block[0] = *predictor;
  std::int32_t k = 63;
  std::int32_t pos = 1;
  while (k > 0) {
    rc = DecodeHuffmanInline(s, &symbol, ac);
    if (rc) return rc == JPG_MARKER_REACHED ? 0 : rc;
    const std::int32_t r = static_cast<std::int32_t>(symbol >> 4) & 15;
    const std::int32_t ss = symbol & 15;
    if (ss == 0) {
      if (r != 15) break;
      pos += 16;
      k -= 16;
      continue;
    }
    pos += r;
    k -= r + 1;
    rc = TakeBitsInline(s, ss, &bits);
    if (rc) return rc == JPG_MARKER_REACHED ? 0 : rc;
    if (kKeepAc) block[kJpgNaturalOrder[pos < 79 ? pos : 79]] = static_cast<std::int16_t>(Jpg_Extend(bits, ss));
    pos += 1;
  }
  return 0;
}

}  // namespace

std::int32_t Jpg_DecodeBlock(JpgStreamBuffer* s, const JpgHuffDecodeTable* dc, const JpgHuffDecodeTable* ac,
                             std::int16_t* predictor, std::int16_t* block) {
  return DecodeBlockImpl<true>(s, dc, ac, predictor, block);
}

std::int32_t Jpg_DecodeBlockDcOnly(JpgStreamBuffer* s, const JpgHuffDecodeTable* dc, const JpgHuffDecodeTable* ac,
                                   std::int16_t* predictor, std::int16_t* block) {
  return DecodeBlockImpl<false>(s, dc, ac, predictor, block);
}
