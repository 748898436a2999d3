// Quantisation and Huffman table segments and the Huffman decoding tables.
#include <cstring>

#include "movie/jpeg/decode/jpg_decode.h"

std::int32_t Jpg_BuildHuffmanDecodeTables(const std::uint8_t counts[16], const std::uint8_t* values,
                                          std::uint32_t tableClass, std::uint32_t id, JpgHuffDecodeTable* t) {
  t->table_class = tableClass;
  t->id = id;
  std::uint32_t total = 0;
  for (int k = 0; k < 16; ++k) total += counts[k];
  if (total > 256) return JPG_ERR_BAD_HUFFMAN_TABLE;
  std::memset(t->mincode, 0, sizeof(t->mincode));
  std::memset(t->maxcode, 0, sizeof(t->maxcode));
  std::memset(t->valptr, 0, sizeof(t->valptr));
  std::memset(t->lookahead, 0, sizeof(t->lookahead));
  std::memset(t->huffval, 0, sizeof(t->huffval));
  std::uint32_t code = 0;
  std::uint32_t index = 0;
  for (int len = 1; len <= 16; ++len) {
    const std::uint32_t n = counts[len - 1];
    if (n == 0) {
      t->maxcode[len] = 0xFFFF;
    } else {
      // Codes of one length must fit in that many bits (an over-full count
      // list would run the look-ahead fill past its table).
      if (code + n > (1u << len)) return JPG_ERR_BAD_HUFFMAN_TABLE;
      t->valptr[len] = static_cast<std::uint16_t>(index);
      t->mincode[len] = static_cast<std::uint16_t>(code);
      for (std::uint32_t i = 0; i < n; ++i) {
        const std::uint32_t symbol = values[index];
        t->huffval[index] = static_cast<std::uint16_t>(symbol);
        if (len <= 8) {
          const std::uint32_t shift = 8 - len;
          const std::uint32_t first = code << shift;
          for (std::uint32_t e = 0; e < (1u << shift); ++e) t->lookahead[first + e] = (static_cast<std::uint32_t>(len) << 16) | symbol;
        }
        ++code;
        ++index;
      }
      t->maxcode[len] = static_cast<std::uint16_t>(code - 1);
    }
    code <<= 1;
  }
  t->maxcode[17] = 0xFFFF;
  return JPG_SUCCESS;
}

bool Jpg_HuffTableBuilt(const JpgHuffDecodeTable* t) { return t && t->maxcode[17] == 0xFFFF; }

void Jpg_ReorderQuantTable(std::uint16_t* table) {
  std::uint16_t zz[64];
  std::memcpy(zz, table, sizeof(zz));
  for (int k = 0; k < 64; ++k) table[kJpgNaturalOrder[k]] = zz[k];
  std::memset(table + 64, 0, 16 * sizeof(std::uint16_t));
}

void Jpg_PrepareQuantTable(JpgQuantTable* q, const std::uint8_t* entries, std::uint32_t precision,
                           std::uint32_t dctMethod) {
  for (int k = 0; k < 64; ++k)
    q->values[k] = precision ? static_cast<std::uint16_t>((entries[2 * k] << 8) | entries[2 * k + 1]) : entries[k];
  if (dctMethod == 1) Jpg_ReorderQuantTable(q->values);
  else Jpg_ScaleQuantTableAan(q->values);
}

std::int32_t Jpg_ReadDQT(JPG_STATE* st, JpgStreamBuffer* s, std::uint32_t dctMethod) {
  JpgPayload seg;
  std::int32_t rc = Jpg_ReadSegmentLength(s, &seg);
  if (rc) return rc;
  if (seg.size > 516) return JPG_ERR_DATA;
  rc = Jpg_TakePayload(s, &seg);
  if (rc) return rc;
  const std::uint32_t size = seg.size;
  const std::uint8_t* p = seg.data;
  std::uint32_t pos = 0;
  while (pos < size && rc == JPG_SUCCESS) {
    const std::uint32_t pq = p[pos] >> 4, tq = p[pos] & 15;
    if (tq > 3) {
      rc = JPG_ERR_BAD_QUANT_TABLE;
      break;
    }
    const std::uint32_t bytes = pq ? 128 : 64;
    // The entries must lie inside the segment.
    if (pos + 1 + bytes > size) {
      rc = JPG_ERR_BAD_QUANT_TABLE;
      break;
    }
    JpgQuantTable& q = st->quant_tables[tq];
    q.precision = static_cast<std::int32_t>(pq);
    if (st->qtable_max <= tq) st->qtable_max = tq + 1;
    const std::uint8_t* e = p + pos + 1;
    if (st->raw_qtables[tq].values) {
      st->raw_qtables[tq].id = static_cast<std::uint8_t>(tq);
      std::memcpy(st->raw_qtables[tq].values, e, bytes);
    }
    Jpg_PrepareQuantTable(&q, e, pq, dctMethod);
    if (st->qtable_count < 4) ++st->qtable_count;
    pos += 1 + bytes;
  }
  return rc;
}

std::int32_t Jpg_ReadDHT(JPG_STATE* st, JpgStreamBuffer* s) {
  JpgPayload seg;
  std::int32_t rc = Jpg_ReadSegmentLength(s, &seg);
  if (rc) return rc;
  if (seg.size > 1091) return JPG_ERR_DATA;
  if (seg.size == 0) return JPG_SUCCESS;
  rc = Jpg_TakePayload(s, &seg);
  if (rc) return rc;
  const std::uint32_t size = seg.size;
  const std::uint8_t* p = seg.data;
  std::uint32_t pos = 0;
  while (pos < size) {
    if (pos + 17 > size) {
      rc = JPG_ERR_DATA;  // the payload ends inside a table header
      break;
    }
    const std::uint32_t tc = p[pos] >> 4, th = p[pos] & 15;
    if (tc > 1 || th > 3) {
      rc = JPG_ERR_BAD_HUFFMAN_TABLE;
      break;
    }
    if (st->htable_pairs <= th) st->htable_pairs = th + 1;
    const std::uint8_t* counts = p + pos + 1;
    std::uint32_t total = 0;
    for (int k = 0; k < 16; ++k) total += counts[k];
    if (total > 256 || pos + 17 + total > size) {
      rc = JPG_ERR_BAD_HUFFMAN_TABLE;
      break;
    }
    const std::uint8_t* values = counts + 16;
    JpgRawHuffTable& raw = st->raw_htables[tc + 2 * th];
    if (raw.counts && raw.values) {
      raw.table_class = static_cast<std::uint8_t>(tc);
      raw.id = static_cast<std::uint8_t>(th);
      std::memcpy(raw.counts, counts, 16);
      std::memcpy(raw.values, values, total);
    }
    JpgHuffDecodeTable* t = tc ? &st->ac_huff_tables[th] : &st->dc_huff_tables[th];
    if (Jpg_BuildHuffmanDecodeTables(counts, values, tc, th, t)) {
      t->maxcode[17] = 0;  // not usable
      rc = JPG_ERR_BAD_HUFFMAN_TABLE;
      break;
    }
    if (tc) {
      if (st->ac_htable_count < 4) ++st->ac_htable_count;
    } else if (st->dc_htable_count < 4) {
      ++st->dc_htable_count;
    }
    pos += 17 + total;
  }
  return rc;
}
