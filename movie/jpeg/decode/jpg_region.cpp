// Region-of-interest decoding of sequential scans, with the region cache
// that remembers the decoder's state at the start of each MCU row so that
// a later region read of the same stream starts where it is needed.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "movie/jpeg/decode/jpg_decode.h"

namespace {

bool FileStream(const JpgStreamBuffer* s) { return s->file != nullptr; }

// The file offset of the next unread byte.
std::int64_t FilePosition(const JpgStreamBuffer* s) {
  const long told = std::ftell(s->file);
  return told < 0 ? -1 : static_cast<std::int64_t>(told) - (s->room > 0 ? s->room : 0);
}

std::uint64_t Fnv(std::uint64_t h, const std::uint8_t* p, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}

// Identifies the bytes being read: their contents, and for memory the
// buffer's address (cached positions are pointers into it).
bool StreamKey(const JPG_STATE* st, const JpgStreamBuffer* s, std::uint64_t* key, std::uint32_t* size) {
  std::uint64_t h = 1469598103934665603ull;
  if (!FileStream(s)) {
    const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(s->start);
    h = Fnv(h, reinterpret_cast<const std::uint8_t*>(&at), sizeof(at));
    h = Fnv(h, s->start, s->size);
    *key = h;
    *size = s->size;
    return true;
  }
  std::FILE* f = st->JpegFileName ? std::fopen(st->JpegFileName, "rb") : nullptr;
  if (!f) return false;
  std::uint8_t buf[4096];
  std::size_t n;
  std::uint32_t total = 0;
  h = Fnv(h, reinterpret_cast<const std::uint8_t*>("file"), 4);
  while ((n = std::fread(buf, 1, sizeof(buf), f)) > 0) {
    h = Fnv(h, buf, n);
    total += static_cast<std::uint32_t>(n);
  }
  std::fclose(f);
  *key = h;
  *size = total;
  return true;
}

// Records where the stream stands: the next byte and the bit accumulator.
void CaptureStream(const JpgStreamBuffer* s, JpgRowState* e) {
  e->bit_low = static_cast<std::uint32_t>(s->bit_acc);
  e->bit_high = static_cast<std::uint32_t>(s->bit_acc >> 32);
  e->bit_count = s->bit_count;
  e->pending_marker = static_cast<std::uint8_t>(s->pending_marker);
  e->position = FileStream(s) ? static_cast<std::intptr_t>(FilePosition(s)) : reinterpret_cast<std::intptr_t>(s->cur);
}

}  // namespace

std::int32_t Jpg_PrepareRegionCache(JPG_STATE* st, JpgStreamBuffer* s) {
  std::uint64_t key = 0;
  std::uint32_t size = 0;
  const bool known = StreamKey(st, s, &key, &size);
  JpgRegionCache* cache = st->region_cache;
  if (cache && known && cache->stream_key == key && cache->stream_size == size) return JPG_SUCCESS;
  if (!cache) {
    cache = static_cast<JpgRegionCache*>(Jpg_Alloc(sizeof(JpgRegionCache)));
    if (!cache) return JPG_ERR_MEMORY;
    st->region_cache = cache;
  }
  // Another stream: nothing the cache holds may be restored. Entry 0 is the
  // start of this scan; every other entry is unknown.
  std::memset(cache, 0, sizeof(*cache));
  for (int r = 1; r < kJpgRegionCacheRows; ++r) cache->rows[r].position = -1;
  CaptureStream(s, &cache->rows[0]);
  // An unreadable file cannot be told apart from the next one: never trusted.
  cache->stream_key = known ? key : 0;
  cache->stream_size = known ? size : 0xFFFFFFFFu;
  return JPG_SUCCESS;
}

bool Jpg_RowStateKnown(const JPG_STATE* st, std::int32_t r) {
  return st->region_cache && r >= 0 && r < kJpgRegionCacheRows && st->region_cache->rows[r].position != -1;
}

void Jpg_SaveRowState(std::int32_t r, JpgStreamBuffer* s, JpgScan* scan, JPG_STATE* st) {
  if (!st->region_cache || r < 0 || r >= kJpgRegionCacheRows) return;
  JpgRowState& e = st->region_cache->rows[r];
  for (int i = 0; i < 4; ++i) e.predictors[i] = scan->resume[2 + i];
  CaptureStream(s, &e);
}

std::int32_t Jpg_RestoreRowState(std::int32_t r, JpgStreamBuffer* s, JpgScan* scan, JPG_STATE* st) {
  if (!Jpg_RowStateKnown(st, r)) return JPG_ERR_FILE;
  const JpgRowState& e = st->region_cache->rows[r];
  s->bit_acc = (static_cast<std::uint64_t>(e.bit_high) << 32) | e.bit_low;
  s->bit_count = e.bit_count;
  s->pending_marker = e.pending_marker;
  for (int i = 0; i < 4; ++i) scan->resume[2 + i] = e.predictors[i];
  if (FileStream(s)) {
    if (e.position < 0 || e.position > 0x7FFFFFFF) return JPG_ERR_FILE;
    s->byte_count = static_cast<std::uint32_t>(e.position);
    if (!Jpg_FileSeek(s->file, static_cast<std::int32_t>(e.position), JPG_SEEK_BEGIN)) return JPG_ERR_FILE;
    s->room = 0;
    s->cur = s->end = s->buffer;
    if (Jpg_RefillInput(s)) return JPG_ERR_FILE;
    return JPG_SUCCESS;
  }
  // A position outside the buffer being read is never restored.
  const std::uint8_t* p = reinterpret_cast<const std::uint8_t*>(e.position);
  if (!s->start || p < s->start || p > s->start + s->size) return JPG_ERR_FILE;
  s->cur = const_cast<std::uint8_t*>(p);
  s->byte_count = static_cast<std::uint32_t>(p - s->start);
  s->room = static_cast<std::int32_t>(s->size - s->byte_count);
  return JPG_SUCCESS;
}

JpgMcuRange Jpg_RegionMcus(const JPG_STATE* st, std::int64_t mw, std::int64_t mh, std::uint32_t X, std::uint32_t Y,
                           std::int32_t dX, std::int32_t dY) {
  JpgMcuRange r;
  r.x0 = static_cast<std::uint32_t>(st->RoiLeft / mw);
  r.x1 = static_cast<std::uint32_t>((st->RoiRight + mw - 1) / mw);
  r.y0 = static_cast<std::uint32_t>(st->RoiTop / mh);
  r.y1 = static_cast<std::uint32_t>((st->RoiBottom + mh - 1) / mh);
  if (st->RoiRight == 0 || r.x1 > X) r.x1 = X;
  if (st->RoiBottom == 0 || r.y1 > Y) r.y1 = Y;
  if (r.x0 && dX) --r.x0;
  if (r.y0 && dY) --r.y0;
  if (r.x1 < X && dX) ++r.x1;
  if (r.y1 < Y && dY) ++r.y1;
  return r;
}

namespace {

// Passes over MCUs [from, to) of row y with the DC-only decoder.
std::int32_t PassOver(JPG_STATE* st, JpgStreamBuffer* s, JpgScan* scan, const JpgSeqGrid& g, std::uint32_t y,
                      std::uint32_t from, std::uint32_t to) {
  for (std::uint32_t x = from; x < to; ++x) {
    if (Jpg_DecodeSequentialMcu(st, s, scan, x, y, true)) return JPG_ERR_DATA;
    if (Jpg_HandleRestart(s, scan, g.X, g.Y, x, y)) return JPG_ERR_BAD_RST;
  }
  return JPG_SUCCESS;
}

}  // namespace

std::int32_t Jpg_DecodeSequentialScanRegion(JpgStreamBuffer* s, JpgScan* scan, JPG_STATE* st, std::int32_t d) {
  JpgSeqGrid g;
  if (!Jpg_SequentialGrid(st, scan, &g)) return JPG_ERR_DATA;
  const JpgFrame& f = st->frame;
  const std::uint32_t X = g.X, Y = g.Y;
  const std::int32_t doubleSize = Jpg_DoubleSizeFlag(&f);
  std::int32_t dX = 0, dY = 0;
  Jpg_DelayFlags(st, true, &dX, &dY);
  const bool coefficientsOnly = Jpg_RawCoefficients(st);
  const bool interleaved = scan->ncomps > 1;
  std::int64_t mw = interleaved ? 8 * f.max_h : 8 * f.max_h / scan->comps[0].h;
  std::int64_t mh = interleaved ? 8 * f.max_v : 8 * f.max_v / scan->comps[0].v;
  mw = mw / d > 0 ? mw / d : 1;
  mh = mh / d > 0 ? mh / d : 1;
  const JpgMcuRange range = Jpg_RegionMcus(st, mw, mh, X, Y, dX, dY);
  const std::uint32_t x0 = range.x0, x1 = range.x1, y0 = range.y0, y1 = range.y1;
  const bool laterScan = st->NonInterleaved == 1 && s->out_components != 0;
  std::uint32_t startCol = static_cast<std::uint32_t>(scan->resume[0]);
  const std::uint32_t first = std::max(static_cast<std::uint32_t>(scan->resume[1]), y0);
  std::int16_t* mcu = st->mcu_buffer;

  if (startCol == 0) {
    if (laterScan) {
      // The cache belongs to the first scan: pass the rows above over.
      for (std::uint32_t r = 0; r < first; ++r) {
        std::int32_t rc = PassOver(st, s, scan, g, r, 0, X);
        if (rc) return rc;
      }
    } else if (Jpg_RowStateKnown(st, static_cast<std::int32_t>(first))) {
      if (Jpg_RestoreRowState(static_cast<std::int32_t>(first), s, scan, st)) return JPG_ERR_FILE;
    } else {
      std::int32_t k = static_cast<std::int32_t>(std::min<std::uint32_t>(first, kJpgRegionCacheRows - 1));
      while (k > 0 && !Jpg_RowStateKnown(st, k)) --k;
      if (Jpg_RestoreRowState(k, s, scan, st)) return JPG_ERR_FILE;
      for (std::uint32_t r = static_cast<std::uint32_t>(k); r < first; ++r) {
        std::int32_t rc = PassOver(st, s, scan, g, r, 0, X);
        if (rc) return rc;
        Jpg_SaveRowState(static_cast<std::int32_t>(r + 1), s, scan, st);
      }
    }
  }

  const bool interrupts = st->Interrupt && st->NonInterleaved != 1;
  for (std::uint32_t y = first; y < y1; ++y, startCol = 0) {
    std::int32_t rc = PassOver(st, s, scan, g, y, startCol, x0);
    if (rc) return rc;
    for (std::uint32_t x = std::max(startCol, x0); x < x1; ++x) {
      if (Jpg_DecodeSequentialMcu(st, s, scan, x, y, false)) return JPG_ERR_DATA;
      if (Jpg_HandleRestart(s, scan, X, Y, x, y)) return JPG_ERR_BAD_RST;
      if (!coefficientsOnly) {
        rc = Jpg_OutputMcuRows(st, s, scan, x, y, g.n, mcu, X, Y, d, doubleSize);
        if (rc) return rc;
      }
      if (interrupts && !(dX && x == x0) && !(dY && y == y0)) {
        if (x != x1 - 1) {
          scan->resume[0] = static_cast<std::int32_t>(x + 1);
          scan->resume[1] = static_cast<std::int32_t>(y);
          Jpg_ReportInterruptedMcu(st, static_cast<std::int32_t>(x) - dX, static_cast<std::int32_t>(y) - dY);
          return JPG_INTERRUPT_SUCCESS;
        }
        scan->resume[0] = scan->resume[1] = 0;
      }
    }
    // The last column comes out through a flush call at the grid's end.
    if (dX && !coefficientsOnly && x1 == X) {
      rc = Jpg_OutputMcuRows(st, s, scan, X, y, g.n, mcu, X, Y, d, doubleSize);
      if (rc) return rc;
    }
    if (y + 1 < Y) {
      const std::int32_t next = static_cast<std::int32_t>(y + 1);
      if (laterScan || !Jpg_RowStateKnown(st, next)) {
        rc = PassOver(st, s, scan, g, y, x1, X);
        if (rc) return rc;
        if (!laterScan) Jpg_SaveRowState(next, s, scan, st);
      } else if (Jpg_RestoreRowState(next, s, scan, st)) {
        return JPG_ERR_FILE;
      }
    }
  }
  if (dY && !coefficientsOnly && y1 == Y) {
    for (std::uint32_t x = x0; x <= x1 && x <= X; ++x) {
      std::int32_t rc = Jpg_OutputMcuRows(st, s, scan, x, Y, g.n, mcu, X, Y, d, doubleSize);
      if (rc) return rc;
    }
  }
  scan->resume[0] = scan->resume[1] = 0;
  if (s->context->kernels.end_simd) s->context->kernels.end_simd();
  if (st->NonInterleaved == 1 && st->ac_pass_count < static_cast<std::uint32_t>(f.ncomps)) return JPG_SUCCESS;
  return JPG_ROI_SUCCESS;
}
