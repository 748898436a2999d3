// jpgtool: the game's JPEG codec from the command line.
//   jpgtool info IN.jpg
//   jpgtool decode [--memory] [--scale 1|2|4|8] [--roi LEFT,TOP,RIGHT,BOTTOM]
//                  [--upsample 0|1] [--dct accurate|fast] IN.jpg OUT.ppm|OUT.pgm
//   jpgtool encode [--quality Q] [--sampling 444|422|420|gray] [--restart N]
//                  [--progressive] IN.ppm|IN.pgm OUT.jpg
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "movie/jpeg/jpg.h"

namespace {

// Largest output buffer a decode allocates.
constexpr std::uint64_t kMaxDecodeBytes = std::uint64_t(1) << 30;

int Usage() {
  std::fprintf(stderr,
               "usage: jpgtool info IN.jpg\n"
               "       jpgtool decode [--memory] [--scale 1|2|4|8] [--roi LEFT,TOP,RIGHT,BOTTOM]\n"
               "                      [--upsample 0|1] [--dct accurate|fast] IN.jpg OUT.ppm|OUT.pgm\n"
               "       jpgtool encode [--quality Q] [--sampling 444|422|420|gray] [--restart N]\n"
               "                      [--progressive] IN.ppm|IN.pgm OUT.jpg\n");
  return 2;
}

bool ReadWhole(const char* path, std::vector<std::uint8_t>* out) {
  std::FILE* f = std::fopen(path, "rb");
  if (!f) return false;
  std::uint8_t buf[65536];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof(buf), f)) > 0) out->insert(out->end(), buf, buf + n);
  std::fclose(f);
  return true;
}

const char* ColourName(int c) {
  switch (c) {
    case JPG_COLOR_RGB: return "RGB";
    case JPG_COLOR_BGR: return "BGR";
    case JPG_COLOR_YCBCR: return "YCbCr";
    case JPG_COLOR_GREY: return "grey";
    case JPG_COLOR_RGBA: return "RGBA";
    case JPG_COLOR_YCBCRA: return "YCbCrA";
    default: return "other";
  }
}

const char* SubsamplingName(int s) {
  switch (s) {
    case JPG_SUB_NONE: return "none (1x1)";
    case JPG_SUB_411: return "4:1:1 (2x2 luma, standard 4:2:0)";
    case JPG_SUB_422: return "4:2:2 (2x1 luma)";
    case JPG_SUB_4114: return "4:1:1:4";
    case JPG_SUB_4224: return "4:2:2:4";
    default: return "other";
  }
}

// Parameter read from memory; fills the record's image fields.
int ReadParams(std::vector<std::uint8_t>& bytes, JPG_RECORD* r) {
  int rc = jpgInit(r);
  if (rc) return rc;
  r->JpegBytes = bytes.data();
  r->JpegSizeBytes = static_cast<std::uint32_t>(bytes.size());
  rc = jpgRead(r, JPG_IO_READ_PARAMS_MEM);
  jpgFree(r);
  return rc;
}

// Reads the file and its parameters; false (with the reason printed) on failure.
bool Load(const char* in, std::vector<std::uint8_t>* bytes, JPG_RECORD* r) {
  if (!ReadWhole(in, bytes) || bytes->empty()) {
    std::fprintf(stderr, "jpgtool: cannot read %s\n", in);
    return false;
  }
  int rc = ReadParams(*bytes, r);
  if (rc < 0) {
    std::fprintf(stderr, "jpgtool: %s: %s (%d)\n", in, jpgErrorStr(rc), rc);
    return false;
  }
  return true;
}

int Info(const char* in) {
  std::vector<std::uint8_t> bytes;
  static JPG_RECORD r;
  if (!Load(in, &bytes, &r)) return 1;
  std::printf("width: %d\nheight: %d\nchannels: %d\ncolour: %s\nsubsampling: %s\n", r.JpegWidth, r.JpegHeight,
              r.JpegChannels, ColourName(r.JpegColor), SubsamplingName(r.JpegSubsampling));
  if (r.ThumbWidth || r.ThumbHeight) std::printf("thumbnail: %dx%d\n", r.ThumbWidth, r.ThumbHeight);
  return 0;
}

struct DecodeOptions {
  bool memory = false;
  int scale = 1;           // 1, 2, 4 or 8
  int roi[4] = {};         // left, top, right, bottom in output pixels; all 0 = whole image
  bool hasRoi = false;
  int upsample = 0;        // 0 replicate, 1 interpolate
  int dct = 1;             // 1 accurate, 0 fast
};

int Decode(const char* in, const char* out, const DecodeOptions& o) {
  std::vector<std::uint8_t> bytes;
  static JPG_RECORD r;
  if (!Load(in, &bytes, &r)) return 1;
  int rc;
  // The output image: the reduced size, or the region of it.
  int width = (r.JpegWidth + o.scale - 1) / o.scale, height = (r.JpegHeight + o.scale - 1) / o.scale;
  if (o.hasRoi) {
    const int right = o.roi[2] < width ? o.roi[2] : width, bottom = o.roi[3] < height ? o.roi[3] : height;
    if (o.roi[0] < 0 || o.roi[1] < 0 || right <= o.roi[0] || bottom <= o.roi[1]) {
      std::fprintf(stderr, "jpgtool: the region lies outside the %dx%d image\n", width, height);
      return 1;
    }
    width = right - o.roi[0];
    height = bottom - o.roi[1];
  }
  const bool grey = r.JpegChannels == 1;
  const bool four = r.JpegChannels == 4;
  const int channels = grey ? 1 : (four ? 4 : 3);
  const int jpegColor = r.JpegColor;
  // A header may claim up to 65535 x 65535 pixels whatever the file holds:
  // such a buffer would take the machine's memory, so it is refused.
  const std::uint64_t size = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) * channels;
  if (size > kMaxDecodeBytes) {
    std::fprintf(stderr, "jpgtool: %s: a %dx%d image is larger than this tool decodes\n", in, width, height);
    return 1;
  }
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size));
  rc = jpgInit(&r);
  if (rc == 0) {
    r.DibPixels = pixels.data();
    r.DibWidth = width;
    r.DibHeight = height;
    r.DibChannels = channels;
    r.DibColor = grey ? JPG_COLOR_GREY : (four ? JPG_COLOR_RGBA : JPG_COLOR_RGB);
    r.JpegColor = jpegColor;
    r.JpegChannels = channels;
    r.Inner.upsampling_method = static_cast<std::uint32_t>(o.upsample);
    r.Inner.DctMethod = static_cast<std::uint32_t>(o.dct);
    if (o.hasRoi) {
      r.Inner.RoiLeft = o.roi[0];
      r.Inner.RoiTop = o.roi[1];
      r.Inner.RoiRight = o.roi[0] + width;
      r.Inner.RoiBottom = o.roi[1] + height;
    }
    const int level = o.scale == 2 ? 1 : o.scale == 4 ? 2 : o.scale == 8 ? 3 : 0;
    const int fileType = level ? JPG_IO_READ_HALF_FILE + 2 * (level - 1) : JPG_IO_READ_IMAGE_FILE;
    if (o.memory) {
      r.JpegBytes = bytes.data();
      r.JpegSizeBytes = static_cast<std::uint32_t>(bytes.size());
      rc = jpgRead(&r, fileType + 1);
    } else {
      r.JpegFileName = in;
      rc = jpgRead(&r, fileType);
    }
  }
  jpgFree(&r);
  if (rc < 0) {
    std::fprintf(stderr, "jpgtool: %s: %s (%d)\n", in, jpgErrorStr(rc), rc);
    return 1;
  }
  // Four-channel images are written as their first three bytes.
  if (four) {
    for (std::size_t i = 0, j = 0; i < pixels.size(); i += 4, j += 3)
      pixels[j] = pixels[i], pixels[j + 1] = pixels[i + 1], pixels[j + 2] = pixels[i + 2];
    pixels.resize(pixels.size() / 4 * 3);
  }
  std::FILE* f = std::fopen(out, "wb");
  if (!f) {
    std::fprintf(stderr, "jpgtool: cannot write %s\n", out);
    return 1;
  }
  std::fprintf(f, "P%d\n%d %d\n255\n", grey ? 5 : 6, width, height);
  bool ok = std::fwrite(pixels.data(), 1, pixels.size(), f) == pixels.size();
  ok = std::fclose(f) == 0 && ok;
  if (!ok) {
    std::fprintf(stderr, "jpgtool: cannot write %s\n", out);
    return 1;
  }
  return 0;
}

// Binary PPM (P6) or PGM (P5) with 8-bit samples; comments allowed.
bool ReadPnm(const char* path, std::vector<std::uint8_t>* px, int* w, int* h, int* channels) {
  std::vector<std::uint8_t> f;
  if (!ReadWhole(path, &f) || f.size() < 2 || f[0] != 'P' || (f[1] != '5' && f[1] != '6')) return false;
  *channels = f[1] == '6' ? 3 : 1;
  std::size_t pos = 2;
  long fields[3] = {};
  for (long& v : fields) {
    for (;;) {
      while (pos < f.size() && std::isspace(f[pos])) ++pos;
      if (pos < f.size() && f[pos] == '#') {
        while (pos < f.size() && f[pos] != '\n') ++pos;
        continue;
      }
      break;
    }
    if (pos >= f.size() || !std::isdigit(f[pos])) return false;
    v = 0;
    while (pos < f.size() && std::isdigit(f[pos]) && v < 1000000) v = v * 10 + (f[pos++] - '0');
  }
  ++pos;  // the single whitespace byte before the samples
  if (fields[0] < 1 || fields[0] > 65535 || fields[1] < 1 || fields[1] > 65535 || fields[2] != 255) return false;
  *w = static_cast<int>(fields[0]);
  *h = static_cast<int>(fields[1]);
  const std::size_t n = static_cast<std::size_t>(*w) * *h * *channels;
  if (pos > f.size() || f.size() - pos < n) return false;
  px->assign(f.begin() + static_cast<long>(pos), f.begin() + static_cast<long>(pos + n));
  return true;
}

int Encode(const char* in, const char* out, int quality, const std::string& sampling, int restart,
           bool progressive) {
  std::vector<std::uint8_t> px;
  int w = 0, h = 0, ch = 0;
  if (!ReadPnm(in, &px, &w, &h, &ch)) {
    std::fprintf(stderr, "jpgtool: %s is not a binary 8-bit PPM or PGM\n", in);
    return 1;
  }
  const std::string s = sampling.empty() ? (ch == 1 ? "gray" : "420") : sampling;
  int sub = JPG_SUB_NONE;
  if (s == "422") sub = JPG_SUB_422;
  else if (s == "420") sub = JPG_SUB_411;
  else if (s != "444" && s != "gray") return Usage();
  static JPG_RECORD r;
  int rc = jpgInit(&r);
  if (rc == 0) {
    r.DibPixels = px.data();
    r.DibWidth = r.JpegWidth = w;
    r.DibHeight = r.JpegHeight = h;
    r.DibChannels = ch;
    r.DibColor = ch == 1 ? JPG_COLOR_GREY : JPG_COLOR_RGB;
    r.JpegColor = s == "gray" ? JPG_COLOR_GREY : JPG_COLOR_YCBCR;
    r.JpegChannels = s == "gray" ? 1 : 3;
    r.JpegSubsampling = sub;
    r.Quality = quality;
    r.JpegFileName = out;
    r.Inner.restart_interval = static_cast<std::uint32_t>(restart);
    r.Inner.scan_counter = progressive ? 1 : 0;
    rc = jpgWrite(&r, JPG_IO_WRITE_IMAGE_FILE);
    jpgFree(&r);
  }
  if (rc < 0) {
    std::fprintf(stderr, "jpgtool: cannot encode %s: %s\n", in, jpgErrorStr(rc));
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string cmd = argv[1];
  if (cmd == "info" && argc == 3) return Info(argv[2]);
  if (cmd == "decode") {
    DecodeOptions o;
    std::vector<const char*> rest;
    for (int i = 2; i < argc; ++i) {
      const std::string a = argv[i];
      if (a == "--memory") {
        o.memory = true;
      } else if (a == "--scale" && i + 1 < argc) {
        o.scale = std::atoi(argv[++i]);
        if (o.scale != 1 && o.scale != 2 && o.scale != 4 && o.scale != 8) return Usage();
      } else if (a == "--roi" && i + 1 < argc) {
        if (std::sscanf(argv[++i], "%d,%d,%d,%d", &o.roi[0], &o.roi[1], &o.roi[2], &o.roi[3]) != 4) return Usage();
        o.hasRoi = true;
      } else if (a == "--upsample" && i + 1 < argc) {
        o.upsample = std::atoi(argv[++i]);
        if (o.upsample != 0 && o.upsample != 1) return Usage();
      } else if (a == "--dct" && i + 1 < argc) {
        const std::string m = argv[++i];
        if (m != "accurate" && m != "fast") return Usage();
        o.dct = m == "accurate" ? 1 : 0;
      } else {
        rest.push_back(argv[i]);
      }
    }
    if (rest.size() == 2) return Decode(rest[0], rest[1], o);
  }
  if (cmd == "encode") {
    int quality = 75, restart = 0;
    bool progressive = false;
    std::string sampling;
    std::vector<const char*> rest;
    for (int i = 2; i < argc; ++i) {
      const std::string a = argv[i];
      if (a == "--quality" && i + 1 < argc) quality = std::atoi(argv[++i]);
      else if (a == "--sampling" && i + 1 < argc) sampling = argv[++i];
      else if (a == "--restart" && i + 1 < argc) restart = std::atoi(argv[++i]);
      else if (a == "--progressive") progressive = true;
      else rest.push_back(argv[i]);
    }
    if (restart < 0 || restart > 65535) return Usage();
    if (rest.size() == 2) return Encode(rest[0], rest[1], quality, sampling, restart, progressive);
  }
  return Usage();
}
