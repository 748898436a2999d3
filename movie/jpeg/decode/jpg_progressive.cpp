// Multi-scan (progressive) decoding: every scan adds to the whole-image
// store of quantised coefficients; once every component has its final DC
// bits and its final pass over the last AC band, each scan outputs the
// image (or the region) from the store again.
#include <cstring>

#include "movie/jpeg/decode/jpg_decode.h"

namespace {

struct Layout {
  std::int32_t blocks = 0;      // blocks per MCU (B)
  std::int32_t offset[4] = {};  // first block of each frame component in an MCU
};

Layout MakeLayout(const JpgFrame& f) {
  Layout l;
  for (int c = 0; c < f.ncomps && c < 4; ++c) {
    l.offset[c] = l.blocks;
    l.blocks += f.comps[c].h * f.comps[c].v;
  }
  return l;
}

bool Complete(const JPG_STATE* st) {
  const std::uint32_t n = static_cast<std::uint32_t>(st->frame.ncomps);
  return st->dc_pass_count >= n && st->ac_pass_count >= n;
}

std::int16_t* McuInStore(const JPG_STATE* st, const Layout& l, std::uint32_t x, std::uint32_t y) {
  const std::int64_t index = static_cast<std::int64_t>(st->McusPerRow) * y + x;
  return st->coef_buffer + index * l.blocks * 64;
}

// Checks a scan against the standard's rules before any coefficient is
// touched, and records which bits each coefficient has received:
// coef_bits[c][k] is the Al of the latest pass over coefficient k of
// component c, -1 before the first.
std::int32_t CheckScan(JPG_STATE* st, const JpgScan* scan, const Layout& l) {
  if (l.blocks > kJpgMaxBlocksInMcu || !st->coef_buffer) return JPG_ERR_DATA;
  if (st->scan_counter == 1) std::memset(st->coef_bits, 0xFF, sizeof(st->coef_bits));
  const bool dc = scan->ss == 0;
  // DC scans carry only coefficient 0; AC scans carry one component.
  if (dc && scan->se != 0) return JPG_ERR_DATA;
  if (!dc && scan->ncomps != 1) return JPG_ERR_DATA;
  for (int j = 0; j < scan->ncomps; ++j) {
    const JpgScanComponent& sc = scan->comps[j];
    if (!Jpg_HuffTableBuilt(dc ? sc.dc_table : sc.ac_table) && (!dc || scan->ah == 0))
      return JPG_ERR_NO_HUFFMAN_TABLE;
    std::int8_t* bits = st->coef_bits[sc.comp_index & 3];
    for (int k = scan->ss; k <= scan->se; ++k) {
      // A refinement needs the pass before it; a first pass may come once.
      if (scan->ah != 0 ? bits[k] != scan->ah : bits[k] != -1) return JPG_ERR_DATA;
    }
    for (int k = scan->ss; k <= scan->se; ++k) bits[k] = static_cast<std::int8_t>(scan->al);
  }
  return JPG_SUCCESS;
}

// Outputs MCU (x, y) from the store.
std::int32_t OutputFromStore(JPG_STATE* st, JpgStreamBuffer* s, JpgScan* scan, const Layout& l, std::uint32_t x,
                             std::uint32_t y, std::int32_t d, std::int32_t doubleSize) {
  const JpgFrame& f = st->frame;
  const std::int16_t* src = McuInStore(st, l, x, y);
  if (Jpg_RawCoefficients(st)) {
    for (int c = 0; c < f.ncomps; ++c) {
      const JpgFrameComponent& fc = f.comps[c];
      for (int vb = 0; vb < fc.v; ++vb)
        for (int hb = 0; hb < fc.h; ++hb)
          Jpg_CopyBlockToPlane(st, c, static_cast<std::int64_t>(x) * fc.h + hb,
                               static_cast<std::int64_t>(y) * fc.v + vb, src + 64 * (l.offset[c] + vb * fc.h + hb));
    }
    return JPG_SUCCESS;
  }
  std::int16_t* mcu = st->mcu_buffer;
  std::memcpy(mcu, src, static_cast<std::size_t>(l.blocks) * 64 * sizeof(std::int16_t));
  JpgKernelTable& k = s->context->kernels;
  for (int c = 0; c < f.ncomps; ++c) {
    const std::int32_t q = f.comps[c].quant_sel;
    const std::uint16_t* table = st->quant_tables[q >= 0 && q < 4 ? q : 0].values;
    for (int b = 0; b < f.comps[c].h * f.comps[c].v; ++b) k.dequantize_current(mcu + 64 * (l.offset[c] + b), table);
  }
  return Jpg_OutputMcuRows(st, s, scan, x, y, l.blocks, mcu, static_cast<std::uint32_t>(st->McusPerRow),
                           static_cast<std::uint32_t>(st->McuRows), d, doubleSize);
}

std::int32_t Flush(JPG_STATE* st, JpgStreamBuffer* s, JpgScan* scan, const Layout& l, std::uint32_t x,
                   std::uint32_t y, std::int32_t d, std::int32_t doubleSize) {
  return Jpg_OutputMcuRows(st, s, scan, x, y, l.blocks, st->mcu_buffer, static_cast<std::uint32_t>(st->McusPerRow),
                           static_cast<std::uint32_t>(st->McuRows), d, doubleSize);
}

// Decodes the blocks of one MCU of a DC scan.
void DecodeDcMcu(JpgStreamBuffer* s, JpgScan* scan, JPG_STATE* st, const Layout& l, std::uint32_t x,
                 std::uint32_t y) {
  std::int16_t* mcu = McuInStore(st, l, x, y);
  for (int j = 0; j < scan->ncomps; ++j) {
    const JpgScanComponent& sc = scan->comps[j];
    const JpgFrameComponent& fc = st->frame.comps[sc.comp_index];
    std::int16_t* block = mcu + 64 * l.offset[sc.comp_index];
    for (int b = 0; b < fc.h * fc.v; ++b, block += 64) {
      // Failures of the passes are not acted on: the scan goes on.
      if (scan->ah == 0) {
        std::memset(block, 0, 64 * sizeof(std::int16_t));
        std::int16_t pred = static_cast<std::int16_t>(scan->resume[2 + j]);
        Jpg_DecodeDcFirst(s, sc.dc_table, block, &pred, scan->al);
        scan->resume[2 + j] = pred;
      } else {
        Jpg_DecodeDcRefine(s, block, scan->al);
      }
    }
  }
}

// The block grid of the one component of an AC scan.
struct AcGrid {
  std::int32_t ci, h, v;
  std::uint32_t cols, rows;  // blocks of the component that carry samples
};

AcGrid MakeAcGrid(const JPG_STATE* st, const JpgScan* scan) {
  const JpgFrame& f = st->frame;
  AcGrid g;
  g.ci = scan->comps[0].comp_index;
  g.h = f.comps[g.ci].h;
  g.v = f.comps[g.ci].v;
  const std::int64_t w = (static_cast<std::int64_t>(st->JpegWidth) * g.h + f.max_h - 1) / f.max_h;
  const std::int64_t hgt = (static_cast<std::int64_t>(st->JpegHeight) * g.v + f.max_v - 1) / f.max_v;
  g.cols = static_cast<std::uint32_t>((w + 7) / 8);
  g.rows = static_cast<std::uint32_t>((hgt + 7) / 8);
  return g;
}

// Decodes MCU row y of an AC scan; -25 when restart handling fails.
std::int32_t DecodeAcRow(JpgStreamBuffer* s, JpgScan* scan, JPG_STATE* st, const Layout& l, const AcGrid& g,
                         std::uint32_t y, std::uint32_t firstX) {
  const JpgScanComponent& sc = scan->comps[0];
  for (std::int32_t vb = 0; vb < g.v; ++vb) {
    const std::uint32_t by = y * static_cast<std::uint32_t>(g.v) + static_cast<std::uint32_t>(vb);
    if (by >= g.rows) break;
    for (std::uint32_t x = firstX; x < static_cast<std::uint32_t>(st->McusPerRow); ++x) {
      std::int16_t* block = McuInStore(st, l, x, y) + 64 * (l.offset[g.ci] + vb * g.h);
      for (std::int32_t hb = 0; hb < g.h; ++hb, block += 64) {
        const std::uint32_t bx = x * static_cast<std::uint32_t>(g.h) + static_cast<std::uint32_t>(hb);
        if (bx >= g.cols) break;
        if (scan->ah == 0) Jpg_DecodeAcFirst(s, block, sc.ac_table, scan->ss, scan->se, scan->al);
        else Jpg_DecodeAcRefine(s, block, sc.ac_table, scan->ss, scan->se, scan->al);
        if (Jpg_HandleRestart(s, scan, g.cols, g.rows, bx, by)) return JPG_ERR_BAD_RST;
      }
    }
  }
  return JPG_SUCCESS;
}

}  // namespace

std::int32_t Jpg_DecodeProgressiveScan(JpgStreamBuffer* s, JpgScan* scan, JPG_STATE* st, std::int32_t d) {
  const Layout l = MakeLayout(st->frame);
  if (scan->resume[0] == 0 && scan->resume[1] == 0) {
    std::int32_t rc = CheckScan(st, scan, l);
    if (rc) return rc;
  }
  const std::uint32_t X = static_cast<std::uint32_t>(st->McusPerRow), Y = static_cast<std::uint32_t>(st->McuRows);
  const std::int32_t doubleSize = Jpg_DoubleSizeFlag(&st->frame);
  std::int32_t dX = 0, dY = 0;
  Jpg_DelayFlags(st, false, &dX, &dY);
  const bool complete = Complete(st);
  const bool flushes = complete && !Jpg_RawCoefficients(st);

  if (scan->ss == 0) {
    auto step = [&](std::uint32_t x, std::uint32_t y, bool rowException) {
      return Jpg_InterruptStep(st, scan, x, y, X, Y, dX, dY, rowException);
    };
    for (std::uint32_t y = static_cast<std::uint32_t>(scan->resume[1]); y < Y; ++y) {
      for (std::uint32_t x = static_cast<std::uint32_t>(scan->resume[0]); x < X; ++x) {
        DecodeDcMcu(s, scan, st, l, x, y);
        if (Jpg_HandleRestart(s, scan, X, Y, x, y)) return JPG_ERR_BAD_RST;
        if (complete) {
          std::int32_t rc = OutputFromStore(st, s, scan, l, x, y, d, doubleSize);
          if (rc) return rc;
        }
        std::int32_t rc = step(x, y, true);
        if (rc) return rc < 0 ? JPG_SUCCESS : JPG_INTERRUPT_SUCCESS;
      }
      scan->resume[0] = 0;
      if (dX && flushes) {
        std::int32_t rc = Flush(st, s, scan, l, X, y, d, doubleSize);
        if (rc) return rc;
        rc = step(X, y, true);
        if (rc) return rc < 0 ? JPG_SUCCESS : JPG_INTERRUPT_SUCCESS;
      }
    }
    if (dY && flushes) {
      for (std::uint32_t x = static_cast<std::uint32_t>(scan->resume[0]); x <= X; ++x) {
        std::int32_t rc = Flush(st, s, scan, l, x, Y, d, doubleSize);
        if (rc) return rc;
        rc = step(x, Y, false);
        if (rc) return rc < 0 ? JPG_SUCCESS : JPG_INTERRUPT_SUCCESS;
      }
    }
    scan->resume[0] = scan->resume[1] = 0;
    return JPG_SUCCESS;
  }

  const AcGrid g = MakeAcGrid(st, scan);
  for (std::uint32_t y = static_cast<std::uint32_t>(scan->resume[1]); y < Y; ++y) {
    if (DecodeAcRow(s, scan, st, l, g, y, 0)) return JPG_ERR_BAD_RST;
    if (complete) {
      for (std::uint32_t x = 0; x < X; ++x) {
        std::int32_t rc = OutputFromStore(st, s, scan, l, x, y, d, doubleSize);
        if (rc) return rc;
      }
      if (flushes) {
        std::int32_t rc = Flush(st, s, scan, l, X, y, d, doubleSize);
        if (rc) return rc;
      }
    }
    if (st->Interrupt) {
      scan->resume[0] = 0;
      scan->resume[1] = static_cast<std::int32_t>(y + 1);
      if (y + 1 == Y + static_cast<std::uint32_t>(dY)) {
        scan->resume[1] = 0;
        return JPG_SUCCESS;
      }
      Jpg_ReportInterruptedMcu(st, static_cast<std::int32_t>(X) - 1, static_cast<std::int32_t>(y) - dY);
      return JPG_INTERRUPT_SUCCESS;
    }
  }
  if (dY && flushes) {
    for (std::uint32_t x = 0; x <= X; ++x) {
      std::int32_t rc = Flush(st, s, scan, l, x, Y, d, doubleSize);
      if (rc) return rc;
    }
  }
  scan->resume[0] = scan->resume[1] = 0;
  return JPG_SUCCESS;
}

std::int32_t Jpg_DecodeProgressiveScanRegion(JpgStreamBuffer* s, JpgScan* scan, JPG_STATE* st, std::int32_t d) {
  const Layout l = MakeLayout(st->frame);
  if (scan->resume[0] == 0 && scan->resume[1] == 0) {
    std::int32_t rc = CheckScan(st, scan, l);
    if (rc) return rc;
  }
  const JpgFrame& f = st->frame;
  const std::uint32_t X = static_cast<std::uint32_t>(st->McusPerRow), Y = static_cast<std::uint32_t>(st->McuRows);
  const std::int32_t doubleSize = Jpg_DoubleSizeFlag(&f);
  std::int32_t dX = 0, dY = 0;
  Jpg_DelayFlags(st, true, &dX, &dY);
  const bool complete = Complete(st);
  const bool flushes = complete && !Jpg_RawCoefficients(st);
  const std::int64_t b = 8 / d, mw = f.max_h * b, mh = f.max_v * b;
  const JpgMcuRange r = Jpg_RegionMcus(st, mw, mh, X, Y, dX, dY);
  const std::int32_t done = complete ? JPG_ROI_SUCCESS : JPG_SUCCESS;

  if (scan->ss == 0) {
    for (std::uint32_t y = static_cast<std::uint32_t>(scan->resume[1]); y < Y; ++y) {
      const bool rowOut = complete && y >= r.y0 && y < r.y1;
      for (std::uint32_t x = static_cast<std::uint32_t>(scan->resume[0]); x < X; ++x) {
        DecodeDcMcu(s, scan, st, l, x, y);
        if (Jpg_HandleRestart(s, scan, X, Y, x, y)) return JPG_ERR_BAD_RST;
        if (!rowOut || x < r.x0 || x >= r.x1) continue;
        std::int32_t rc = OutputFromStore(st, s, scan, l, x, y, d, doubleSize);
        if (rc) return rc;
        // The last step of the scan goes on to its flush calls.
        if (st->Interrupt && !(dX && x == r.x0) && !(dY && y == r.y0) && !(x + 1 == X && y + 1 == Y)) {
          scan->resume[0] = static_cast<std::int32_t>((x + 1) % X);
          scan->resume[1] = static_cast<std::int32_t>(scan->resume[0] == 0 ? y + 1 : y);
          Jpg_ReportInterruptedMcu(st, static_cast<std::int32_t>(x) - dX, static_cast<std::int32_t>(y) - dY);
          return JPG_INTERRUPT_SUCCESS;
        }
      }
      scan->resume[0] = 0;
      // The region's last column and row come out through flush calls.
      if (rowOut && dX && flushes && r.x1 == X) {
        std::int32_t rc = Flush(st, s, scan, l, X, y, d, doubleSize);
        if (rc) return rc;
      }
    }
  } else {
    const AcGrid g = MakeAcGrid(st, scan);
    for (std::uint32_t y = static_cast<std::uint32_t>(scan->resume[1]); y < Y; ++y) {
      if (DecodeAcRow(s, scan, st, l, g, y, 0)) return JPG_ERR_BAD_RST;
      if (complete && y >= r.y0 && y < r.y1) {
        for (std::uint32_t x = r.x0; x < r.x1; ++x) {
          std::int32_t rc = OutputFromStore(st, s, scan, l, x, y, d, doubleSize);
          if (rc) return rc;
        }
        if (dX && flushes && r.x1 == X) {
          std::int32_t rc = Flush(st, s, scan, l, X, y, d, doubleSize);
          if (rc) return rc;
        }
      }
      if (st->Interrupt) {
        scan->resume[0] = 0;
        scan->resume[1] = static_cast<std::int32_t>(y + 1);
        if (y + 1 == Y) {
          scan->resume[1] = 0;
          break;
        }
        Jpg_ReportInterruptedMcu(st, static_cast<std::int32_t>(X) - 1, static_cast<std::int32_t>(y) - dY);
        return JPG_INTERRUPT_SUCCESS;
      }
    }
  }
  if (dY && flushes && r.y1 == Y) {
    for (std::uint32_t x = r.x0; x <= r.x1; ++x) {
      std::int32_t rc = Flush(st, s, scan, l, x, Y, d, doubleSize);
      if (rc) return rc;
    }
  }
  scan->resume[0] = scan->resume[1] = 0;
  return done;
}
