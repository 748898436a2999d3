// Encoder driver: default tables, quality scaling, header segments, the
// sequential scan (with restart markers and resumption) and the progressive
// encode with its fixed scan script and per-scan optimal tables.
#include <cstring>

#include "movie/jpeg/jpg_enc.h"
#include "movie/jpeg/jpg_simd.h"

namespace {

inline JpgKernelTable* Kernels(JPG_STATE* st) { return &st->stream.context->kernels; }

u8* Mut(const u8* p) { return const_cast<u8*>(p); }

// Copies one 8x8 block out of a caller's raw plane.
void CopyRawBlock(const JPG_STATE* st, i32 c, i32 mcuX, i32 mcuY, i32 bx, i32 by, i16* out) {
  const JpgFrameComponent& fc = st->frame.comps[c];
  const i64 stride = static_cast<i64>(st->frame.mcus_per_row) * fc.h * 8;
  const i64 y0 = (static_cast<i64>(mcuY) * fc.v + by) * 8;
  const i64 x0 = (static_cast<i64>(mcuX) * fc.h + bx) * 8;
  const i16* plane = st->raw_data->planes[c];
  const i32 shift = st->raw_data->kind ? 128 : 0;
  for (i32 y = 0; y < 8; ++y) {
    for (i32 x = 0; x < 8; ++x) {
      out[y * 8 + x] = static_cast<i16>(plane[(y0 + y) * stride + x0 + x] - shift);
    }
  }
}

// Fills the MCU buffer for MCU (x, y): converted pixels or the caller's
// planes, transformed and quantised unless the planes are coefficients.
i32 PrepareMcu(JPG_STATE* st, i32 mcuX, i32 mcuY, u16* const* quant) {
  JpgKernelTable* k = Kernels(st);
  i16* block = st->mcu_buffer;
  if (!st->raw_data) {
    if (!k->input_converter) return JPG_ERR_COMP;
    k->input_converter(st, static_cast<u32>(mcuX), static_cast<u32>(mcuY));
  }
  for (i32 c = 0; c < st->frame.ncomps; ++c) {
    const JpgFrameComponent& fc = st->frame.comps[c];
    for (i32 by = 0; by < fc.v; ++by) {
      for (i32 bx = 0; bx < fc.h; ++bx, block += 64) {
        if (st->raw_data) CopyRawBlock(st, c, mcuX, mcuY, bx, by, block);
        if (!st->raw_data || st->raw_data->kind) {
          k->fdct_current(block);
          k->quantize_current(block, quant[c]);
        }
      }
    }
  }
  return 0;
}

i32 QuantTablesOf(JPG_STATE* st, u16** quant) {
  for (i32 c = 0; c < st->frame.ncomps; ++c) {
    const i32 q = st->frame.comps[c].quant_sel;
    if (q < 0 || q > 3 || !st->enc_quant[q]) return JPG_ERR_NO_QUANT_TABLE;
    quant[c] = st->enc_quant[q];
  }
  return 0;
}

i32 ScaleAndPrepare(JPG_STATE* st, i32 i, bool writeDqt) {
  u16* table = st->quant_tables[i].storage;
  st->enc_quant[i] = table;
  Jpg_ScaleQuantTable(st->Quality, st->raw_qtables[i].values, table);
  if (st->DctMethod == 0 && table[63] < 2) table[63] = 2;
  if (writeDqt) {
    const i32 r = Jpg_WriteDQT(&st->stream, 0, st->raw_qtables[i].id, table);
    if (r) return r;
  }
  if (st->DctMethod == 0) {
    Jpg_PrepareQuantTable(table);
  } else if (st->DctMethod == 1) {
    Jpg_PrepareQuantTableAlt(table);
  } else {
    return JPG_ERR_INVALID_STATE;
  }
  return 0;
}

i32 BuildHuffPairs(JPG_STATE* st) {
  const u32 pairs = st->htable_pairs < 4 ? st->htable_pairs : 4;
  for (u32 k = 0; k < pairs; ++k) {
    const JpgRawHuffTable& dc = st->raw_htables[2 * k];
    const JpgRawHuffTable& ac = st->raw_htables[2 * k + 1];
    if (!dc.counts || !dc.values || !ac.counts || !ac.values) return JPG_ERR_BAD_HUFFMAN_TABLE;
    i32 r = Jpg_BuildHuffEncodeTable(dc.counts, dc.values, &st->enc_dc_tables[k]);
    if (r == 0) r = Jpg_BuildHuffEncodeTable(ac.counts, ac.values, &st->enc_ac_tables[k]);
    if (r) return r;
    st->enc_dc_huff[dc.id & 3] = &st->enc_dc_tables[k];
    st->enc_ac_huff[ac.id & 3] = &st->enc_ac_tables[k];
  }
  return 0;
}

JpgScan* AllocScan(i32 ncomps) {
  auto* scan = static_cast<JpgScan*>(Jpg_Alloc(sizeof(JpgScan)));
  if (!scan) return nullptr;
  std::memset(scan, 0, sizeof(*scan));
  scan->comps = static_cast<JpgScanComponent*>(Jpg_Alloc(sizeof(JpgScanComponent) * kJpgMaxComponents));
  if (!scan->comps) {
    Jpg_Release(scan);
    return nullptr;
  }
  std::memset(scan->comps, 0, sizeof(JpgScanComponent) * kJpgMaxComponents);
  scan->ncomps = ncomps;
  return scan;
}

}  // namespace

// ---- tables --------------------------------------------------------------------

i32 Jpg_SetDefaultTables(JPG_STATE* st) {
  bool callerQ = false;
  for (auto& t : st->raw_qtables) callerQ = callerQ || t.values;
  if (!callerQ || !st->use_external_qtables) {
    st->qtable_count = st->qtable_max = 2;
    st->raw_qtables[0] = {Mut(kJpgEncLumaQuant), 0};
    st->raw_qtables[1] = {Mut(kJpgEncChromaQuant), 1};
    st->raw_qtables[2] = {nullptr, 0};
    st->raw_qtables[3] = {nullptr, 0};
  }
  bool callerH = false;
  for (auto& t : st->raw_htables) callerH = callerH || (t.counts && t.values);
  if (!callerH || !st->use_external_htables) {
    st->ac_htable_count = st->dc_htable_count = st->htable_pairs = 2;
    st->raw_htables[0] = {Mut(kJpgEncDcLumaBits), Mut(kJpgEncDcLumaVals), 0, 0};
    st->raw_htables[1] = {Mut(kJpgEncAcLumaBits), Mut(kJpgEncAcLumaVals), 1, 0};
    st->raw_htables[2] = {Mut(kJpgEncDcChromaBits), Mut(kJpgEncDcChromaVals), 0, 1};
    st->raw_htables[3] = {Mut(kJpgEncAcChromaBits), Mut(kJpgEncAcChromaVals), 1, 1};
    for (int i = 4; i < 8; ++i) st->raw_htables[i] = {nullptr, nullptr, 0, 0};
    const u8 sel[4] = {0, 1, 1, 1};
    std::memcpy(st->dc_sel, sel, 4);
    std::memcpy(st->ac_sel, sel, 4);
  }
  return 0;
}

i32 Jpg_SetupEncodeFrame(JPG_STATE* st) {
  JpgFrame& f = st->frame;
  if (!f.comps || st->JpegChannels < 1 || st->JpegChannels > kJpgMaxComponents) {
    return JPG_ERR_INVALID_STATE;
  }
  st->ColorConversionRequired =
      !(st->JpegColor == JPG_COLOR_RGB || st->JpegColor == JPG_COLOR_RGBA ||
        st->DibColor == JPG_COLOR_YCBCR || st->DibColor == JPG_COLOR_GREY ||
        st->DibColor == JPG_COLOR_OTHER);
  // The encoder writes one interleaved scan, whatever a earlier read left here.
  st->NonInterleaved = 0;
  f.precision = 8;
  f.width = st->JpegWidth;
  f.height = st->JpegHeight;
  f.ncomps = st->JpegChannels;
  static const i32 kFactors[5][4][2] = {
      {{1, 1}, {1, 1}, {1, 1}, {1, 1}}, {{2, 2}, {1, 1}, {1, 1}, {1, 1}},
      {{2, 1}, {1, 1}, {1, 1}, {1, 1}}, {{2, 2}, {1, 1}, {1, 1}, {2, 2}},
      {{2, 1}, {1, 1}, {1, 1}, {2, 1}}};
  const i32 sub = st->JpegSubsampling >= 0 && st->JpegSubsampling <= 4 ? st->JpegSubsampling : 0;
  f.max_h = f.max_v = 1;
  for (i32 c = 0; c < f.ncomps; ++c) {
    JpgFrameComponent& fc = f.comps[c];
    fc.id = c;
    fc.h = kFactors[sub][c][0];
    fc.v = kFactors[sub][c][1];
    if (fc.h > f.max_h) f.max_h = fc.h;
    if (fc.v > f.max_v) f.max_v = fc.v;
    if (sub == 0) {
      if (!st->use_external_qtables) {
        if (c == 0) {
          fc.quant_sel = 0;
        } else if (st->ColorConversionRequired) {
          fc.quant_sel = 1;
        }
      }
    } else {
      fc.quant_sel = (c == 1 || c == 2) && st->ColorConversionRequired ? 1 : 0;
    }
  }
  st->UpsamplingRequired = f.max_h > 1 || f.max_v > 1;
  f.mcu_width = 8 * f.max_h;
  f.mcu_height = 8 * f.max_v;
  f.mcus_per_row = (f.width + f.mcu_width - 1) / f.mcu_width;
  st->McusPerRow = f.mcus_per_row;
  st->McuRows = (f.height + f.mcu_height - 1) / f.mcu_height;
  f.mcu_count = f.mcus_per_row * st->McuRows;
  return 0;
}

i32 Jpg_WriteTables(JPG_STATE* st) {
  const u32 n = st->qtable_max < 4 ? st->qtable_max : 4;
  for (u32 i = 0; i < n; ++i) {
    if (!st->raw_qtables[i].values) continue;
    const i32 r = ScaleAndPrepare(st, static_cast<i32>(i), true);
    if (r) return r;
  }
  if (st->scan_counter == 0) {
    JpgEncRawHuff raw[8];
    const u32 pairs = st->htable_pairs < 4 ? st->htable_pairs : 4;
    for (u32 t = 0; t < 2 * pairs; ++t) {
      const JpgRawHuffTable& h = st->raw_htables[t];
      if (!h.counts || !h.values) return JPG_ERR_BAD_HUFFMAN_TABLE;
      raw[t] = {h.counts, h.values, static_cast<u8>(h.table_class ? 1 : 0), h.id};
    }
    i32 r = Jpg_WriteAllDHT(&st->stream, raw, static_cast<i32>(2 * pairs));
    if (r == 0) r = BuildHuffPairs(st);
    if (r) return r;
  }
  return 0;
}

i32 Jpg_WriteHeaders(JPG_STATE* st) {
  JpgKernelTable* k = Kernels(st);
  JpgStreamBuffer* s = &st->stream;
  const bool file = (st->IoType & 1) == 0;
  k->setup_stream(s, file ? nullptr : st->JpegBytes, st->JpegSizeBytes);
  i32 r = Jpg_WriteSOI(s);
  if (r) return r;
  if (st->IoType >= JPG_IO_WRITE_IMAGE_FILE && st->IoType <= JPG_IO_WRITE_HEADER_MEM) {
    if (st->JpegColor == JPG_COLOR_RGB || st->JpegColor == JPG_COLOR_RGBA) {
      r = Jpg_WriteAPP14(s, 0, st->adobe_version, st->adobe_flags0, st->adobe_flags1);
    } else if (st->JpegColor == JPG_COLOR_YCBCRA) {
      r = Jpg_WriteAPP14(s, 2, st->adobe_version, st->adobe_flags0, st->adobe_flags1);
    } else {
      r = Jpg_WriteAPP0(s, st->jfif_version, st->density_units, st->density_x, st->density_y);
    }
    if (r == 0) r = Jpg_WriteComMarker(s, st->jpeg_comment, &st->jpeg_comment_size);
    if (r == 0) r = Jpg_WriteTables(st);
    if (r) return r;
  } else {
    const u32 n = st->qtable_max < 4 ? st->qtable_max : 4;
    for (u32 i = 0; i < n; ++i) {
      if (st->enc_quant[i] || !st->raw_qtables[i].values) continue;
      if ((r = ScaleAndPrepare(st, static_cast<i32>(i), false))) return r;
    }
    if (st->scan_counter == 0 && (r = BuildHuffPairs(st))) return r;
  }
  if (st->DctMethod == 1) {
    k->fdct_current = k->fdct_accurate;
    k->quantize_current = k->quantize_accurate;
  } else {
    k->fdct_current = k->fdct_aan;
    k->quantize_current = k->quantize_aan;
  }
  if (st->IoType == JPG_IO_WRITE_HEADER_FILE || st->IoType == JPG_IO_WRITE_HEADER_MEM) {
    if ((r = Jpg_WriteEOI(s))) return r;
    if (s->file) return Jpg_FlushOutput(s);
  }
  return 0;
}

// ---- sequential scan -------------------------------------------------------------

i32 Jpg_EncodeScanSequential(JPG_STATE* st, JpgStreamBuffer* s, JpgScan* scan) {
  JpgKernelTable* k = Kernels(st);
  const i32 n = st->frame.ncomps;
  JpgHuffEncodeTable* dc[4];
  JpgHuffEncodeTable* ac[4];
  u16* quant[4];
  for (i32 c = 0; c < n; ++c) {
    dc[c] = st->enc_dc_huff[st->dc_sel[c] & 3];
    ac[c] = st->enc_ac_huff[st->ac_sel[c] & 3];
    if (!dc[c] || !ac[c]) return JPG_ERR_NO_HUFFMAN_TABLE;
  }
  i32 r = QuantTablesOf(st, quant);
  if (r) return r;
  const i32 cols = st->McusPerRow, rows = st->McuRows;
  const u32 interval = st->restart_interval;
  i32* pred = &scan->resume[2];
  for (i32 y = scan->resume[1]; y < rows; ++y) {
    for (i32 x = y == scan->resume[1] ? scan->resume[0] : 0; x < cols; ++x) {
      if ((r = PrepareMcu(st, x, y, quant))) return r;
      const i16* block = st->mcu_buffer;
      for (i32 c = 0; c < n; ++c) {
        const i32 blocks = st->frame.comps[c].h * st->frame.comps[c].v;
        for (i32 b = 0; b < blocks; ++b, block += 64) {
          if ((r = k->encode_block(s, dc[c], ac[c], &pred[c], block))) return r;
        }
      }
      if (interval) {
        const u32 count = static_cast<u32>(++scan->restart_interval);
        if (count % interval == 0) {
          if ((r = Jpg_WriteRST(s, static_cast<i32>((count / interval - 1) % 8)))) return r;
          if (count / interval == 8) scan->restart_interval = 0;
          for (i32 c = 0; c < 4; ++c) pred[c] = 0;
        }
      }
      if (st->Interrupt) {
        st->RoiRight = x;
        st->RoiBottom = y;
        scan->resume[0] = (x + 1) % cols;
        scan->resume[1] = scan->resume[0] == 0 ? y + 1 : y;
        return JPG_INTERRUPT_SUCCESS;
      }
    }
  }
  return 0;
}

i32 Jpg_EncodeScanSequentialRestart(JPG_STATE* st, JpgStreamBuffer* s, JpgScan* scan) {
  return Jpg_EncodeScanSequential(st, s, scan);
}

i32 Jpg_EncodeSequential(JPG_STATE* st) {
  JpgStreamBuffer* s = &st->stream;
  i32 r = 0;
  if (!st->current_scan) {
    JpgScan* scan = AllocScan(st->frame.ncomps);
    if (!scan) return JPG_ERR_MEMORY;
    for (i32 c = 0; c < st->frame.ncomps; ++c) {
      scan->comps[c].comp_index = c;
      scan->comps[c].h = st->frame.comps[c].h;
      scan->comps[c].v = st->frame.comps[c].v;
    }
    st->current_scan = scan;
    JpgEncFrameComp comps[4];
    for (i32 c = 0; c < st->frame.ncomps; ++c) {
      comps[c] = {static_cast<u8>(st->frame.comps[c].h), static_cast<u8>(st->frame.comps[c].v),
                  static_cast<u8>(st->frame.comps[c].quant_sel)};
    }
    r = Jpg_WriteSOF(s, false, st->frame.width, st->frame.height, st->frame.ncomps, comps);
    if (r == 0 && st->restart_interval) r = Jpg_WriteDRI(s, static_cast<i32>(st->restart_interval));
    if (r == 0) r = Jpg_WriteSOS(s, st->frame.ncomps, st->dc_sel, st->ac_sel);
    if (r == 0 && s->file) r = Jpg_FlushOutput(s);
    if (r == 0 && !st->raw_data) r = Jpg_SelectInputConverter(st);
  }
  if (r == 0) {
    r = st->restart_interval ? Jpg_EncodeScanSequentialRestart(st, s, st->current_scan)
                             : Jpg_EncodeScanSequential(st, s, st->current_scan);
  }
  if (r == JPG_INTERRUPT_SUCCESS || r == JPG_ROI_SUCCESS) {
    st->Interrupt = 0;
    return r;
  }
  Jpg_FreeScan(st->current_scan);
  st->current_scan = nullptr;
  if (r == 0) r = Jpg_WriteEOI(s);
  if (r == 0) r = Jpg_FlushOutput(s);
  return r;
}

// ---- progressive encode ------------------------------------------------------------

namespace {

struct ScanDef {
  i8 comp;  // -1: DC scan of every component
  u8 ss, se, ah, al;
};

constexpr ScanDef kGreyScript[] = {
    {-1, 0, 0, 0, 1}, {0, 1, 5, 0, 2}, {0, 6, 63, 0, 2}, {0, 1, 63, 2, 1}, {-1, 0, 0, 1, 0},
    {0, 1, 63, 1, 0}};
constexpr ScanDef kTwoScript[] = {
    {-1, 0, 0, 0, 0}, {0, 1, 5, 0, 0}, {1, 1, 5, 0, 0}, {0, 6, 63, 0, 0}, {1, 6, 63, 0, 0}};
constexpr ScanDef kYccScript[] = {
    {-1, 0, 0, 0, 1}, {0, 1, 5, 0, 2}, {2, 1, 63, 0, 1}, {1, 1, 63, 0, 1}, {0, 6, 63, 0, 2},
    {0, 1, 63, 2, 1}, {-1, 0, 0, 1, 0}, {2, 1, 63, 1, 0}, {1, 1, 63, 1, 0}, {0, 1, 63, 1, 0}};
constexpr ScanDef kRgbScript[] = {
    {-1, 0, 0, 0, 1}, {0, 1, 5, 0, 0}, {1, 1, 5, 0, 0}, {2, 1, 5, 0, 0},
    {-1, 0, 0, 1, 0}, {0, 6, 63, 0, 0}, {1, 6, 63, 0, 0}, {2, 6, 63, 0, 0}};
constexpr ScanDef kRgbaScript[] = {
    {-1, 0, 0, 0, 1}, {0, 1, 5, 0, 0},  {1, 1, 5, 0, 0},  {2, 1, 5, 0, 0},  {3, 1, 5, 0, 0},
    {-1, 0, 0, 1, 0}, {0, 6, 63, 0, 0}, {1, 6, 63, 0, 0}, {2, 6, 63, 0, 0}, {3, 6, 63, 0, 0}};
constexpr ScanDef kYccaScript[] = {
    {-1, 0, 0, 0, 1}, {0, 1, 5, 0, 2}, {2, 1, 63, 0, 1}, {1, 1, 63, 0, 1},
    {3, 1, 63, 0, 0}, {0, 6, 63, 0, 2}, {0, 1, 63, 2, 1}, {-1, 0, 0, 1, 0},
    {2, 1, 63, 1, 0}, {1, 1, 63, 1, 0}, {0, 1, 63, 1, 0}};

template <size_t N>
i32 Pick(const ScanDef (&s)[N], const ScanDef** out) {
  *out = s;
  return static_cast<i32>(N);
}

// Visits the blocks of one progressive scan in its order: DC scans MCU by
// MCU over every component, AC scans the single component in raster order,
// skipping blocks wholly outside the image.
template <typename F>
i32 ForEachScanBlock(JPG_STATE* st, const ScanDef& d, F&& fn) {
  const JpgFrame& f = st->frame;
  const i32 bpm = Jpg_BlocksPerMcu(st->frame);
  const i32 cols = st->McusPerRow, rows = st->McuRows;
  i32 first[4];
  for (i32 c = 0, o = 0; c < f.ncomps; ++c) {
    first[c] = o;
    o += f.comps[c].h * f.comps[c].v;
  }
  if (d.comp < 0) {
    for (i32 m = 0; m < cols * rows; ++m) {
      const i16* mcu = st->coef_buffer + static_cast<i64>(m) * bpm * 64;
      for (i32 c = 0; c < f.ncomps; ++c) {
        for (i32 b = 0; b < f.comps[c].h * f.comps[c].v; ++b) {
          const i32 r = fn(c, mcu + (first[c] + b) * 64);
          if (r) return r;
        }
      }
    }
    return 0;
  }
  const i32 c = d.comp;
  const i32 H = f.comps[c].h, V = f.comps[c].v;
  for (i32 y = 0; y < rows; ++y) {
    for (i32 v = 0; v < V; ++v) {
      if ((y * V + v) * 8 >= f.height) continue;
      for (i32 x = 0; x < cols; ++x) {
        for (i32 h = 0; h < H; ++h) {
          if ((x * H + h) * 8 >= f.width) continue;
          const i16* mcu = st->coef_buffer + (static_cast<i64>(y) * cols + x) * bpm * 64;
          const i32 r = fn(c, mcu + (first[c] + v * H + h) * 64);
          if (r) return r;
        }
      }
    }
  }
  return 0;
}

}  // namespace

i32 Jpg_BuildScanScript(JPG_STATE* st, const void** script, i32* count) {
  const ScanDef* s = nullptr;
  i32 n = 0;
  const i32 ch = st->JpegChannels, col = st->JpegColor;
  if (ch == 1 && col == JPG_COLOR_GREY) {
    n = Pick(kGreyScript, &s);
  } else if (ch == 2 && col == JPG_COLOR_OTHER) {
    n = Pick(kTwoScript, &s);
  } else if (ch == 3 && col == JPG_COLOR_YCBCR) {
    n = Pick(kYccScript, &s);
  } else if (ch == 3 && (col == JPG_COLOR_RGB || col == JPG_COLOR_OTHER)) {
    n = Pick(kRgbScript, &s);
  } else if (ch == 4 && (col == JPG_COLOR_RGBA || col == JPG_COLOR_OTHER)) {
    n = Pick(kRgbaScript, &s);
  } else if (ch == 4 && col == JPG_COLOR_YCBCRA) {
    n = Pick(kYccaScript, &s);
  } else {
    return JPG_ERR_INVALID_STATE;
  }
  *script = s;
  *count = n;
  return 0;
}

i32 Jpg_TransformImage(JPG_STATE* st) {
  u16* quant[4] = {};
  if (!st->raw_data || st->raw_data->kind) {
    const i32 r = QuantTablesOf(st, quant);
    if (r) return r;
  }
  const i32 bpm = Jpg_BlocksPerMcu(st->frame);
  i16* out = st->coef_buffer;
  for (i32 y = 0; y < st->McuRows; ++y) {
    for (i32 x = 0; x < st->McusPerRow; ++x) {
      const i32 r = PrepareMcu(st, x, y, quant);
      if (r) return r;
      std::memcpy(out, st->mcu_buffer, sizeof(i16) * 64 * static_cast<size_t>(bpm));
      out += 64 * bpm;
    }
  }
  return 0;
}

i32 Jpg_EncodeProgressive(JPG_STATE* st) {
  JpgStreamBuffer* s = &st->stream;
  const JpgFrame& f = st->frame;
  const i32 bpm = Jpg_BlocksPerMcu(st->frame);
  if (bpm > kJpgMaxBlocksInMcu) return JPG_ERR_INVALID_STATE;
  const size_t values = static_cast<size_t>(bpm) * 64 * static_cast<size_t>(f.mcu_count);
  // A buffer left by an earlier image of the record is released first.
  Jpg_Release(st->coef_buffer);
  st->coef_buffer = static_cast<i16*>(Jpg_Alloc(values * sizeof(i16)));
  if (!st->coef_buffer) return JPG_ERR_MEMORY;
  const void* scriptPtr = nullptr;
  i32 nscans = 0;
  i32 r = Jpg_BuildScanScript(st, &scriptPtr, &nscans);
  if (r) return r;
  const ScanDef* script = static_cast<const ScanDef*>(scriptPtr);
  JpgEncFrameComp comps[4];
  for (i32 c = 0; c < f.ncomps; ++c) {
    comps[c] = {static_cast<u8>(f.comps[c].h), static_cast<u8>(f.comps[c].v),
                static_cast<u8>(f.comps[c].quant_sel)};
  }
  // No DRI: the progressive scans carry no restart markers, and a DRI
  // without them would make the stream undecodable.
  r = Jpg_WriteSOF(s, true, f.width, f.height, f.ncomps, comps);
  if (r == 0 && !st->raw_data) r = Jpg_SelectInputConverter(st);
  if (r == 0 && (!st->raw_data || st->raw_data->kind)) {
    r = Jpg_TransformImage(st);
  } else if (r == 0) {
    // Caller's coefficients, block by block in MCU order.
    i16* out = st->coef_buffer;
    for (i32 y = 0; y < st->McuRows; ++y) {
      for (i32 x = 0; x < st->McusPerRow; ++x) {
        for (i32 c = 0; c < f.ncomps; ++c) {
          for (i32 by = 0; by < f.comps[c].v; ++by) {
            for (i32 bx = 0; bx < f.comps[c].h; ++bx, out += 64) CopyRawBlock(st, c, x, y, bx, by, out);
          }
        }
      }
    }
  }
  if (r) return r;

  // Progressive tables: identifier 0 for component 0, else 1.
  u8 dcSel[4], acSel[4];
  for (i32 c = 0; c < 4; ++c) {
    dcSel[c] = c == 0 || f.ncomps == 1 ? 0 : 1;
    acSel[c] = c == 0 ? 0 : 1;
  }
  std::memcpy(st->dc_sel, dcSel, 4);
  std::memcpy(st->ac_sel, acSel, 4);
  u8 correction[kJpgCorrectionBufferSize];
  for (i32 i = 0; i < nscans; ++i) {
    const ScanDef& d = script[i];
    const bool isDc = d.ss == 0;
    u32 freq[2][kJpgFreqEntries] = {};
    u8 bits[16], vals[256];
    // Statistics pass.
    i32 pred[4] = {};
    i32 buffered = 0;
    s->eob_run = 0;
    r = ForEachScanBlock(st, d, [&](i32 c, const i16* block) {
      if (isDc) {
        Jpg_CountDcProgressive(freq[dcSel[c]], &pred[c], block, d.ah, d.al);
      } else if (d.ah == 0) {
        Jpg_CountAcFirst(s, block, d.ss, d.se, d.al, freq[acSel[c]]);
      } else {
        Jpg_CountAcRefine(s, block, d.ss, d.se, d.al, &buffered, freq[acSel[c]]);
      }
      return 0;
    });
    if (!isDc) Jpg_CountEobRun(s, freq[acSel[d.comp]]);
    // Tables for the scan.
    if (isDc && d.ah == 0) {
      for (i32 t = 0; t < (f.ncomps > 1 ? 2 : 1) && r == 0; ++t) {
        std::memset(bits, 0, sizeof bits);
        Jpg_GenOptimalHuffTable(freq[t], bits, vals);
        r = Jpg_BuildHuffEncodeTable(bits, vals, &st->enc_dc_tables[t]);
        st->enc_dc_huff[t] = &st->enc_dc_tables[t];
        if (r == 0) r = Jpg_WriteDHT(s, bits, vals, 0, t);
      }
    } else if (!isDc) {
      const i32 t = d.comp == 0 ? 0 : 1;
      std::memset(bits, 0, sizeof bits);
      Jpg_GenOptimalHuffTable(freq[t], bits, vals);
      r = Jpg_BuildHuffEncodeTable(bits, vals, &st->enc_ac_tables[t]);
      st->enc_ac_huff[t] = &st->enc_ac_tables[t];
      if (r == 0) r = Jpg_WriteDHT(s, bits, vals, 1, t);
    }
    if (r) return r;
    i32 idx[4] = {0, 1, 2, 3};
    const i32 scanComps = d.comp < 0 ? f.ncomps : 1;
    if (d.comp >= 0) idx[0] = d.comp;
    r = Jpg_WriteSOSProgressive(s, scanComps, idx, dcSel, acSel, d.ss, d.se, d.ah, d.al);
    if (r) return r;
    // Output pass.
    s->bit_acc = 0;
    s->bit_count = 8;
    s->eob_run = 0;
    i32 p2[4] = {};
    buffered = 0;
    r = ForEachScanBlock(st, d, [&](i32 c, const i16* block) {
      if (isDc) return Jpg_EncodeDcProgressive(s, st->enc_dc_huff[dcSel[c]], &p2[c], block, d.ah, d.al);
      const JpgHuffEncodeTable* ac = st->enc_ac_huff[acSel[c]];
      if (d.ah == 0) return Jpg_EncodeAcFirst(s, ac, block, d.ss, d.se, d.al);
      return Jpg_EncodeAcRefine(s, ac, block, d.ss, d.se, d.al, correction, &buffered);
    });
    if (r == 0 && !isDc) {
      const JpgHuffEncodeTable* ac = st->enc_ac_huff[acSel[d.comp]];
      r = Jpg_EmitEobRun(s, ac);
      if (r == 0) r = Jpg_EmitCorrectionBits(s, correction, buffered);
    }
    if (r == 0) r = Jpg_FinishScanBits(s);
    if (r) return r;
    // The markers that follow go through the processor type's own emitter.
    s->bit_acc = 0;
    s->bit_count = Kernels(st)->emit_bytes == Jpg_EmitBytes ? 8 : 0;
  }
  r = Jpg_WriteEOI(s);
  if (r == 0) r = Jpg_FlushOutput(s);
  return r;
}

// ---- kernel slots ---------------------------------------------------------------------

void Jpg_FillEncoderKernels(JpgKernelTable* t, i32 cpuType) {
  t->fdct_aan = Jpg_FdctAan;
  t->fdct_accurate = Jpg_FdctAccurate;
  t->setup_stream = Jpg_SetupStreamBuffer;
  t->emit_bytes = Jpg_EmitBytes;
  t->in_grey = Jpg_InGreyMcu;
  t->in_111_rgb = Jpg_In111RgbMcu;
  t->in_422_rgb = Jpg_In422RgbMcu;
  t->in_411_rgb = Jpg_In411RgbMcu;
  t->in_111_bgr = Jpg_In111BgrMcu;
  t->in_422_bgr = Jpg_In422BgrMcu;
  t->in_411_bgr = Jpg_In411BgrMcu;
  t->in_111_copy = Jpg_In111CopyMcu;
  t->in_422_copy = Jpg_In422CopyMcu;
  t->in_411_copy = Jpg_In411CopyMcu;
  t->in_422_ycbycr = Jpg_In422YcbycrMcu;
  t->in_1111_ycca = Jpg_In1111YccaMcu;
  t->in_4224_ycca = Jpg_In4224YccaMcu;
  t->in_4114_ycca = Jpg_In4114YccaMcu;
  t->in_1111_copy = Jpg_In1111CopyMcu;
  t->encode_block = Jpg_EncodeBlock;
  t->quantize_aan = Jpg_QuantizeAan;
  t->quantize_accurate = Jpg_QuantizeAccurate;
#if JPG_HAVE_SIMD
  if (cpuType < 3 || cpuType > 6) return;
  // The MMX processor types: their own transforms, quantisers, input
  // kernels and the 64-bit bit writer (its stream set-up counts held bits).
  t->fdct_aan = Jpg_FdctAanMmx;
  t->fdct_accurate = cpuType <= 4 ? Jpg_FdctAccurateMmx : (cpuType == 5 ? Jpg_FdctAccurateSse : Jpg_FdctAccurateSse2);
  t->setup_stream = Jpg_SetupStreamBufferMmx;
  t->emit_bytes = Jpg_EmitBytesSimd;
  t->in_grey = Jpg_InGreyMcuMmx;
  t->in_111_rgb = Jpg_In111RgbMcuMmx;
  t->in_422_rgb = Jpg_In422RgbMcuMmx;
  t->in_411_rgb = Jpg_In411RgbMcuMmx;
  t->in_111_bgr = Jpg_In111BgrMcuMmx;
  t->in_422_bgr = Jpg_In422BgrMcuMmx;
  t->in_411_bgr = Jpg_In411BgrMcuMmx;
  t->in_422_ycbycr = cpuType <= 4 ? Jpg_In422YcbycrMcuMmx : Jpg_In422YcbycrMcuSse;
  t->in_1111_ycca = Jpg_In1111YccaMcuMmx;
  t->in_4224_ycca = Jpg_In4224YccaMcuMmx;
  t->in_4114_ycca = Jpg_In4114YccaMcuMmx;
  t->encode_block = cpuType == 5 ? Jpg_EncodeBlockSimdB : Jpg_EncodeBlockSimdA;
  t->quantize_aan = Jpg_QuantizeAanMmx;
  t->quantize_accurate =
      cpuType <= 4 ? Jpg_QuantizeAccurateMmx : (cpuType == 5 ? Jpg_QuantizeAccurateMmxP3 : Jpg_QuantizeAccurateSse2);
#else
  (void)cpuType;
#endif
}
