// Interpolating up-sampling: the row ring of recent MCUs and the one-MCU
// output delay that lets an MCU be output once its right (and lower)
// neighbours are known. Also the start of a new image on a record.
#include <cstring>

#include "movie/jpeg/decode/jpg_decode.h"

namespace {

// Calls fn(first block, block count, h, v) for each component whose blocks
// the MCU buffer holds, in buffer order.
template <typename Fn>
void ForEachComponent(const JPG_STATE* st, std::int32_t n, Fn fn) {
  const JpgScan* scan = st->current_scan;
  const JpgFrame& f = st->frame;
  if (st->scan_counter == 0 && scan) {
    if (scan->ncomps == 1) {
      fn(0, 1, scan->comps[0].h, scan->comps[0].v);
      return;
    }
    std::int32_t b = 0;
    for (int c = 0; c < scan->ncomps && b < n; ++c) {
      const std::int32_t k = scan->comps[c].h * scan->comps[c].v;
      fn(b, k, scan->comps[c].h, scan->comps[c].v);
      b += k;
    }
    return;
  }
  std::int32_t b = 0;
  for (int c = 0; c < f.ncomps && b < n; ++c) {
    const std::int32_t k = f.comps[c].h * f.comps[c].v;
    fn(b, k, f.comps[c].h, f.comps[c].v);
    b += k;
  }
}

// Within every block of a component with factor 1 in that direction,
// entries from k on repeat entry k - 1 (samples past the image edge).
void RepeatEdge(const JPG_STATE* st, std::int16_t* mcu, std::int32_t n, std::int32_t k, bool across) {
  if (k < 1 || k > 7) return;
  ForEachComponent(st, n, [&](std::int32_t first, std::int32_t count, std::int32_t h, std::int32_t v) {
    if ((across ? h : v) != 1) return;
    for (std::int32_t b = first; b < first + count && b < n; ++b) {
      std::int16_t* blk = mcu + 64 * b;
      for (int i = 0; i < 8; ++i)
        for (int j = k; j < 8; ++j) {
          if (across) blk[8 * i + j] = blk[8 * i + k - 1];
          else blk[8 * j + i] = blk[8 * (k - 1) + i];
        }
    }
  });
}

}  // namespace

void Jpg_ReleaseRowRing(JPG_STATE* st) {
  if (!st->row_ring) return;
  // The rows rotate; the one allocation starts at the lowest of them.
  std::int16_t* lowest = st->row_ring->rows[0];
  for (int i = 1; i < 4; ++i)
    if (st->row_ring->rows[i] && (!lowest || st->row_ring->rows[i] < lowest)) lowest = st->row_ring->rows[i];
  Jpg_Release(lowest);
  Jpg_Release(st->row_ring);
  st->row_ring = nullptr;
}

void Jpg_DelayFlags(const JPG_STATE* st, bool, std::int32_t* dX, std::int32_t* dY) {
  // The delay exists for the layouts the interpolating filters handle:
  // (2,1) horizontally, (2,2) in both directions.
  const bool on = st->upsampling_method == 1 && !Jpg_RawCoefficients(st);
  *dX = on && st->frame.max_h == 2 && st->frame.max_v < 3 ? 1 : 0;
  *dY = on && st->frame.max_h == 2 && st->frame.max_v == 2 ? 1 : 0;
}

std::int32_t Jpg_PrepareRowRing(JPG_STATE* st) {
  const std::int64_t perRow =
      static_cast<std::int64_t>(Jpg_BlocksPerMcu(st->frame)) * 64 * (static_cast<std::int64_t>(st->McusPerRow) + 2);
  if (perRow <= 0 || perRow > (static_cast<std::int64_t>(1) << 28)) return JPG_ERR_MEMORY;
  // A ring sized for a narrower image is regrown, never overrun.
  if (st->row_ring && st->row_ring->row_values >= perRow) return JPG_SUCCESS;
  Jpg_ReleaseRowRing(st);
  auto* ring = static_cast<JpgRowRing*>(Jpg_Alloc(sizeof(JpgRowRing)));
  if (!ring) return JPG_ERR_MEMORY;
  const std::size_t bytes = static_cast<std::size_t>(perRow) * 4 * sizeof(std::int16_t);
  auto* rows = static_cast<std::int16_t*>(Jpg_Alloc(bytes));
  if (!rows) {
    Jpg_Release(ring);
    return JPG_ERR_MEMORY;
  }
  std::memset(rows, 0, bytes);
  for (int i = 0; i < 4; ++i) ring->rows[i] = rows + perRow * i;
  ring->last_row = 0;
  ring->row_values = static_cast<std::int32_t>(perRow);
  st->row_ring = ring;
  return JPG_SUCCESS;
}

void Jpg_BeginImage(JPG_STATE* st) {
  JpgScan* scan = st->current_scan;
  if (scan && (scan->resume[0] != 0 || scan->resume[1] != 0)) return;  // an interrupted scan goes on
  Jpg_FreeScan(scan);
  st->current_scan = nullptr;
  if (st->scan_counter == 0) return;
  st->scan_counter = 0;
  st->dc_pass_count = st->ac_pass_count = 0;
  Jpg_Release(st->coef_buffer);
  st->coef_buffer = nullptr;
}

bool Jpg_InterpolationDelay(JPG_STATE* st, std::uint32_t* px, std::uint32_t* py, std::int32_t n,
                            std::int16_t* mcu, std::uint32_t X, std::uint32_t Y, std::int32_t d) {
  std::uint32_t x = *px, y = *py;
  const bool flush = x == X || y == Y;
  const JpgFrame& f = st->frame;
  const bool horizontal = f.max_h == 2 && f.max_v == 1;
  const bool twoWay = f.max_h == 2 && f.max_v == 2 && d == 1;
  JpgRowRing* ring = st->row_ring;
  const std::int64_t slot = static_cast<std::int64_t>(n) * 64;
  if ((!horizontal && !twoWay) || !ring || (static_cast<std::int64_t>(X) + 2) * slot > ring->row_values)
    return !flush;  // no delay for this layout
  const std::int32_t b = 8 / d;
  const std::size_t slotBytes = static_cast<std::size_t>(slot) * sizeof(std::int16_t);
  const std::int32_t width = st->JpegWidth, height = st->JpegHeight < 0 ? -st->JpegHeight : st->JpegHeight;
  auto at = [&](int row, std::int64_t s) { return ring->rows[row] + s * slot; };

  if (horizontal) {
    if (x != X) {
      if (x == X - 1 && width % 16) RepeatEdge(st, mcu, n, ((width % 16) - 1 + 2 * d) / (2 * d), true);
      std::memcpy(at(1, x + 1), mcu, slotBytes);
      for (std::int32_t r = 0; r < n * 8; ++r) {
        if (x == 0) at(1, 0)[8 * r + b - 1] = mcu[8 * r];
        if (x == X - 1) at(1, X + 1)[8 * r] = mcu[8 * r + b - 1];
      }
    }
    if (x <= static_cast<std::uint32_t>(st->RoiLeft / (2 * b))) return false;
    std::memcpy(mcu, at(1, x), slotBytes);
    *px = x - 1;
    return true;
  }

  // Two-way: ring row 0 is the MCU row above the one output, 1 its own, 2 the one below.
  if (static_cast<std::int32_t>(y) != ring->last_row) {
    std::int16_t* old0 = ring->rows[0];
    ring->rows[0] = ring->rows[1];
    ring->rows[1] = ring->rows[2];
    if (y == Y) {
      ring->rows[2] = ring->rows[3];
      ring->rows[3] = old0;
    } else {
      ring->rows[2] = old0;
    }
    ring->last_row = static_cast<std::int32_t>(y);
  }
  if (!flush) {
    if (x == X - 1 && width % 16) RepeatEdge(st, mcu, n, ((width % 16) + 1) / 2, true);
    if (y == Y - 1 && height % 16) RepeatEdge(st, mcu, n, ((height % 16) + 1) / 2, false);
    std::memcpy(at(2, x + 1), mcu, slotBytes);
    for (std::int32_t r = 0; r < n * 8; ++r) {
      if (x == 0) at(2, 0)[8 * r + 7] = mcu[8 * r];
      if (x == X - 1) at(2, X + 1)[8 * r] = mcu[8 * r + 7];
    }
    for (std::int32_t blk = 0; blk < n; ++blk) {
      const std::int16_t* m = mcu + 64 * blk;
      // Pad rows above the first MCU row and below the last repeat the edge.
      if (y == 0) {
        std::memcpy(at(1, x + 1) + 64 * blk + 56, m, 8 * sizeof(std::int16_t));
        if (x == 0) at(1, 0)[64 * blk + 63] = m[0];
        if (x == X - 1) at(1, X + 1)[64 * blk + 56] = m[7];
      }
      if (y == Y - 1) {
        std::memcpy(at(3, x + 1) + 64 * blk, m + 56, 8 * sizeof(std::int16_t));
        if (x == 0) at(3, 0)[64 * blk + 7] = m[56];
        if (x == X - 1) at(3, X + 1)[64 * blk] = m[63];
      }
    }
  }
  if (x <= static_cast<std::uint32_t>(st->RoiLeft / 16) || y <= static_cast<std::uint32_t>(st->RoiTop / 16))
    return false;
  std::memcpy(mcu, at(1, x), slotBytes);
  *px = x - 1;
  *py = y - 1;
  return true;
}
