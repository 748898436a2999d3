// .jpg textures through the game's codec.
#include <memory>
#include <vector>

#include "fuzz_image.h"
#include "movie/jpeg/jpg.h"

namespace {

// Frames larger than this many pixels are skipped: clearing buffers of
// hundreds of megabytes would leave no time for fuzzing (the size checks
// themselves are the same for every size).
constexpr long long kMaxPixels = 1 << 16;

bool SmallEnough(const uint8_t* data, size_t size) {
  std::vector<std::uint8_t> bytes(data, data + size);
  auto r = std::make_unique<JPG_RECORD>();
  if (jpgInit(r.get()) != 0) return false;
  r->JpegBytes = bytes.data();
  r->JpegSizeBytes = static_cast<std::uint32_t>(size);
  const bool ok = jpgRead(r.get(), JPG_IO_READ_PARAMS_MEM) >= 0;
  const long long pixels = static_cast<long long>(r->JpegWidth) * r->JpegHeight;
  jpgFree(r.get());
  return !ok || pixels <= kMaxPixels;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > (1u << 20) || !SmallEnough(data, size)) return 0;
  fuzz::DecodeImage(Texture_DecodeJpeg, data, size);
  return 0;
}
