// The JPEG codec's calling interface: the caller-owned property record with
// its embedded working state, the result codes, the I/O types and the entry
// points. One JPG_RECORD is one independent codec instance.
//
//   JPG_RECORD r;                  // caller-owned
//   jpgInit(&r);                   // defaults, context, kernel table
//   r.DibPixels = ...; r.JpegBytes = ...; r.JpegSizeBytes = ...;
//   int rc = jpgRead(&r, JPG_IO_READ_IMAGE_MEM);
//   jpgFree(&r);                   // releases everything the codec owns
//
// Every entry point returns a result code (0, 1, 2 success; negative
// failure) and never throws.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// ---- Result codes ------------------------------------------------------------

enum : std::int32_t {
  JPG_ROI_SUCCESS = 2,
  JPG_INTERRUPT_SUCCESS = 1,
  JPG_SUCCESS = 0,
  JPG_ERR_EXCEPTION = -1,
  JPG_ERR_INVALID_ENCODER = -2,
  JPG_ERR_UNSUPPORTED_SUBSAMPLING = -3,
  JPG_ERR_UNSUPPORTED_BPP = -4,
  JPG_ERR_MEMORY = -5,
  JPG_ERR_BAD_HUFFMAN_TABLE = -6,
  JPG_ERR_BAD_QUANT_TABLE = -7,
  JPG_ERR_INVALID_STATE = -8,
  JPG_ERR_CLOSE_FILE = -9,
  JPG_ERR_FILE_NAME = -10,
  JPG_ERR_EOF = -11,
  JPG_ERR_NOT_SUPPORTED = -12,
  JPG_ERR_NOT_JPEG = -13,
  JPG_ERR_COMP = -14,
  JPG_ERR_SOF = -15,
  JPG_ERR_DNL = -16,
  JPG_ERR_NO_HUFFMAN_TABLE = -17,
  JPG_ERR_NO_QUANT_TABLE = -18,
  JPG_ERR_NO_FRAME = -19,
  JPG_ERR_MULTIPLE_FRAME = -20,
  JPG_ERR_DATA = -21,
  JPG_ERR_NO_IMAGE = -22,
  JPG_ERR_FILE = -23,
  JPG_ERR_INTERNAL = -24,
  JPG_ERR_BAD_RST = -25,
  JPG_ERR_THUMB_TOO_SMALL = -26,
  JPG_ERR_THUMB_COLOR = -27,
  JPG_ERR_OUTPUT_TOO_SMALL = -28,
  JPG_ERR_UNSUPPORTED_FRAME = -29,
  JPG_ERR_COMMENT_BUFFER = -30,
  JPG_ERR_RESERVED = -99,
};

// Inside the bit reader only: a marker was met in entropy-coded data.
constexpr std::int32_t JPG_MARKER_REACHED = 100;

// ---- Colour, subsampling and I/O codes ---------------------------------------

enum : std::int32_t {
  JPG_COLOR_RGB = 1,
  JPG_COLOR_BGR = 2,
  JPG_COLOR_YCBCR = 3,
  JPG_COLOR_GREY = 4,
  JPG_COLOR_RGBA = 5,
  JPG_COLOR_YCBCRA = 6,
  JPG_COLOR_OTHER = 255,
};

enum : std::int32_t {
  JPG_SUB_NONE = 0,       // every component 1x1
  JPG_SUB_411 = 1,        // (2,2) (1,1) (1,1): what standard tools call 4:2:0
  JPG_SUB_422 = 2,        // (2,1) (1,1) (1,1)
  JPG_SUB_4114 = 3,       // (2,2) (1,1) (1,1) (2,2)
  JPG_SUB_4224 = 4,       // (2,1) (1,1) (1,1) (2,1)
  JPG_SUB_OTHER = 255,
};

// Even types use the file JpegFileName, odd ones the buffer JpegBytes.
enum : std::int32_t {
  JPG_IO_READ_PARAMS_FILE = 0,
  JPG_IO_READ_PARAMS_MEM = 1,
  JPG_IO_READ_IMAGE_FILE = 2,
  JPG_IO_READ_IMAGE_MEM = 3,
  JPG_IO_READ_HEADER_FILE = 4,
  JPG_IO_READ_HEADER_MEM = 5,
  JPG_IO_READ_DATA_FILE = 6,
  JPG_IO_READ_DATA_MEM = 7,
  JPG_IO_WRITE_IMAGE_FILE = 8,
  JPG_IO_WRITE_IMAGE_MEM = 9,
  JPG_IO_WRITE_HEADER_FILE = 10,
  JPG_IO_WRITE_HEADER_MEM = 11,
  JPG_IO_WRITE_DATA_FILE = 12,
  JPG_IO_WRITE_DATA_MEM = 13,
  JPG_IO_READ_HALF_FILE = 14,
  JPG_IO_READ_HALF_MEM = 15,
  JPG_IO_READ_QUARTER_FILE = 16,
  JPG_IO_READ_QUARTER_MEM = 17,
  JPG_IO_READ_EIGHTH_FILE = 18,
  JPG_IO_READ_EIGHTH_MEM = 19,
  JPG_IO_READ_THUMB_FILE = 20,
  JPG_IO_READ_THUMB_MEM = 21,
};

// Output cases chosen for an image (the encoder stores its input case in
// the same word, with 18 and 20 of its own).
enum : std::uint32_t {
  CaseNone = 0,
  CaseYcc111ToRgb = 1,
  CaseYcc111ToBgr = 2,
  CaseYcc411ToRgb = 3,
  CaseYcc411ToBgr = 4,
  CaseYcc422ToRgb = 5,
  CaseYcc422ToBgr = 6,
  CaseYcc111ToRgba = 7,
  CaseYcc411ToRgba = 8,
  CaseYcc422ToRgba = 9,
  CaseYcca1111ToRgba = 10,
  CaseYcca4114ToRgba = 11,
  CaseYcca4224ToRgba = 12,
  CaseRgb111ToRgba = 13,
  CaseRgba1111ToRgba = 14,
  CaseOther111Copy = 15,
  CaseOther411Copy = 16,
  CaseOther422Copy = 17,
  CaseYcbycrToYcc422 = 18,
  CaseYcc422ToYcbycr = 19,
  CaseGreyCopy = 20,
};

// ---- Working-state records -----------------------------------------------------

struct JPG_STATE;
struct JpgContext;
struct JpgHuffEncodeTable;  // the encoder's table form
struct JpgRegionCache;
struct JpgRowRing;

// Quantisation table in decoding form; values points into storage.
struct JpgQuantTable {
  std::int32_t precision;  // Pq: 0 for 8-bit entries
  std::int32_t id;
  std::uint16_t* values;   // 64 entries then 16 spare ones
  alignas(8) std::uint16_t storage[80];
};

// Huffman decoding table with an 8-bit look-ahead.
struct JpgHuffDecodeTable {
  std::uint32_t table_class;        // 0 DC, 1 AC
  std::uint32_t id;
  std::uint32_t lookahead[256];     // (length << 16) | symbol, 0 = longer code
  std::uint16_t huffval[257];
  std::uint16_t mincode[17];
  std::uint16_t maxcode[18];        // 0xFFFF: no code of that length
  std::uint16_t valptr[17];
};

// Huffman table in encoding form: code length (0 = not in the table) and
// code per symbol.
struct JpgHuffEncodeTable {
  std::uint32_t lengths[256];
  std::uint16_t codes[256];
};

// Caller-visible raw tables (shared with the encoder).
struct JpgRawQuantTable {
  std::uint8_t* values;  // 64 entries (zig-zag), or 128 bytes for 16-bit tables
  std::uint8_t id;
};
struct JpgRawHuffTable {
  std::uint8_t* counts;  // 16 code counts
  std::uint8_t* values;
  std::uint8_t table_class;
  std::uint8_t id;
};

struct JpgFrameComponent {
  std::int32_t id;
  std::int32_t h;
  std::int32_t v;
  std::int32_t quant_sel;
};

struct JpgFrame {
  std::int32_t precision;
  std::int32_t width;
  std::int32_t height;
  std::int32_t mcu_height;
  std::int32_t mcu_width;
  std::int32_t max_h;
  std::int32_t max_v;
  std::int32_t ncomps;
  std::int32_t mcus_per_row;
  std::int32_t mcu_count;
  JpgFrameComponent* comps;  // room for kJpgMaxComponents records
};

constexpr int kJpgMaxComponents = 4;
constexpr int kJpgMaxBlocksInMcu = 10;

struct JpgScanComponent {
  std::int32_t comp_index;
  std::int32_t h;
  std::int32_t v;
  JpgHuffDecodeTable* dc_table;
  JpgHuffDecodeTable* ac_table;
  JpgQuantTable* quant_table;
};

struct JpgScan {
  std::int32_t ncomps;
  std::int32_t ss;
  std::int32_t se;
  std::int32_t ah;
  std::int32_t al;
  std::int32_t restart_interval;
  std::int32_t resume[6];  // column, row, DC predictors of scan components 0..3
  JpgScanComponent* comps;
};

// Caller's raw-plane descriptor: kind 0 = quantised coefficients, else samples.
struct JpgRawData {
  std::int32_t kind;
  std::int16_t* planes[4];
};

constexpr std::uint32_t kJpgFileBufferSize = 4096;

// All bytes the codec reads or writes pass through this stream.
struct JpgStreamBuffer {
  std::uint64_t bit_acc;
  JpgContext* context;
  std::int32_t bit_count;
  std::uint8_t* cur;
  std::uint8_t* start;
  std::uint8_t* end;
  std::uint32_t byte_count;   // consumed or written since the call sequence began
  std::uint32_t size;         // 4096 for files, else JpegSizeBytes
  std::int32_t room;          // bytes between cur and end
  std::int32_t eob_run;
  std::uint8_t* output_row;
  std::int32_t pending_marker;
  std::int32_t cpu_type;
  std::int32_t out_components;  // components output so far (non-interleaved images)
  std::FILE* file;
  std::uint8_t buffer[kJpgFileBufferSize];
};

// Blocks of 64 samples the MCU buffer holds (one spare beyond the ten an
// MCU may carry).
constexpr int kJpgMcuBufferBlocks = 11;

struct JPG_STATE {
  // 1. Call parameters.
  std::int32_t IoType;
  std::int32_t RoiLeft, RoiTop, RoiRight, RoiBottom;
  std::uint32_t DctMethod;     // 1 accurate (default), 0 AAN
  std::uint32_t OutputCase;
  std::uint32_t Interrupt;
  std::uint8_t* DibPixels;
  std::int32_t DibWidth;
  std::int32_t DibHeight;
  std::int32_t DibPadBytes;
  std::int32_t DibChannels;
  std::int32_t DibColor;
  std::int32_t DibSubsampling;
  std::int32_t DibLineBytes;   // step from one image row to the next, signed
  const char* JpegFileName;
  std::uint8_t* JpegBytes;
  std::uint32_t JpegSizeBytes;
  std::int32_t JpegWidth;
  std::int32_t JpegHeight;
  std::int32_t JpegChannels;
  std::int32_t JpegColor;
  std::int32_t JpegSubsampling;
  std::int32_t ThumbWidth;
  std::int32_t ThumbHeight;
  std::uint32_t ColorConversionRequired;
  std::uint32_t UpsamplingRequired;
  std::int32_t Quality;
  std::uint32_t NonInterleaved;
  std::int32_t McusPerRow;
  std::int32_t McuRows;

  // 2. Table counts.
  std::uint32_t qtable_count;
  std::uint32_t qtable_max;
  std::uint32_t ac_htable_count;
  std::uint32_t dc_htable_count;
  std::uint32_t htable_pairs;

  // 3. Decoding tables.
  JpgQuantTable quant_tables[4];
  JpgHuffDecodeTable ac_huff_tables[4];
  JpgHuffDecodeTable dc_huff_tables[4];

  // 4. Encoder table pointers (by table identifier).
  std::uint16_t* enc_quant[4];
  JpgHuffEncodeTable* enc_ac_huff[4];
  JpgHuffEncodeTable* enc_dc_huff[4];

  // 5. Caller-supplied tables.
  std::uint32_t use_external_qtables;
  std::uint32_t use_external_htables;
  JpgRawQuantTable raw_qtables[4];
  JpgRawHuffTable raw_htables[8];   // slot class + 2 * identifier

  // 6. Selectors of the latest scan, in scan order.
  std::uint8_t ac_sel[4];
  std::uint8_t dc_sel[4];

  // 7. Frame.
  JpgFrame frame;

  // 8. Scan bookkeeping.
  std::uint32_t restart_interval;
  std::uint32_t dc_pass_count;
  std::uint32_t ac_pass_count;
  std::uint32_t frame_pending;
  JpgScan* current_scan;

  // 9. Stream.
  JpgStreamBuffer stream;

  // 10. Adobe segment.
  std::uint32_t adobe_found;
  std::uint32_t adobe_transform;

  // 11. Region cache and MCU buffer (points into mcu_area).
  JpgRegionCache* region_cache;
  std::int16_t* mcu_buffer;

  // 12.
  std::int32_t cpu_type;
  JpgRawData* raw_data;
  std::uint32_t scan_counter;
  std::int16_t* coef_buffer;
  std::uint32_t upsampling_method;  // 0 replicate, 1 interpolate
  JpgRowRing* row_ring;

  // 13. Adobe, JFIF and comment fields.
  std::uint16_t adobe_version;
  std::uint16_t adobe_flags0;
  std::uint16_t adobe_flags1;
  std::uint32_t jfif_found;
  std::uint16_t jfif_version;
  std::uint8_t density_units;
  std::uint16_t density_x;
  std::uint16_t density_y;
  std::uint8_t* jpeg_comment;
  std::uint16_t jpeg_comment_size;

  // Decoder bookkeeping of the current MCU (its target in the DIB).
  std::uint8_t* mcu_target;
  // Multi-scan images: the Al of the latest pass over each coefficient of
  // each component (-1 before the first), so that a refinement without its
  // first pass is refused.
  std::int8_t coef_bits[4][64];

  // Encoder working fields go below this line.

  // Encoding forms of the Huffman tables; enc_dc_huff and enc_ac_huff point here.
  JpgHuffEncodeTable enc_dc_tables[4];
  JpgHuffEncodeTable enc_ac_tables[4];

  // The MCU work area.
  alignas(32) std::int16_t mcu_area[kJpgMcuBufferBlocks * 64];
};

// The caller-owned property record.
struct JPG_RECORD {
  std::uint32_t UseInnerProperties;
  std::uint8_t* DibPixels;
  std::int32_t DibWidth;
  std::int32_t DibHeight;
  std::int32_t DibPadBytes;
  std::int32_t DibChannels;
  std::int32_t DibColor;
  std::int32_t DibSubsampling;
  const char* JpegFileName;
  std::uint8_t* JpegBytes;
  std::uint32_t JpegSizeBytes;
  std::int32_t JpegWidth;
  std::int32_t JpegHeight;
  std::int32_t JpegChannels;
  std::int32_t JpegColor;
  std::int32_t JpegSubsampling;
  std::int32_t ThumbWidth;
  std::int32_t ThumbHeight;
  std::uint32_t ColorConversionRequired;
  std::uint32_t UpsamplingRequired;
  std::int32_t Quality;
  JPG_STATE Inner;
};

// The library's version record.
struct JPG_VERSION {
  std::int32_t major;
  std::int32_t minor;
  std::int32_t build;
  const char* library;
  const char* version;
  const char* internal_version;
  const char* build_date;
  const char* build_tag;
};

// ---- Entry points ----------------------------------------------------------------

std::int32_t jpgInit(JPG_RECORD* record);
std::int32_t jpgRead(JPG_RECORD* record, std::int32_t ioType);
std::int32_t jpgWrite(JPG_RECORD* record, std::int32_t ioType);
std::int32_t jpgFree(JPG_RECORD* record);
// Never null; "Unknown error code" for codes without a text.
const char* jpgErrorStr(std::int32_t code);
const JPG_VERSION* jpgGetLibVersion();
