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
  // Interpolating up-sampling arrives with the generic up-sampling path.
  if (st->upsampling_method == 1) return JPG_ERR_NOT_SUPPORTED;
  // Never call an empty output slot.
  if (!k.output_converter && !(st->raw_data && st->raw_data->kind == 0)) return JPG_ERR_NOT_SUPPORTED;

  const bool region = (st->RoiRight != 0 && st->RoiRight < st->JpegWidth) ||
                      (st->RoiBottom != 0 && st->RoiBottom < st->JpegHeight) || st->RoiTop > 0 || st->RoiLeft > 0;
  std::int32_t d = 1;
  switch (st->IoType) {
    case 18: case 19: d = 8; break;
    case 16: case 17: d = 4; break;
    case 14: case 15: d = 2; break;
    default: break;
  }
  std::int32_t rc;
  if (!region) {
    rc = st->scan_counter ? Jpg_DecodeProgressiveScan(s, scan, st, d) : Jpg_DecodeSequentialScan(s, scan, st, d);
  } else {
    if (st->RoiRight > st->JpegWidth) st->RoiRight = st->JpegWidth;
    if (st->RoiBottom > st->JpegHeight) st->RoiBottom = st->JpegHeight;
    if (st->RoiLeft < 0) st->RoiLeft = 0;
    if (st->RoiTop < 0) st->RoiTop = 0;
    if (!st->region_cache) {
      st->region_cache = static_cast<JpgRegionCache*>(Jpg_Alloc(sizeof(JpgRegionCache)));
      if (!st->region_cache) return JPG_ERR_MEMORY;
      std::memset(st->region_cache, 0, sizeof(JpgRegionCache));
      JpgRowState& e0 = st->region_cache->rows[0];
      const bool fileType = s->file != nullptr;
      e0.position = fileType ? static_cast<std::intptr_t>(s->byte_count) : reinterpret_cast<std::intptr_t>(s->cur);
      e0.pending_marker = static_cast<std::uint8_t>(s->pending_marker);
      // Every later row is unknown until passed.
      for (int r = 1; r < kJpgRegionCacheRows; ++r) st->region_cache->rows[r].position = -1;
    }
    rc = st->scan_counter ? Jpg_DecodeProgressiveScanRegion(s, scan, st, d)
                          : Jpg_DecodeSequentialScanRegion(s, scan, st, d);
  }
  if (rc == JPG_SUCCESS) s->bit_count = 0;
  if (k.end_simd) k.end_simd();
  return rc;
}

std::int32_t Jpg_OutputMcuRows(JPG_STATE* st, JpgStreamBuffer* s, JpgScan* scan, std::uint32_t x, std::uint32_t y,
                               std::int32_t n, std::int16_t* blocks, std::uint32_t X, std::uint32_t Y, std::int32_t d,
                               std::int32_t doubleSize) {
  if (x == X || y == Y) return JPG_SUCCESS;  // flush call: nothing held back here
  JpgKernelTable& k = s->context->kernels;
  if (n > kJpgMaxBlocksInMcu) n = kJpgMaxBlocksInMcu;
  if (d == 1) {
    for (int i = 0; i < n; ++i) k.idct_current[0](blocks + 64 * i);
  } else {
    const int level = d == 2 ? 1 : (d == 4 ? 2 : 3);
    if (!doubleSize) {
      for (int i = 0; i < n; ++i) k.idct_current[level](blocks + 64 * i);
    } else {
      int b = 0;
      const bool scanComps = st->scan_counter == 0;
      const int count = scanComps ? scan->ncomps : st->frame.ncomps;
      for (int c = 0; c < count && b < n; ++c) {
        const int h = scanComps ? scan->comps[c].h : st->frame.comps[c].h;
        const int v = scanComps ? scan->comps[c].v : st->frame.comps[c].v;
        const int own = (scan->ncomps == 1) ? 1 : h * v;
        const int kernel = (h * v == 1) ? level - 1 : level;
        for (int i = 0; i < own && b < n; ++i, ++b) k.idct_current[kernel](blocks + 64 * b);
      }
    }
  }
  if (st->raw_data) {
    // Samples into the caller's planes; nothing goes to the DIB.
    const std::int64_t mcuCols = st->McusPerRow, mcuRows = st->McuRows;
    int b = 0;
    for (int c = 0; c < scan->ncomps && b < n; ++c) {
      const JpgScanComponent& sc = scan->comps[c];
      std::int16_t* plane = st->raw_data->planes[sc.comp_index & 3];
      const int h = scan->ncomps == 1 ? 1 : sc.h, v = scan->ncomps == 1 ? 1 : sc.v;
      const std::int64_t pitch = mcuCols * sc.h * 8, rows = mcuRows * sc.v * 8;
      for (int vb = 0; vb < v; ++vb)
        for (int hb = 0; hb < h && b < n; ++hb, ++b) {
          if (!plane) continue;
          const std::int64_t bx = static_cast<std::int64_t>(x) * h + hb, by = static_cast<std::int64_t>(y) * v + vb;
          if ((bx + 1) * 8 > pitch || (by + 1) * 8 > rows) continue;
          for (int r = 0; r < 8; ++r)
            std::memcpy(plane + (by * 8 + r) * pitch + bx * 8, blocks + 64 * b + 8 * r, 8 * sizeof(std::int16_t));
        }
    }
    return JPG_SUCCESS;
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
  s->bit_count = 0;
  if (s->pending_marker) {
    s->pending_marker = 0;
    return JPG_SUCCESS;
  }
  std::uint32_t marker = 0;
  return Jpg_ReadMarker(s, &marker);
}

std::int32_t Jpg_DecodeSequentialScan(JpgStreamBuffer* s, JpgScan* scan, JPG_STATE* st, std::int32_t d) {
  const JpgFrame& f = st->frame;
  std::uint32_t X, Y;
  std::int32_t n = 0;
  if (scan->ncomps > 1) {
    X = static_cast<std::uint32_t>(st->McusPerRow);
    Y = static_cast<std::uint32_t>(st->McuRows);
    for (int c = 0; c < scan->ncomps; ++c) n += scan->comps[c].h * scan->comps[c].v;
  } else {
    const JpgScanComponent& c = scan->comps[0];
    const std::int64_t bw = 8 * f.max_h / c.h, bh = 8 * f.max_v / c.v;
    const std::int64_t height = st->JpegHeight < 0 ? -static_cast<std::int64_t>(st->JpegHeight) : st->JpegHeight;
    X = static_cast<std::uint32_t>((st->JpegWidth + bw - 1) / bw);
    Y = static_cast<std::uint32_t>((height + bh - 1) / bh);
    n = 1;
  }
  if (n > kJpgMaxBlocksInMcu) return JPG_ERR_DATA;
  const std::int32_t doubleSize = Jpg_DoubleSizeFlag(&f);
  const bool coefficientsOnly = st->raw_data && st->raw_data->kind == 0;
  JpgKernelTable& k = s->context->kernels;
  std::int16_t* mcu = st->mcu_buffer;

  for (std::uint32_t y = static_cast<std::uint32_t>(scan->resume[1]); y < Y; ++y) {
    for (std::uint32_t x = static_cast<std::uint32_t>(scan->resume[0]); x < X; ++x) {
      std::int16_t* block = mcu;
      int b = 0;
      for (int c = 0; c < scan->ncomps; ++c) {
        const JpgScanComponent& sc = scan->comps[c];
        const int h = scan->ncomps == 1 ? 1 : sc.h, v = scan->ncomps == 1 ? 1 : sc.v;
        for (int vb = 0; vb < v; ++vb)
          for (int hb = 0; hb < h; ++hb, ++b, block += 64) {
            std::int16_t pred = static_cast<std::int16_t>(scan->resume[2 + c]);
            std::int32_t rc = k.decode_block(s, sc.dc_table, sc.ac_table, &pred, block);
            scan->resume[2 + c] = pred;
            if (rc < 0) return rc;
            if (!coefficientsOnly) {
              k.dequantize_current(block, sc.quant_table->values);
              continue;
            }
            std::int16_t* plane = st->raw_data->planes[sc.comp_index & 3];
            const std::int64_t pitch = static_cast<std::int64_t>(st->McusPerRow) * sc.h * 8;
            const std::int64_t rows = static_cast<std::int64_t>(st->McuRows) * sc.v * 8;
            const std::int64_t bx = static_cast<std::int64_t>(x) * h + hb, by = static_cast<std::int64_t>(y) * v + vb;
            if (!plane || (bx + 1) * 8 > pitch || (by + 1) * 8 > rows) continue;
            for (int r = 0; r < 8; ++r)
              std::memcpy(plane + (by * 8 + r) * pitch + bx * 8, block + 8 * r, 8 * sizeof(std::int16_t));
          }
      }
      std::int32_t rc = Jpg_HandleRestart(s, scan, X, Y, x, y);
      if (rc) return rc;
      if (!coefficientsOnly) {
        rc = Jpg_OutputMcuRows(st, s, scan, x, y, n, mcu, X, Y, d, doubleSize);
        if (rc) return rc;
      }
      if (st->Interrupt) {
        const std::uint32_t next = (x + 1) % X;
        scan->resume[0] = static_cast<std::int32_t>(next);
        if (next == 0) {
          if (y + 1 == Y) {
            scan->resume[1] = 0;
            return JPG_SUCCESS;
          }
          scan->resume[1] = static_cast<std::int32_t>(y + 1);
        } else {
          scan->resume[1] = static_cast<std::int32_t>(y);
        }
        st->RoiLeft = st->RoiRight = static_cast<std::int32_t>(x);
        st->RoiTop = st->RoiBottom = static_cast<std::int32_t>(y);
        return JPG_INTERRUPT_SUCCESS;
      }
    }
    scan->resume[0] = 0;
  }
  return JPG_SUCCESS;
}
