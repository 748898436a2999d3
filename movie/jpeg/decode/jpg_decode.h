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
