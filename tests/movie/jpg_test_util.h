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

// Forces the codec's processor type for the records initialised in its
// scope ("0" to "6"; other values are ignored by the codec), then restores
// the previous setting. The codec's tests run with the plain kernels (type
// 0) unless a test forces another type.
class ScopedCpuType {
 public:
  explicit ScopedCpuType(const std::string& value);
  ~ScopedCpuType();
  ScopedCpuType(const ScopedCpuType&) = delete;
  ScopedCpuType& operator=(const ScopedCpuType&) = delete;

 private:
  std::string saved_;
  bool had_ = false;
};

}  // namespace jpgtest
