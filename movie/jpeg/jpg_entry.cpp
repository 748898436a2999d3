// The codec's entry points, the property check and the result-code texts.
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>

#include "movie/jpeg/decode/jpg_decode.h"
#include "movie/jpeg/jpg_internal.h"

namespace {

const JPG_VERSION kVersion = {1, 51, 12, "jpgcodec.lib", "1.51.12", "[1.51.12.44]", "May 30 2001", "Release*"};

bool IsFileType(std::int32_t t) { return (t & 1) == 0; }
bool IsRead(std::int32_t t) { return (t >= 0 && t <= 7) || (t >= 14 && t <= 21); }
bool IsImageRead(std::int32_t t) { return t == 2 || t == 3 || t == 6 || t == 7 || (t >= 14 && t <= 19); }
bool MovesPixels(std::int32_t t) { return t == 2 || t == 3 || t == 6 || t == 7 || t == 8 || t == 9 || (t >= 12 && t <= 21); }

// Row step of the DIB in 64 bits; false when it does not fit the record's
// 32-bit field.
bool ComputeLineBytes(std::int32_t width, std::int32_t perPixel, std::int32_t pad, std::int32_t height,
                      std::int32_t* out) {
  std::int64_t bytes = static_cast<std::int64_t>(width) * perPixel + pad;
  if (bytes > INT32_MAX || bytes < 0) return false;
  *out = height < 0 ? -static_cast<std::int32_t>(bytes) : static_cast<std::int32_t>(bytes);
  return true;
}

bool ReadColourPairOk(std::int32_t jc, std::int32_t jn, std::int32_t dc, std::int32_t dn) {
  auto common = [&] { return (dc == 4 && dn == 1) || ((dc == 1 || dc == 2) && dn == 3) || (dc == 5 && dn == 4); };
  if (jc == 4 && jn == 1) return common();
  if (jc == 1 && jn == 3) return ((dc == 1 || dc == 2) && dn == 3) || (dc == 5 && dn == 4);
  if (jc == 3 && jn == 3) return common() || dc == 3;
  if ((jc == 5 || jc == 6) && jn == 4) return dc == 5 && dn == 4;
  if (jc == 255) return dc == 255;
  return false;
}

bool WriteColourPairOk(std::int32_t dc, std::int32_t dn, std::int32_t jc, std::int32_t jn) {
  if (dc == 4 && dn == 1) return (jc == 4 && jn == 1) || (jc == 3 && jn == 3);
  if ((dc == 1 || dc == 2) && dn == 3) return (jc == 4 && jn == 1) || (jc == 1 && jn == 3) || (jc == 3 && jn == 3);
  if (dc == 1 && dn == 4) return jc == 3 && jn == 3;
  if (dc == 5 && dn == 4) return (jc == 5 || jc == 6) && jn == 4;
  if (dc == 3 && dn == 3) return jc == 3 && jn == 3;
  if (dc == 255) return jc == 255 && jn <= dn;
  return false;
}

void ReleaseOwned(JPG_STATE* s) {
  Jpg_Release(s->frame.comps);
  s->frame.comps = nullptr;
  s->frame.ncomps = 0;
  Jpg_Release(s->coef_buffer);
  s->coef_buffer = nullptr;
  Jpg_ReleaseRowRing(s);
  Jpg_Release(s->region_cache);
  s->region_cache = nullptr;
  Jpg_FreeScan(s->current_scan);
  s->current_scan = nullptr;
}

void CloseFile(JPG_STATE* s) {
  if (s->stream.file) {
    Jpg_FileClose(s->stream.file);
    s->stream.file = nullptr;
  }
}

// Closes the file of a finished read; false when the close fails.
bool CloseFinishedFile(JPG_STATE* s) {
  const bool ok = Jpg_FileClose(s->stream.file);
  s->stream.file = nullptr;
  return ok;
}

std::int32_t InitBody(JPG_RECORD* r) {
  std::memset(r, 0, sizeof(*r));
  JPG_STATE* s = &r->Inner;
  auto* ctx = static_cast<JpgContext*>(Jpg_Alloc(sizeof(JpgContext)));
  if (!ctx) return JPG_ERR_MEMORY;
  std::memset(ctx, 0, sizeof(*ctx));
  s->stream.context = ctx;
  std::int32_t cpu = Jpg_SetupLibrary(ctx);

  r->DibChannels = 3;
  r->DibColor = JPG_COLOR_BGR;
  r->JpegChannels = 3;
  r->JpegColor = JPG_COLOR_YCBCR;
  r->JpegSubsampling = JPG_SUB_411;
  r->ColorConversionRequired = 1;
  r->UpsamplingRequired = 1;
  r->Quality = 75;

  s->IoType = -1;
  s->DctMethod = 1;
  s->DibChannels = r->DibChannels;
  s->DibColor = r->DibColor;
  s->JpegChannels = r->JpegChannels;
  s->JpegColor = r->JpegColor;
  s->JpegSubsampling = r->JpegSubsampling;
  s->ColorConversionRequired = 1;
  s->UpsamplingRequired = 1;
  s->Quality = 75;
  for (auto& q : s->quant_tables) q.values = q.storage;
  s->ac_sel[0] = 0;
  s->ac_sel[1] = s->ac_sel[2] = s->ac_sel[3] = 1;
  s->dc_sel[0] = 0;
  s->dc_sel[1] = s->dc_sel[2] = s->dc_sel[3] = 1;
  s->frame.ncomps = kJpgMaxComponents;
  s->frame_pending = 1;
  s->adobe_version = 100;
  s->jfif_version = 0x0101;
  s->density_x = s->density_y = 1;
  s->frame.comps = static_cast<JpgFrameComponent*>(Jpg_Alloc(sizeof(JpgFrameComponent) * kJpgMaxComponents));
  if (!s->frame.comps) return JPG_ERR_MEMORY;
  std::memset(s->frame.comps, 0, sizeof(JpgFrameComponent) * kJpgMaxComponents);
  for (int i = 1; i < kJpgMaxComponents; ++i) s->frame.comps[i].quant_sel = 1;
  s->stream.cpu_type = cpu;
  s->cpu_type = cpu;
  s->mcu_buffer = s->mcu_area;
  return JPG_SUCCESS;
}

// Step 9 of a read: the colour interpretation the markers imply.
void DecideColour(JPG_STATE* s) {
  const std::int32_t n = s->JpegChannels;
  if (s->adobe_found) {
    if (s->IoType == 0 || s->IoType == 1) s->DibChannels = n;
    if (n == 1) s->JpegColor = JPG_COLOR_GREY;
    else if (n == 3) s->JpegColor = s->adobe_transform ? JPG_COLOR_YCBCR : JPG_COLOR_RGB;
    else if (n == 4) {
      s->JpegColor = s->adobe_transform ? JPG_COLOR_YCBCRA : JPG_COLOR_RGBA;
      s->DibColor = JPG_COLOR_RGBA;
    }
  } else {
    if (n == 1) s->JpegColor = JPG_COLOR_GREY;
    else if (s->jfif_found && n == 3) s->JpegColor = JPG_COLOR_YCBCR;
  }
  if (s->DibColor == JPG_COLOR_YCBCR && s->JpegColor == JPG_COLOR_YCBCR) s->DibSubsampling = 2;
}

std::int32_t SubsamplingCode(const JpgFrame& f) {
  auto is = [&](int i, int h, int v) { return f.comps[i].h == h && f.comps[i].v == v; };
  const int n = f.ncomps;
  if (n == 1) return JPG_SUB_NONE;
  if (n == 2 && is(0, 1, 1) && is(1, 1, 1)) return JPG_SUB_NONE;
  if (n == 3 || n == 4) {
    bool ones = true;
    for (int i = 0; i < n; ++i) ones = ones && is(i, 1, 1);
    if (ones) return JPG_SUB_NONE;
    const bool chroma = is(1, 1, 1) && is(2, 1, 1);
    if (n == 3 && chroma && is(0, 2, 2)) return JPG_SUB_411;
    if (n == 3 && chroma && is(0, 2, 1)) return JPG_SUB_422;
    if (n == 4 && chroma && is(0, 2, 2) && is(3, 2, 2)) return JPG_SUB_4114;
    if (n == 4 && chroma && is(0, 2, 1) && is(3, 2, 1)) return JPG_SUB_4224;
  }
  return JPG_SUB_OTHER;
}

std::int32_t ReadBody(JPG_RECORD* r, std::int32_t ioType) {
  JPG_STATE* s = &r->Inner;
  s->IoType = ioType;
  std::int32_t rc = Jpg_CheckProperties(r);
  if (rc) return rc;
  if ((rc = Jpg_CloseKeptRegionFile(s))) return rc;
  if (ioType == 0 || ioType == 1 || ioType == 4 || ioType == 5 || ioType == 20 || ioType == 21) s->frame_pending = 1;
  if (IsImageRead(ioType)) {
    if (s->use_external_qtables) {
      for (std::uint32_t i = 0; i < s->qtable_max && i < 4; ++i) {
        const JpgRawQuantTable& raw = s->raw_qtables[i];
        // A caller table without its values is refused, never read.
        if (!raw.values || raw.id > 3) return JPG_ERR_BAD_QUANT_TABLE;
        // Prepared as a DQT segment's table is: a table captured from a
        // 16-bit segment keeps its precision and is read as 16-bit.
        JpgQuantTable& q = s->quant_tables[i];
        q.id = raw.id;
        Jpg_PrepareQuantTable(&q, raw.values, q.precision ? 1u : 0u, s->DctMethod);
      }
    }
    if (s->use_external_htables) {
      for (std::uint32_t i = 0; i < s->htable_pairs * 2 && i < 8; ++i) {
        const JpgRawHuffTable& raw = s->raw_htables[i];
        if (!raw.counts || !raw.values || raw.id > 3) return JPG_ERR_BAD_HUFFMAN_TABLE;
        JpgHuffDecodeTable* t = raw.table_class ? &s->ac_huff_tables[raw.id] : &s->dc_huff_tables[raw.id];
        if (Jpg_BuildHuffmanDecodeTables(raw.counts, raw.values, raw.table_class ? 1 : 0, raw.id, t))
          return JPG_ERR_BAD_HUFFMAN_TABLE;
      }
    }
  } else {
    s->qtable_count = s->qtable_max = s->ac_htable_count = s->dc_htable_count = s->htable_pairs = 0;
  }
  // An image read that does not continue an interrupted scan starts anew:
  // a finished scan kept from an earlier read (and the multi-scan state of
  // an earlier image) must not carry its stream positions into this one.
  if (IsImageRead(ioType)) Jpg_BeginImage(s);
  if (IsFileType(ioType) && !s->stream.file) {
    // With the inner block the caller's own, its file name is the one read.
    s->stream.file = Jpg_FileOpen(r->UseInnerProperties ? s->JpegFileName : r->JpegFileName, JPG_FILE_READ);
    if (!s->stream.file) return JPG_ERR_FILE_NAME;
  }
  if (!r->UseInnerProperties) {
    s->DibPixels = r->DibPixels;
    s->DibWidth = r->DibWidth;
    s->DibHeight = r->DibHeight;
    s->DibPadBytes = r->DibPadBytes;
    s->DibChannels = r->DibChannels;
    s->DibColor = r->DibColor;
    s->DibSubsampling = r->DibSubsampling;
    s->JpegFileName = r->JpegFileName;
    s->JpegBytes = r->JpegBytes;
    s->JpegSizeBytes = r->JpegSizeBytes;
    s->JpegColor = r->JpegColor;
    s->ColorConversionRequired = r->ColorConversionRequired;
    s->UpsamplingRequired = r->UpsamplingRequired;
    s->Quality = r->Quality;
    if (!ComputeLineBytes(s->DibWidth, s->DibChannels, s->DibPadBytes, s->DibHeight, &s->DibLineBytes))
      return JPG_ERR_INVALID_STATE;
    if (!s->current_scan) {
      if (IsFileType(ioType)) {
        s->stream.start = s->stream.cur = s->stream.end = s->stream.buffer;
        s->stream.size = kJpgFileBufferSize;
        s->stream.room = 0;
        if (ioType == 20 && !Jpg_FileSeek(s->stream.file, 0, JPG_SEEK_BEGIN)) return JPG_ERR_FILE;
      } else {
        s->stream.start = s->stream.cur = s->JpegBytes;
        s->stream.size = s->JpegSizeBytes;
        s->stream.end = s->JpegBytes + s->JpegSizeBytes;
        s->stream.room = static_cast<std::int32_t>(s->JpegSizeBytes);
      }
    }
  }
  s->stream.output_row = s->DibPixels;
  if (s->DibHeight < 0 && s->DibPixels) {
    std::int64_t rows = -static_cast<std::int64_t>(s->DibHeight) - 1;
    std::int64_t step = s->DibLineBytes < 0 ? -static_cast<std::int64_t>(s->DibLineBytes) : s->DibLineBytes;
    s->stream.output_row = s->DibPixels + rows * step;
  }
  s->mcu_buffer = s->mcu_area;

  rc = Jpg_DecodeMarkers(s);
  if (rc == JPG_INTERRUPT_SUCCESS) {
    Jpg_McuEdgeToPixels(s);
    return rc;
  }
  if (rc < 0) {
    // A failed scan is not resumable: drop it so the next read starts afresh.
    Jpg_FreeScan(s->current_scan);
    s->current_scan = nullptr;
  }
  // A finished region read keeps its file (a whole read of the same types
  // closes it below); the next call or jpgFree closes it.
  if (rc == JPG_ROI_SUCCESS && s->stream.file) s->stream.context->region_file_kept = 1;
  if (rc) return rc;
  DecideColour(s);

  const std::uint32_t sosSize = s->stream.context->latest_sos_size;
  if (ioType == 0 || ioType == 4 || ioType == 6 || ioType == 14 || ioType == 16 || ioType == 18 || ioType == 20) {
    std::int64_t back = static_cast<std::int64_t>(s->stream.room > 0 ? s->stream.room : 0) + sosSize;
    if (!Jpg_FileSeek(s->stream.file, static_cast<std::int32_t>(-back), JPG_SEEK_CURRENT)) return JPG_ERR_FILE;
    s->stream.cur = s->stream.end = s->stream.buffer;
    s->stream.room = 0;
  } else if (ioType == 1 || ioType == 21) {
    if (s->stream.cur && static_cast<std::uint32_t>(s->stream.cur - s->stream.start) >= sosSize) {
      s->stream.start = s->stream.cur - sosSize;
    }
  }

  r->JpegWidth = s->JpegWidth;
  r->JpegHeight = s->JpegHeight;
  r->JpegChannels = s->JpegChannels;
  r->ThumbWidth = s->ThumbWidth;
  r->ThumbHeight = s->ThumbHeight;
  r->ColorConversionRequired = s->ColorConversionRequired;
  r->UpsamplingRequired = s->UpsamplingRequired;
  r->JpegColor = s->JpegColor;
  r->DibColor = s->DibColor;
  r->DibChannels = s->DibChannels;
  s->JpegSubsampling = SubsamplingCode(s->frame);
  r->JpegSubsampling = s->JpegSubsampling;

  if ((ioType == 2 || ioType == 4 || ioType == 6) && !CloseFinishedFile(s)) return JPG_ERR_CLOSE_FILE;
  return JPG_SUCCESS;
}

}  // namespace

std::int32_t Jpg_CloseKeptRegionFile(JPG_STATE* s) {
  JpgContext* ctx = s->stream.context;
  if (!ctx || !ctx->region_file_kept) return JPG_SUCCESS;
  ctx->region_file_kept = 0;
  if (!s->stream.file) return JPG_SUCCESS;
  // The finished scan goes with its file: whatever comes next reads the
  // file afresh from its start, as a new record would.
  if (s->current_scan && s->current_scan->resume[0] == 0 && s->current_scan->resume[1] == 0) {
    Jpg_FreeScan(s->current_scan);
    s->current_scan = nullptr;
  }
  return CloseFinishedFile(s) ? JPG_SUCCESS : JPG_ERR_CLOSE_FILE;
}

void Jpg_McuEdgeToPixels(JPG_STATE* s) {
  const std::int64_t right = (static_cast<std::int64_t>(s->RoiRight) * 8 + 8) * s->frame.max_h;
  const std::int64_t bottom = (static_cast<std::int64_t>(s->RoiBottom) * 8 + 8) * s->frame.max_v;
  s->RoiRight = static_cast<std::int32_t>(right < s->JpegWidth ? right : s->JpegWidth);
  s->RoiBottom = static_cast<std::int32_t>(bottom < s->JpegHeight ? bottom : s->JpegHeight);
}

void Jpg_FreeScan(JpgScan* scan) {
  if (!scan) return;
  Jpg_Release(scan->comps);
  Jpg_Release(scan);
}

std::int32_t Jpg_CheckProperties(JPG_RECORD* r) {
  if (r->UseInnerProperties) return JPG_SUCCESS;
  const JPG_STATE* s = &r->Inner;
  const std::int32_t t = s->IoType;
  if (t < 0 || t > 21) return JPG_ERR_INVALID_STATE;
  const bool read = IsRead(t);
  if (MovesPixels(t) && !s->raw_data) {
    if (!r->DibPixels) return JPG_ERR_INVALID_STATE;
    if (r->DibWidth < 1 || r->DibWidth > 65535) return JPG_ERR_INVALID_STATE;
    if (r->DibHeight < -65535 || r->DibHeight > 65535) return JPG_ERR_INVALID_STATE;
    if ((t == 20 || t == 21) && r->DibColor != JPG_COLOR_RGB && r->DibColor != JPG_COLOR_BGR)
      return JPG_ERR_THUMB_COLOR;
    if (r->DibPadBytes < 0) return JPG_ERR_INVALID_STATE;
    if (r->DibChannels < 1 || r->DibChannels > 255) return JPG_ERR_INVALID_STATE;
    if (r->DibSubsampling != 0 && r->DibSubsampling != 2) return JPG_ERR_UNSUPPORTED_SUBSAMPLING;
    if (r->DibSubsampling == 2 && r->DibColor != JPG_COLOR_YCBCR) return JPG_ERR_UNSUPPORTED_SUBSAMPLING;
  }
  if (IsFileType(t)) {
    if (!r->JpegFileName) return JPG_ERR_INVALID_STATE;
  } else {
    if (!r->JpegBytes || r->JpegSizeBytes == 0) return JPG_ERR_INVALID_STATE;
  }
  if (r->JpegChannels < 1 || r->JpegChannels > 256) return JPG_ERR_INVALID_STATE;
  if (t == 8 || t == 9 || t == 12 || t == 13) {
    if (r->JpegWidth < 1 || r->JpegWidth > 65535 || r->JpegHeight < 1 || r->JpegHeight > 65535)
      return JPG_ERR_INVALID_STATE;
    if (r->JpegChannels > r->DibChannels && r->DibColor != JPG_COLOR_GREY && r->JpegColor != JPG_COLOR_YCBCR)
      return JPG_ERR_INVALID_STATE;
    const std::int32_t sub = r->JpegSubsampling;
    bool ok;
    switch (r->JpegChannels) {
      case 1: ok = sub == 0; break;
      case 3: ok = sub == 0 || sub == 1 || sub == 2; break;
      case 4: ok = sub == 0 || sub == 3 || sub == 4; break;
      default: ok = sub == 0; break;
    }
    if (!ok) return JPG_ERR_UNSUPPORTED_SUBSAMPLING;
  }
  if (read) {
    if (!ReadColourPairOk(r->JpegColor, r->JpegChannels, r->DibColor, r->DibChannels)) return JPG_ERR_INVALID_STATE;
  } else {
    if (!WriteColourPairOk(r->DibColor, r->DibChannels, r->JpegColor, r->JpegChannels)) return JPG_ERR_INVALID_STATE;
  }
  if (s->DctMethod > 1) return JPG_ERR_INVALID_STATE;
  if (s->upsampling_method == 1 && s->raw_data) return JPG_ERR_INVALID_STATE;
  return JPG_SUCCESS;
}

std::int32_t jpgInit(JPG_RECORD* record) {
  if (!record) return JPG_ERR_INVALID_STATE;
  std::int32_t rc;
  try {
    rc = InitBody(record);
  } catch (const std::bad_alloc&) {
    rc = JPG_ERR_MEMORY;
  } catch (...) {
    rc = JPG_ERR_EXCEPTION;
  }
  if (rc) {
    ReleaseOwned(&record->Inner);
    Jpg_Release(record->Inner.stream.context);
    record->Inner.stream.context = nullptr;
  }
  return rc;
}

std::int32_t jpgFree(JPG_RECORD* record) {
  if (!record) return JPG_ERR_INVALID_STATE;
  JPG_STATE* s = &record->Inner;
  std::int32_t rc = JPG_SUCCESS;
  try {
    if (s->stream.file) {
      if (!Jpg_FileClose(s->stream.file)) rc = JPG_ERR_CLOSE_FILE;
      s->stream.file = nullptr;
    }
    for (auto& q : s->enc_quant) q = nullptr;
    if (rc == JPG_SUCCESS && s->frame.ncomps > 255) rc = JPG_ERR_INVALID_STATE;
    ReleaseOwned(s);
    std::memset(s->raw_qtables, 0, sizeof(s->raw_qtables));
    std::memset(s->raw_htables, 0, sizeof(s->raw_htables));
    s->qtable_count = s->qtable_max = s->ac_htable_count = s->dc_htable_count = s->htable_pairs = 0;
    s->use_external_qtables = s->use_external_htables = 0;
  } catch (...) {
    rc = JPG_ERR_EXCEPTION;
  }
  if (s->stream.context) {
    Jpg_UnloadLibraries(s->stream.context);
    Jpg_Release(s->stream.context);
    s->stream.context = nullptr;
  }
  return rc;
}

std::int32_t jpgRead(JPG_RECORD* record, std::int32_t ioType) {
  if (!record || !record->Inner.stream.context) return JPG_ERR_INVALID_STATE;
  JPG_STATE* s = &record->Inner;
  std::int32_t rc;
  try {
    rc = ReadBody(record, ioType);
  } catch (const std::bad_alloc&) {
    rc = JPG_ERR_MEMORY;
  } catch (...) {
    rc = JPG_ERR_EXCEPTION;
  }
  if (s->stream.context->kernels.end_simd) s->stream.context->kernels.end_simd();
  if (rc < 0) CloseFile(s);
  return rc;
}

const char* jpgErrorStr(std::int32_t code) {
  switch (code) {
    case 2: return "ROI Success";
    case 1: return "Interrupt Success";
    case 0: return "Success";
    case -1: return "Exception detected";
    case -2: return "Invalid Encoder";
    case -3: return "Unsupported subsampling";
    case -4: return "Unsupported bytes per pixel";
    case -5: return "Memory error";
    case -6: return "Bad Huffman table";
    case -7: return "Bad Quantization table";
    case -8: return "Invalid JPG_STATE";
    case -9: return "Error close file";
    case -10: return "Invalid file name";
    case -11: return "Error EOF";
    case -12: return "Not supported";
    case -13: return "Not JPEG";
    case -14: return "Error COMP";
    case -15: return "Error SOF";
    case -16: return "Error DNL";
    case -17: return "No Huffman table";
    case -18: return "No Quantization table";
    case -19: return "No frame";
    case -20: return "Multiply frame";
    case -21: return "Data error";
    case -22: return "No image";
    case -23: return "File error";
    case -24: return "Internal error";
    case -25: return "Bad RST marker";
    case -26: return "Thumbnail too small";
    case -27: return "Thumbnail has wrong color";
    case -28: return "Output buffer too small";
    case -29: return "Unsupported frame was found";
    case -30: return "Error access to jpeg_comment buffer";
    case -99: return "Reserved";
    default: return "Unknown error code";
  }
}

const JPG_VERSION* jpgGetLibVersion() { return &kVersion; }
