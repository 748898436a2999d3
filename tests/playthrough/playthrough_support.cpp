#include "playthrough_support.h"

namespace playthrough {

int LitPixels(const std::string& path, int x0, int y0, int x1, int y1) {
  return testing_support::LitPixels(path, x0, y0, x1, y1, nullptr, nullptr, 170);
}

}  // namespace playthrough
