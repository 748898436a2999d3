// Inside the JPEG codec: the per-record library context with its kernel
// table, the processor record, and the routines the codec's parts call in
// each other. Nothing outside movie/jpeg/ includes this.
#pragma once

#include <cstdint>

#include "movie/jpeg/jpg.h"

// ---- Kernel table -------------------------------------------------------------

using JpgEndSimdFn = void (*)();
// DCT kernels work in place on one block of 64 values.
using JpgBlockFn = void (*)(std::int16_t* block);
// (De)quantisation: block and the prepared table.
using JpgQuantFn = void (*)(std::int16_t* block, const std::uint16_t* table);
// Encoder output stream set-up: bytes null means the record's file buffer.
using JpgSetupStreamFn = void (*)(JpgStreamBuffer* stream, std::uint8_t* bytes, std::uint32_t size);
// Encoder byte output: complete the partial byte, then append n bytes.
using JpgEmitBytesFn = std::int32_t (*)(const std::uint8_t* bytes, std::uint32_t n, JpgStreamBuffer* stream);
// Input converters (encoder): one MCU from the DIB cursor into the MCU buffer.
using JpgInputConverterFn = void (*)(JPG_STATE* state, std::uint32_t mcuX, std::uint32_t mcuY);
// Full-MCU input kernels: pixels, line bytes, first block of each component
// (unused ones null).
using JpgInKernelFn = void (*)(const std::uint8_t* pixels, std::int32_t lineBytes, std::int16_t* c0,
                               std::int16_t* c1, std::int16_t* c2, std::int16_t* c3);
// Output converters: one MCU from the MCU buffer into the DIB. The result is
// 0, -8 for an MCU outside the region of interest (skipped quietly), or a
// failure that ends the scan.
using JpgOutputConverter = std::int32_t (*)(JPG_STATE* state, std::uint32_t mcuX, std::uint32_t mcuY);
// Full-MCU output kernels: component blocks (unused ones null), the target
// of the MCU's top-left pixel and the DIB line stride.
using JpgOutKernelFn = void (*)(const std::int16_t* c0, const std::int16_t* c1, const std::int16_t* c2,
                                const std::int16_t* c3, std::uint8_t* target, std::int32_t lineBytes);
using JpgEncodeBlockFn = std::int32_t (*)(JpgStreamBuffer* stream, const JpgHuffEncodeTable* dc,
                                          const JpgHuffEncodeTable* ac, std::int32_t* predictor,
                                          const std::int16_t* block);
using JpgDecodeBlockFn = std::int32_t (*)(JpgStreamBuffer* stream, const JpgHuffDecodeTable* dc,
                                          const JpgHuffDecodeTable* ac, std::int16_t* predictor,
                                          std::int16_t* block);

// 63 slots, in this order.
struct JpgKernelTable {
  JpgEndSimdFn end_simd;                 // 0
  JpgBlockFn fdct_aan;                   // 1
  JpgBlockFn fdct_accurate;              // 2
  JpgBlockFn idct_aan;                   // 3
  JpgBlockFn idct_aan_half;              // 4
  JpgBlockFn idct_aan_quarter;           // 5
  JpgBlockFn idct_aan_eighth;            // 6
  JpgBlockFn idct_accurate;              // 7
  JpgBlockFn idct_accurate_half;         // 8
  JpgBlockFn idct_accurate_quarter;      // 9
  JpgBlockFn idct_accurate_eighth;       // 10
  JpgBlockFn fdct_current;               // 11 (run time)
  JpgBlockFn idct_current[4];            // 12-15: 8x8, 1/2, 1/4, 1/8 (run time)
  JpgSetupStreamFn setup_stream;         // 16
  JpgEmitBytesFn emit_bytes;             // 17
  JpgInputConverterFn input_converter;   // 18 (run time)
  JpgInKernelFn in_grey;                 // 19
  JpgInKernelFn in_111_rgb;              // 20
  JpgInKernelFn in_422_rgb;              // 21
  JpgInKernelFn in_411_rgb;              // 22
  JpgInKernelFn in_111_bgr;              // 23
  JpgInKernelFn in_422_bgr;              // 24
  JpgInKernelFn in_411_bgr;              // 25
  JpgInKernelFn in_111_copy;             // 26
  JpgInKernelFn in_422_copy;             // 27
  JpgInKernelFn in_411_copy;             // 28
  JpgInKernelFn in_422_ycbycr;           // 29
  JpgInKernelFn in_1111_ycca;            // 30
  JpgInKernelFn in_4224_ycca;            // 31
  JpgInKernelFn in_4114_ycca;            // 32
  JpgInKernelFn in_1111_copy;            // 33
  JpgOutputConverter output_converter;   // 34 (run time)
  JpgOutKernelFn out_single_channel;     // 35
  JpgOutKernelFn out_111_rgb;            // 36
  JpgOutKernelFn out_422_rgb;            // 37
  JpgOutKernelFn out_411_rgb;            // 38
  JpgOutKernelFn out_111_bgr;            // 39
  JpgOutKernelFn out_422_bgr;            // 40
  JpgOutKernelFn out_411_bgr;            // 41
  JpgOutKernelFn out_111_rgba;           // 42
  JpgOutKernelFn out_422_rgba;           // 43
  JpgOutKernelFn out_411_rgba;           // 44
  JpgOutKernelFn out_copy_111;           // 45
  JpgOutKernelFn out_copy_422;           // 46
  JpgOutKernelFn out_copy_411;           // 47
  JpgOutKernelFn out_copy_111_rgba;      // 48
  JpgOutKernelFn out_422_ycbycr;         // 49
  JpgOutKernelFn out_1111_rgba;          // 50
  JpgOutKernelFn out_4224_rgba;          // 51
  JpgOutKernelFn out_4114_rgba;          // 52
  JpgOutKernelFn out_copy_1111_rgba;     // 53
  JpgEncodeBlockFn encode_block;         // 54
  JpgDecodeBlockFn decode_block;         // 55
  JpgDecodeBlockFn decode_block_dc_only; // 56
  JpgQuantFn quantize_aan;               // 57
  JpgQuantFn quantize_accurate;          // 58
  JpgQuantFn quantize_current;           // 59
  JpgQuantFn dequantize_aan;             // 60
  JpgQuantFn dequantize_accurate;        // 61
  JpgQuantFn dequantize_current;         // 62
};
static_assert(sizeof(JpgKernelTable) == 63 * sizeof(void*), "63 kernel slots");

// Interpolation row ring: four rows in one allocation.
struct JpgRowRing {
  std::int16_t* rows[4];
  std::int32_t last_row;
  std::int32_t row_values;  // 16-bit values each row holds (the ring is regrown for a wider image)
};

// Decoder state at the start of one MCU row of a scan.
struct JpgRowState {
  std::intptr_t position;  // -1 unknown
  std::int32_t predictors[4];
  std::uint32_t bit_low, bit_high;
  std::int32_t bit_count;
  std::uint8_t pending_marker;
};
constexpr int kJpgRegionCacheRows = 8192;
struct JpgRegionCache {
  JpgRowState rows[kJpgRegionCacheRows];
  // Which stream filled the entries: they are trusted only for the same
  // bytes, and all marked unknown when another stream is read.
  std::uint64_t stream_key;
  std::uint32_t stream_size;
};

// Per-record library context.
struct JpgContext {
  std::uint32_t latest_sos_size;  // latest SOS segment with its marker
  JpgKernelTable kernels;
  // The held file is that of a finished region read: the record keeps it
  // until jpgFree or the next call.
  std::uint32_t region_file_kept;
};

// Process-wide processor record (rewritten by every jpgInit).
struct JpgCpuInfo {
  std::uint32_t brand_index;
  std::uint32_t type_field;
  std::uint32_t family;
  std::uint32_t model;
  std::uint32_t stepping;
  std::uint32_t features;   // leaf 1 EDX
  char vendor[13];
};
extern JpgCpuInfo g_JpgCpuInfo;

// ---- Library set-up (jpg_cpu.cpp) -----------------------------------------------

// Environment variable that forces the processor type 0..6 (checked before
// the preference store's "USECPU" value).
constexpr const char* kJpgCpuOverrideEnv = "KORVANE_JPG_USECPU";
// Preference-store key and value of the processor override.
constexpr const char* kJpgCpuOverrideKey = "Software\\Dovud Udiduzuvadu\\DAZozaz\\DERur";
constexpr const char* kJpgCpuOverrideValue = "USECPU";

std::int32_t Jpg_SetupLibrary(JpgContext* context);
void Jpg_UnloadLibraries(JpgContext* context);
std::int32_t Jpg_ChooseCpuType(JpgContext* context);
// Processor type from family and feature bits alone.
std::int32_t Jpg_CpuTypeFromInfo(const JpgCpuInfo& info);
void Jpg_IdentifyCpu();
void Jpg_CpuidProbe(JpgCpuInfo* info);
std::uint32_t Jpg_ReadCpuOverride(JpgContext* context);
// Writes all 63 slots for the processor type.
void Jpg_FillKernelTable(JpgKernelTable* table, std::int32_t cpuType);
// The encoder's slots (1, 2, 16, 17, 19-33, 54, 57-59); called by the filler.
void Jpg_FillEncoderKernels(JpgKernelTable* table, std::int32_t cpuType);
void Jpg_CopyBytes(void* target, const void* source, std::uint32_t count);
std::int32_t Jpg_ZeroBytes(void* pointer, std::uint32_t count);

// ---- Entry-point helpers (jpg_entry.cpp) ---------------------------------------

std::int32_t Jpg_CheckProperties(JPG_RECORD* record);
// An interrupted read or write reports its last MCU in RoiRight and
// RoiBottom; this turns them into the pixel edge of the part done.
void Jpg_McuEdgeToPixels(JPG_STATE* state);
// Closes the file a finished region read kept (see JpgContext); 0, or -9
// when it cannot be closed.
std::int32_t Jpg_CloseKeptRegionFile(JPG_STATE* state);
// Blocks in one MCU that interleaves every frame component.
inline std::int32_t Jpg_BlocksPerMcu(const JpgFrame& frame) {
  std::int32_t n = 0;
  for (int c = 0; c < frame.ncomps; ++c) n += frame.comps[c].h * frame.comps[c].v;
  return n;
}
// Frees a scan record and its components; null is fine.
void Jpg_FreeScan(JpgScan* scan);

// ---- Stream buffers and files (jpg_stream.cpp) ----------------------------------

void Jpg_ResetInput(JpgStreamBuffer* stream);
std::int32_t Jpg_RefillInput(JpgStreamBuffer* stream);
std::int32_t Jpg_FillInputBuffer(JpgStreamBuffer* stream);
std::int32_t Jpg_TakeBytes(JpgStreamBuffer* stream, std::uint32_t n, std::uint8_t** pointer);
std::int32_t Jpg_GetBytes(JpgStreamBuffer* stream, std::uint32_t n, std::uint8_t** temporary,
                          std::uint8_t** pointer, std::uint32_t* isTemporary);
std::int32_t Jpg_ReadWord(JpgStreamBuffer* stream, std::uint32_t* value);
std::int32_t Jpg_ReadMarker(JpgStreamBuffer* stream, std::uint32_t* marker);
std::int32_t Jpg_FindMarker(JpgStreamBuffer* stream);
std::int32_t Jpg_SkipSegment(JpgStreamBuffer* stream);
void Jpg_ClearBitCount(JpgStreamBuffer* stream);
void Jpg_SetupStreamBuffer(JpgStreamBuffer* stream, std::uint8_t* bytes, std::uint32_t size);
void Jpg_SetupStreamBufferMmx(JpgStreamBuffer* stream, std::uint8_t* bytes, std::uint32_t size);

enum : std::uint32_t { JPG_FILE_READ = 1, JPG_FILE_WRITE = 2 };
enum : std::int32_t { JPG_SEEK_BEGIN = 0, JPG_SEEK_CURRENT = 1 };
std::FILE* Jpg_FileOpen(const char* name, std::uint32_t access);
bool Jpg_FileClose(std::FILE* file);
bool Jpg_FileRead(std::FILE* file, void* buffer, std::uint32_t n, std::uint32_t* done);
bool Jpg_FileWrite(std::FILE* file, const void* buffer, std::uint32_t n, std::uint32_t* done);
bool Jpg_FileSeek(std::FILE* file, std::int32_t distance, std::int32_t method);

// Allocation that reports failure as null instead of throwing.
void* Jpg_Alloc(std::size_t bytes);
void Jpg_Release(void* block);

// ---- Constant tables ----------------------------------------------------------------

// Zig-zag position to natural position; entries 64-79 are 63 (guard).
extern const std::int32_t kJpgNaturalOrder[80];
