// One texture reader over one input: an accepted image must hold exactly
// width x height pixels.
#pragma once

#include <string>

#include "render/image.h"

namespace fuzz {

using ImageDecoder = bool (*)(const u8*, size_t, DecodedImage*, std::string*);

inline void DecodeImage(ImageDecoder decode, const uint8_t* data, size_t size) {
  DecodedImage img;
  std::string error;
  if (decode(data, size, &img, &error) &&
      img.bgra.size() != static_cast<size_t>(img.width) * static_cast<size_t>(img.height) * 4)
    __builtin_trap();
}

}  // namespace fuzz
