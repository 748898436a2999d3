// .jpg textures through the game's own JPEG codec.
#include <memory>

#include "movie/jpeg/jpg.h"
#include "render/image.h"

bool Texture_DecodeJpeg(const u8* data, size_t size, DecodedImage* out, std::string* error) {
  if (!data || size == 0 || size > 0x7FFFFFFF) {
    if (error) *error = "empty or oversized JPEG";
    return false;
  }
  // The record holds the codec's whole working state; keep it off the stack.
  auto r = std::make_unique<JPG_RECORD>();
  auto fail = [&](i32 rc) {
    jpgFree(r.get());
    if (error) *error = jpgErrorStr(rc);
    return false;
  };
  i32 rc = jpgInit(r.get());
  if (rc < 0) return fail(rc);
  r->JpegBytes = const_cast<u8*>(data);
  r->JpegSizeBytes = static_cast<u32>(size);
  rc = jpgRead(r.get(), JPG_IO_READ_PARAMS_MEM);
  const i32 w = r->JpegWidth, h = r->JpegHeight, jpegColor = r->JpegColor;
  const bool grey = r->JpegChannels == 1;
  jpgFree(r.get());
  if (rc < 0) return fail(rc);
  if (w <= 0 || h <= 0 || w > kMaxImageSide || h > kMaxImageSide) {
    if (error) *error = "JPEG size out of range";
    return false;
  }
  const i32 channels = grey ? 1 : 3;
  std::vector<u8> pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * static_cast<size_t>(channels));
  rc = jpgInit(r.get());
  if (rc < 0) return fail(rc);
  r->JpegBytes = const_cast<u8*>(data);
  r->JpegSizeBytes = static_cast<u32>(size);
  r->DibPixels = pixels.data();
  r->DibWidth = w;
  r->DibHeight = h;
  r->DibChannels = channels;
  r->DibColor = grey ? JPG_COLOR_GREY : JPG_COLOR_BGR;
  r->JpegColor = jpegColor;
  r->JpegChannels = channels;
  rc = jpgRead(r.get(), JPG_IO_READ_IMAGE_MEM);
  if (rc < 0) return fail(rc);
  jpgFree(r.get());

  out->width = w;
  out->height = h;
  out->bgra.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  for (size_t i = 0, n = static_cast<size_t>(w) * static_cast<size_t>(h); i < n; ++i) {
    const u8* s = &pixels[i * static_cast<size_t>(channels)];
    u8* d = &out->bgra[i * 4];
    d[0] = s[0];
    d[1] = grey ? s[0] : s[1];
    d[2] = grey ? s[0] : s[2];
    d[3] = 255;
  }
  return true;
}
