// TGA texture reader.
#include <string>

#include "render/image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  DecodedImage img;
  std::string error;
  if (Tga_Decode(data, size, &img, &error)) {
    if (img.bgra.size() != static_cast<size_t>(img.width) * static_cast<size_t>(img.height) * 4) __builtin_trap();
  }
  return 0;
}
