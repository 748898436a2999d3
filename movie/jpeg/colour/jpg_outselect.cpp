// Chooses how decoded MCUs reach the caller's DIB: the colour and
// up-sampling flags, the MCU geometry and the output converter.
#include <initializer_list>
#include <utility>

#include "movie/jpeg/decode/jpg_decode.h"

namespace {

bool Factors(const JpgFrame& f, std::initializer_list<std::pair<int, int>> want) {
  if (static_cast<std::size_t>(f.ncomps) != want.size()) return false;
  int i = 0;
  for (auto [h, v] : want) {
    if (f.comps[i].h != h || f.comps[i].v != v) return false;
    ++i;
  }
  return true;
}

}  // namespace

std::int32_t Jpg_SelectOutputConverter(JPG_STATE* st) {
  JpgFrame& f = st->frame;
  const std::int32_t n = f.ncomps;
  if (n < 1 || n > 255) return JPG_ERR_COMP;
  // Only frames the parser accepted (four components at most, factors 1..4)
  // have a geometry.
  if (n > kJpgMaxComponents) return JPG_ERR_COMP;
  const std::int32_t jc = st->JpegColor, dc = st->DibColor, ch = st->DibChannels;

  st->ColorConversionRequired = (jc == 4 || jc == 1 || jc == 5 || jc == 255 || dc == 4 || dc == 3) ? 0 : 1;
  st->UpsamplingRequired = 0;
  std::int32_t maxH = 0, maxV = 0;
  for (int i = 0; i < n; ++i) {
    const JpgFrameComponent& c = f.comps[i];
    if (c.h < 1 || c.h > 4 || c.v < 1 || c.v > 4) return JPG_ERR_SOF;
    if (c.h != 1 || c.v != 1) st->UpsamplingRequired = dc == 3 ? 0 : 1;
    if (c.h > maxH) maxH = c.h;
    if (c.v > maxV) maxV = c.v;
  }
  f.max_h = maxH;
  f.max_v = maxV;
  if (st->NonInterleaved == 0) {
    f.mcu_width = 8 * maxH;
    f.mcu_height = 8 * maxV;
  } else {
    f.mcu_width = f.mcu_height = 8;
  }
  const std::int32_t cols = (st->JpegWidth + 8 * maxH - 1) / (8 * maxH);
  const std::int32_t rows = (st->JpegHeight + 8 * maxV - 1) / (8 * maxV);
  st->McusPerRow = cols;
  st->McuRows = rows;
  f.mcus_per_row = cols;
  f.mcu_count = cols * rows;
  st->OutputCase = CaseNone;

  JpgKernelTable& k = st->stream.context->kernels;
  // A layout without a converter must not find one left from an earlier image.
  k.output_converter = nullptr;

  if (n == 3 && jc == 3 && dc == 3 && !Factors(f, {{2, 1}, {1, 1}, {1, 1}})) return JPG_ERR_INVALID_STATE;

  const bool progressive = st->scan_counter != 0;
  const JpgOutputConverter G = progressive ? Jpg_OutputGenericProgressive : Jpg_OutputGenericSequential;
  const JpgOutputConverter GC = Jpg_OutputGenericThenConvert;
  if (st->NonInterleaved && !progressive) {
    k.output_converter = dc == 3 ? Jpg_OutputYcbycrNonInterleaved : Jpg_OutputGenericSequential;
    return JPG_SUCCESS;
  }
  const bool f411 = Factors(f, {{2, 2}, {1, 1}, {1, 1}});
  const bool f422 = Factors(f, {{2, 1}, {1, 1}, {1, 1}});
  const bool f4114 = Factors(f, {{2, 2}, {1, 1}, {1, 1}, {2, 2}});
  const bool f4224 = Factors(f, {{2, 1}, {1, 1}, {1, 1}, {2, 1}});
  const std::uint32_t method = st->upsampling_method;
  // Stores case c with driver fn for method 0, or alt for method 1.
  auto pick = [&](std::uint32_t c, JpgOutputConverter fn, JpgOutputConverter alt) {
    if (method == 0) {
      st->OutputCase = c;
      k.output_converter = fn;
    } else if (method == 1) {
      k.output_converter = alt;
    }
  };
  auto store = [&](std::uint32_t c, JpgOutputConverter fn) {
    st->OutputCase = c;
    k.output_converter = fn;
  };
  const bool up = st->UpsamplingRequired != 0, conv = st->ColorConversionRequired != 0;

  if (up && conv) {
    if (n == 3 && ch == 3 && dc == 1) {
      if (f411) pick(CaseYcc411ToRgb, Jpg_Out411Rgb, GC);
      else if (f422) pick(CaseYcc422ToRgb, Jpg_Out422Rgb, GC);
      else k.output_converter = GC;
    } else if (n == 3 && ch == 3 && dc == 2) {
      if (f411) pick(CaseYcc411ToBgr, Jpg_Out411Bgr, GC);
      else if (f422) pick(CaseYcc422ToBgr, Jpg_Out422Bgr, GC);
      else k.output_converter = GC;
    } else if (n == 3 && ch == 4 && dc == 5) {
      if (f411) pick(CaseYcc411ToRgba, Jpg_Out411Rgba, GC);
      else if (f422) pick(CaseYcc422ToRgba, Jpg_Out422Rgba, GC);
      else k.output_converter = GC;
    } else if (n == 4 && ch == 4 && dc == 5) {
      if (f4224) pick(CaseYcca4224ToRgba, Jpg_Out4224Rgba, GC);
      else if (f4114) pick(CaseYcca4114ToRgba, Jpg_Out4114Rgba, GC);
      else k.output_converter = GC;
    }
  } else if (up) {
    if (n == 3 && ch == 1) k.output_converter = G;
    else if (n == 3 && ch == 3 && dc == 2) k.output_converter = G;
    else if (n == 3 && ch == 3) {
      if (f411) {
        st->OutputCase = CaseOther411Copy;
        k.output_converter = method == 0 ? Jpg_OutCopy411 : (method == 1 ? G : nullptr);
      } else if (f422) {
        st->OutputCase = CaseOther422Copy;
        k.output_converter = method == 0 ? Jpg_OutCopy422 : (method == 1 ? G : nullptr);
      } else {
        k.output_converter = G;
      }
    } else if ((n == 3 || n == 4) && (ch == 3 || ch == 4)) {
      k.output_converter = G;
    }
  } else if (conv) {
    if (n == 3 && ch == 3 && dc == 1) store(CaseYcc111ToRgb, Jpg_Out111Rgb);
    else if (n == 3 && ch == 3 && dc == 2) store(CaseYcc111ToBgr, Jpg_Out111Bgr);
    else if (n == 3 && ch == 4 && dc == 5) store(CaseYcc111ToRgba, Jpg_Out111Rgba);
    else if (n == 4 && ch == 4 && dc == 5) store(CaseYcca1111ToRgba, Jpg_Out1111Rgba);
  } else {
    if (n == 1 && ch == 1) k.output_converter = Jpg_OutSingleChannel;
    else if (n == 1 || n == 2) k.output_converter = Jpg_OutPlainCopy;
    else if (n == 3 && ch == 1) k.output_converter = Jpg_OutPlainCopy;
    else if (n == 3 && ch == 2 && f422) store(CaseYcc422ToYcbycr, Jpg_Out422Ycbycr);
    else if (n == 3 && ch == 3 && dc == 2) k.output_converter = Jpg_OutPlainCopy;
    else if (n == 3 && ch == 3) store(CaseOther111Copy, Jpg_OutCopy111);
    else if (n == 3 && ch == 4 && dc == 5) store(CaseRgb111ToRgba, Jpg_OutCopy111Rgba);
    else if (n == 3 && ch == 4) k.output_converter = Jpg_OutPlainCopy;
    else if (n == 4 && ch == 3) k.output_converter = Jpg_OutPlainCopy;
    else if (n == 4 && ch == 4) store(CaseRgba1111ToRgba, Jpg_OutCopy1111Rgba);
  }
  return JPG_SUCCESS;
}
