// The processor-specific kernel forms (MMX, SSE and SSE2 processor types).
// Each has the signature of the plain kernel whose slot it takes; where a
// form's rounding differs from the plain one, its comment says by how much.
// The forms are written with SSE2 intrinsics; a form named for MMX gives
// the same results as the MMX instruction sequence would.
#pragma once

#include <cstdint>
#include <cstring>

#include "movie/jpeg/jpg_internal.h"

// True when this build carries the SIMD forms (x86 with SSE2); otherwise
// every processor type gets the plain kernels.
#if defined(__SSE2__)
#define JPG_HAVE_SIMD 1
#else
#define JPG_HAVE_SIMD 0
#endif

#if JPG_HAVE_SIMD
#include <emmintrin.h>
#endif

// The end-of-SIMD slot of the MMX processor types: EMMS.
void Jpg_EndSimdMmx();

#if JPG_HAVE_SIMD
// Small helpers shared by the SIMD forms.
namespace jpg_simd {
inline __m128i Load(const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); }
inline void Store(void* p, __m128i v) { _mm_storeu_si128(static_cast<__m128i*>(p), v); }
inline __m128i Set16(int v) { return _mm_set1_epi16(static_cast<short>(v)); }
// High 16 bits of the product with a Q16 constant.
inline __m128i MulHi(__m128i a, int c) { return _mm_mulhi_epi16(a, Set16(c)); }
// floor(x * m / 256) in 16 bits (8 fractional bits, truncating product).
inline __m128i MulQ8(__m128i x, int m) {
  const __m128i c = Set16(m);
  return _mm_or_si128(_mm_srli_epi16(_mm_mullo_epi16(x, c), 8), _mm_slli_epi16(_mm_mulhi_epi16(x, c), 8));
}
// Transposes an 8 x 8 block of 16-bit values held one row per register.
inline void Transpose(__m128i* v) {
  const __m128i a0 = _mm_unpacklo_epi16(v[0], v[1]), a1 = _mm_unpackhi_epi16(v[0], v[1]);
  const __m128i a2 = _mm_unpacklo_epi16(v[2], v[3]), a3 = _mm_unpackhi_epi16(v[2], v[3]);
  const __m128i a4 = _mm_unpacklo_epi16(v[4], v[5]), a5 = _mm_unpackhi_epi16(v[4], v[5]);
  const __m128i a6 = _mm_unpacklo_epi16(v[6], v[7]), a7 = _mm_unpackhi_epi16(v[6], v[7]);
  const __m128i b0 = _mm_unpacklo_epi32(a0, a2), b1 = _mm_unpackhi_epi32(a0, a2);
  const __m128i b2 = _mm_unpacklo_epi32(a1, a3), b3 = _mm_unpackhi_epi32(a1, a3);
  const __m128i b4 = _mm_unpacklo_epi32(a4, a6), b5 = _mm_unpackhi_epi32(a4, a6);
  const __m128i b6 = _mm_unpacklo_epi32(a5, a7), b7 = _mm_unpackhi_epi32(a5, a7);
  v[0] = _mm_unpacklo_epi64(b0, b4);
  v[1] = _mm_unpackhi_epi64(b0, b4);
  v[2] = _mm_unpacklo_epi64(b1, b5);
  v[3] = _mm_unpackhi_epi64(b1, b5);
  v[4] = _mm_unpacklo_epi64(b2, b6);
  v[5] = _mm_unpackhi_epi64(b2, b6);
  v[6] = _mm_unpacklo_epi64(b3, b7);
  v[7] = _mm_unpackhi_epi64(b3, b7);
}
}  // namespace jpg_simd
#endif

// Clears one block of 64 coefficients with eight 16-byte stores: a string
// store, which a 128-byte memset becomes, costs more to start than these take.
inline void Jpg_ClearBlock(std::int16_t* block) {
#if JPG_HAVE_SIMD
  for (int i = 0; i < 64; i += 8) _mm_storeu_si128(reinterpret_cast<__m128i*>(block + i), _mm_setzero_si128());
#else
  std::memset(block, 0, 64 * sizeof(std::int16_t));
#endif
}

// ---- Dequantisation and inverse DCT (dct/jpg_idct_simd.cpp) --------------------

// Low 16 bits of each product, as the plain form.
void Jpg_DequantizeAccurateMmx(std::int16_t* block, const std::uint16_t* table);
void Jpg_DequantizeAccurateSse2(std::int16_t* block, const std::uint16_t* table);
// Rows by multiply-add against per-row coefficient tables (+2048 >> 12,
// saturated), columns by the tangent method in saturating 16-bit arithmetic
// (+16 >> 5); not bit-identical to the plain transform. The three forms
// give the same samples.
void Jpg_IdctAccurateMmx(std::int16_t* block);
void Jpg_IdctAccurateSse(std::int16_t* block);
void Jpg_IdctAccurateSse2(std::int16_t* block);
// AAN with 8-fractional-bit multipliers, truncating products, 16-bit
// wrap-around, no final rounding term.
void Jpg_IdctAanMmx(std::int16_t* block);

// ---- Forward DCT and quantisation (jpg_enc_dct_simd.cpp) -----------------------

void Jpg_FdctAanMmx(std::int16_t* block);
void Jpg_FdctAccurateMmx(std::int16_t* block);
void Jpg_FdctAccurateSse(std::int16_t* block);
void Jpg_FdctAccurateSse2(std::int16_t* block);
// The coefficient is clamped to -8192..8191 first.
void Jpg_QuantizeAanMmx(std::int16_t* block, const std::uint16_t* table);
// round(c * floor(r / 2) / 16384), valid for coefficients -4096..4095.
void Jpg_QuantizeAccurateMmx(std::int16_t* block, const std::uint16_t* table);
void Jpg_QuantizeAccurateMmxP3(std::int16_t* block, const std::uint16_t* table);
void Jpg_QuantizeAccurateSse2(std::int16_t* block, const std::uint16_t* table);

// ---- Output converters (colour/jpg_out_simd.cpp) --------------------------------

// The converting forms round R and B as floor(Cr * 359 / 256) - 179 and
// floor(Cb * 454 / 256) - 227 (up to one below the plain kernels); G and the
// copying forms are identical to the plain kernels.
void Jpg_OutSingleChannelMcuMmx(const std::int16_t* c0, const std::int16_t* c1, const std::int16_t* c2,
                                const std::int16_t* c3, std::uint8_t* target, std::int32_t lineBytes);
void Jpg_Out111RgbMcuMmx(const std::int16_t*, const std::int16_t*, const std::int16_t*, const std::int16_t*,
                         std::uint8_t*, std::int32_t);
void Jpg_Out111BgrMcuMmx(const std::int16_t*, const std::int16_t*, const std::int16_t*, const std::int16_t*,
                         std::uint8_t*, std::int32_t);
void Jpg_Out411RgbMcuMmx(const std::int16_t*, const std::int16_t*, const std::int16_t*, const std::int16_t*,
                         std::uint8_t*, std::int32_t);
void Jpg_Out411BgrMcuMmx(const std::int16_t*, const std::int16_t*, const std::int16_t*, const std::int16_t*,
                         std::uint8_t*, std::int32_t);
// 16 x 8 pixels of a 4:1:1 MCU: two luma blocks, chroma of four rows.
void Jpg_Out411RgbHalfMmx(const std::int16_t* y, const std::int16_t* cb, const std::int16_t* cr,
                          std::uint8_t* target, std::int32_t lineBytes);
void Jpg_Out411BgrHalfMmx(const std::int16_t* y, const std::int16_t* cb, const std::int16_t* cr,
                          std::uint8_t* target, std::int32_t lineBytes);
void Jpg_Out422RgbMcuMmx(const std::int16_t*, const std::int16_t*, const std::int16_t*, const std::int16_t*,
                         std::uint8_t*, std::int32_t);
void Jpg_Out422RgbMcuSse(const std::int16_t*, const std::int16_t*, const std::int16_t*, const std::int16_t*,
                         std::uint8_t*, std::int32_t);
void Jpg_Out422BgrMcuMmx(const std::int16_t*, const std::int16_t*, const std::int16_t*, const std::int16_t*,
                         std::uint8_t*, std::int32_t);
void Jpg_Out422BgrMcuSse(const std::int16_t*, const std::int16_t*, const std::int16_t*, const std::int16_t*,
                         std::uint8_t*, std::int32_t);
void Jpg_Out111RgbaMcuMmx(const std::int16_t*, const std::int16_t*, const std::int16_t*, const std::int16_t*,
                          std::uint8_t*, std::int32_t);
void Jpg_Out411RgbaMcuMmx(const std::int16_t*, const std::int16_t*, const std::int16_t*, const std::int16_t*,
                          std::uint8_t*, std::int32_t);
void Jpg_Out422RgbaMcuMmx(const std::int16_t*, const std::int16_t*, const std::int16_t*, const std::int16_t*,
                          std::uint8_t*, std::int32_t);
void Jpg_Out1111RgbaMcuMmx(const std::int16_t*, const std::int16_t*, const std::int16_t*, const std::int16_t*,
                           std::uint8_t*, std::int32_t);
void Jpg_Out4114RgbaMcuMmx(const std::int16_t*, const std::int16_t*, const std::int16_t*, const std::int16_t*,
                           std::uint8_t*, std::int32_t);
void Jpg_Out4224RgbaMcuMmx(const std::int16_t*, const std::int16_t*, const std::int16_t*, const std::int16_t*,
                           std::uint8_t*, std::int32_t);
// Saturates each sample to 0..255 (the plain kernel keeps its low byte).
void Jpg_Out422YcbycrMcuMmx(const std::int16_t*, const std::int16_t*, const std::int16_t*, const std::int16_t*,
                            std::uint8_t*, std::int32_t);

// ---- Input converters (jpg_enc_input_simd.cpp): identical samples ---------------

void Jpg_InGreyMcuMmx(const std::uint8_t* px, std::int32_t line, std::int16_t* c0, std::int16_t* c1,
                      std::int16_t* c2, std::int16_t* c3);
void Jpg_In111RgbMcuMmx(const std::uint8_t* px, std::int32_t line, std::int16_t* c0, std::int16_t* c1,
                        std::int16_t* c2, std::int16_t* c3);
void Jpg_In111BgrMcuMmx(const std::uint8_t* px, std::int32_t line, std::int16_t* c0, std::int16_t* c1,
                        std::int16_t* c2, std::int16_t* c3);
void Jpg_In422RgbMcuMmx(const std::uint8_t* px, std::int32_t line, std::int16_t* c0, std::int16_t* c1,
                        std::int16_t* c2, std::int16_t* c3);
void Jpg_In422BgrMcuMmx(const std::uint8_t* px, std::int32_t line, std::int16_t* c0, std::int16_t* c1,
                        std::int16_t* c2, std::int16_t* c3);
void Jpg_In411RgbMcuMmx(const std::uint8_t* px, std::int32_t line, std::int16_t* c0, std::int16_t* c1,
                        std::int16_t* c2, std::int16_t* c3);
void Jpg_In411BgrMcuMmx(const std::uint8_t* px, std::int32_t line, std::int16_t* c0, std::int16_t* c1,
                        std::int16_t* c2, std::int16_t* c3);
void Jpg_In422YcbycrMcuMmx(const std::uint8_t* px, std::int32_t line, std::int16_t* c0, std::int16_t* c1,
                           std::int16_t* c2, std::int16_t* c3);
void Jpg_In422YcbycrMcuSse(const std::uint8_t* px, std::int32_t line, std::int16_t* c0, std::int16_t* c1,
                           std::int16_t* c2, std::int16_t* c3);
void Jpg_In1111YccaMcuMmx(const std::uint8_t* px, std::int32_t line, std::int16_t* c0, std::int16_t* c1,
                          std::int16_t* c2, std::int16_t* c3);
void Jpg_In4224YccaMcuMmx(const std::uint8_t* px, std::int32_t line, std::int16_t* c0, std::int16_t* c1,
                          std::int16_t* c2, std::int16_t* c3);
void Jpg_In4114YccaMcuMmx(const std::uint8_t* px, std::int32_t line, std::int16_t* c0, std::int16_t* c1,
                          std::int16_t* c2, std::int16_t* c3);

// ---- Block decoders (decode/jpg_huffman_mmx.cpp) ---------------------------------

// Same coefficients and predictors as the plain forms on well-formed data.
// On damaged data they end the block early with result 0 where the plain
// forms would fail (end of input, a lone 0xFF, a failed file refill).
std::int32_t Jpg_DecodeBlockMmx(JpgStreamBuffer* stream, const JpgHuffDecodeTable* dc,
                                const JpgHuffDecodeTable* ac, std::int16_t* predictor, std::int16_t* block);
std::int32_t Jpg_DecodeBlockMmxFastFill(JpgStreamBuffer* stream, const JpgHuffDecodeTable* dc,
                                        const JpgHuffDecodeTable* ac, std::int16_t* predictor,
                                        std::int16_t* block);
// Updates only the predictor; the block is not written.
std::int32_t Jpg_DecodeBlockDcOnlyMmx(JpgStreamBuffer* stream, const JpgHuffDecodeTable* dc,
                                      const JpgHuffDecodeTable* ac, std::int16_t* predictor,
                                      std::int16_t* block);

// ---- Encoder output (jpg_enc_huff_simd.cpp): same bytes as the plain writer -----

// The SIMD writer keeps up to 64 pending bits from bit 63 of bit_acc down,
// bit_count = bits held (0 = empty).
// Writes the pending bits (whole bytes, the last zero-filled, stuffed) and
// then count bytes; the caller has checked the room.
void Jpg_FlushBitsMmx(JpgStreamBuffer* stream, const std::uint8_t* bytes, std::uint32_t count);
// Appends n (at most 32) bits; 33 or more pending bits go out as one 32-bit
// group. -28 when the memory buffer cannot take the group (the bits stay).
std::int32_t Jpg_PutBitsMmx(std::uint32_t value, std::int32_t n, JpgStreamBuffer* stream);
// File form: spills the buffer to the file first when 22 or fewer bytes of
// room remain; -23 when that write fails.
std::int32_t Jpg_PutBitsMmxFile(std::uint32_t value, std::int32_t n, JpgStreamBuffer* stream);
std::int32_t Jpg_PutBitsSimdMemory(JpgStreamBuffer* stream, std::uint32_t value, std::int32_t n);
std::int32_t Jpg_PutBitsSimdFile(JpgStreamBuffer* stream, std::uint32_t value, std::int32_t n);
std::int32_t Jpg_EmitBytesSimd(const std::uint8_t* bytes, std::uint32_t n, JpgStreamBuffer* stream);
std::int32_t Jpg_FlushOutputSimd(JpgStreamBuffer* stream);
std::int32_t Jpg_EncodeBlockSimdA(JpgStreamBuffer* stream, const JpgHuffEncodeTable* dc,
                                  const JpgHuffEncodeTable* ac, std::int32_t* predictor,
                                  const std::int16_t* block);
std::int32_t Jpg_EncodeBlockSimdB(JpgStreamBuffer* stream, const JpgHuffEncodeTable* dc,
                                  const JpgHuffEncodeTable* ac, std::int32_t* predictor,
                                  const std::int16_t* block);
