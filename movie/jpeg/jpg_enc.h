// JPEG encoder internals: forward transforms and quantisation, the output
// stream with its bit writer, Huffman encoding, the marker writer and the
// input converters. Used by the write path of the codec only.
#pragma once

#include <cstddef>

#include "engine/types.h"
#include "movie/jpeg/jpg_internal.h"

// ---------------------------------------------------------------------------
// Shared constants
// ---------------------------------------------------------------------------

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
void Jpg_QuantizeAan(i16* block, const u16* table);       // entries read as signed
void Jpg_QuantizeAccurate(i16* block, const u16* table);  // entries read as unsigned

// Quality scaling of a base table (zig-zag in, zig-zag out).
void Jpg_ScaleQuantTable(i32 quality, const u8* base, u16* out);
// Turn a scaled zig-zag table into the reciprocal table, natural order, in place.
void Jpg_PrepareQuantTable(u16* table);     // AAN method (0)
void Jpg_PrepareQuantTableAlt(u16* table);  // accurate method (1)

// ---------------------------------------------------------------------------
// Output side of the stream buffer: bit writer and byte emitter
// ---------------------------------------------------------------------------

// The plain writer keeps the partial byte in bit_acc and counts its free
// bits in bit_count (8 = empty). A stream with a file spills its 4,096-byte
// buffer to the file; otherwise it is a window on the caller's buffer.
i32 Jpg_PutBitsMemory(JpgStreamBuffer* s, u32 value, i32 n);
i32 Jpg_PutBitsFile(JpgStreamBuffer* s, u32 value, i32 n);
i32 Jpg_PutBits(JpgStreamBuffer* s, u32 value, i32 n);  // picks the form by s->file
i32 Jpg_FlushFullBuffer(JpgStreamBuffer* s);
i32 Jpg_EmitBytes(const u8* bytes, u32 n, JpgStreamBuffer* s);
// Marker bytes through the stream's byte-emitter slot (the plain emitter
// when the stream has no kernel table); the emitter must match the stream
// set-up's bit writer.
i32 Jpg_EmitBytesOf(JpgStreamBuffer* s, const u8* bytes, u32 n);
i32 Jpg_FlushOutput(JpgStreamBuffer* s);
// Writes the partial byte of a scan (zero fill, stuffing) with the bit writer's rules.
i32 Jpg_FinishScanBits(JpgStreamBuffer* s);

// ---------------------------------------------------------------------------
// Huffman encoding
// ---------------------------------------------------------------------------

constexpr i32 kJpgFreqEntries = 257;

i32 Jpg_BuildHuffEncodeTable(const u8* bits, const u8* vals, JpgHuffEncodeTable* table);
i32 Jpg_MagnitudeBits(i32 v);
i32 Jpg_EobRunBits(i32 run);
i32 Jpg_EncodeBlock(JpgStreamBuffer* s, const JpgHuffEncodeTable* dc, const JpgHuffEncodeTable* ac,
                    i32* predictor, const i16* block);

constexpr i32 kJpgCorrectionBufferSize = 1000;

i32 Jpg_EncodeDcProgressive(JpgStreamBuffer* s, const JpgHuffEncodeTable* dc, i32* predictor,
                            const i16* block, i32 ah, i32 al);
i32 Jpg_EncodeAcFirst(JpgStreamBuffer* s, const JpgHuffEncodeTable* ac, const i16* block, i32 ss,
                      i32 se, i32 al);
i32 Jpg_EncodeAcRefine(JpgStreamBuffer* s, const JpgHuffEncodeTable* ac, const i16* block, i32 ss,
                       i32 se, i32 al, u8* correction, i32* buffered);
i32 Jpg_EmitEobRun(JpgStreamBuffer* s, const JpgHuffEncodeTable* ac);
i32 Jpg_EmitCorrectionBits(JpgStreamBuffer* s, const u8* correction, i32 count);

void Jpg_CountDcProgressive(u32* freq, i32* predictor, const i16* block, i32 ah, i32 al);
void Jpg_CountAcFirst(JpgStreamBuffer* s, const i16* block, i32 ss, i32 se, i32 al, u32* freq);
void Jpg_CountAcRefine(JpgStreamBuffer* s, const i16* block, i32 ss, i32 se, i32 al, i32* buffered,
                       u32* freq);
void Jpg_CountEobRun(JpgStreamBuffer* s, u32* freq);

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

i32 Jpg_WriteSOI(JpgStreamBuffer* s);
i32 Jpg_WriteEOI(JpgStreamBuffer* s);
i32 Jpg_WriteRST(JpgStreamBuffer* s, i32 n);
i32 Jpg_WriteAPP0(JpgStreamBuffer* s, u16 version, u8 units, u16 xdensity, u16 ydensity);
i32 Jpg_WriteAPP14(JpgStreamBuffer* s, u8 transform, u16 version, u16 flags0, u16 flags1);
// comment null: the codec's own text. Otherwise *size bytes (cut to 65531, stored back).
i32 Jpg_WriteComMarker(JpgStreamBuffer* s, const u8* comment, u16* size);
i32 Jpg_WriteDQT(JpgStreamBuffer* s, i32 precision, i32 ident, const u16* zigzagEntries);
i32 Jpg_WriteSOF(JpgStreamBuffer* s, bool progressive, i32 width, i32 height, i32 ncomps,
                 const JpgEncFrameComp* comps);
i32 Jpg_WriteAllDHT(JpgStreamBuffer* s, const JpgEncRawHuff* tables, i32 count);
i32 Jpg_WriteDHT(JpgStreamBuffer* s, const u8* bits, const u8* vals, i32 hclass, i32 ident);
i32 Jpg_WriteSOS(JpgStreamBuffer* s, i32 ncomps, const u8* dcSel, const u8* acSel);
// Progressive: components are frame indices; ids written as indices.
i32 Jpg_WriteSOSProgressive(JpgStreamBuffer* s, i32 ncomps, const i32* compIndex, const u8* dcSel,
                            const u8* acSel, i32 ss, i32 se, i32 ah, i32 al);
i32 Jpg_WriteDRI(JpgStreamBuffer* s, i32 interval);

// ---------------------------------------------------------------------------
// Input conversion
// ---------------------------------------------------------------------------

// Chooses the converter for the image from the DIB layout, the colours and
// the frame's sampling factors; stores the case code in OutputCase and the
// converter in the context's input-converter slot. Result 0 or -14; the slot
// is left empty when no converter suits the arrangement.
i32 Jpg_SelectInputConverter(JPG_STATE* st);

// Input converters. MCU (x, y) is read from the image's top row
// (stream.output_row) + y * MCU height * DibLineBytes + x * MCU width * bytes
// per pixel; only pixels inside the image are read, the rest of the MCU is
// padded by replicating the last visible column and row.
void Jpg_In111Rgb(JPG_STATE* st, u32 x, u32 y);
void Jpg_In111Bgr(JPG_STATE* st, u32 x, u32 y);
void Jpg_In411Rgb(JPG_STATE* st, u32 x, u32 y);
void Jpg_In411Bgr(JPG_STATE* st, u32 x, u32 y);
void Jpg_In422Rgb(JPG_STATE* st, u32 x, u32 y);
void Jpg_In422Bgr(JPG_STATE* st, u32 x, u32 y);
void Jpg_In1111Ycca(JPG_STATE* st, u32 x, u32 y);
void Jpg_In4114Ycca(JPG_STATE* st, u32 x, u32 y);
void Jpg_In4224Ycca(JPG_STATE* st, u32 x, u32 y);
void Jpg_In1111Copy(JPG_STATE* st, u32 x, u32 y);
void Jpg_In111Copy(JPG_STATE* st, u32 x, u32 y);
void Jpg_In411Copy(JPG_STATE* st, u32 x, u32 y);
void Jpg_In422Copy(JPG_STATE* st, u32 x, u32 y);
void Jpg_In422Ycbycr(JPG_STATE* st, u32 x, u32 y);
void Jpg_InGrey(JPG_STATE* st, u32 x, u32 y);
void Jpg_InGenericConvert(JPG_STATE* st, u32 x, u32 y);
void Jpg_InColourToGrey(JPG_STATE* st, u32 x, u32 y);
void Jpg_InGenericDownsample(JPG_STATE* st, u32 x, u32 y);
void Jpg_InGenericCopy(JPG_STATE* st, u32 x, u32 y);

// Full-MCU kernels of the specific cases (kernel slots 19 to 33).
void Jpg_InGreyMcu(const u8* px, i32 line, i16* c0, i16* c1, i16* c2, i16* c3);
void Jpg_In111RgbMcu(const u8* px, i32 line, i16* c0, i16* c1, i16* c2, i16* c3);
void Jpg_In422RgbMcu(const u8* px, i32 line, i16* c0, i16* c1, i16* c2, i16* c3);
void Jpg_In411RgbMcu(const u8* px, i32 line, i16* c0, i16* c1, i16* c2, i16* c3);
void Jpg_In111BgrMcu(const u8* px, i32 line, i16* c0, i16* c1, i16* c2, i16* c3);
void Jpg_In422BgrMcu(const u8* px, i32 line, i16* c0, i16* c1, i16* c2, i16* c3);
void Jpg_In411BgrMcu(const u8* px, i32 line, i16* c0, i16* c1, i16* c2, i16* c3);
void Jpg_In111CopyMcu(const u8* px, i32 line, i16* c0, i16* c1, i16* c2, i16* c3);
void Jpg_In422CopyMcu(const u8* px, i32 line, i16* c0, i16* c1, i16* c2, i16* c3);
void Jpg_In411CopyMcu(const u8* px, i32 line, i16* c0, i16* c1, i16* c2, i16* c3);
void Jpg_In422YcbycrMcu(const u8* px, i32 line, i16* c0, i16* c1, i16* c2, i16* c3);
void Jpg_In1111YccaMcu(const u8* px, i32 line, i16* c0, i16* c1, i16* c2, i16* c3);
void Jpg_In4224YccaMcu(const u8* px, i32 line, i16* c0, i16* c1, i16* c2, i16* c3);
void Jpg_In4114YccaMcu(const u8* px, i32 line, i16* c0, i16* c1, i16* c2, i16* c3);
void Jpg_In1111CopyMcu(const u8* px, i32 line, i16* c0, i16* c1, i16* c2, i16* c3);


// ---------------------------------------------------------------------------
// Encoder driver
// ---------------------------------------------------------------------------

// Default quantisation and Huffman tables where the caller supplied none.
i32 Jpg_SetDefaultTables(JPG_STATE* st);
// Frame of the image to write: components, sampling factors, quantisation
// selectors, colour-conversion and down-sampling flags, MCU counts.
i32 Jpg_SetupEncodeFrame(JPG_STATE* st);
i32 Jpg_WriteTables(JPG_STATE* st);
// Stream set-up and everything before the frame header (EOI for tables only).
i32 Jpg_WriteHeaders(JPG_STATE* st);
i32 Jpg_EncodeSequential(JPG_STATE* st);
i32 Jpg_EncodeScanSequential(JPG_STATE* st, JpgStreamBuffer* s, JpgScan* scan);
i32 Jpg_EncodeScanSequentialRestart(JPG_STATE* st, JpgStreamBuffer* s, JpgScan* scan);
i32 Jpg_EncodeProgressive(JPG_STATE* st);
i32 Jpg_BuildScanScript(JPG_STATE* st, const void** script, i32* count);
i32 Jpg_TransformImage(JPG_STATE* st);
// Checks of a write that the property check leaves open: sizes that would
// overflow 32-bit offsets, a JPEG size other than the pixel buffer's, more
// components than one scan can carry, a missing raw plane. Result 0 or -8.
i32 Jpg_CheckWriteLayout(const JPG_STATE* st);
