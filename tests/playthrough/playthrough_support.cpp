#include "playthrough_support.h"

#include <png.h>

namespace playthrough {

int LitPixels(const std::string& path, int x0, int y0, int x1, int y1) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return -1;
  image.format = PNG_FORMAT_RGBA;
  std::vector<unsigned char> px(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, px.data(), 0, nullptr)) return -1;
  int lit = 0;
  for (int y = y0; y < y1 && y < static_cast<int>(image.height); ++y)
    for (int x = x0; x < x1 && x < static_cast<int>(image.width); ++x) {
      const unsigned char* p = &px[(static_cast<size_t>(y) * image.width + x) * 4];
      lit += p[0] > 170 && p[1] > 170 && p[2] > 170;
    }
  return lit;
}

}  // namespace playthrough
