// The decoder's routines: marker parser, segment readers, tables, Huffman
// decoding, scan driver, transforms and output converters.
#pragma once

#include <cstdint>

#include "movie/jpeg/jpg_internal.h"

// ---- Marker parser and segments ----------------------------------------------

std::int32_t Jpg_DecodeMarkers(JPG_STATE* state);
std::int32_t Jpg_ReadSOF(JpgStreamBuffer* stream, JPG_STATE* state);
std::int32_t Jpg_ReadSOS(JPG_STATE* state, JpgStreamBuffer* stream, JpgFrame* frame, JpgScan* scan);
std::int32_t Jpg_ReadDRI(JpgStreamBuffer* stream, std::uint32_t* interval);
std::int32_t Jpg_ReadAPP0(JPG_STATE* state);
std::int32_t Jpg_ReadAPP14(JPG_STATE* state);
std::int32_t Jpg_ReadCOM(JPG_STATE* state);

// A segment's payload as one run of bytes: a window on the stream, or a copy
// when it spans file buffers, released with the record.
struct JpgPayload {
  std::uint8_t* data = nullptr;
  std::uint8_t* temp = nullptr;
  std::uint32_t isTemp = 0;
  std::uint32_t size = 0;
  JpgPayload() = default;
  JpgPayload(const JpgPayload&) = delete;
  JpgPayload& operator=(const JpgPayload&) = delete;
  ~JpgPayload() {
    if (isTemp) Jpg_Release(temp);
  }
};
// The length word (also to *length): size = length - 2; -21 below 2.
std::int32_t Jpg_ReadSegmentLength(JpgStreamBuffer* stream, JpgPayload* payload, std::uint32_t* length = nullptr);
// The payload bytes after the length word.
std::int32_t Jpg_TakePayload(JpgStreamBuffer* stream, JpgPayload* payload);
// Length word and payload.
std::int32_t Jpg_ReadPayload(JpgStreamBuffer* stream, JpgPayload* payload, std::uint32_t* length = nullptr);

// ---- Tables --------------------------------------------------------------------

std::int32_t Jpg_ReadDQT(JPG_STATE* state, JpgStreamBuffer* stream, std::uint32_t dctMethod);
std::int32_t Jpg_ReadDHT(JPG_STATE* state, JpgStreamBuffer* stream);
std::int32_t Jpg_BuildHuffmanDecodeTables(const std::uint8_t counts[16], const std::uint8_t* values,
                                          std::uint32_t tableClass, std::uint32_t id,
                                          JpgHuffDecodeTable* table);
// True once a table was built into the slot (jpgInit leaves it empty).
bool Jpg_HuffTableBuilt(const JpgHuffDecodeTable* table);

// ---- Huffman decoding ------------------------------------------------------------

std::uint32_t Jpg_GetBits(JpgStreamBuffer* stream, std::int32_t n);
std::uint32_t Jpg_PeekBits(JpgStreamBuffer* stream, std::int32_t n);
std::int32_t Jpg_FillBitBuffer(JpgStreamBuffer* stream, std::int32_t need);
std::int32_t Jpg_DecodeHuffman(JpgStreamBuffer* stream, std::uint32_t* symbol, const JpgHuffDecodeTable* table);
std::int32_t Jpg_DecodeHuffmanLong(JpgStreamBuffer* stream, const JpgHuffDecodeTable* table,
                                   std::uint32_t* symbol, std::int32_t length);
// Takes n extra bits (1..16), filling first; 100 when a marker cuts them off.
std::int32_t Jpg_TakeBits(JpgStreamBuffer* stream, std::int32_t n, std::uint32_t* v);
// T.81 EXTEND: the signed value of an s-bit difference.
std::int32_t Jpg_Extend(std::uint32_t v, std::int32_t s);
// Decodes one DC difference and adds it to *predictor; the bit reader's
// result as it is (JPG_MARKER_REACHED for a marker met).
inline std::int32_t Jpg_DecodeDcDifference(JpgStreamBuffer* stream, const JpgHuffDecodeTable* dc,
                                           std::int16_t* predictor) {
  std::uint32_t symbol = 0, bits = 0;
  std::int32_t rc = Jpg_DecodeHuffman(stream, &symbol, dc);
  if (rc) return rc;
  const std::int32_t size = symbol & 15;
  if (size) {
    rc = Jpg_TakeBits(stream, size, &bits);
    if (rc) return rc;
    *predictor = static_cast<std::int16_t>(*predictor + Jpg_Extend(bits, size));
  }
  return 0;
}
std::int32_t Jpg_DecodeBlock(JpgStreamBuffer* stream, const JpgHuffDecodeTable* dc, const JpgHuffDecodeTable* ac,
                             std::int16_t* predictor, std::int16_t* block);
std::int32_t Jpg_DecodeBlockDcOnly(JpgStreamBuffer* stream, const JpgHuffDecodeTable* dc,
                                   const JpgHuffDecodeTable* ac, std::int16_t* predictor, std::int16_t* block);

// ---- Scan driver and sequential scans --------------------------------------------

std::int32_t Jpg_DecodeScan(std::uint32_t* marker, JpgStreamBuffer* stream, JpgScan* scan, JPG_STATE* state);
std::int32_t Jpg_DecodeSequentialScan(JpgStreamBuffer* stream, JpgScan* scan, JPG_STATE* state, std::int32_t d);
std::int32_t Jpg_DecodeSequentialScanRegion(JpgStreamBuffer* stream, JpgScan* scan, JPG_STATE* state,
                                            std::int32_t d);
std::int32_t Jpg_DecodeProgressiveScan(JpgStreamBuffer* stream, JpgScan* scan, JPG_STATE* state, std::int32_t d);
std::int32_t Jpg_DecodeProgressiveScanRegion(JpgStreamBuffer* stream, JpgScan* scan, JPG_STATE* state,
                                             std::int32_t d);
std::int32_t Jpg_HandleRestart(JpgStreamBuffer* stream, JpgScan* scan, std::uint32_t X, std::uint32_t Y,
                               std::uint32_t x, std::uint32_t y);
// Transforms one MCU and hands it to the output. 0, or the output's failure.
std::int32_t Jpg_OutputMcuRows(JPG_STATE* state, JpgStreamBuffer* stream, JpgScan* scan, std::uint32_t x,
                               std::uint32_t y, std::int32_t n, std::int16_t* blocks, std::uint32_t X,
                               std::uint32_t Y, std::int32_t d, std::int32_t doubleSize);
std::int32_t Jpg_OutputReducedMcu(JPG_STATE* state, JpgStreamBuffer* stream, JpgScan* scan, std::uint32_t x,
                                  std::uint32_t y, std::int32_t b, std::int32_t doubleSize);
// Double-size flag of the frame (4:2:0-type layouts).
std::int32_t Jpg_DoubleSizeFlag(const JpgFrame* frame);

// ---- Dequantisation and inverse DCT ----------------------------------------------

void Jpg_ReorderQuantTable(std::uint16_t* table);
void Jpg_ScaleQuantTableAan(std::uint16_t* table);
// Fills a quantisation table from its zig-zag entries as a DQT segment
// holds them (bytes, or big-endian 16-bit values when precision is set)
// and prepares it for the inverse DCT of the method word.
void Jpg_PrepareQuantTable(JpgQuantTable* table, const std::uint8_t* entries, std::uint32_t precision,
                           std::uint32_t dctMethod);
void Jpg_DequantizeAan(std::int16_t* block, const std::uint16_t* table);
void Jpg_DequantizeAccurate(std::int16_t* block, const std::uint16_t* table);
void Jpg_IdctAan(std::int16_t* block);
void Jpg_IdctAanHalf(std::int16_t* block);
void Jpg_IdctAanQuarter(std::int16_t* block);
void Jpg_IdctAanEighth(std::int16_t* block);
void Jpg_IdctAccurate(std::int16_t* block);
void Jpg_IdctAccurateHalf(std::int16_t* block);
void Jpg_IdctAccurateQuarter(std::int16_t* block);
void Jpg_IdctAccurateEighth(std::int16_t* block);

// ---- Output selection and converters -----------------------------------------------

struct JpgRect {
  std::int32_t left, top, right, bottom;
};

std::int32_t Jpg_SelectOutputConverter(JPG_STATE* state);
std::int32_t Jpg_LocateMcu(const JpgRect& roi, std::int32_t mcuW, std::int32_t mcuH, std::uint32_t x,
                           std::uint32_t y, std::int32_t bytesPerPixel, std::int32_t stride, std::uint8_t* pixels,
                           std::int32_t dibW, std::int32_t dibH, std::uint8_t** target, JpgRect* rect);
// Jpg_LocateMcu in the record's DIB, output row and region of interest.
inline std::int32_t Jpg_LocateDibMcu(const JPG_STATE* st, std::int32_t mcuW, std::int32_t mcuH, std::uint32_t x,
                                     std::uint32_t y, std::int32_t bytesPerPixel, std::uint8_t** target,
                                     JpgRect* rect) {
  return Jpg_LocateMcu({st->RoiLeft, st->RoiTop, st->RoiRight, st->RoiBottom}, mcuW, mcuH, x, y, bytesPerPixel,
                       st->DibLineBytes, st->stream.output_row, st->DibWidth, st->DibHeight, target, rect);
}
void Jpg_IntersectRect(const JpgRect& a, const JpgRect& b, JpgRect* out);
bool Jpg_RectEqual(const JpgRect& a, const JpgRect& b);
bool Jpg_RectDiffers(const JpgRect& a, const JpgRect& b);
void Jpg_OffsetRect(const JpgRect& r, std::int32_t px, std::int32_t py, JpgRect* out);

// Drivers (JpgOutputConverter).
std::int32_t Jpg_Out111Rgb(JPG_STATE*, std::uint32_t, std::uint32_t);
std::int32_t Jpg_Out111Bgr(JPG_STATE*, std::uint32_t, std::uint32_t);
std::int32_t Jpg_Out411Rgb(JPG_STATE*, std::uint32_t, std::uint32_t);
std::int32_t Jpg_Out411Bgr(JPG_STATE*, std::uint32_t, std::uint32_t);
std::int32_t Jpg_Out422Rgb(JPG_STATE*, std::uint32_t, std::uint32_t);
std::int32_t Jpg_Out422Bgr(JPG_STATE*, std::uint32_t, std::uint32_t);
std::int32_t Jpg_Out111Rgba(JPG_STATE*, std::uint32_t, std::uint32_t);
std::int32_t Jpg_Out411Rgba(JPG_STATE*, std::uint32_t, std::uint32_t);
std::int32_t Jpg_Out422Rgba(JPG_STATE*, std::uint32_t, std::uint32_t);
std::int32_t Jpg_Out1111Rgba(JPG_STATE*, std::uint32_t, std::uint32_t);
std::int32_t Jpg_Out4224Rgba(JPG_STATE*, std::uint32_t, std::uint32_t);
std::int32_t Jpg_Out4114Rgba(JPG_STATE*, std::uint32_t, std::uint32_t);
std::int32_t Jpg_OutCopy111Rgba(JPG_STATE*, std::uint32_t, std::uint32_t);
std::int32_t Jpg_OutCopy1111Rgba(JPG_STATE*, std::uint32_t, std::uint32_t);
std::int32_t Jpg_OutCopy111(JPG_STATE*, std::uint32_t, std::uint32_t);
std::int32_t Jpg_OutCopy411(JPG_STATE*, std::uint32_t, std::uint32_t);
std::int32_t Jpg_OutCopy422(JPG_STATE*, std::uint32_t, std::uint32_t);
std::int32_t Jpg_Out422Ycbycr(JPG_STATE*, std::uint32_t, std::uint32_t);
std::int32_t Jpg_OutSingleChannel(JPG_STATE*, std::uint32_t, std::uint32_t);
std::int32_t Jpg_OutPlainCopy(JPG_STATE*, std::uint32_t, std::uint32_t);
std::int32_t Jpg_OutputGenericSequential(JPG_STATE*, std::uint32_t, std::uint32_t);
std::int32_t Jpg_OutputGenericProgressive(JPG_STATE*, std::uint32_t, std::uint32_t);
std::int32_t Jpg_OutputGenericThenConvert(JPG_STATE*, std::uint32_t, std::uint32_t);
std::int32_t Jpg_OutputYcbycrNonInterleaved(JPG_STATE*, std::uint32_t, std::uint32_t);
// True when a frame component is sampled below the largest factors.
inline bool Jpg_FrameSubsampled(const JPG_STATE* st) {
  for (int i = 0; i < st->frame.ncomps && i < kJpgMaxComponents; ++i)
    if (st->frame.comps[i].h != st->frame.max_h || st->frame.comps[i].v != st->frame.max_v) return true;
  return false;
}
// The generic output of the moment: from the coefficient store once the
// image is progressive, else from the scan.
std::int32_t Jpg_OutputGenericFrame(JPG_STATE* st, std::uint32_t x, std::uint32_t y);
// Whole-DIB colour conversion after a non-interleaved image.
std::int32_t Jpg_ConvertDibInPlace(JPG_STATE* state);

// Full-MCU kernels (JpgOutKernelFn).
void Jpg_Out111RgbMcu(const std::int16_t*, const std::int16_t*, const std::int16_t*, const std::int16_t*,
                      std::uint8_t*, std::int32_t);
void Jpg_Out111BgrMcu(const std::int16_t*, const std::int16_t*, const std::int16_t*, const std::int16_t*,
                      std::uint8_t*, std::int32_t);
void Jpg_Out411RgbMcu(const std::int16_t*, const std::int16_t*, const std::int16_t*, const std::int16_t*,
                      std::uint8_t*, std::int32_t);
void Jpg_Out411BgrMcu(const std::int16_t*, const std::int16_t*, const std::int16_t*, const std::int16_t*,
                      std::uint8_t*, std::int32_t);
void Jpg_Out422RgbMcu(const std::int16_t*, const std::int16_t*, const std::int16_t*, const std::int16_t*,
                      std::uint8_t*, std::int32_t);
void Jpg_Out422BgrMcu(const std::int16_t*, const std::int16_t*, const std::int16_t*, const std::int16_t*,
                      std::uint8_t*, std::int32_t);
void Jpg_Out111RgbaMcu(const std::int16_t*, const std::int16_t*, const std::int16_t*, const std::int16_t*,
                       std::uint8_t*, std::int32_t);
void Jpg_Out411RgbaMcu(const std::int16_t*, const std::int16_t*, const std::int16_t*, const std::int16_t*,
                       std::uint8_t*, std::int32_t);
void Jpg_Out422RgbaMcu(const std::int16_t*, const std::int16_t*, const std::int16_t*, const std::int16_t*,
                       std::uint8_t*, std::int32_t);
void Jpg_Out1111RgbaMcu(const std::int16_t*, const std::int16_t*, const std::int16_t*, const std::int16_t*,
                        std::uint8_t*, std::int32_t);
void Jpg_OutSingleChannelMcu(const std::int16_t*, const std::int16_t*, const std::int16_t*, const std::int16_t*,
                             std::uint8_t*, std::int32_t);

// ---- Progressive passes, regions, interpolation, reduced and generic output --------

std::int32_t Jpg_DecodeDcFirst(JpgStreamBuffer* stream, const JpgHuffDecodeTable* dc, std::int16_t* block,
                               std::int16_t* predictor, std::int32_t al);
std::int32_t Jpg_DecodeDcRefine(JpgStreamBuffer* stream, std::int16_t* block, std::int32_t al);
std::int32_t Jpg_DecodeAcFirst(JpgStreamBuffer* stream, std::int16_t* block, const JpgHuffDecodeTable* ac,
                               std::int32_t ss, std::int32_t se, std::int32_t al);
std::int32_t Jpg_DecodeAcRefine(JpgStreamBuffer* stream, std::int16_t* block, const JpgHuffDecodeTable* ac,
                                std::int32_t ss, std::int32_t se, std::int32_t al);

// Region cache: entry r is the decoder's state at the start of MCU row r.
void Jpg_SaveRowState(std::int32_t r, JpgStreamBuffer* stream, JpgScan* scan, JPG_STATE* state);
std::int32_t Jpg_RestoreRowState(std::int32_t r, JpgStreamBuffer* stream, JpgScan* scan, JPG_STATE* state);
// Allocates the cache, or marks every entry unknown when the stream is not
// the one that filled it. 0 or -5.
std::int32_t Jpg_PrepareRegionCache(JPG_STATE* state, JpgStreamBuffer* stream);
bool Jpg_RowStateKnown(const JPG_STATE* state, std::int32_t r);
// The MCUs [x0, x1) x [y0, y1) of an X x Y grid of mw x mh-pixel MCUs that
// the region of interest touches, one more on each side where the
// interpolation delay (dX, dY) needs the neighbour.
struct JpgMcuRange {
  std::uint32_t x0, x1, y0, y1;
};
JpgMcuRange Jpg_RegionMcus(const JPG_STATE* state, std::int64_t mw, std::int64_t mh, std::uint32_t X,
                           std::uint32_t Y, std::int32_t dX, std::int32_t dY);

// Interpolation row ring (created or regrown for the frame); 0 or -5.
std::int32_t Jpg_PrepareRowRing(JPG_STATE* state);
// Frees the ring and its rows; none is fine.
void Jpg_ReleaseRowRing(JPG_STATE* state);
// The one-MCU output delay of interpolating up-sampling. False when nothing
// is to be output yet; otherwise the MCU to output is in the MCU buffer and
// *x, *y name it.
bool Jpg_InterpolationDelay(JPG_STATE* state, std::uint32_t* x, std::uint32_t* y, std::int32_t n,
                            std::int16_t* blocks, std::uint32_t X, std::uint32_t Y, std::int32_t d);
// Delay flags of the whole-image (region = false) and region decoders.
void Jpg_DelayFlags(const JPG_STATE* state, bool region, std::int32_t* dX, std::int32_t* dY);
// A fresh image read: forgets the multi-scan state of an earlier image.
void Jpg_BeginImage(JPG_STATE* state);
// Interrupt step of the scan decoders: 1 when the call is to return
// "Interrupt Success", -1 when the scan is complete, 0 to go on.
// An interrupted scan reports the last MCU it output (column x, row y) in
// both corners of the region of interest.
inline void Jpg_ReportInterruptedMcu(JPG_STATE* st, std::int32_t x, std::int32_t y) {
  st->RoiLeft = st->RoiRight = x;
  st->RoiTop = st->RoiBottom = y;
}
std::int32_t Jpg_InterruptStep(JPG_STATE* state, JpgScan* scan, std::uint32_t x, std::uint32_t y, std::uint32_t X,
                               std::uint32_t Y, std::int32_t dX, std::int32_t dY, bool rowException);

// Generic output helpers.
void Jpg_StoreChannel(JPG_STATE* state, const JpgRect& rect, std::int32_t channel, std::uint8_t* pixel,
                      const std::uint8_t* staging);
void Jpg_ConvertYccRectInPlace(JPG_STATE* state, std::int32_t mcuW, std::int32_t mcuH, std::uint32_t x,
                               std::uint32_t y);

// Full-MCU kernels of the second half.
void Jpg_Out4224RgbaMcu(const std::int16_t*, const std::int16_t*, const std::int16_t*, const std::int16_t*,
                        std::uint8_t*, std::int32_t);
void Jpg_Out4114RgbaMcu(const std::int16_t*, const std::int16_t*, const std::int16_t*, const std::int16_t*,
                        std::uint8_t*, std::int32_t);
void Jpg_OutCopy111RgbaMcu(const std::int16_t*, const std::int16_t*, const std::int16_t*, const std::int16_t*,
                           std::uint8_t*, std::int32_t);
void Jpg_OutCopy1111RgbaMcu(const std::int16_t*, const std::int16_t*, const std::int16_t*, const std::int16_t*,
                            std::uint8_t*, std::int32_t);
void Jpg_OutCopy111Mcu(const std::int16_t*, const std::int16_t*, const std::int16_t*, const std::int16_t*,
                       std::uint8_t*, std::int32_t);
void Jpg_OutCopy411Mcu(const std::int16_t*, const std::int16_t*, const std::int16_t*, const std::int16_t*,
                       std::uint8_t*, std::int32_t);
void Jpg_OutCopy422Mcu(const std::int16_t*, const std::int16_t*, const std::int16_t*, const std::int16_t*,
                       std::uint8_t*, std::int32_t);
void Jpg_Out422YcbycrMcu(const std::int16_t*, const std::int16_t*, const std::int16_t*, const std::int16_t*,
                         std::uint8_t*, std::int32_t);

// Sequential scans share these (jpg_scan.cpp).
struct JpgSeqGrid {
  std::uint32_t X, Y;   // the grid the decoder walks
  std::int32_t n;       // blocks per MCU of the grid
};
// The grid of a sequential scan; false for an MCU the buffer cannot hold.
bool Jpg_SequentialGrid(const JPG_STATE* state, const JpgScan* scan, JpgSeqGrid* grid);
// Decodes (and dequantises) one MCU of a sequential scan into the MCU
// buffer; with raw coefficients wanted, they go to the caller's planes.
// dcOnly passes the MCU over keeping only the predictors exact.
std::int32_t Jpg_DecodeSequentialMcu(JPG_STATE* state, JpgStreamBuffer* stream, JpgScan* scan, std::uint32_t x,
                                     std::uint32_t y, bool dcOnly);
// Copies one block into the plane of frame component c at block (bx, by),
// never past the plane's extent.
void Jpg_CopyBlockToPlane(JPG_STATE* state, std::int32_t c, std::int64_t bx, std::int64_t by,
                          const std::int16_t* block);
// True when the caller wants raw quantised coefficients.
inline bool Jpg_RawCoefficients(const JPG_STATE* state) { return state->raw_data && state->raw_data->kind == 0; }
