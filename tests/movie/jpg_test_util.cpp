#include "jpg_test_util.h"

#include <memory>
#include <sstream>

#include <gtest/gtest.h>

#include <cstdlib>

#include "support/test_support.h"

namespace jpgtest {

namespace {

constexpr const char* kCpuTypeVariable = "KORVANE_JPG_USECPU";

// The exact decodes pin the plain kernels: the processor-specific forms
// round apart by design and have their own tests.
class PlainKernels : public testing::Environment {
 public:
  void SetUp() override { setenv(kCpuTypeVariable, "0", 1); }
};
[[maybe_unused]] testing::Environment* const kPlainKernels = testing::AddGlobalTestEnvironment(new PlainKernels);

}  // namespace

ScopedCpuType::ScopedCpuType(const std::string& value) {
  if (const char* v = std::getenv(kCpuTypeVariable)) {
    saved_ = v;
    had_ = true;
  }
  setenv(kCpuTypeVariable, value.c_str(), 1);
}

ScopedCpuType::~ScopedCpuType() {
  if (had_) {
    setenv(kCpuTypeVariable, saved_.c_str(), 1);
  } else {
    unsetenv(kCpuTypeVariable);
  }
}

Bytes Fixture(const std::string& name) {
  std::string s = testing_support::ReadFile(std::string(KORVANE_TEST_DIR) + "/movie/data/" + name);
  return Bytes(s.begin(), s.end());
}

Image LoadPnm(const std::string& name) {
  Bytes b = Fixture(name);
  std::string head(b.begin(), b.begin() + std::min<std::size_t>(b.size(), 64));
  std::istringstream in(head);
  std::string magic;
  int maxval = 0;
  Image img;
  in >> magic >> img.width >> img.height >> maxval;
  img.channels = magic == "P5" ? 1 : 3;
  const std::size_t offset = static_cast<std::size_t>(in.tellg()) + 1;
  img.pixels.assign(b.begin() + static_cast<std::ptrdiff_t>(offset), b.end());
  return img;
}

int Decode(const Bytes& jpeg, Image* out, int dibHeightSign) {
  auto r = std::make_unique<JPG_RECORD>();
  int rc = jpgInit(r.get());
  if (rc) return rc;
  r->JpegBytes = const_cast<std::uint8_t*>(jpeg.data());
  r->JpegSizeBytes = static_cast<std::uint32_t>(jpeg.size());
  rc = jpgRead(r.get(), JPG_IO_READ_PARAMS_MEM);
  const int w = r->JpegWidth, h = r->JpegHeight, grey = r->JpegChannels == 1, colour = r->JpegColor;
  jpgFree(r.get());
  if (rc < 0) return rc;
  out->width = w;
  out->height = h;
  out->channels = grey ? 1 : 3;
  out->pixels.assign(static_cast<std::size_t>(w) * h * out->channels, 0);
  rc = jpgInit(r.get());
  if (rc) return rc;
  r->DibPixels = out->pixels.data();
  r->DibWidth = w;
  r->DibHeight = h * dibHeightSign;
  r->DibChannels = out->channels;
  r->DibColor = grey ? JPG_COLOR_GREY : JPG_COLOR_RGB;
  r->JpegColor = colour;
  r->JpegChannels = out->channels;
  r->JpegBytes = const_cast<std::uint8_t*>(jpeg.data());
  r->JpegSizeBytes = static_cast<std::uint32_t>(jpeg.size());
  rc = jpgRead(r.get(), JPG_IO_READ_IMAGE_MEM);
  jpgFree(r.get());
  return rc;
}

int FindMarker(const Bytes& jpeg, std::uint8_t code) {
  for (std::size_t i = 0; i + 1 < jpeg.size(); ++i)
    if (jpeg[i] == 0xFF && jpeg[i + 1] == code) return static_cast<int>(i);
  return -1;
}

}  // namespace jpgtest
