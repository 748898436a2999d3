// The marker parser below jpgRead: walks the stream marker by marker, reads
// the frame, restart and scan headers and hands each scan to the scan driver.
#include <cstring>

#include "movie/jpeg/decode/jpg_decode.h"

namespace {

bool IsHeaderType(std::int32_t t) { return t == 0 || t == 1 || t == 4 || t == 5 || t == 20 || t == 21; }
bool ScanInProgress(const JpgScan* scan) { return scan && (scan->resume[0] != 0 || scan->resume[1] != 0); }

}  // namespace

std::int32_t Jpg_ReadSegmentLength(JpgStreamBuffer* s, JpgPayload* p, std::uint32_t* lengthOut) {
  std::uint32_t length = 0;
  std::int32_t rc = Jpg_ReadWord(s, &length);
  if (rc) return rc;
  if (lengthOut) *lengthOut = length;
  if (length < 2) return JPG_ERR_DATA;
  p->size = length - 2;
  return JPG_SUCCESS;
}

std::int32_t Jpg_TakePayload(JpgStreamBuffer* s, JpgPayload* p) {
  return Jpg_GetBytes(s, p->size, &p->temp, &p->data, &p->isTemp);
}

std::int32_t Jpg_ReadPayload(JpgStreamBuffer* s, JpgPayload* p, std::uint32_t* lengthOut) {
  std::int32_t rc = Jpg_ReadSegmentLength(s, p, lengthOut);
  return rc ? rc : Jpg_TakePayload(s, p);
}

std::int32_t Jpg_ReadSOF(JpgStreamBuffer* s, JPG_STATE* state) {
  JpgPayload p;
  std::int32_t rc = Jpg_ReadPayload(s, &p);
  if (rc) return rc;
  JpgFrame& f = state->frame;
  std::memset(f.comps, 0, sizeof(JpgFrameComponent) * kJpgMaxComponents);
  if (p.size < 6) return JPG_ERR_DATA;
  const std::uint8_t* b = p.data;
  const std::int32_t ncomps = b[5];
  // The component array holds four records: refuse more before storing any.
  if (ncomps < 1 || ncomps > kJpgMaxComponents) return JPG_ERR_COMP;
  if (p.size < 6u + 3u * static_cast<std::uint32_t>(ncomps)) return JPG_ERR_DATA;
  f.precision = b[0];
  f.height = (b[1] << 8) | b[2];
  f.width = (b[3] << 8) | b[4];
  f.ncomps = ncomps;
  if (f.precision != 8) return JPG_ERR_UNSUPPORTED_FRAME;
  if (f.height == 0) return JPG_ERR_DNL;
  std::int32_t maxH = 0, maxV = 0;
  for (int i = 0; i < ncomps; ++i) {
    JpgFrameComponent& c = f.comps[i];
    c.id = b[6 + 3 * i];
    c.h = b[7 + 3 * i] >> 4;
    c.v = b[7 + 3 * i] & 15;
    c.quant_sel = b[8 + 3 * i];
    if (c.h < 1 || c.h > 4 || c.v < 1 || c.v > 4) return JPG_ERR_SOF;
    if (c.h > maxH) maxH = c.h;
    if (c.v > maxV) maxV = c.v;
  }
  f.max_h = maxH;
  f.max_v = maxV;
  f.mcus_per_row = (f.width + 8 * maxH - 1) / (8 * maxH);
  f.mcu_count = ((f.height + 8 * maxV - 1) / (8 * maxV)) * f.mcus_per_row;
  return JPG_SUCCESS;
}

std::int32_t Jpg_ReadSOS(JPG_STATE* state, JpgStreamBuffer* s, JpgFrame* frame, JpgScan* scan) {
  JpgPayload p;
  std::uint32_t length = 0;
  std::int32_t rc = Jpg_ReadPayload(s, &p, &length);
  if (rc) return rc;
  s->context->latest_sos_size = length + 2;
  if (p.size < 1) return JPG_ERR_DATA;
  const std::uint8_t* b = p.data;
  const std::int32_t ns = b[0];
  if (ns < 1 || ns > kJpgMaxComponents || ns > frame->ncomps) return JPG_ERR_DATA;
  if (p.size < 1u + 2u * static_cast<std::uint32_t>(ns) + 3u) return JPG_ERR_DATA;
  scan->comps = static_cast<JpgScanComponent*>(Jpg_Alloc(sizeof(JpgScanComponent) * ns));
  if (!scan->comps) return JPG_ERR_MEMORY;
  std::memset(scan->comps, 0, sizeof(JpgScanComponent) * ns);
  scan->ncomps = ns;
  auto fail = [&](std::int32_t code) {
    Jpg_Release(scan->comps);
    scan->comps = nullptr;
    scan->ncomps = 0;
    return code;
  };
  std::int32_t blocks = 0;
  for (int j = 0; j < ns; ++j) {
    const std::int32_t cs = b[1 + 2 * j];
    const std::int32_t td = b[2 + 2 * j] >> 4;
    const std::int32_t ta = b[2 + 2 * j] & 15;
    if (td > 3 || ta > 3) return fail(JPG_ERR_DATA);
    int index = -1;
    for (int i = 0; i < frame->ncomps; ++i)
      if (frame->comps[i].id == cs) {
        index = i;
        break;
      }
    if (index < 0) return fail(JPG_ERR_DATA);
    for (int k = 0; k < j; ++k)
      if (scan->comps[k].comp_index == index) return fail(JPG_ERR_DATA);  // named twice
    const JpgFrameComponent& fc = frame->comps[index];
    if (fc.quant_sel < 0 || fc.quant_sel > 3) return fail(JPG_ERR_DATA);
    JpgScanComponent& c = scan->comps[j];
    c.comp_index = index;
    c.h = fc.h;
    c.v = fc.v;
    c.dc_table = &state->dc_huff_tables[td];
    c.ac_table = &state->ac_huff_tables[ta];
    c.quant_table = &state->quant_tables[fc.quant_sel];
    state->dc_sel[j] = static_cast<std::uint8_t>(td);
    state->ac_sel[j] = static_cast<std::uint8_t>(ta);
    blocks += fc.h * fc.v;
  }
  // An interleaved MCU carries at most ten blocks.
  if (ns > 1 && blocks > kJpgMaxBlocksInMcu) return fail(JPG_ERR_DATA);
  const std::uint8_t* t = b + 1 + 2 * ns;
  scan->ss = t[0];
  scan->se = t[1];
  scan->ah = t[2] >> 4;
  scan->al = t[2] & 15;
  if (scan->ss > 63 || scan->se > 63 || scan->se < scan->ss || scan->ah > 13 || scan->al > 13)
    return fail(JPG_ERR_DATA);
  s->eob_run = 0;
  return JPG_SUCCESS;
}

std::int32_t Jpg_ReadDRI(JpgStreamBuffer* s, std::uint32_t* interval) {
  JpgPayload p;
  std::int32_t rc = Jpg_ReadPayload(s, &p);
  if (rc) return rc;
  if (p.size < 2) return JPG_ERR_DATA;
  *interval = (static_cast<std::uint32_t>(p.data[0]) << 8) | p.data[1];
  return JPG_SUCCESS;
}

namespace {

// Frame header (SOF0, and SOF1/SOF2 while honoured).
std::int32_t HandleFrame(JPG_STATE* st, bool* stop) {
  JpgStreamBuffer* s = &st->stream;
  if (st->IoType == 4 || st->IoType == 5) {
    s->byte_count -= 2;
    *stop = true;
    return JPG_SUCCESS;
  }
  // A second frame once the coefficient store was sized for the first.
  if (st->coef_buffer) return JPG_ERR_MULTIPLE_FRAME;
  std::int32_t rc = Jpg_ReadSOF(s, st);
  if (rc) {
    // The frame is half overwritten: no later read on this record may use it.
    st->frame_pending = 1;
    return rc;
  }
  st->frame_pending = 0;
  if (st->frame.ncomps < 1 || st->frame.ncomps > 255) return JPG_ERR_COMP;
  st->JpegChannels = st->frame.ncomps;
  st->JpegWidth = st->frame.width;
  st->JpegHeight = st->frame.height;
  return Jpg_SelectOutputConverter(st);
}

bool IsSequentialScan(const JpgScan* scan) { return scan->ss == 0 && scan->se == 63 && scan->ah == 0 && scan->al == 0; }

// Scan accounting and decoding of one SOS; *stop ends the loop with the result.
std::int32_t HandleScan(JPG_STATE* st, bool reuse, bool* stop) {
  JpgStreamBuffer* s = &st->stream;
  JpgScan* scan = st->current_scan;
  if (!reuse) {
    scan = static_cast<JpgScan*>(Jpg_Alloc(sizeof(JpgScan)));
    if (!scan) return JPG_ERR_MEMORY;
    std::memset(scan, 0, sizeof(*scan));
    if (st->frame_pending) {
      Jpg_FreeScan(scan);
      return JPG_ERR_NO_FRAME;
    }
    std::int32_t rc = Jpg_ReadSOS(st, s, &st->frame, scan);
    if (rc) {
      Jpg_FreeScan(scan);
      return rc;
    }
    if (IsHeaderType(st->IoType)) {
      s->byte_count -= s->context->latest_sos_size;
      Jpg_FreeScan(scan);
      *stop = true;
      return JPG_SUCCESS;
    }
    // A sequential scan needs both of its tables.
    if (IsSequentialScan(scan) && st->scan_counter == 0) {
      for (int j = 0; j < scan->ncomps; ++j)
        if (!Jpg_HuffTableBuilt(scan->comps[j].dc_table) || !Jpg_HuffTableBuilt(scan->comps[j].ac_table)) {
          Jpg_FreeScan(scan);
          return JPG_ERR_NO_HUFFMAN_TABLE;
        }
    }
    scan->restart_interval = static_cast<std::int32_t>(st->restart_interval);
    st->NonInterleaved = (scan->ncomps < st->frame.ncomps && st->scan_counter == 0) ? 1 : 0;
    rc = Jpg_SelectOutputConverter(st);
    if (rc) {
      Jpg_FreeScan(scan);
      return rc;
    }
    if (!(IsSequentialScan(scan) && st->scan_counter == 0)) {
      if (scan->ss == 0 && scan->se == 0 && scan->al == 0) st->dc_pass_count += static_cast<std::uint32_t>(scan->ncomps);
      else if (scan->al == 0 && scan->se == 63) st->ac_pass_count += 1;
      st->scan_counter += 1;
      if (st->scan_counter == 1) {
        std::int64_t blocks = 0;
        for (int i = 0; i < st->frame.ncomps; ++i) blocks += st->frame.comps[i].h * st->frame.comps[i].v;
        const std::int64_t bytes = blocks * 64 * st->McusPerRow * static_cast<std::int64_t>(st->McuRows) * 2;
        st->coef_buffer = bytes > 0 && bytes < (static_cast<std::int64_t>(1) << 31)
                              ? static_cast<std::int16_t*>(Jpg_Alloc(static_cast<std::size_t>(bytes)))
                              : nullptr;
        if (!st->coef_buffer) {
          Jpg_FreeScan(scan);
          if (st->current_scan == scan) st->current_scan = nullptr;
          return JPG_ERR_MEMORY;
        }
        std::memset(st->coef_buffer, 0, static_cast<std::size_t>(bytes));
      }
    }
  }
  if (st->NonInterleaved == 1 && st->scan_counter == 0) st->ac_pass_count += static_cast<std::uint32_t>(scan->ncomps);
  if (st->current_scan && st->current_scan != scan) Jpg_FreeScan(st->current_scan);
  st->current_scan = scan;

  std::uint32_t marker = 0;
  std::int32_t rc = Jpg_DecodeScan(&marker, s, scan, st);
  if (rc == JPG_INTERRUPT_SUCCESS || rc == JPG_ROI_SUCCESS) {
    *stop = true;
    if (st->scan_counter != 0 && st->Interrupt == 0) {
      st->ac_pass_count += 1;
      st->Interrupt = 0;
      return rc;
    }
    if (st->NonInterleaved == 1 && rc == JPG_ROI_SUCCESS) {
      std::int32_t crc = st->ColorConversionRequired ? Jpg_ConvertDibInPlace(st) : 0;
      Jpg_FreeScan(scan);
      st->current_scan = nullptr;
      return crc ? crc : JPG_ROI_SUCCESS;
    }
    st->Interrupt = 0;
    return rc;
  }
  if (st->scan_counter == 0) s->out_components += scan->ncomps;
  if (rc == JPG_SUCCESS) {
    Jpg_FreeScan(scan);
    st->current_scan = nullptr;
    return JPG_SUCCESS;
  }
  *stop = true;
  return rc;
}

}  // namespace

std::int32_t Jpg_DecodeMarkers(JPG_STATE* st) {
  JpgStreamBuffer* s = &st->stream;
  const std::int32_t io = st->IoType;

  // Start of a call.
  bool reset = !st->current_scan || (st->NonInterleaved == 1 && !ScanInProgress(st->current_scan));
  if (reset) {
    Jpg_ResetInput(s);
    s->out_components = 0;
    if (st->NonInterleaved == 1) {
      s->bit_acc = 0;
      if (s->file && (io == 2 || io == 6 || io == 14 || io == 16 || io == 18)) {
        s->byte_count = 0;
        if (!Jpg_FileSeek(s->file, 0, JPG_SEEK_BEGIN)) return JPG_ERR_FILE;
        std::int32_t rc = Jpg_RefillInput(s);
        if (rc) return rc;
      } else if (!s->file) {
        s->cur = st->JpegBytes;
        s->byte_count = 0;
        s->room = static_cast<std::int32_t>(st->JpegSizeBytes);
      }
    }
  }
  const bool typeKeepsCount = io == 6 || io == 7 || (io >= 14 && io <= 19);
  if (!typeKeepsCount && st->RoiLeft == 0 && st->RoiTop == 0 && st->RoiRight == 0 && st->RoiBottom == 0)
    s->byte_count = 0;
  if (st->frame_pending == 0) {
    std::int32_t rc = Jpg_SelectOutputConverter(st);
    if (rc) return rc;
  }
  if (IsHeaderType(io)) {
    std::uint32_t first = 0;
    std::int32_t rc = Jpg_ReadMarker(s, &first);
    if (rc) return rc;
    if (first != 0xD8) return JPG_ERR_NOT_JPEG;
    st->restart_interval = 0;
  }
  if (st->scan_counter == 0) st->dc_pass_count = st->ac_pass_count = 0;

  bool reuseNext = false;
  if (st->current_scan && (st->NonInterleaved == 0 || ScanInProgress(st->current_scan))) {
    bool stop = false;
    std::int32_t rc = HandleScan(st, true, &stop);
    if (stop || rc) return rc;
  } else if (st->current_scan) {
    reuseNext = true;  // the first SOS reuses the kept scan record
  }

  for (;;) {
    std::uint32_t marker = 0;
    std::int32_t rc = Jpg_ReadMarker(s, &marker);
    if (rc) return rc;
    bool stop = false;
    switch (marker) {
      case 0xD8:
        st->restart_interval = 0;
        break;
      case 0xD9:
        if (IsHeaderType(io)) return JPG_SUCCESS;
        if (st->frame_pending) {
          std::uint32_t next = 0;
          rc = Jpg_ReadMarker(s, &next);
          if (rc) return rc;
          if (next != 0xD8) return JPG_ERR_NO_IMAGE;
          st->restart_interval = 0;
          break;
        }
        if (st->NonInterleaved == 1 && st->ColorConversionRequired && st->scan_counter == 0)
          return Jpg_ConvertDibInPlace(st);
        return JPG_SUCCESS;
      case 0xDA:
        rc = HandleScan(st, reuseNext && st->current_scan, &stop);
        reuseNext = false;
        if (rc || stop) return rc;
        break;
      case 0xC0:
        rc = HandleFrame(st, &stop);
        if (rc || stop) return rc;
        break;
      case 0xC1:
      case 0xC2:
        if (st->frame_pending) {
          rc = HandleFrame(st, &stop);
          if (rc || stop) return rc;
        } else {
          rc = Jpg_SkipSegment(s);
          if (rc) return rc;
        }
        break;
      case 0xC3: case 0xC5: case 0xC6: case 0xC7: case 0xC8:
      case 0xC9: case 0xCA: case 0xCB: case 0xCD: case 0xCE: case 0xCF:
        return JPG_ERR_UNSUPPORTED_FRAME;
      case 0xC4:
        rc = Jpg_ReadDHT(st, s);
        if (rc) return rc;
        break;
      case 0xDB:
        rc = Jpg_ReadDQT(st, s, st->DctMethod);
        if (rc) return rc;
        break;
      case 0xDD: {
        std::uint32_t interval = 0;
        rc = Jpg_ReadDRI(s, &interval);
        if (rc) return rc;
        st->restart_interval = interval;
        break;
      }
      case 0xE0:
        rc = io == 6 ? Jpg_SkipSegment(s) : Jpg_ReadAPP0(st);
        if (rc) return rc;
        break;
      case 0xEE:
        rc = Jpg_ReadAPP14(st);
        if (rc) return rc;
        if (st->frame_pending == 0) {
          rc = Jpg_SelectOutputConverter(st);
          if (rc) return rc;
        }
        break;
      case 0xFE:
        rc = Jpg_ReadCOM(st);
        if (rc) return rc;
        break;
      case 0xD0: case 0xD1: case 0xD2: case 0xD3: case 0xD4: case 0xD5: case 0xD6: case 0xD7:
        break;
      case 0x100:
        return JPG_SUCCESS;
      default:
        rc = Jpg_SkipSegment(s);
        if (rc) return rc;
        break;
    }
  }
}
