// The JPEG codec's reads from memory: parameters, the whole image (in the
// colour layouts a caller may ask for), the reduced sizes and the JFIF
// thumbnail. Each image read sizes its pixel buffer from the parameters,
// as the game's callers do.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "movie/jpeg/jpg.h"

namespace {

// Keeps one input's work small. Past the end of its bytes the decoder reads
// zero bits, so a cut file still decodes its whole frame: the time an input
// takes follows the frame its header names, not its size. Frames are
// bounded as well as the buffers (a reduced read of a large frame cost the
// whole frame's decode for a buffer of a 64th of it).
constexpr std::int32_t kMaxSide = 8192;
constexpr long long kMaxPixels = 1 << 16;

struct Params {
  std::int32_t width = 0, height = 0, channels = 0, color = 0, thumbW = 0, thumbH = 0;
};

bool ReadParams(JPG_RECORD* r, std::uint8_t* bytes, std::uint32_t size, Params* p) {
  if (jpgInit(r) != 0) return false;
  r->JpegBytes = bytes;
  r->JpegSizeBytes = size;
  const std::int32_t rc = jpgRead(r, JPG_IO_READ_PARAMS_MEM);
  p->width = r->JpegWidth, p->height = r->JpegHeight, p->channels = r->JpegChannels, p->color = r->JpegColor;
  p->thumbW = r->ThumbWidth, p->thumbH = r->ThumbHeight;
  jpgFree(r);
  return rc >= 0;
}

// One image read into a buffer of width x height in the chosen layout.
void ReadImage(JPG_RECORD* r, std::uint8_t* bytes, std::uint32_t size, const Params& p, std::int32_t ioType,
               std::int32_t width, std::int32_t height, std::uint32_t variant) {
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return;
  if (static_cast<long long>(width) * height > kMaxPixels) return;
  std::int32_t dibColor, dibChannels;
  switch (p.channels == 1 ? (variant % 2 ? 4 : 0) : variant % 4) {
    case 0: dibColor = JPG_COLOR_BGR, dibChannels = 3; break;
    case 1: dibColor = JPG_COLOR_RGB, dibChannels = 3; break;
    case 2: dibColor = JPG_COLOR_RGBA, dibChannels = 4; break;
    case 3: dibColor = JPG_COLOR_YCBCR, dibChannels = 3; break;
    default: dibColor = JPG_COLOR_RGB, dibChannels = 3; break;
  }
  if (p.channels == 1 && variant % 2 == 0) dibColor = JPG_COLOR_GREY, dibChannels = 1;
  if (p.color == JPG_COLOR_OTHER) dibColor = JPG_COLOR_OTHER, dibChannels = p.channels;
  if (ioType == JPG_IO_READ_THUMB_MEM) dibColor = variant % 2 ? JPG_COLOR_RGB : JPG_COLOR_BGR, dibChannels = 3;
  const std::int32_t pad = static_cast<std::int32_t>((variant >> 2) % 4);
  const bool bottomUp = (variant >> 4) & 1;
  const size_t line = static_cast<size_t>(width) * static_cast<size_t>(dibChannels) + static_cast<size_t>(pad);
  std::vector<std::uint8_t> pixels(line * static_cast<size_t>(height));
  if (jpgInit(r) != 0) return;
  r->JpegBytes = bytes;
  r->JpegSizeBytes = size;
  r->DibPixels = pixels.data();
  r->DibWidth = width;
  r->DibHeight = bottomUp ? -height : height;
  r->DibPadBytes = pad;
  r->DibChannels = dibChannels;
  r->DibColor = dibColor;
  r->JpegColor = p.color;
  r->JpegChannels = p.channels;
  r->Inner.DctMethod = (variant >> 5) & 1;
  jpgRead(r, ioType);
  jpgFree(r);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > (1u << 20)) return 0;
  // Each input runs with one processor type's kernels, 0 to 6, picked by a
  // byte of the input.
  static const char* const kCpuTypes[7] = {"0", "1", "2", "3", "4", "5", "6"};
  setenv("KORVANE_JPG_USECPU", kCpuTypes[data[size / 2] % 7], 1);
  // The codec takes a writable pointer; it must not write through it.
  std::vector<std::uint8_t> bytes(data, data + size);
  const std::uint32_t n = static_cast<std::uint32_t>(size);
  auto r = std::make_unique<JPG_RECORD>();
  Params p;
  if (!ReadParams(r.get(), bytes.data(), n, &p)) return 0;
  if (static_cast<long long>(p.width) * p.height > kMaxPixels) return 0;
  const std::uint32_t variant = static_cast<std::uint32_t>(data[size - 1]);
  // The buffer may also be smaller or larger than the frame (a movie's
  // header names its own size): output is clipped to what the caller gave.
  std::int32_t w = p.width, h = p.height;
  if (size % 3 == 1) w = w / 2 + 1, h = h / 2 + 1;
  if (size % 3 == 2) w += 7, h += 3;
  ReadImage(r.get(), bytes.data(), n, p, JPG_IO_READ_IMAGE_MEM, w, h, variant);
  const std::int32_t pick = static_cast<std::int32_t>(variant >> 6);  // 0..3
  if (pick == 0) {
    const std::int32_t tw = p.thumbW ? p.thumbW : 16, th = p.thumbH ? p.thumbH : 16;
    ReadImage(r.get(), bytes.data(), n, p, JPG_IO_READ_THUMB_MEM, tw, th, variant);
  } else {
    static const std::int32_t kTypes[] = {JPG_IO_READ_HALF_MEM, JPG_IO_READ_QUARTER_MEM, JPG_IO_READ_EIGHTH_MEM};
    const std::int32_t d = 1 << pick;
    ReadImage(r.get(), bytes.data(), n, p, kTypes[pick - 1], (p.width + d - 1) / d, (p.height + d - 1) / d, variant);
  }
  if (std::memcmp(bytes.data(), data, size) != 0) __builtin_trap();  // the input was written to
  return 0;
}
