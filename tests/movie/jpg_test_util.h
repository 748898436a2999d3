// Helpers for the codec tests: fixtures, reference decodes and a one-call
// decode into a tightly packed buffer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "movie/jpeg/jpg.h"

namespace jpgtest {

using Bytes = std::vector<std::uint8_t>;

Bytes Fixture(const std::string& name);

struct Image {
  int width = 0, height = 0, channels = 0;
  Bytes pixels;
};

// A binary PPM or PGM reference decode.
Image LoadPnm(const std::string& name);

// Decodes a whole JPEG (memory, type 3) into RGB or, for one component,
// grey. Returns the codec's result.
int Decode(const Bytes& jpeg, Image* out, int dibHeightSign = 1);

// Offset of the first FF xx marker, or -1.
int FindMarker(const Bytes& jpeg, std::uint8_t code);

}  // namespace jpgtest
