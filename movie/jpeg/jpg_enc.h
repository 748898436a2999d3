// JPEG encoder internals: forward transforms and quantisation, the output
// stream with its bit writer, Huffman encoding, the marker writer and the
// input converters. Used by the write path of the codec only.
#pragma once

#include <cstddef>

#include "engine/types.h"

// ---------------------------------------------------------------------------
// Shared constants
// ---------------------------------------------------------------------------

// Zig-zag position -> natural (row-major) index, T.81 Figure A.6.
extern const u8 kJpgEncZigzag[64];
// Default base tables (T.81 Annex K), quantisers in zig-zag order.
extern const u8 kJpgEncLumaQuant[64];
extern const u8 kJpgEncChromaQuant[64];
extern const u8 kJpgEncDcLumaBits[16];
extern const u8 kJpgEncDcLumaVals[12];
extern const u8 kJpgEncAcLumaBits[16];
extern const u8 kJpgEncAcLumaVals[162];
extern const u8 kJpgEncDcChromaBits[16];
extern const u8 kJpgEncDcChromaVals[12];
extern const u8 kJpgEncAcChromaBits[16];
extern const u8 kJpgEncAcChromaVals[162];
// Reciprocal constants of the AAN quantiser, zig-zag order.
extern const i32 kJpgEncAanConstants[64];

// ---------------------------------------------------------------------------
// Forward DCT and quantisation (blocks of 64 i16, natural order, in place)
// ---------------------------------------------------------------------------

void Jpg_FdctAan(i16* block);
void Jpg_FdctAccurate(i16* block);
void Jpg_QuantizeAan(i16* block, const i16* table);
void Jpg_QuantizeAccurate(i16* block, const i16* table);

// Quality scaling of a base table (zig-zag in, zig-zag out).
void Jpg_ScaleQuantTable(i32 quality, const u8* base, i16* out);
// Turn a scaled zig-zag table into the reciprocal table, natural order, in place.
void Jpg_PrepareQuantTable(i16* table);     // AAN method (0)
void Jpg_PrepareQuantTableAlt(i16* table);  // accurate method (1)

// ---------------------------------------------------------------------------
// Output stream and bit writer
// ---------------------------------------------------------------------------

// Sink for file output: writes n bytes, stores the count written; true on success.
using JpgWriteSink = bool (*)(void* handle, const u8* bytes, u32 n, u32* written);

constexpr u32 kJpgOutBufferSize = 4096;

struct JpgOutStream {
  u32 bit_acc = 0;    // partial output byte, bits placed from the top down
  i32 bit_count = 8;  // free bits left in the partial byte, 8 = empty
  u8* cur = nullptr;
  u8* start = nullptr;
  u8* end = nullptr;
  u32 byte_count = 0;  // bytes written, stuffed zeros included
  u32 size = 0;
  i32 room = 0;
  i32 eob_run = 0;  // pending end-of-band run of a progressive AC scan
  void* file = nullptr;  // null: caller's memory buffer
  JpgWriteSink sink = nullptr;
  u8 buffer[kJpgOutBufferSize];
};

// Memory output over the caller's buffer, or (file != null) the internal buffer.
void Jpg_SetupStreamBuffer(JpgOutStream* s, u8* bytes, u32 size, void* file, JpgWriteSink sink);
i32 Jpg_PutBitsMemory(JpgOutStream* s, u32 value, i32 n);
i32 Jpg_PutBitsFile(JpgOutStream* s, u32 value, i32 n);
i32 Jpg_PutBits(JpgOutStream* s, u32 value, i32 n);  // picks the form by s->file
i32 Jpg_FlushFullBuffer(JpgOutStream* s);
i32 Jpg_EmitBytes(const u8* bytes, u32 n, JpgOutStream* s);
i32 Jpg_FlushOutput(JpgOutStream* s);
// Writes the partial byte of a scan (zero fill, stuffing) with the bit writer's rules.
i32 Jpg_FinishScanBits(JpgOutStream* s);

// ---------------------------------------------------------------------------
// Huffman encoding
// ---------------------------------------------------------------------------

struct JpgHuffEncodeTable {
  u32 lengths[256];
  u16 codes[256];
};

constexpr i32 kJpgFreqEntries = 257;

i32 Jpg_BuildHuffEncodeTable(const u8* bits, const u8* vals, JpgHuffEncodeTable* table);
i32 Jpg_MagnitudeBits(i32 v);
i32 Jpg_EobRunBits(i32 run);
i32 Jpg_EncodeBlock(JpgOutStream* s, const JpgHuffEncodeTable* dc, const JpgHuffEncodeTable* ac,
                    i32* predictor, const i16* block);

constexpr i32 kJpgCorrectionBufferSize = 1000;

i32 Jpg_EncodeDcProgressive(JpgOutStream* s, const JpgHuffEncodeTable* dc, i32* predictor,
                            const i16* block, i32 ah, i32 al);
i32 Jpg_EncodeAcFirst(JpgOutStream* s, const JpgHuffEncodeTable* ac, const i16* block, i32 ss,
                      i32 se, i32 al);
i32 Jpg_EncodeAcRefine(JpgOutStream* s, const JpgHuffEncodeTable* ac, const i16* block, i32 ss,
                       i32 se, i32 al, u8* correction, i32* buffered);
i32 Jpg_EmitEobRun(JpgOutStream* s, const JpgHuffEncodeTable* ac);
i32 Jpg_EmitCorrectionBits(JpgOutStream* s, const u8* correction, i32 count);

void Jpg_CountDcProgressive(u32* freq, i32* predictor, const i16* block, i32 ah, i32 al);
void Jpg_CountAcFirst(JpgOutStream* s, const i16* block, i32 ss, i32 se, i32 al, u32* freq);
void Jpg_CountAcRefine(JpgOutStream* s, const i16* block, i32 ss, i32 se, i32 al, i32* buffered,
                       u32* freq);
void Jpg_CountEobRun(JpgOutStream* s, u32* freq);

void Jpg_GenOptimalHuffTable(const u32* freq, u8* bits, u8* vals);

// ---------------------------------------------------------------------------
// Marker writer
// ---------------------------------------------------------------------------

struct JpgEncFrameComp {
  u8 h = 1, v = 1;
  u8 quant_sel = 0;
};

struct JpgEncRawHuff {
  const u8* bits = nullptr;
  const u8* vals = nullptr;
  u8 hclass = 0;
  u8 ident = 0;
};

i32 Jpg_WriteSOI(JpgOutStream* s);
i32 Jpg_WriteEOI(JpgOutStream* s);
i32 Jpg_WriteRST(JpgOutStream* s, i32 n);
i32 Jpg_WriteAPP0(JpgOutStream* s, u16 version, u8 units, u16 xdensity, u16 ydensity);
i32 Jpg_WriteAPP14(JpgOutStream* s, u8 transform, u16 version, u16 flags0, u16 flags1);
// comment null: the codec's own text. Otherwise *size bytes (cut to 65531, stored back).
i32 Jpg_WriteComMarker(JpgOutStream* s, const u8* comment, u16* size);
i32 Jpg_WriteDQT(JpgOutStream* s, i32 precision, i32 ident, const i16* zigzagEntries);
i32 Jpg_WriteSOF(JpgOutStream* s, bool progressive, i32 width, i32 height, i32 ncomps,
                 const JpgEncFrameComp* comps);
i32 Jpg_WriteAllDHT(JpgOutStream* s, const JpgEncRawHuff* tables, i32 count);
i32 Jpg_WriteDHT(JpgOutStream* s, const u8* bits, const u8* vals, i32 hclass, i32 ident);
i32 Jpg_WriteSOS(JpgOutStream* s, i32 ncomps, const u8* dcSel, const u8* acSel);
// Progressive: components are frame indices; ids written as indices.
i32 Jpg_WriteSOSProgressive(JpgOutStream* s, i32 ncomps, const i32* compIndex, const u8* dcSel,
                            const u8* acSel, i32 ss, i32 se, i32 ah, i32 al);
i32 Jpg_WriteDRI(JpgOutStream* s, i32 interval);

// ---------------------------------------------------------------------------
// Input conversion
// ---------------------------------------------------------------------------

// Case codes of the input converters (shared with the output cases' numbering).
enum : u32 {
  kInCaseNone = 0,
  kInCase111Rgb = 1,
  kInCase111Bgr = 2,
  kInCase411Rgb = 3,
  kInCase411Bgr = 4,
  kInCase422Rgb = 5,
  kInCase422Bgr = 6,
  kInCase1111Ycca = 10,
  kInCase4114Ycca = 11,
  kInCase4224Ycca = 12,
  kInCase1111Copy = 14,
  kInCase111Copy = 15,
  kInCase411Copy = 16,
  kInCase422Copy = 17,
  kInCaseYcbycr = 18,
  kInCaseGreyCopy = 20,
};

// What the converters read. Offsets are 64-bit so that no step of the walk
// over the caller's buffer can overflow.
struct JpgEncInput {
  const u8* pixels = nullptr;  // top image row (already moved for bottom-up buffers)
  i64 line_bytes = 0;          // signed step from one image row to the next
  i32 width = 0;               // DibWidth
  i32 height = 0;              // |DibHeight|
  i32 dib_channels = 3;
  i32 dib_color = 2;
  i32 dib_subsampling = 0;
  i32 jpeg_color = 3;
  i32 jpeg_channels = 3;
  i32 ncomps = 3;
  u8 h[4] = {1, 1, 1, 1};
  u8 v[4] = {1, 1, 1, 1};
  i32 max_h = 1, max_v = 1;
  i32 mcu_cols = 0, mcu_rows = 0;
  u32 conversion = 0;
  u32 downsampling = 0;
  u32 interleave = 0;  // non-zero: one component per scan (no converter serves it)
};

// MCU (col, row) of the image is read from pixels + row * H * line_bytes +
// col * W * bytes-per-pixel; only the pixels inside the image are read, the
// rest of the MCU is padded by replication.
using JpgInputConverter = void (*)(JpgEncInput* in, i16* mcu, u32 col, u32 row);

// Chooses the converter for the image; stores the case code. Result 0 or -14.
// *conv stays as it was when no converter suits the arrangement.
// `mcu_cols` and `mcu_rows` are set from the image size here.
i32 Jpg_SelectInputConverter(JpgEncInput* in, u32* outputCase, JpgInputConverter* conv);

void Jpg_In111Rgb(JpgEncInput* in, i16* mcu, u32 col, u32 row);
void Jpg_In111Bgr(JpgEncInput* in, i16* mcu, u32 col, u32 row);
void Jpg_In411Rgb(JpgEncInput* in, i16* mcu, u32 col, u32 row);
void Jpg_In411Bgr(JpgEncInput* in, i16* mcu, u32 col, u32 row);
void Jpg_In422Rgb(JpgEncInput* in, i16* mcu, u32 col, u32 row);
void Jpg_In422Bgr(JpgEncInput* in, i16* mcu, u32 col, u32 row);
void Jpg_In1111Ycca(JpgEncInput* in, i16* mcu, u32 col, u32 row);
void Jpg_In4114Ycca(JpgEncInput* in, i16* mcu, u32 col, u32 row);
void Jpg_In4224Ycca(JpgEncInput* in, i16* mcu, u32 col, u32 row);
void Jpg_In1111Copy(JpgEncInput* in, i16* mcu, u32 col, u32 row);
void Jpg_In111Copy(JpgEncInput* in, i16* mcu, u32 col, u32 row);
void Jpg_In411Copy(JpgEncInput* in, i16* mcu, u32 col, u32 row);
void Jpg_In422Copy(JpgEncInput* in, i16* mcu, u32 col, u32 row);
void Jpg_In422Ycbycr(JpgEncInput* in, i16* mcu, u32 col, u32 row);
void Jpg_InGrey(JpgEncInput* in, i16* mcu, u32 col, u32 row);
void Jpg_InGenericConvert(JpgEncInput* in, i16* mcu, u32 col, u32 row);
void Jpg_InColourToGrey(JpgEncInput* in, i16* mcu, u32 col, u32 row);
void Jpg_InGenericDownsample(JpgEncInput* in, i16* mcu, u32 col, u32 row);
void Jpg_InGenericCopy(JpgEncInput* in, i16* mcu, u32 col, u32 row);

// Room of the MCU buffer, in blocks.
constexpr i32 kJpgMcuBlocks = 11;
