// DDS texture reader.
#include "fuzz_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::DecodeImage(Dds_Decode, data, size);
  return 0;
}
