// Output stream, bit writer, Huffman block encoders (sequential and
// progressive), their statistics twins and the optimal-table generator.
#include <cstring>

#include "movie/jpeg/jpg_enc.h"

namespace {

struct BitLengthTable {
  u8 v[256];
  constexpr BitLengthTable() : v() {
    for (int i = 1; i < 256; ++i) {
      int n = 0;
      for (int x = i; x; x >>= 1) ++n;
      v[i] = static_cast<u8>(n);
    }
  }
};
constexpr BitLengthTable kBitLength;

inline i32 Abs(i32 v) { return v < 0 ? -v : v; }

i32 PutByteMemory(JpgStreamBuffer* s, u8 b) {
  if (s->cur >= s->end) return JPG_ERR_OUTPUT_TOO_SMALL;
  *s->cur++ = b;
  ++s->byte_count;
  return 0;
}

i32 PutByteFile(JpgStreamBuffer* s, u8 b) {
  if (s->cur >= s->end) {
    const i32 r = Jpg_FlushFullBuffer(s);
    if (r) return r;
  }
  *s->cur++ = b;
  ++s->byte_count;
  return 0;
}

// A byte of entropy-coded data, with its stuffed zero after 0xFF.
inline i32 PutCodedByte(JpgStreamBuffer* s, u8 b, bool file) {
  i32 r = file ? PutByteFile(s, b) : PutByteMemory(s, b);
  if (r == 0 && b == 0xFF) r = file ? PutByteFile(s, 0) : PutByteMemory(s, 0);
  return r;
}

i32 PutBitsImpl(JpgStreamBuffer* s, u32 value, i32 n, bool file) {
  while (n > s->bit_count) {
    const i32 f = s->bit_count;
    const u32 top = f ? (value >> (n - f)) & ((1u << f) - 1) : 0;
    const u8 byte = static_cast<u8>(s->bit_acc | top);
    n -= f;
    s->bit_acc = 0;
    s->bit_count = 8;
    const i32 r = PutCodedByte(s, byte, file);
    if (r) return r;
  }
  if (n > 0) {
    s->bit_acc |= (value & ((1u << n) - 1)) << (s->bit_count - n);
    s->bit_count -= n;
  }
  return 0;
}

// A Huffman symbol; a symbol the table lacks would leave an undecodable stream.
inline i32 PutSymbol(JpgStreamBuffer* s, const JpgHuffEncodeTable* t, i32 sym) {
  const u32 len = t->lengths[sym];
  if (len == 0) return JPG_ERR_BAD_HUFFMAN_TABLE;
  return Jpg_PutBits(s, t->codes[sym], static_cast<i32>(len));
}

// Magnitude bits of a coefficient: the low `size` bits of v, or of v - 1 when negative.
inline i32 PutMagnitude(JpgStreamBuffer* s, i32 v, i32 size) {
  if (size == 0) return 0;
  if (v < 0) v -= 1;
  return Jpg_PutBits(s, static_cast<u32>(v) & ((1u << size) - 1), size);
}

}  // namespace

i32 Jpg_MagnitudeBits(i32 v) {
  u32 a = static_cast<u32>(Abs(v));
  i32 extra = 0;
  while (a >= 256) {
    a >>= 8;
    extra += 8;
  }
  return kBitLength.v[a] + extra;
}

i32 Jpg_EobRunBits(i32 run) {
  if (run <= 1) return 0;
  return Jpg_MagnitudeBits(run) - 1;
}

i32 Jpg_PutBitsMemory(JpgStreamBuffer* s, u32 value, i32 n) { return PutBitsImpl(s, value, n, false); }
i32 Jpg_PutBitsFile(JpgStreamBuffer* s, u32 value, i32 n) { return PutBitsImpl(s, value, n, true); }
i32 Jpg_PutBits(JpgStreamBuffer* s, u32 value, i32 n) { return PutBitsImpl(s, value, n, s->file != nullptr); }

i32 Jpg_FlushFullBuffer(JpgStreamBuffer* s) {
  u32 written = 0;
  if (!Jpg_FileWrite(s->file, s->start, kJpgFileBufferSize, &written) ||
      written != kJpgFileBufferSize) {
    return JPG_ERR_FILE;
  }
  s->cur = s->start;
  return 0;
}

i32 Jpg_EmitBytes(const u8* bytes, u32 n, JpgStreamBuffer* s) {
  const bool partial = s->bit_count < 8;
  const u8 last = static_cast<u8>(s->bit_acc);
  if (!s->file) {
    const size_t need = n + (partial ? (last == 0xFF ? 2u : 1u) : 0u);
    const size_t avail = static_cast<size_t>(s->end - s->cur);
    if (need >= avail) return JPG_ERR_OUTPUT_TOO_SMALL;
    if (partial) {
      *s->cur++ = last;
      if (last == 0xFF) *s->cur++ = 0;
    }
    if (n) std::memcpy(s->cur, bytes, n);
    s->cur += n;
    s->byte_count += static_cast<u32>(need);
    s->room -= static_cast<i32>(need);
    s->bit_acc = 0;
    s->bit_count = 8;
    return 0;
  }
  if (partial) {
    s->bit_acc = 0;
    s->bit_count = 8;
    const i32 r = PutCodedByte(s, last, true);
    if (r) return r;
  }
  for (u32 i = 0; i < n; ++i) {
    const i32 r = PutByteFile(s, bytes[i]);
    if (r) return r;
  }
  return 0;
}

i32 Jpg_EmitBytesOf(JpgStreamBuffer* s, const u8* bytes, u32 n) {
  const JpgEmitBytesFn emit = s->context ? s->context->kernels.emit_bytes : nullptr;
  return (emit ? emit : Jpg_EmitBytes)(bytes, n, s);
}

i32 Jpg_FlushOutput(JpgStreamBuffer* s) {
  i32 r = Jpg_EmitBytesOf(s, nullptr, 0);
  if (r || !s->file) return r;
  const u32 n = static_cast<u32>(s->cur - s->start);
  u32 written = 0;
  if (n && (!Jpg_FileWrite(s->file, s->start, n, &written) || written != n)) return JPG_ERR_FILE;
  s->cur = s->start;
  return 0;
}

i32 Jpg_FinishScanBits(JpgStreamBuffer* s) {
  if (s->bit_count >= 8) return 0;
  const u8 last = static_cast<u8>(s->bit_acc);
  s->bit_acc = 0;
  s->bit_count = 8;
  return PutCodedByte(s, last, s->file != nullptr);
}

i32 Jpg_BuildHuffEncodeTable(const u8* bits, const u8* vals, JpgHuffEncodeTable* table) {
  std::memset(table, 0, sizeof(*table));
  i32 total = 0;
  for (int i = 0; i < 16; ++i) total += bits[i];
  // More codes than symbols cannot be a table of this codec.
  if (total > 256) return JPG_ERR_BAD_HUFFMAN_TABLE;
  u32 code = 0;
  i32 k = 0;
  for (int len = 1; len <= 16; ++len) {
    for (int i = 0; i < bits[len - 1]; ++i, ++k) {
      // A code that does not fit its length would make an undecodable stream.
      if (code >= (1u << len)) return JPG_ERR_BAD_HUFFMAN_TABLE;
      table->lengths[vals[k]] = static_cast<u32>(len);
      table->codes[vals[k]] = static_cast<u16>(code);
      ++code;
    }
    code <<= 1;
  }
  return 0;
}

i32 Jpg_EncodeBlock(JpgStreamBuffer* s, const JpgHuffEncodeTable* dc, const JpgHuffEncodeTable* ac,
                    i32* predictor, const i16* block) {
  const i32 diff = block[0] - static_cast<i16>(*predictor);
  *predictor = block[0];
  const i32 size = Jpg_MagnitudeBits(diff);
  i32 r = PutSymbol(s, dc, size);
  if (r) return r;
  if ((r = PutMagnitude(s, diff, size))) return r;
  i32 run = 0;
  for (int k = 1; k < 64; ++k) {
    const i32 c = block[kJpgNaturalOrder[k]];
    if (c == 0) {
      ++run;
      continue;
    }
    while (run > 15) {
      if ((r = PutSymbol(s, ac, 0xF0))) return r;
      run -= 16;
    }
    const i32 sz = Jpg_MagnitudeBits(c);
    if ((r = PutSymbol(s, ac, (run << 4) + sz))) return r;
    if ((r = PutMagnitude(s, c, sz))) return r;
    run = 0;
  }
  if (run > 0) return PutSymbol(s, ac, 0x00);
  return 0;
}

// --- progressive coders -----------------------------------------------------

i32 Jpg_EncodeDcProgressive(JpgStreamBuffer* s, const JpgHuffEncodeTable* dc, i32* predictor,
                            const i16* block, i32 ah, i32 al) {
  if (ah > 0) return Jpg_PutBits(s, static_cast<u32>(block[0] >> al) & 1u, 1);
  const i32 v = block[0] >> al;
  const i32 diff = v - *predictor;
  *predictor = v;
  const i32 size = Jpg_MagnitudeBits(diff);
  const i32 r = PutSymbol(s, dc, size);
  return r ? r : PutMagnitude(s, diff, size);
}

void Jpg_CountDcProgressive(u32* freq, i32* predictor, const i16* block, i32 ah, i32 al) {
  if (ah > 0) return;
  const i32 v = block[0] >> al;
  const i32 diff = v - *predictor;
  *predictor = v;
  ++freq[Jpg_MagnitudeBits(diff)];
}

i32 Jpg_EmitEobRun(JpgStreamBuffer* s, const JpgHuffEncodeTable* ac) {
  if (s->eob_run == 0) return 0;
  const i32 nbits = Jpg_EobRunBits(s->eob_run);
  i32 r = PutSymbol(s, ac, nbits << 4);
  if (r == 0 && nbits) r = Jpg_PutBits(s, static_cast<u32>(s->eob_run) & ((1u << nbits) - 1), nbits);
  if (r == 0) s->eob_run = 0;
  return r;
}

void Jpg_CountEobRun(JpgStreamBuffer* s, u32* freq) {
  if (s->eob_run == 0) return;
  ++freq[Jpg_EobRunBits(s->eob_run) << 4];
  s->eob_run = 0;
}

i32 Jpg_EmitCorrectionBits(JpgStreamBuffer* s, const u8* correction, i32 count) {
  for (i32 i = 0; i < count; ++i) {
    const i32 r = Jpg_PutBits(s, correction[i] & 1u, 1);
    if (r) return r;
  }
  return 0;
}

namespace {

// The AC first-pass walk, shared by the coder and its statistics twin.
template <typename Sink>
i32 AcFirstWalk(JpgStreamBuffer* s, const i16* block, i32 ss, i32 se, i32 al, Sink& sink) {
  i32 run = 0;
  for (i32 k = ss; k <= se; ++k) {
    const i32 c = block[kJpgNaturalOrder[k]];
    i32 t = Abs(c) >> al;
    if (t == 0) {
      ++run;
      continue;
    }
    i32 r = sink.EobRun();
    if (r) return r;
    while (run > 15) {
      if ((r = sink.Symbol(0xF0))) return r;
      run -= 16;
    }
    const i32 size = Jpg_MagnitudeBits(t);
    if ((r = sink.Symbol((run << 4) + size))) return r;
    if (c < 0) t = ~t;
    if ((r = sink.Bits(static_cast<u32>(t) & ((1u << size) - 1), size))) return r;
    run = 0;
  }
  if (run > 0) {
    ++s->eob_run;
    if (s->eob_run == 0x7FFF) return sink.EobRun();
  }
  return 0;
}

// The AC refinement walk (T.81 G.1.2.3): correction bits of blocks inside an
// end-of-band run wait in `correction`, this block's follow them.
template <typename Sink>
i32 AcRefineWalk(JpgStreamBuffer* s, const i16* block, i32 ss, i32 se, i32 al, u8* correction,
                 i32* buffered, Sink& sink) {
  i32 absv[64];
  i32 eob = 0;
  for (i32 k = ss; k <= se; ++k) {
    absv[k] = Abs(block[kJpgNaturalOrder[k]]) >> al;
    if (absv[k] == 1) eob = k;
  }
  i32 run = 0;
  i32 br = 0;                 // bits buffered in this block
  i32 brStart = *buffered;    // where they start in the buffer
  i32 r;
  for (i32 k = ss; k <= se; ++k) {
    const i32 t = absv[k];
    if (t == 0) {
      ++run;
      continue;
    }
    while (run > 15 && k <= eob) {
      if ((r = sink.EobRunWithBits(correction, buffered))) return r;
      if ((r = sink.Symbol(0xF0))) return r;
      run -= 16;
      if ((r = sink.Correction(correction, brStart, br))) return r;
      brStart = 0;
      br = 0;
    }
    if (t > 1) {
      if (correction && brStart + br < kJpgCorrectionBufferSize) correction[brStart + br] = static_cast<u8>(t & 1);
      ++br;
      continue;
    }
    if ((r = sink.EobRunWithBits(correction, buffered))) return r;
    if ((r = sink.Symbol((run << 4) + 1))) return r;
    if ((r = sink.Bits(block[kJpgNaturalOrder[k]] < 0 ? 0u : 1u, 1))) return r;
    if ((r = sink.Correction(correction, brStart, br))) return r;
    brStart = 0;
    br = 0;
    run = 0;
  }
  if (run > 0 || br > 0) {
    ++s->eob_run;
    // The block's bits join the run's buffer; when a mid-block emit emptied
    // the buffer they already sit at its start.
    *buffered = brStart + br;
    if (s->eob_run == 0x7FFF || *buffered > kJpgCorrectionBufferSize - 64 + 1) {
      return sink.EobRunWithBits(correction, buffered);
    }
  }
  return 0;
}

struct EmitSink {
  JpgStreamBuffer* s;
  const JpgHuffEncodeTable* ac;
  i32 EobRun() { return Jpg_EmitEobRun(s, ac); }
  i32 EobRunWithBits(const u8* correction, i32* buffered) {
    i32 r = Jpg_EmitEobRun(s, ac);
    if (r == 0) r = Jpg_EmitCorrectionBits(s, correction, *buffered);
    if (r == 0) *buffered = 0;
    return r;
  }
  i32 Symbol(i32 sym) { return PutSymbol(s, ac, sym); }
  i32 Bits(u32 v, i32 n) { return Jpg_PutBits(s, v, n); }
  i32 Correction(const u8* bits, i32 from, i32 n) { return Jpg_EmitCorrectionBits(s, bits + from, n); }
};

struct CountSink {
  JpgStreamBuffer* s;
  u32* freq;
  i32 EobRun() {
    Jpg_CountEobRun(s, freq);
    return 0;
  }
  i32 EobRunWithBits(const u8*, i32* buffered) {
    Jpg_CountEobRun(s, freq);
    *buffered = 0;
    return 0;
  }
  i32 Symbol(i32 sym) {
    ++freq[sym];
    return 0;
  }
  i32 Bits(u32, i32) { return 0; }
  i32 Correction(const u8*, i32, i32) { return 0; }
};

}  // namespace

i32 Jpg_EncodeAcFirst(JpgStreamBuffer* s, const JpgHuffEncodeTable* ac, const i16* block, i32 ss,
                      i32 se, i32 al) {
  EmitSink sink{s, ac};
  return AcFirstWalk(s, block, ss, se, al, sink);
}

void Jpg_CountAcFirst(JpgStreamBuffer* s, const i16* block, i32 ss, i32 se, i32 al, u32* freq) {
  CountSink sink{s, freq};
  AcFirstWalk(s, block, ss, se, al, sink);
}

i32 Jpg_EncodeAcRefine(JpgStreamBuffer* s, const JpgHuffEncodeTable* ac, const i16* block, i32 ss,
                       i32 se, i32 al, u8* correction, i32* buffered) {
  EmitSink sink{s, ac};
  return AcRefineWalk(s, block, ss, se, al, correction, buffered, sink);
}

void Jpg_CountAcRefine(JpgStreamBuffer* s, const i16* block, i32 ss, i32 se, i32 al, i32* buffered,
                       u32* freq) {
  CountSink sink{s, freq};
  AcRefineWalk(s, block, ss, se, al, nullptr, buffered, sink);
}

// --- optimal tables (T.81 Annex K.2) ------------------------------------------

void Jpg_GenOptimalHuffTable(const u32* freqIn, u8* bits, u8* vals) {
  constexpr int kSyms = kJpgFreqEntries;  // 256 symbols and the reserved one
  u64 freq[kSyms];
  i32 codesize[kSyms];
  i32 others[kSyms];
  for (int i = 0; i < kSyms; ++i) {
    freq[i] = freqIn[i];
    codesize[i] = 0;
    others[i] = -1;
  }
  freq[256] = 1;
  for (;;) {
    i32 c1 = -1, c2 = -1;
    u64 v = ~0ull;
    for (int i = 0; i < kSyms; ++i) {
      if (freq[i] && freq[i] <= v) {
        v = freq[i];
        c1 = i;
      }
    }
    v = ~0ull;
    for (int i = 0; i < kSyms; ++i) {
      if (freq[i] && freq[i] <= v && i != c1) {
        v = freq[i];
        c2 = i;
      }
    }
    if (c2 < 0) break;
    freq[c1] += freq[c2];
    freq[c2] = 0;
    ++codesize[c1];
    while (others[c1] >= 0) {
      c1 = others[c1];
      ++codesize[c1];
    }
    others[c1] = c2;
    ++codesize[c2];
    while (others[c2] >= 0) {
      c2 = others[c2];
      ++codesize[c2];
    }
  }
  // Code lengths can in principle reach the symbol count; count them all.
  i32 count[kSyms + 1] = {};
  i32 maxLen = 0;
  for (int i = 0; i < kSyms; ++i) {
    if (codesize[i]) {
      ++count[codesize[i]];
      if (codesize[i] > maxLen) maxLen = codesize[i];
    }
  }
  for (i32 i = maxLen; i >= 16; --i) {
    while (count[i] > 0) {
      i32 j = i - 2;
      while (count[j] == 0) --j;
      count[i] -= 2;
      count[i - 1] += 1;
      count[j + 1] += 2;
      count[j] -= 1;
    }
  }
  i32 i = 15;
  while (i > 0 && count[i] == 0) --i;
  if (i > 0) --count[i];
  for (int j = 0; j < 16; ++j) bits[j] = static_cast<u8>(count[j]);
  i32 p = 0;
  for (i32 len = 1; len <= maxLen; ++len) {
    for (int sym = 0; sym < 256; ++sym) {
      if (codesize[sym] == len) vals[p++] = static_cast<u8>(sym);
    }
  }
}

// --- default Huffman tables (T.81 Annex K.3) ------------------------------------

const u8 kJpgEncDcLumaBits[16] = {0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
const u8 kJpgEncDcLumaVals[12] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
const u8 kJpgEncDcChromaBits[16] = {0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0};
const u8 kJpgEncDcChromaVals[12] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
const u8 kJpgEncAcLumaBits[16] = {0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7d};
const u8 kJpgEncAcLumaVals[162] = {
    0x01, 0x02, 0x03, 0x00, 0x04, 0x11, 0x05, 0x12, 0x21, 0x31, 0x41, 0x06, 0x13, 0x51, 0x61,
    0x07, 0x22, 0x71, 0x14, 0x32, 0x81, 0x91, 0xa1, 0x08, 0x23, 0x42, 0xb1, 0xc1, 0x15, 0x52,
    0xd1, 0xf0, 0x24, 0x33, 0x62, 0x72, 0x82, 0x09, 0x0a, 0x16, 0x17, 0x18, 0x19, 0x1a, 0x25,
    0x26, 0x27, 0x28, 0x29, 0x2a, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3a, 0x43, 0x44, 0x45,
    0x46, 0x47, 0x48, 0x49, 0x4a, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5a, 0x63, 0x64,
    0x65, 0x66, 0x67, 0x68, 0x69, 0x6a, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7a, 0x83,
    0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8a, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99,
    0x9a, 0xa2, 0xa3, 0xa4, 0xa5, 0xa6, 0xa7, 0xa8, 0xa9, 0xaa, 0xb2, 0xb3, 0xb4, 0xb5, 0xb6,
    0xb7, 0xb8, 0xb9, 0xba, 0xc2, 0xc3, 0xc4, 0xc5, 0xc6, 0xc7, 0xc8, 0xc9, 0xca, 0xd2, 0xd3,
    0xd4, 0xd5, 0xd6, 0xd7, 0xd8, 0xd9, 0xda, 0xe1, 0xe2, 0xe3, 0xe4, 0xe5, 0xe6, 0xe7, 0xe8,
    0xe9, 0xea, 0xf1, 0xf2, 0xf3, 0xf4, 0xf5, 0xf6, 0xf7, 0xf8, 0xf9, 0xfa};
const u8 kJpgEncAcChromaBits[16] = {0, 2, 1, 2, 4, 4, 3, 4, 7, 5, 4, 4, 0, 1, 2, 0x77};
const u8 kJpgEncAcChromaVals[162] = {
    0x00, 0x01, 0x02, 0x03, 0x11, 0x04, 0x05, 0x21, 0x31, 0x06, 0x12, 0x41, 0x51, 0x07, 0x61,
    0x71, 0x13, 0x22, 0x32, 0x81, 0x08, 0x14, 0x42, 0x91, 0xa1, 0xb1, 0xc1, 0x09, 0x23, 0x33,
    0x52, 0xf0, 0x15, 0x62, 0x72, 0xd1, 0x0a, 0x16, 0x24, 0x34, 0xe1, 0x25, 0xf1, 0x17, 0x18,
    0x19, 0x1a, 0x26, 0x27, 0x28, 0x29, 0x2a, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3a, 0x43, 0x44,
    0x45, 0x46, 0x47, 0x48, 0x49, 0x4a, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5a, 0x63,
    0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6a, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7a,
    0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8a, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97,
    0x98, 0x99, 0x9a, 0xa2, 0xa3, 0xa4, 0xa5, 0xa6, 0xa7, 0xa8, 0xa9, 0xaa, 0xb2, 0xb3, 0xb4,
    0xb5, 0xb6, 0xb7, 0xb8, 0xb9, 0xba, 0xc2, 0xc3, 0xc4, 0xc5, 0xc6, 0xc7, 0xc8, 0xc9, 0xca,
    0xd2, 0xd3, 0xd4, 0xd5, 0xd6, 0xd7, 0xd8, 0xd9, 0xda, 0xe2, 0xe3, 0xe4, 0xe5, 0xe6, 0xe7,
    0xe8, 0xe9, 0xea, 0xf2, 0xf3, 0xf4, 0xf5, 0xf6, 0xf7, 0xf8, 0xf9, 0xfa};
