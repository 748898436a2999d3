// Helpers of the encoder tests: test images, encoding through jpgWrite,
// decoding with the standard tool (black box) and comparison.
#pragma once

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "movie/jpeg/jpg.h"
#include "support/test_support.h"

namespace jpgenc_test {

// A smooth test picture with some detail: gradients plus a soft ring.
inline std::vector<std::uint8_t> MakeRgb(int w, int h, int channels = 3) {
  std::vector<std::uint8_t> px(static_cast<size_t>(w) * h * channels);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * channels];
      const double d = std::sqrt(double((x - w / 2) * (x - w / 2) + (y - h / 3) * (y - h / 3)));
      p[0] = static_cast<std::uint8_t>(255 * x / (w > 1 ? w - 1 : 1));
      p[1] = static_cast<std::uint8_t>(255 * y / (h > 1 ? h - 1 : 1));
      p[2] = static_cast<std::uint8_t>(128 + 100 * std::cos(d / 6.0));
      for (int c = 3; c < channels; ++c) p[c] = static_cast<std::uint8_t>((x * 7 + y * 3) & 255);
    }
  }
  return px;
}

inline std::vector<std::uint8_t> ToGrey(const std::vector<std::uint8_t>& rgb) {
  std::vector<std::uint8_t> g(rgb.size() / 3);
  for (size_t i = 0; i < g.size(); ++i) {
    g[i] = static_cast<std::uint8_t>((77 * rgb[3 * i] + 150 * rgb[3 * i + 1] + 29 * rgb[3 * i + 2] + 128) >> 8);
  }
  return g;
}

struct EncodeOptions {
  int dibColor = JPG_COLOR_RGB;
  int dibChannels = 3;
  int jpegColor = JPG_COLOR_YCBCR;
  int jpegChannels = 3;
  int subsampling = JPG_SUB_NONE;
  int quality = 75;
  int restart = 0;
  bool progressive = false;
  int dctMethod = 1;
  bool bottomUp = false;
  int pad = 0;
};

// Encodes into memory; returns the result code and fills out.
inline int Encode(const std::vector<std::uint8_t>& pixels, int w, int h, const EncodeOptions& s,
                  std::vector<std::uint8_t>* out, size_t capacity = 0) {
  JPG_RECORD r;
  int rc = jpgInit(&r);
  if (rc) return rc;
  // Rows padded as asked, stored top-down or bottom-up.
  const size_t row = static_cast<size_t>(w) * s.dibChannels;
  const size_t line = row + s.pad;
  std::vector<std::uint8_t> dib(line * h, 0xAB);
  for (int y = 0; y < h; ++y) {
    const int my = s.bottomUp ? h - 1 - y : y;
    std::copy(pixels.begin() + static_cast<long>(row * y), pixels.begin() + static_cast<long>(row * (y + 1)),
              dib.begin() + static_cast<long>(line * my));
  }
  if (s.pad == 0 && !s.bottomUp) dib = pixels;  // exact size: any read past it is caught
  r.DibPixels = dib.data();
  r.DibWidth = w;
  r.DibHeight = s.bottomUp ? -h : h;
  r.DibPadBytes = s.pad;
  r.DibChannels = s.dibChannels;
  r.DibColor = s.dibColor;
  r.JpegWidth = w;
  r.JpegHeight = h;
  r.JpegChannels = s.jpegChannels;
  r.JpegColor = s.jpegColor;
  r.JpegSubsampling = s.subsampling;
  r.Quality = s.quality;
  r.Inner.restart_interval = static_cast<std::uint32_t>(s.restart);
  r.Inner.scan_counter = s.progressive ? 1 : 0;
  r.Inner.DctMethod = static_cast<std::uint32_t>(s.dctMethod);
  out->assign(capacity ? capacity : static_cast<size_t>(w) * h * 4 + 4096, 0);
  r.JpegBytes = out->data();
  r.JpegSizeBytes = static_cast<std::uint32_t>(out->size());
  rc = jpgWrite(&r, JPG_IO_WRITE_IMAGE_MEM);
  if (rc >= 0) out->resize(r.JpegSizeBytes);
  jpgFree(&r);
  return rc;
}

// Decodes with the standard tool; returns the pixels (3 or 1 per pixel).
inline bool DecodeWithTool(const std::vector<std::uint8_t>& jpeg, const testing_support::TempDir& dir,
                           std::vector<std::uint8_t>* px, int* w, int* h, int* channels) {
  const std::string in = dir.Write("in.jpg", std::string(jpeg.begin(), jpeg.end()));
  const std::string outPath = dir.path() + "/out.pnm";
  const std::string cmd = "djpeg -pnm -outfile '" + outPath + "' '" + in + "' 2>'" + dir.path() + "/err.txt'";
  if (std::system(cmd.c_str()) != 0) return false;
  const std::string pnm = testing_support::ReadFile(outPath);
  int maxv = 0, consumed = 0;
  char magic[3] = {};
  if (std::sscanf(pnm.c_str(), "%2s %d %d %d%n", magic, w, h, &maxv, &consumed) != 4) return false;
  *channels = magic[1] == '6' ? 3 : 1;
  const size_t n = static_cast<size_t>(*w) * *h * *channels;
  if (pnm.size() < consumed + 1 + n) return false;
  px->assign(pnm.begin() + consumed + 1, pnm.begin() + consumed + 1 + static_cast<long>(n));
  return true;
}

inline bool HaveTool() { return std::system("command -v djpeg >/dev/null 2>&1") == 0; }

// Peak signal-to-noise ratio in dB between two same-sized byte images.
inline double Psnr(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  if (a.size() != b.size() || a.empty()) return 0;
  double se = 0;
  for (size_t i = 0; i < a.size(); ++i) se += (double(a[i]) - b[i]) * (double(a[i]) - b[i]);
  if (se == 0) return 99;
  return 10 * std::log10(255.0 * 255.0 * a.size() / se);
}

inline int MaxDiff(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  int m = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) m = std::max(m, std::abs(int(a[i]) - int(b[i])));
  return m;
}

// Offsets of every marker (FF xx, xx not 00 and not FF) in a stream.
inline std::vector<std::pair<size_t, int>> Markers(const std::vector<std::uint8_t>& j) {
  std::vector<std::pair<size_t, int>> m;
  for (size_t i = 0; i + 1 < j.size(); ++i) {
    if (j[i] == 0xFF && j[i + 1] != 0 && j[i + 1] != 0xFF) {
      m.push_back({i, j[i + 1]});
      // Skip segment bodies so that their bytes are not taken for markers.
      const int c = j[i + 1];
      if (c != 0xD8 && c != 0xD9 && !(c >= 0xD0 && c <= 0xD7) && i + 3 < j.size()) {
        i += 1 + ((j[i + 2] << 8) | j[i + 3]);
      } else {
        ++i;
      }
    }
  }
  return m;
}

inline int CountMarker(const std::vector<std::uint8_t>& j, int code) {
  int n = 0;
  for (auto& m : Markers(j)) n += m.second == code;
  return n;
}

}  // namespace jpgenc_test
