// The WAV reader: the header check in memory, and the streaming reader
// over the same bytes as a file.
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "sound/waves.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::ScratchDataDir();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  WaveFormat fmt;
  std::string error;
  const bool parsed = CWaves::Parse(data, static_cast<u32>(size), &fmt, &error);
  if (parsed && (static_cast<u64>(fmt.dataOffset) + fmt.dataSize > size || fmt.blockAlign == 0 ||
                 fmt.dataSize % fmt.blockAlign))
    __builtin_trap();  // a header that was accepted must describe samples inside the file
  fuzz::WriteScratch("sound/44/fuzz.wav", data, size);
  CWaves w;
  if (w.Open("sound\\44\\fuzz.wav")) {
    std::vector<u8> buf(4099);
    for (int pass = 0; pass < 2; ++pass) {
      u32 total = 0;
      while (u32 got = w.Read(buf.data(), static_cast<u32>(buf.size()))) {
        if (got > buf.size()) __builtin_trap();
        total += got;
        if (total > size) __builtin_trap();
      }
      if (!w.Rewind()) break;
    }
    w.Close();
  }
  std::string samples;
  WaveFormat loaded;
  Wave_LoadFile("sound\\44\\fuzz.wav", &samples, &loaded);
  return 0;
}
