// Codec throughput: decodes a JPEG from memory into 24-bit RGB pixels and
// encodes 24-bit pixels at quality 85, 4:2:0, once with the plain kernels
// and once for each processor type; prints megapixels per second, the
// median of the runs.
//
//   korvane_jpgbench [--runs N] [--type T] [--decode-only] [--encode-only] [--save FILE] [FILE.jpg]
//
// Without a file it makes its own 4096 x 2048 image (a smooth colour field
// with detail), encoded by our encoder; --save writes that JPEG out so that
// other decoders can be measured on the same bytes.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "movie/jpeg/jpg.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;

struct Image {
  int width = 0, height = 0;
  Bytes rgb;
};

void ForceType(int type) {
  if (type < 0) {
    unsetenv("KORVANE_JPG_USECPU");
  } else {
    setenv("KORVANE_JPG_USECPU", std::to_string(type).c_str(), 1);
  }
}

// Smooth hue ramps with a fine ripple and hard edges so that every block
// carries AC energy, like a photograph would.
Image MakeImage(int w, int h) {
  Image img{w, h, Bytes(static_cast<std::size_t>(w) * h * 3)};
  std::uint32_t seed = 12345;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      seed = seed * 1103515245u + 12345u;
      const double fx = double(x) / w, fy = double(y) / h;
      const double ripple = 18.0 * std::sin(x * 0.21) * std::cos(y * 0.17);
      const double edge = ((x / 96 + y / 64) & 1) ? 20.0 : -20.0;
      const double noise = double((seed >> 16) & 15) - 7.5;
      const double r = 128 + 100 * std::sin(6.0 * fx + 1.0) + ripple + edge + noise;
      const double g = 128 + 100 * std::sin(4.0 * fy + 2.0 * fx) - ripple + noise;
      const double b = 128 + 100 * std::cos(5.0 * (fx - fy)) + edge * 0.5 + noise;
      std::uint8_t* p = &img.rgb[(static_cast<std::size_t>(y) * w + x) * 3];
      p[0] = static_cast<std::uint8_t>(std::clamp(r, 0.0, 255.0));
      p[1] = static_cast<std::uint8_t>(std::clamp(g, 0.0, 255.0));
      p[2] = static_cast<std::uint8_t>(std::clamp(b, 0.0, 255.0));
    }
  }
  return img;
}

int Encode(const Image& img, Bytes* out) {
  auto r = std::make_unique<JPG_RECORD>();
  int rc = jpgInit(r.get());
  if (rc) return rc;
  out->assign(static_cast<std::size_t>(img.width) * img.height * 3 + 65536, 0);
  r->DibPixels = const_cast<std::uint8_t*>(img.rgb.data());
  r->DibWidth = r->JpegWidth = img.width;
  r->DibHeight = r->JpegHeight = img.height;
  r->DibChannels = 3;
  r->DibColor = JPG_COLOR_RGB;
  r->JpegColor = JPG_COLOR_YCBCR;
  r->JpegChannels = 3;
  r->JpegSubsampling = JPG_SUB_411;
  r->Quality = 85;
  r->JpegBytes = out->data();
  r->JpegSizeBytes = static_cast<std::uint32_t>(out->size());
  rc = jpgWrite(r.get(), JPG_IO_WRITE_IMAGE_MEM);
  const std::uint32_t size = r->JpegSizeBytes;
  jpgFree(r.get());
  if (rc < 0) return rc;
  out->resize(size);
  return 0;
}

int Decode(const Bytes& jpeg, Image* img) {
  auto r = std::make_unique<JPG_RECORD>();
  int rc = jpgInit(r.get());
  if (rc) return rc;
  r->JpegBytes = const_cast<std::uint8_t*>(jpeg.data());
  r->JpegSizeBytes = static_cast<std::uint32_t>(jpeg.size());
  rc = jpgRead(r.get(), JPG_IO_READ_PARAMS_MEM);
  const int w = r->JpegWidth, h = r->JpegHeight, colour = r->JpegColor, channels = r->JpegChannels;
  jpgFree(r.get());
  if (rc < 0) return rc;
  if (channels != 3) return JPG_ERR_NOT_SUPPORTED;
  img->width = w;
  img->height = h;
  img->rgb.resize(static_cast<std::size_t>(w) * h * 3);
  rc = jpgInit(r.get());
  if (rc) return rc;
  r->DibPixels = img->rgb.data();
  r->DibWidth = w;
  r->DibHeight = h;
  r->DibChannels = 3;
  r->DibColor = JPG_COLOR_RGB;
  r->JpegColor = colour;
  r->JpegChannels = 3;
  r->JpegBytes = const_cast<std::uint8_t*>(jpeg.data());
  r->JpegSizeBytes = static_cast<std::uint32_t>(jpeg.size());
  rc = jpgRead(r.get(), JPG_IO_READ_IMAGE_MEM);
  jpgFree(r.get());
  return rc < 0 ? rc : 0;
}

template <class F>
double MedianSeconds(int runs, F&& body) {
  std::vector<double> t;
  for (int i = 0; i < runs; ++i) {
    const auto a = Clock::now();
    if (body() != 0) return -1.0;
    t.push_back(std::chrono::duration<double>(Clock::now() - a).count());
  }
  std::sort(t.begin(), t.end());
  return t[t.size() / 2];
}

bool ReadFile(const char* path, Bytes* out) {
  std::FILE* f = std::fopen(path, "rb");
  if (!f) return false;
  std::fseek(f, 0, SEEK_END);
  const long n = std::ftell(f);
  std::fseek(f, 0, SEEK_SET);
  out->resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  const bool ok = n > 0 && std::fread(out->data(), 1, out->size(), f) == out->size();
  std::fclose(f);
  return ok;
}

const char* TypeName(int type) {
  static const char* kNames[7] = {"plain", "plain", "plain", "MMX (P5)", "MMX", "MMX+SSE", "MMX+SSE2"};
  return type < 0 ? "probed" : kNames[type];
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 7;
  int only = -2;  // every type
  bool decode = true, encode = true;
  const char* file = nullptr;
  const char* save = nullptr;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--runs" && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else if (a == "--type" && i + 1 < argc) {
      only = std::clamp(std::atoi(argv[++i]), -1, 6);
    } else if (a == "--decode-only") {
      encode = false;
    } else if (a == "--encode-only") {
      decode = false;
    } else if (a == "--save" && i + 1 < argc) {
      save = argv[++i];
    } else if (!a.empty() && a[0] != '-') {
      file = argv[i];
    } else {
      std::fprintf(stderr, "usage: korvane_jpgbench [--runs N] [--type T] [--decode-only] [--encode-only] [--save FILE] [FILE.jpg]\n");
      return 2;
    }
  }

  Image source;
  Bytes jpeg;
  if (file) {
    if (!ReadFile(file, &jpeg)) {
      std::fprintf(stderr, "korvane_jpgbench: cannot read %s\n", file);
      return 1;
    }
    ForceType(0);
    if (int rc = Decode(jpeg, &source); rc) {
      std::fprintf(stderr, "korvane_jpgbench: cannot decode %s: %s\n", file, jpgErrorStr(rc));
      return 1;
    }
  } else {
    source = MakeImage(4096, 2048);
    ForceType(0);
    if (int rc = Encode(source, &jpeg); rc) {
      std::fprintf(stderr, "korvane_jpgbench: cannot encode the test image: %s\n", jpgErrorStr(rc));
      return 1;
    }
  }
  if (save) {
    std::FILE* f = std::fopen(save, "wb");
    if (!f || std::fwrite(jpeg.data(), 1, jpeg.size(), f) != jpeg.size() || std::fclose(f) != 0) {
      std::fprintf(stderr, "korvane_jpgbench: cannot write %s\n", save);
      return 1;
    }
  }
  const double mpix = double(source.width) * source.height / 1e6;
  std::printf("image %d x %d (%.2f Mpixel), %zu JPEG bytes, median of %d runs\n", source.width, source.height,
              mpix, jpeg.size(), runs);

  for (int type = -1; type <= 6; ++type) {
    if (only != -2 && type != only) continue;
    ForceType(type);
    std::printf("type %-2s %-9s", type < 0 ? "-" : std::to_string(type).c_str(), TypeName(type));
    if (decode) {
      Image out;
      const double s = MedianSeconds(runs, [&] { return Decode(jpeg, &out); });
      if (s < 0) std::printf("  decode failed");
      else std::printf("  decode %8.1f Mpixel/s", mpix / s);
    }
    if (encode) {
      Bytes coded;
      const double s = MedianSeconds(runs, [&] { return Encode(source, &coded); });
      if (s < 0) std::printf("  encode failed");
      else std::printf("  encode %8.1f Mpixel/s", mpix / s);
    }
    std::printf("\n");
    std::fflush(stdout);
  }
  return 0;
}
