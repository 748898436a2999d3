// Processor identification, the processor-type override and the kernel
// table fillers.
#include <cpuid.h>

#include <cstdlib>
#include <cstring>

#include "movie/jpeg/decode/jpg_decode.h"
#include "movie/jpeg/jpg_internal.h"
#include "movie/jpeg/jpg_simd.h"
#include "platform/system/system.h"

JpgCpuInfo g_JpgCpuInfo = {0, 0, 0, 0, 0, 0, "            "};

void Jpg_CpuidProbe(JpgCpuInfo* info) {
  std::memset(info, 0, sizeof(*info));
  std::memcpy(info->vendor, "            ", 13);
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (!__get_cpuid(0, &eax, &ebx, &ecx, &edx)) return;
  std::memcpy(info->vendor + 0, &ebx, 4);
  std::memcpy(info->vendor + 4, &edx, 4);
  std::memcpy(info->vendor + 8, &ecx, 4);
  info->vendor[12] = 0;
  if (eax < 1) return;
  unsigned a1 = 0, b1 = 0, c1 = 0, d1 = 0;
  if (!__get_cpuid(1, &a1, &b1, &c1, &d1)) return;
  info->brand_index = b1 & 0xFF;
  info->type_field = (a1 >> 12) & 3;
  info->family = (a1 >> 8) & 15;
  info->model = (a1 >> 4) & 15;
  info->stepping = a1 & 15;
  info->features = d1;
}

void Jpg_IdentifyCpu() { Jpg_CpuidProbe(&g_JpgCpuInfo); }

std::uint32_t Jpg_ReadCpuOverride(JpgContext*) {
  // The environment wins so that a test can force each type.
  if (const char* env = std::getenv(kJpgCpuOverrideEnv); env && *env) {
    char* end = nullptr;
    long v = std::strtol(env, &end, 10);
    if (end && *end == 0) return static_cast<std::uint32_t>(v);
    return 0xFFFFFFFFu;
  }
  std::uint32_t value = 0xFFFFFFFFu;
  if (!Sys_RegGetDword(kJpgCpuOverrideKey, kJpgCpuOverrideValue, &value)) return 0xFFFFFFFFu;
  return value;
}

std::int32_t Jpg_CpuTypeFromInfo(const JpgCpuInfo& info) {
  const bool mmx = (info.features >> 23) & 1;
  const bool sse = (info.features >> 25) & 1;
  const bool sse2 = (info.features >> 26) & 1;
  switch (info.family) {
    case 5: return mmx ? 3 : 1;
    case 6:
      if (mmx) return sse ? 5 : 4;
      return 2;
    case 15: return sse2 ? 6 : 0;
    default: return 0;
  }
}

std::int32_t Jpg_ChooseCpuType(JpgContext* context) {
  Jpg_IdentifyCpu();
  std::uint32_t forced = Jpg_ReadCpuOverride(context);
  if (forced <= 6) return static_cast<std::int32_t>(forced);
  return Jpg_CpuTypeFromInfo(g_JpgCpuInfo);
}

void Jpg_CopyBytes(void* target, const void* source, std::uint32_t count) {
  if (count) std::memmove(target, source, count);
}

std::int32_t Jpg_ZeroBytes(void* pointer, std::uint32_t count) {
  if (count) std::memset(pointer, 0, count);
  return 0;
}

static void Jpg_EndSimdPlain() {}

namespace {

// The plain kernels: every processor type starts from these.
void FillPlain(JpgKernelTable* t) {
  t->end_simd = Jpg_EndSimdPlain;
  t->idct_aan = Jpg_IdctAan;
  t->idct_aan_half = Jpg_IdctAanHalf;
  t->idct_aan_quarter = Jpg_IdctAanQuarter;
  t->idct_aan_eighth = Jpg_IdctAanEighth;
  t->idct_accurate = Jpg_IdctAccurate;
  t->idct_accurate_half = Jpg_IdctAccurateHalf;
  t->idct_accurate_quarter = Jpg_IdctAccurateQuarter;
  t->idct_accurate_eighth = Jpg_IdctAccurateEighth;
  t->out_single_channel = Jpg_OutSingleChannelMcu;
  t->out_111_rgb = Jpg_Out111RgbMcu;
  t->out_422_rgb = Jpg_Out422RgbMcu;
  t->out_411_rgb = Jpg_Out411RgbMcu;
  t->out_111_bgr = Jpg_Out111BgrMcu;
  t->out_422_bgr = Jpg_Out422BgrMcu;
  t->out_411_bgr = Jpg_Out411BgrMcu;
  t->out_111_rgba = Jpg_Out111RgbaMcu;
  t->out_422_rgba = Jpg_Out422RgbaMcu;
  t->out_411_rgba = Jpg_Out411RgbaMcu;
  t->out_1111_rgba = Jpg_Out1111RgbaMcu;
  t->out_copy_111 = Jpg_OutCopy111Mcu;
  t->out_copy_422 = Jpg_OutCopy422Mcu;
  t->out_copy_411 = Jpg_OutCopy411Mcu;
  t->out_copy_111_rgba = Jpg_OutCopy111RgbaMcu;
  t->out_422_ycbycr = Jpg_Out422YcbycrMcu;
  t->out_4224_rgba = Jpg_Out4224RgbaMcu;
  t->out_4114_rgba = Jpg_Out4114RgbaMcu;
  t->out_copy_1111_rgba = Jpg_OutCopy1111RgbaMcu;
  t->decode_block = Jpg_DecodeBlock;
  t->decode_block_dc_only = Jpg_DecodeBlockDcOnly;
  t->dequantize_aan = Jpg_DequantizeAan;
  t->dequantize_accurate = Jpg_DequantizeAccurate;
}

#if JPG_HAVE_SIMD
// The decoder's forms of the MMX processor types 3 to 6.
void FillSimd(JpgKernelTable* t, std::int32_t type) {
  t->end_simd = Jpg_EndSimdMmx;
  t->idct_aan = Jpg_IdctAanMmx;
  t->idct_accurate = type <= 4 ? Jpg_IdctAccurateMmx : (type == 5 ? Jpg_IdctAccurateSse : Jpg_IdctAccurateSse2);
  t->out_single_channel = Jpg_OutSingleChannelMcuMmx;
  t->out_111_rgb = Jpg_Out111RgbMcuMmx;
  t->out_422_rgb = type <= 4 ? Jpg_Out422RgbMcuMmx : Jpg_Out422RgbMcuSse;
  t->out_411_rgb = Jpg_Out411RgbMcuMmx;
  t->out_111_bgr = Jpg_Out111BgrMcuMmx;
  t->out_422_bgr = type <= 4 ? Jpg_Out422BgrMcuMmx : Jpg_Out422BgrMcuSse;
  t->out_411_bgr = Jpg_Out411BgrMcuMmx;
  t->out_111_rgba = Jpg_Out111RgbaMcuMmx;
  t->out_422_rgba = Jpg_Out422RgbaMcuMmx;
  t->out_411_rgba = Jpg_Out411RgbaMcuMmx;
  t->out_422_ycbycr = Jpg_Out422YcbycrMcuMmx;
  t->out_1111_rgba = Jpg_Out1111RgbaMcuMmx;
  t->out_4224_rgba = Jpg_Out4224RgbaMcuMmx;
  t->out_4114_rgba = Jpg_Out4114RgbaMcuMmx;
  t->decode_block = type == 3 ? Jpg_DecodeBlockMmx : Jpg_DecodeBlockMmxFastFill;
  t->decode_block_dc_only = Jpg_DecodeBlockDcOnlyMmx;
  t->dequantize_accurate = type == 6 ? Jpg_DequantizeAccurateSse2 : Jpg_DequantizeAccurateMmx;
}
#endif

}  // namespace

// Types 0 to 2 run the plain kernels; 3 to 6 the MMX forms, with the SSE or
// SSE2 forms where their type has them. Any type can be forced on any
// x86-64 processor, since all of them have SSE2.
void Jpg_FillKernelTable(JpgKernelTable* t, std::int32_t cpuType) {
  std::memset(t, 0, sizeof(*t));
  FillPlain(t);
#if JPG_HAVE_SIMD
  if (cpuType >= 3 && cpuType <= 6) FillSimd(t, cpuType);
#endif
  Jpg_FillEncoderKernels(t, cpuType);
  t->quantize_current = t->quantize_aan;
  t->dequantize_current = t->dequantize_aan;
}

// No system libraries are loaded at run time: the formatted print and the
// preference store are linked in, so nothing here can go stale while another
// record is live.
std::int32_t Jpg_SetupLibrary(JpgContext* context) {
  std::int32_t type = Jpg_ChooseCpuType(context);
  Jpg_FillKernelTable(&context->kernels, type);
  return type;
}

void Jpg_UnloadLibraries(JpgContext*) {}
