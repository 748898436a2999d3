// The scan driver, MCU output and the sequential whole-image scan decoder.
#include <cstring>

#include "movie/jpeg/decode/jpg_decode.h"

std::int32_t Jpg_DoubleSizeFlag(const JpgFrame* f) {
  if (f->max_h == 1 && f->max_v == 1) return 0;
  for (int i = 0; i < f->ncomps; ++i) {
    const JpgFrameComponent& c = f->comps[i];
    if (c.h != c.v || (c.h != 1 && c.h != 2)) return 0;
  }
  return 1;
}

std::int32_t Jpg_DecodeScan(std::uint32_t* marker, JpgStreamBuffer* s, JpgScan* scan, JPG_STATE* st) {
  *marker = 0;
  JpgKernelTable& k = s->context->kernels;
  const bool accurate = st->DctMethod == 1;
  k.idct_current[0] = accurate ? k.idct_accurate : k.idct_aan;
  k.idct_current[1] = accurate ? k.idct_accurate_half : k.idct_aan_half;
  k.idct_current[2] = accurate ? k.idct_accurate_quarter : k.idct_aan_quarter;
  k.idct_current[3] = accurate ? k.idct_accurate_eighth : k.idct_aan_eighth;
  k.dequantize_current = accurate ? k.dequantize_accurate : k.dequantize_aan;
  std::int32_t d = 1;
  switch (st->IoType) {
    case 18: case 19: d = 8; break;
    case 16: case 17: d = 4; break;
    case 14: case 15: d = 2; break;
    default: break;
  }
  if (st->raw_data) {
    // Every component needs its plane: a missing one is refused, not written.
    for (int c = 0; c < st->frame.ncomps; ++c)
      if (c > 3 || !st->raw_data->planes[c]) return JPG_ERR_INVALID_STATE;
  } else if (d == 1 && !k.output_converter) {
    return JPG_ERR_NOT_SUPPORTED;  // never call an empty output slot
  }
  if (st->upsampling_method == 1) {
    std::int32_t rc = Jpg_PrepareRowRing(st);
    if (rc) return rc;
  }

  const bool region = (st->RoiRight != 0 && st->RoiRight < st->JpegWidth) ||
                      (st->RoiBottom != 0 && st->RoiBottom < st->JpegHeight) || st->RoiTop > 0 || st->RoiLeft > 0;
  std::int32_t rc;
  if (!region) {
    rc = st->scan_counter ? Jpg_DecodeProgressiveScan(s, scan, st, d) : Jpg_DecodeSequentialScan(s, scan, st, d);
  } else {
    if (st->RoiRight > st->JpegWidth) st->RoiRight = st->JpegWidth;
    if (st->RoiBottom > st->JpegHeight) st->RoiBottom = st->JpegHeight;
    if (st->RoiLeft < 0) st->RoiLeft = 0;
    if (st->RoiTop < 0) st->RoiTop = 0;
    if (scan->resume[0] == 0 && scan->resume[1] == 0) {
      rc = Jpg_PrepareRegionCache(st, s);
      if (rc) return rc;
    }
    rc = st->scan_counter ? Jpg_DecodeProgressiveScanRegion(s, scan, st, d)
                          : Jpg_DecodeSequentialScanRegion(s, scan, st, d);
  }
  if (rc == JPG_SUCCESS) Jpg_ClearBitCount(s);
  if (k.end_simd) k.end_simd();
  return rc;
}

void Jpg_CopyBlockToPlane(JPG_STATE* st, std::int32_t c, std::int64_t bx, std::int64_t by, const std::int16_t* block) {
  if (c < 0 || c >= st->frame.ncomps || c > 3) return;
  std::int16_t* plane = st->raw_data->planes[c];
  const JpgFrameComponent& fc = st->frame.comps[c];
  const std::int64_t pitch = static_cast<std::int64_t>(st->McusPerRow) * fc.h * 8;
  const std::int64_t rows = static_cast<std::int64_t>(st->McuRows) * fc.v * 8;
  if (!plane || bx < 0 || by < 0 || (bx + 1) * 8 > pitch || (by + 1) * 8 > rows) return;
  for (int r = 0; r < 8; ++r)
    std::memcpy(plane + (by * 8 + r) * pitch + bx * 8, block + 8 * r, 8 * sizeof(std::int16_t));
}

std::int32_t Jpg_OutputMcuRows(JPG_STATE* st, JpgStreamBuffer* s, JpgScan* scan, std::uint32_t x, std::uint32_t y,
                               std::int32_t n, std::int16_t* blocks, std::uint32_t X, std::uint32_t Y, std::int32_t d,
                               std::int32_t doubleSize) {
  JpgKernelTable& k = s->context->kernels;
  if (n > kJpgMaxBlocksInMcu) n = kJpgMaxBlocksInMcu;
  // Blocks of the MCU come from the scan's components while the image is
  // sequential, from every frame component once it is output from the store.
  const bool scanComps = st->scan_counter == 0;
  const bool single = scanComps && scan->ncomps == 1;
  const int count = scanComps ? scan->ncomps : st->frame.ncomps;
  auto compIndex = [&](int c) { return scanComps ? scan->comps[c].comp_index : c; };
  if (x != X && y != Y) {
    if (d == 1) {
      for (int i = 0; i < n; ++i) k.idct_current[0](blocks + 64 * i);
    } else {
      const int level = d == 2 ? 1 : (d == 4 ? 2 : 3);
      if (!doubleSize) {
        for (int i = 0; i < n; ++i) k.idct_current[level](blocks + 64 * i);
      } else {
        int b = 0;
        for (int c = 0; c < count && b < n; ++c) {
          const JpgFrameComponent& fc = st->frame.comps[compIndex(c)];
          const int own = single ? 1 : fc.h * fc.v;
          const int kernel = (fc.h * fc.v == 1) ? level - 1 : level;
          for (int i = 0; i < own && b < n; ++i, ++b) k.idct_current[kernel](blocks + 64 * b);
        }
      }
    }
    if (st->raw_data) {
      // Samples into the caller's planes; nothing goes to the DIB.
      if (single) {
        Jpg_CopyBlockToPlane(st, scan->comps[0].comp_index, x, y, blocks);
        return JPG_SUCCESS;
      }
      int b = 0;
      for (int c = 0; c < count; ++c) {
        const int ci = compIndex(c);
        const JpgFrameComponent& fc = st->frame.comps[ci];
        for (int vb = 0; vb < fc.v; ++vb)
          for (int hb = 0; hb < fc.h && b < n; ++hb, ++b)
            Jpg_CopyBlockToPlane(st, ci, static_cast<std::int64_t>(x) * fc.h + hb,
                                 static_cast<std::int64_t>(y) * fc.v + vb, blocks + 64 * b);
      }
      return JPG_SUCCESS;
    }
  }
  if (st->raw_data) return JPG_SUCCESS;
  if (st->upsampling_method == 1) {
    if (!Jpg_InterpolationDelay(st, &x, &y, n, blocks, X, Y, d)) return JPG_SUCCESS;
  } else if (x == X || y == Y) {
    return JPG_SUCCESS;  // flush call: nothing is held back
  }
  std::int32_t rc;
  if (d == 1) {
    rc = k.output_converter ? k.output_converter(st, x, y) : JPG_ERR_NOT_SUPPORTED;
  } else {
    rc = Jpg_OutputReducedMcu(st, s, scan, x, y, 8 / d, doubleSize);
  }
  // An MCU outside the region of interest is skipped quietly.
  return rc == JPG_ERR_INVALID_STATE ? JPG_SUCCESS : rc;
}

std::int32_t Jpg_HandleRestart(JpgStreamBuffer* s, JpgScan* scan, std::uint32_t X, std::uint32_t Y, std::uint32_t x,
                               std::uint32_t y) {
  const std::uint32_t R = static_cast<std::uint32_t>(scan->restart_interval);
  if (R == 0) return JPG_SUCCESS;
  const std::uint64_t m = static_cast<std::uint64_t>(x) + 1 + static_cast<std::uint64_t>(y) * X;
  if (m % R != 0 || m >= static_cast<std::uint64_t>(X) * Y) return JPG_SUCCESS;
  for (int i = 0; i < 4; ++i) scan->resume[2 + i] = 0;
  Jpg_ClearBitCount(s);
  if (s->pending_marker) {
    s->pending_marker = 0;
    return JPG_SUCCESS;
  }
  std::uint32_t marker = 0;
  return Jpg_ReadMarker(s, &marker);
}

bool Jpg_SequentialGrid(const JPG_STATE* st, const JpgScan* scan, JpgSeqGrid* g) {
  const JpgFrame& f = st->frame;
  g->n = 0;
  if (scan->ncomps > 1) {
    g->X = static_cast<std::uint32_t>(st->McusPerRow);
    g->Y = static_cast<std::uint32_t>(st->McuRows);
    for (int c = 0; c < scan->ncomps; ++c) g->n += scan->comps[c].h * scan->comps[c].v;
  } else {
    const JpgScanComponent& c = scan->comps[0];
    const std::int64_t bw = 8 * f.max_h / c.h, bh = 8 * f.max_v / c.v;
    const std::int64_t height = st->JpegHeight < 0 ? -static_cast<std::int64_t>(st->JpegHeight) : st->JpegHeight;
    g->X = static_cast<std::uint32_t>((st->JpegWidth + bw - 1) / bw);
    g->Y = static_cast<std::uint32_t>((height + bh - 1) / bh);
    g->n = 1;
  }
  return g->n <= kJpgMaxBlocksInMcu;
}

std::int32_t Jpg_DecodeSequentialMcu(JPG_STATE* st, JpgStreamBuffer* s, JpgScan* scan, std::uint32_t x,
                                     std::uint32_t y, bool dcOnly) {
  JpgKernelTable& k = s->context->kernels;
  const bool coefficientsOnly = Jpg_RawCoefficients(st);
  std::int16_t* block = st->mcu_buffer;
  for (int c = 0; c < scan->ncomps; ++c) {
    const JpgScanComponent& sc = scan->comps[c];
    const int h = scan->ncomps == 1 ? 1 : sc.h, v = scan->ncomps == 1 ? 1 : sc.v;
    for (int vb = 0; vb < v; ++vb)
      for (int hb = 0; hb < h; ++hb, block += 64) {
        std::int16_t pred = static_cast<std::int16_t>(scan->resume[2 + c]);
        std::int32_t rc = dcOnly ? k.decode_block_dc_only(s, sc.dc_table, sc.ac_table, &pred, block)
                                 : k.decode_block(s, sc.dc_table, sc.ac_table, &pred, block);
        scan->resume[2 + c] = pred;
        if (rc < 0) return rc;
        if (dcOnly) {
          block -= 64;  // passed over: every block reuses the first slot
          continue;
        }
        if (!coefficientsOnly) {
          k.dequantize_current(block, sc.quant_table->values);
        } else {
          Jpg_CopyBlockToPlane(st, sc.comp_index, static_cast<std::int64_t>(x) * h + hb,
                               static_cast<std::int64_t>(y) * v + vb, block);
        }
      }
  }
  return JPG_SUCCESS;
}

std::int32_t Jpg_InterruptStep(JPG_STATE* st, JpgScan* scan, std::uint32_t x, std::uint32_t y, std::uint32_t X,
                               std::uint32_t Y, std::int32_t dX, std::int32_t dY, bool rowException) {
  if (!st->Interrupt) return 0;
  // Nothing has been output yet at these positions.
  if (dX && x == 0) return 0;
  if (rowException && dY && y == 0) return 0;
  const std::uint32_t next = (x + 1) % (X + static_cast<std::uint32_t>(dX));
  scan->resume[0] = static_cast<std::int32_t>(next);
  if (next == 0) {
    if (y + 1 == Y + static_cast<std::uint32_t>(dY)) {
      scan->resume[1] = 0;
      return -1;
    }
    scan->resume[1] = static_cast<std::int32_t>(y + 1);
  } else {
    scan->resume[1] = static_cast<std::int32_t>(y);
  }
  Jpg_ReportInterruptedMcu(st, static_cast<std::int32_t>(x) - dX, static_cast<std::int32_t>(y) - dY);
  return 1;
}

std::int32_t Jpg_DecodeSequentialScan(JpgStreamBuffer* s, JpgScan* scan, JPG_STATE* st, std::int32_t d) {
  JpgSeqGrid g;
  if (!Jpg_SequentialGrid(st, scan, &g)) return JPG_ERR_DATA;
  const std::uint32_t X = g.X, Y = g.Y;
  const std::int32_t doubleSize = Jpg_DoubleSizeFlag(&st->frame);
  std::int32_t dX = 0, dY = 0;
  Jpg_DelayFlags(st, false, &dX, &dY);
  const bool coefficientsOnly = Jpg_RawCoefficients(st);
  if (coefficientsOnly) dX = dY = 0;
  std::int16_t* mcu = st->mcu_buffer;
  // -1 from the interrupt step: the scan is complete.
  auto step = [&](std::uint32_t x, std::uint32_t y, bool rowException) {
    return Jpg_InterruptStep(st, scan, x, y, X, Y, dX, dY, rowException);
  };

  for (std::uint32_t y = static_cast<std::uint32_t>(scan->resume[1]); y < Y; ++y) {
    for (std::uint32_t x = static_cast<std::uint32_t>(scan->resume[0]); x < X; ++x) {
      std::int32_t rc = Jpg_DecodeSequentialMcu(st, s, scan, x, y, false);
      if (rc) return rc;
      rc = Jpg_HandleRestart(s, scan, X, Y, x, y);
      if (rc) return rc;
      if (!coefficientsOnly) {
        rc = Jpg_OutputMcuRows(st, s, scan, x, y, g.n, mcu, X, Y, d, doubleSize);
        if (rc) return rc;
      }
      rc = step(x, y, true);
      if (rc) return rc < 0 ? JPG_SUCCESS : JPG_INTERRUPT_SUCCESS;
    }
    scan->resume[0] = 0;
    if (dX) {
      std::int32_t rc = Jpg_OutputMcuRows(st, s, scan, X, y, g.n, mcu, X, Y, d, doubleSize);
      if (rc) return rc;
      rc = step(X, y, true);
      if (rc) return rc < 0 ? JPG_SUCCESS : JPG_INTERRUPT_SUCCESS;
    }
  }
  if (dY) {
    for (std::uint32_t x = static_cast<std::uint32_t>(scan->resume[0]); x < X + static_cast<std::uint32_t>(dX); ++x) {
      std::int32_t rc = Jpg_OutputMcuRows(st, s, scan, x, Y, g.n, mcu, X, Y, d, doubleSize);
      if (rc) return rc;
      rc = step(x, Y, false);
      if (rc) return rc < 0 ? JPG_SUCCESS : JPG_INTERRUPT_SUCCESS;
    }
  }
  scan->resume[0] = scan->resume[1] = 0;
  return JPG_SUCCESS;
}
