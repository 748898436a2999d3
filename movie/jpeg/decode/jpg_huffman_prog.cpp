// The block decoders of progressive scans: DC first pass and refinement, AC
// first pass and refinement. A marker met in the entropy data ends the
// block early with success; the scan decoders find it pending.
#include "movie/jpeg/decode/jpg_decode.h"

namespace {

// A marker ends the block with success; failures pass up.
std::int32_t Done(std::int32_t rc) { return rc == JPG_MARKER_REACHED ? 0 : rc; }

std::int16_t* At(std::int16_t* block, std::int32_t k) { return block + kJpgNaturalOrder[k < 79 ? k : 79]; }

// Correction bits for the non-zero coefficients from *k up to se; zero
// coefficients count down `zeros` and the walk stops on the one that takes
// it below 0 (left at *k). zeros < 0 on entry walks to se.
std::int32_t Correct(JpgStreamBuffer* s, std::int16_t* block, std::int32_t* k, std::int32_t se, std::int32_t zeros,
                     std::int32_t p1, std::int32_t m1) {
  for (; *k <= se; ++*k) {
    std::int16_t* c = At(block, *k);
    if (*c != 0) {
      std::uint32_t bit = 0;
      std::int32_t rc = Jpg_TakeBits(s, 1, &bit);
      if (rc) return rc;
      if (bit && (*c & p1) == 0) *c = static_cast<std::int16_t>(*c + (*c >= 0 ? p1 : m1));
    } else if (zeros >= 0) {
      if (--zeros < 0) return 0;
    }
  }
  return 0;
}

}  // namespace

std::int32_t Jpg_DecodeDcFirst(JpgStreamBuffer* s, const JpgHuffDecodeTable* dc, std::int16_t* block,
                               std::int16_t* predictor, std::int32_t al) {
  const std::int32_t rc = Jpg_DecodeDcDifference(s, dc, predictor);
  if (rc) return Done(rc);
  block[0] = static_cast<std::int16_t>(static_cast<std::uint32_t>(*predictor) << al);
  return 0;
}

std::int32_t Jpg_DecodeDcRefine(JpgStreamBuffer* s, std::int16_t* block, std::int32_t al) {
  std::uint32_t bit = 0;
  std::int32_t rc = Jpg_TakeBits(s, 1, &bit);
  if (rc) return Done(rc);
  if (bit) block[0] = static_cast<std::int16_t>(block[0] | (1 << al));
  return 0;
}

std::int32_t Jpg_DecodeAcFirst(JpgStreamBuffer* s, std::int16_t* block, const JpgHuffDecodeTable* ac,
                               std::int32_t ss, std::int32_t se, std::int32_t al) {
  if (s->eob_run > 0) {
    --s->eob_run;
    return 0;
  }
  for (std::int32_t k = ss; k <= se;) {
    std::uint32_t symbol = 0, bits = 0;
    std::int32_t rc = Jpg_DecodeHuffman(s, &symbol, ac);
    if (rc) return Done(rc);
    const std::int32_t r = static_cast<std::int32_t>(symbol >> 4) & 15, size = symbol & 15;
    if (size) {
      k += r;
      rc = Jpg_TakeBits(s, size, &bits);
      if (rc) return Done(rc);
      // A run past the band's end is damage: nothing is stored beyond it.
      if (k <= se) *At(block, k) = static_cast<std::int16_t>(static_cast<std::uint32_t>(Jpg_Extend(bits, size)) << al);
      ++k;
    } else if (r == 15) {
      k += 16;
    } else {
      s->eob_run = (1 << r) - 1;
      if (r) {
        rc = Jpg_TakeBits(s, r, &bits);
        if (rc) return Done(rc);
        s->eob_run += static_cast<std::int32_t>(bits);
      }
      return 0;
    }
  }
  return 0;
}

std::int32_t Jpg_DecodeAcRefine(JpgStreamBuffer* s, std::int16_t* block, const JpgHuffDecodeTable* ac,
                                std::int32_t ss, std::int32_t se, std::int32_t al) {
  const std::int32_t p1 = 1 << al, m1 = -(1 << al);
  std::int32_t k = ss;
  if (s->eob_run == 0) {
    while (k <= se) {
      std::uint32_t symbol = 0, bits = 0;
      std::int32_t rc = Jpg_DecodeHuffman(s, &symbol, ac);
      if (rc) return Done(rc);
      std::int32_t r = static_cast<std::int32_t>(symbol >> 4) & 15;
      const std::int32_t size = symbol & 15;
      std::int32_t value = 0;
      if (size) {
        rc = Jpg_TakeBits(s, 1, &bits);
        if (rc) return Done(rc);
        value = bits ? p1 : m1;
      } else if (r != 15) {
        s->eob_run = 1 << r;
        if (r) {
          rc = Jpg_TakeBits(s, r, &bits);
          if (rc) return Done(rc);
          s->eob_run += static_cast<std::int32_t>(bits);
        }
        break;
      }
      rc = Correct(s, block, &k, se, r, p1, m1);
      if (rc) return Done(rc);
      if (value && k <= se) *At(block, k) = static_cast<std::int16_t>(value);
      ++k;
    }
  }
  if (s->eob_run > 0) {
    std::int32_t rc = Correct(s, block, &k, se, -1, p1, m1);
    if (rc) return Done(rc);
    --s->eob_run;
  }
  return 0;
}
