// Stand-ins for codec parts that are not built yet. Each is replaced by the
// real routine when its part lands; until then a stream that needs one is
// refused with "Not supported" instead of being decoded wrongly.
#include "movie/jpeg/decode/jpg_decode.h"
#include "movie/movie.h"

// Stands in for the region-of-interest sequential decoder.
std::int32_t Jpg_DecodeSequentialScanRegion(JpgStreamBuffer*, JpgScan*, JPG_STATE*, std::int32_t) {
  return JPG_ERR_NOT_SUPPORTED;
}
// Stands in for the progressive (multi-scan) decoder.
std::int32_t Jpg_DecodeProgressiveScan(JpgStreamBuffer*, JpgScan*, JPG_STATE*, std::int32_t) {
  return JPG_ERR_NOT_SUPPORTED;
}
// Stands in for the progressive region decoder.
std::int32_t Jpg_DecodeProgressiveScanRegion(JpgStreamBuffer*, JpgScan*, JPG_STATE*, std::int32_t) {
  return JPG_ERR_NOT_SUPPORTED;
}
// Stands in for the reduced-size (1/2, 1/4, 1/8) MCU output.
std::int32_t Jpg_OutputReducedMcu(JPG_STATE*, JpgStreamBuffer*, JpgScan*, std::uint32_t, std::uint32_t, std::int32_t,
                                  std::int32_t) {
  return JPG_ERR_NOT_SUPPORTED;
}
// Stands in for the whole-DIB colour conversion of non-interleaved images.
std::int32_t Jpg_ConvertDibInPlace(JPG_STATE*) { return JPG_ERR_NOT_SUPPORTED; }

// Stand in for the generic up-sampling converters and the remaining
// fixed-case converters (four-component subsampled, copies, packed YCbCr).
#define JPG_PLACEHOLDER_CONVERTER(name) \
  std::int32_t name(JPG_STATE*, std::uint32_t, std::uint32_t) { return JPG_ERR_NOT_SUPPORTED; }
JPG_PLACEHOLDER_CONVERTER(Jpg_OutputGenericSequential)
JPG_PLACEHOLDER_CONVERTER(Jpg_OutputGenericProgressive)
JPG_PLACEHOLDER_CONVERTER(Jpg_OutputGenericThenConvert)
JPG_PLACEHOLDER_CONVERTER(Jpg_OutputYcbycrNonInterleaved)
JPG_PLACEHOLDER_CONVERTER(Jpg_Out4224Rgba)
JPG_PLACEHOLDER_CONVERTER(Jpg_Out4114Rgba)
JPG_PLACEHOLDER_CONVERTER(Jpg_OutCopy111Rgba)
JPG_PLACEHOLDER_CONVERTER(Jpg_OutCopy1111Rgba)
JPG_PLACEHOLDER_CONVERTER(Jpg_OutCopy111)
JPG_PLACEHOLDER_CONVERTER(Jpg_OutCopy411)
JPG_PLACEHOLDER_CONVERTER(Jpg_OutCopy422)
JPG_PLACEHOLDER_CONVERTER(Jpg_Out422Ycbycr)
#undef JPG_PLACEHOLDER_CONVERTER

// Stands in for stopping the menu background movie.
void Flm_StopMenuMovie() {}
