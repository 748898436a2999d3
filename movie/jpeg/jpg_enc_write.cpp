// The write entry point: property check, file creation, copy of the
// caller's fields, frame set-up, headers and the encode.
#include <climits>

#include "movie/jpeg/jpg_enc.h"

namespace {

bool IsFileType(i32 t) { return (t & 1) == 0; }

void CloseFile(JPG_STATE* st, i32* result) {
  if (!st->stream.file) return;
  if (!Jpg_FileClose(st->stream.file) && *result >= 0) *result = JPG_ERR_CLOSE_FILE;
  st->stream.file = nullptr;
}

i32 WriteBody(JPG_RECORD* rec, i32 ioType) {
  JPG_STATE* st = &rec->Inner;
  st->IoType = ioType;
  i32 r = Jpg_CheckProperties(rec);
  if (r) return r;
  if ((r = Jpg_CloseKeptRegionFile(st))) return r;
  if (IsFileType(ioType) && !st->stream.file) {
    const char* name = rec->UseInnerProperties ? st->JpegFileName : rec->JpegFileName;
    st->stream.file = Jpg_FileOpen(name, JPG_FILE_READ | JPG_FILE_WRITE);
    if (!st->stream.file) return JPG_ERR_FILE_NAME;
  }
  if (!rec->UseInnerProperties && !st->current_scan) {
    st->JpegWidth = rec->JpegWidth;
    st->JpegHeight = rec->JpegHeight;
    st->JpegChannels = rec->JpegChannels;
    st->JpegColor = rec->JpegColor;
    st->JpegSubsampling = rec->JpegSubsampling;
    st->JpegBytes = rec->JpegBytes;
    st->JpegSizeBytes = rec->JpegSizeBytes;
    st->JpegFileName = rec->JpegFileName;
    st->DibPixels = rec->DibPixels;
    st->DibWidth = rec->DibWidth;
    st->DibHeight = rec->DibHeight;
    st->DibPadBytes = rec->DibPadBytes;
    st->DibChannels = rec->DibChannels;
    st->DibColor = rec->DibColor;
    st->DibSubsampling = rec->DibSubsampling;
    // Computed wide: a row step that does not fit the 32-bit field is refused.
    const i64 bpp = st->DibSubsampling == 2 ? 2 : st->DibChannels;
    const i64 line = static_cast<i64>(st->DibWidth) * bpp + st->DibPadBytes;
    if (line > INT_MAX) return JPG_ERR_INVALID_STATE;
    st->DibLineBytes = static_cast<i32>(line);
    if (st->DibHeight < 0) st->DibLineBytes = -st->DibLineBytes;
    st->ColorConversionRequired = rec->ColorConversionRequired;
    st->UpsamplingRequired = rec->UpsamplingRequired;
    st->Quality = rec->Quality;
    if (st->DibSubsampling == 2 && st->DibColor == JPG_COLOR_YCBCR && st->JpegColor == JPG_COLOR_YCBCR) {
      st->JpegSubsampling = JPG_SUB_422;
    }
  }
  if (!st->current_scan && (r = Jpg_CheckWriteLayout(st))) return r;
  if ((r = Jpg_SetDefaultTables(st))) return r;
  if (!st->current_scan && (r = Jpg_SetupEncodeFrame(st))) return r;
  if (!st->current_scan) {
    st->stream.byte_count = 0;
    st->stream.output_row = st->DibPixels;
    if (st->DibHeight < 0 && st->DibPixels) {
      st->stream.output_row += static_cast<i64>(-st->DibHeight - 1) * -static_cast<i64>(st->DibLineBytes);
    }
    if ((r = Jpg_WriteHeaders(st))) return r;
    if (ioType == JPG_IO_WRITE_HEADER_FILE || ioType == JPG_IO_WRITE_HEADER_MEM) {
      st->JpegSizeBytes = rec->JpegSizeBytes = st->stream.byte_count;
    }
  }
  if (ioType == JPG_IO_WRITE_IMAGE_FILE || ioType == JPG_IO_WRITE_IMAGE_MEM ||
      ioType == JPG_IO_WRITE_DATA_FILE || ioType == JPG_IO_WRITE_DATA_MEM) {
    st->mcu_buffer = st->mcu_area;
    r = st->scan_counter ? Jpg_EncodeProgressive(st) : Jpg_EncodeSequential(st);
    st->frame_pending = 1;
    st->JpegSizeBytes = rec->JpegSizeBytes = st->stream.byte_count;
  }
  if (r == JPG_INTERRUPT_SUCCESS || r == JPG_ROI_SUCCESS) {
    Jpg_McuEdgeToPixels(st);
    return r;
  }
  CloseFile(st, &r);
  return r;
}

}  // namespace

i32 Jpg_CheckWriteLayout(const JPG_STATE* st) {
  if (st->JpegChannels < 1 || st->JpegChannels > kJpgMaxComponents) return JPG_ERR_INVALID_STATE;
  if (st->raw_data) {
    // The caller's planes replace the pixels: every component needs its own.
    for (i32 c = 0; c < st->JpegChannels; ++c)
      if (!st->raw_data->planes[c]) return JPG_ERR_INVALID_STATE;
    return 0;
  }
  if (!st->DibPixels || st->DibWidth < 1) return JPG_ERR_INVALID_STATE;
  const i64 bpp = st->DibSubsampling == 2 ? 2 : st->DibChannels;
  const i64 rowBytes = static_cast<i64>(st->DibWidth) * bpp;
  const i64 line = st->DibLineBytes < 0 ? -static_cast<i64>(st->DibLineBytes) : st->DibLineBytes;
  const i64 rows = st->DibHeight < 0 ? -static_cast<i64>(st->DibHeight) : st->DibHeight;
  // Every row must hold its pixels, and the whole walk must stay within
  // 32-bit offsets.
  if (bpp < 1 || rows < 1 || line < rowBytes || rows * line > INT_MAX) return JPG_ERR_INVALID_STATE;
  // The converters walk the image by the JPEG's MCU counts: a JPEG larger
  // than the pixel buffer would read outside it.
  if (st->JpegWidth != st->DibWidth || st->JpegHeight != rows) return JPG_ERR_INVALID_STATE;
  return 0;
}

i32 jpgWrite(JPG_RECORD* record, i32 ioType) {
  if (!record) return JPG_ERR_INVALID_STATE;
  JPG_STATE* st = &record->Inner;
  i32 r;
  try {
    r = WriteBody(record, ioType);
  } catch (...) {
    r = JPG_ERR_EXCEPTION;
  }
  if (st->stream.context && st->stream.context->kernels.end_simd) st->stream.context->kernels.end_simd();
  if (r < 0 && st->stream.file) {
    Jpg_FileClose(st->stream.file);
    st->stream.file = nullptr;
  }
  return r;
}
