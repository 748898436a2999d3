// The encoder end to end: jpgWrite's output read back by the standard
// decoder and by our own, its segments, restart markers and the refusals.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/movie/jpg_enc_test_util.h"
#include "tests/movie/jpg_test_util.h"

using namespace jpgenc_test;

namespace {

struct SamplingCase {
  const char* name;
  int dibColor, dibChannels, jpegColor, jpegChannels, subsampling;
  double minPsnr;  // at quality 90 against the source
};

// Sources and the standard decoder's output compared in the JPEG's own
// channel count (grey against the grey of the source).
const SamplingCase kSamplings[] = {
    {"444", JPG_COLOR_RGB, 3, JPG_COLOR_YCBCR, 3, JPG_SUB_NONE, 41},
    {"422", JPG_COLOR_RGB, 3, JPG_COLOR_YCBCR, 3, JPG_SUB_422, 38},
    {"420", JPG_COLOR_RGB, 3, JPG_COLOR_YCBCR, 3, JPG_SUB_411, 36},
    {"bgr420", JPG_COLOR_BGR, 3, JPG_COLOR_YCBCR, 3, JPG_SUB_411, 36},
    {"rgbx422", JPG_COLOR_RGB, 4, JPG_COLOR_YCBCR, 3, JPG_SUB_422, 38},
    {"colour-to-grey", JPG_COLOR_RGB, 3, JPG_COLOR_GREY, 1, JPG_SUB_NONE, 48},
    {"grey", JPG_COLOR_GREY, 1, JPG_COLOR_GREY, 1, JPG_SUB_NONE, 48},
    {"rgb-plain", JPG_COLOR_RGB, 3, JPG_COLOR_RGB, 3, JPG_SUB_NONE, 44},
};

std::vector<std::uint8_t> Source(const SamplingCase& c, int w, int h) {
  std::vector<std::uint8_t> rgb = MakeRgb(w, h, 3);
  if (c.dibColor == JPG_COLOR_GREY) return ToGrey(rgb);
  if (c.dibColor == JPG_COLOR_BGR) {
    for (size_t i = 0; i < rgb.size(); i += 3) std::swap(rgb[i], rgb[i + 2]);
  }
  if (c.dibChannels == 4) {
    std::vector<std::uint8_t> x(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < x.size() / 4; ++i) {
      std::memcpy(&x[4 * i], &rgb[3 * i], 3);
      x[4 * i + 3] = 0x5A;
    }
    return x;
  }
  return rgb;
}

// What the standard decoder should give back: RGB or grey of the source.
std::vector<std::uint8_t> Expected(const SamplingCase& c, int w, int h) {
  std::vector<std::uint8_t> rgb = MakeRgb(w, h, 3);
  if (c.jpegChannels == 1) return ToGrey(rgb);
  return rgb;
}

}  // namespace

// Every sampling, odd sizes included, both DCT methods, padded bottom-up
// rows and progressive mode: the standard decoder reads our output without
// a warning, at quality 90 within the stated PSNR of the source and no
// sample more than 32 off.
TEST(JpgEncWrite, StandardDecoderReadsEverySampling) {
  if (!HaveTool()) GTEST_SKIP() << "djpeg not installed";
  testing_support::TempDir dir;
  const int sizes[][2] = {{64, 48}, {37, 29}, {1, 1}, {17, 17}};
  for (const SamplingCase& c : kSamplings) {
    for (auto& sz : sizes) {
      for (int variant = 0; variant < 3; ++variant) {
        const int w = sz[0], h = sz[1];
        EncodeOptions s;
        s.dibColor = c.dibColor;
        s.dibChannels = c.dibChannels;
        s.jpegColor = c.jpegColor;
        s.jpegChannels = c.jpegChannels;
        s.subsampling = c.subsampling;
        s.quality = 90;
        s.dctMethod = variant == 1 ? 0 : 1;
        s.bottomUp = variant == 1;
        s.pad = variant == 1 ? 3 : 0;
        s.progressive = variant == 2;
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(w) + "x" + std::to_string(h) +
                     " variant " + std::to_string(variant));
        std::vector<std::uint8_t> jpeg;
        ASSERT_EQ(Encode(Source(c, w, h), w, h, s, &jpeg), 0);
        std::vector<std::uint8_t> px;
        int dw = 0, dh = 0, dc = 0;
        ASSERT_TRUE(DecodeWithTool(jpeg, dir, &px, &dw, &dh, &dc))
            << testing_support::ReadFile(dir.path() + "/err.txt");
        EXPECT_EQ(testing_support::ReadFile(dir.path() + "/err.txt"), "");  // no warnings
        ASSERT_EQ(dw, w);
        ASSERT_EQ(dh, h);
        ASSERT_EQ(dc, c.jpegChannels == 1 ? 1 : 3);
        if (w * h >= 64) {
          EXPECT_GE(Psnr(px, Expected(c, w, h)), c.minPsnr);
        }
        EXPECT_LE(MaxDiff(px, Expected(c, w, h)), 32);
      }
    }
  }
}

// The segments a default write carries, byte for byte where the layout is fixed.
TEST(JpgEncWrite, HeaderSegments) {
  const int w = 40, h = 24;
  std::vector<std::uint8_t> jpeg;
  ASSERT_EQ(Encode(MakeRgb(w, h), w, h, EncodeOptions{}, &jpeg), 0);
  const std::uint8_t head[] = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0x00, 0x01,
                               0x01, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0xFF, 0xFE, 0x00, 0x2E};
  ASSERT_GT(jpeg.size(), sizeof(head) + 44);
  EXPECT_EQ(std::memcmp(jpeg.data(), head, sizeof(head)), 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&jpeg[24]), 44),
            std::string("Korvane(R) JPEG Codec, version [1.51.12.44]\0", 44));
  std::vector<int> order;
  for (auto& m : Markers(jpeg)) order.push_back(m.second);
  EXPECT_EQ(order, (std::vector<int>{0xD8, 0xE0, 0xFE, 0xDB, 0xDB, 0xC4, 0xC0, 0xDA, 0xD9}));
  EXPECT_EQ(jpeg[jpeg.size() - 2], 0xFF);
  EXPECT_EQ(jpeg.back(), 0xD9);

  // RGB and YCbCrA JPEGs carry Adobe segments with their transforms.
  EncodeOptions rgb;
  rgb.jpegColor = JPG_COLOR_RGB;
  ASSERT_EQ(Encode(MakeRgb(w, h), w, h, rgb, &jpeg), 0);
  const std::uint8_t adobe[] = {0xFF, 0xEE, 0x00, 0x0E, 'A', 'd', 'o', 'b', 'e', 0x00, 0x64, 0, 0, 0, 0, 0};
  EXPECT_EQ(std::memcmp(jpeg.data() + 2, adobe, sizeof(adobe)), 0);
  EncodeOptions ycca;
  ycca.dibColor = JPG_COLOR_RGBA;
  ycca.dibChannels = 4;
  ycca.jpegColor = JPG_COLOR_YCBCRA;
  ycca.jpegChannels = 4;
  ycca.subsampling = JPG_SUB_4114;
  ASSERT_EQ(Encode(MakeRgb(w, h, 4), w, h, ycca, &jpeg), 0);
  EXPECT_EQ(jpeg[2 + 15], 2);

  // A grey frame: component id 0 with sampling 0x11; the scan's table byte 0.
  EncodeOptions grey;
  grey.jpegColor = JPG_COLOR_GREY;
  grey.jpegChannels = 1;
  ASSERT_EQ(Encode(MakeRgb(w, h), w, h, grey, &jpeg), 0);
  for (auto& m : Markers(jpeg)) {
    if (m.second == 0xC0) {
      EXPECT_EQ(jpeg[m.first + 9], 1);  // Nf
      EXPECT_EQ(jpeg[m.first + 10], 0);
      EXPECT_EQ(jpeg[m.first + 11], 0x11);
    }
    if (m.second == 0xDA) {
      EXPECT_EQ(jpeg[m.first + 5], 0);
      EXPECT_EQ(jpeg[m.first + 6], 0x00);
    }
  }
}

TEST(JpgEncWrite, CallerCommentAndTablesOnlyWrite) {
  JPG_RECORD r;
  ASSERT_EQ(jpgInit(&r), 0);
  std::vector<std::uint8_t> px = MakeRgb(16, 16);
  std::vector<std::uint8_t> out(8192);
  std::uint8_t comment[] = {'h', 'e', 'l', 'l', 'o'};
  r.DibPixels = px.data();
  r.DibWidth = r.DibHeight = r.JpegWidth = r.JpegHeight = 16;
  r.DibColor = JPG_COLOR_RGB;
  r.JpegBytes = out.data();
  r.JpegSizeBytes = static_cast<std::uint32_t>(out.size());
  r.Inner.jpeg_comment = comment;
  r.Inner.jpeg_comment_size = sizeof comment;
  ASSERT_EQ(jpgWrite(&r, JPG_IO_WRITE_HEADER_MEM), 0);
  out.resize(r.JpegSizeBytes);
  std::vector<int> order;
  for (auto& m : Markers(out)) order.push_back(m.second);
  EXPECT_EQ(order, (std::vector<int>{0xD8, 0xE0, 0xFE, 0xDB, 0xDB, 0xC4, 0xD9}));
  const std::uint8_t com[] = {0xFF, 0xFE, 0x00, 0x07, 'h', 'e', 'l', 'l', 'o', 0xFF, 0xDB};
  EXPECT_EQ(std::memcmp(out.data() + 20, com, sizeof com), 0);

  // The image alone afterwards reuses the prepared tables.
  out.assign(8192, 0);
  r.JpegBytes = out.data();
  r.JpegSizeBytes = static_cast<std::uint32_t>(out.size());
  ASSERT_EQ(jpgWrite(&r, JPG_IO_WRITE_DATA_MEM), 0);
  out.resize(r.JpegSizeBytes);
  order.clear();
  for (auto& m : Markers(out)) order.push_back(m.second);
  EXPECT_EQ(order, (std::vector<int>{0xD8, 0xC0, 0xDA, 0xD9}));

  // A comment of size 0 writes no COM segment.
  r.Inner.jpeg_comment_size = 0;
  out.assign(8192, 0);
  r.JpegBytes = out.data();
  r.JpegSizeBytes = static_cast<std::uint32_t>(out.size());
  ASSERT_EQ(jpgWrite(&r, JPG_IO_WRITE_IMAGE_MEM), 0);
  out.resize(r.JpegSizeBytes);
  EXPECT_EQ(CountMarker(out, 0xFE), 0);
  jpgFree(&r);
}

// Restart markers: DRI, RST0..7 cycling, one after the last MCU when the
// count is a multiple of the interval; the standard decoder accepts it.
TEST(JpgEncWrite, RestartMarkers) {
  const int w = 80, h = 24;  // 10 x 3 MCUs at 4:4:4
  struct Case {
    int interval, expected;
  } cases[] = {{1, 30}, {3, 10}, {7, 4}, {30, 1}};
  testing_support::TempDir dir;
  for (const Case& c : cases) {
    EncodeOptions s;
    s.restart = c.interval;
    std::vector<std::uint8_t> jpeg;
    ASSERT_EQ(Encode(MakeRgb(w, h), w, h, s, &jpeg), 0);
    std::vector<int> rst;
    size_t dri = 0;
    for (auto& m : Markers(jpeg)) {
      if (m.second >= 0xD0 && m.second <= 0xD7) rst.push_back(m.second - 0xD0);
      if (m.second == 0xDD) dri = m.first;
    }
    ASSERT_NE(dri, 0u);
    const std::uint8_t driBytes[] = {0xFF, 0xDD, 0x00, 0x04, 0x00, static_cast<std::uint8_t>(c.interval)};
    EXPECT_EQ(std::memcmp(&jpeg[dri], driBytes, 6), 0);
    ASSERT_EQ(static_cast<int>(rst.size()), c.expected) << "interval " << c.interval;
    for (size_t i = 0; i < rst.size(); ++i) EXPECT_EQ(rst[i], static_cast<int>(i % 8));
    if (c.interval == 30) {
      EXPECT_EQ(jpeg[jpeg.size() - 3], 0xD0);  // RST0 just before EOI
    }
    if (HaveTool()) {
      std::vector<std::uint8_t> px;
      int dw, dh, dc;
      ASSERT_TRUE(DecodeWithTool(jpeg, dir, &px, &dw, &dh, &dc));
      EXPECT_GE(Psnr(px, MakeRgb(w, h)), 36);
    }
  }
  // The progressive scans carry no restart markers, so no DRI announces
  // them: a DRI without its markers would make the stream unreadable.
  EncodeOptions p;
  p.restart = 3;
  p.progressive = true;
  std::vector<std::uint8_t> jpeg;
  ASSERT_EQ(Encode(MakeRgb(w, h), w, h, p, &jpeg), 0);
  EXPECT_EQ(CountMarker(jpeg, 0xDD), 0);
  EXPECT_EQ(CountMarker(jpeg, 0xD0), 0);
  if (HaveTool()) {
    std::vector<std::uint8_t> px;
    int dw, dh, dc;
    ASSERT_TRUE(DecodeWithTool(jpeg, dir, &px, &dw, &dh, &dc));
    EXPECT_EQ(testing_support::ReadFile(dir.path() + "/err.txt"), "");
    EXPECT_GE(Psnr(px, MakeRgb(w, h)), 36);
  }
}

// Quality 100 through our encoder and our decoder: close to the source
// (4:4:4 within 4 per sample, 45 dB; subsampled within 24 and 35 dB), and
// stable: a second round trip moves no sample by more than 4 (8 subsampled).
TEST(JpgEncWrite, RoundTripThroughOurDecoderAtQuality100) {
  const int w = 48, h = 40;
  const std::vector<std::uint8_t> src = MakeRgb(w, h);
  auto decode = [&](const std::vector<std::uint8_t>& jpeg, std::vector<std::uint8_t>* px) {
    JPG_RECORD r;
    EXPECT_EQ(jpgInit(&r), 0);
    px->assign(static_cast<size_t>(w) * h * 3, 0);
    std::vector<std::uint8_t> copy = jpeg;
    r.JpegBytes = copy.data();
    r.JpegSizeBytes = static_cast<std::uint32_t>(copy.size());
    r.DibPixels = px->data();
    r.DibWidth = w;
    r.DibHeight = h;
    r.DibChannels = 3;
    r.DibColor = JPG_COLOR_RGB;
    const int rc = jpgRead(&r, JPG_IO_READ_IMAGE_MEM);
    jpgFree(&r);
    return rc;
  };
  for (int sub : {JPG_SUB_NONE, JPG_SUB_422, JPG_SUB_411}) {
    SCOPED_TRACE(sub);
    EncodeOptions s;
    s.quality = 100;
    s.subsampling = sub;
    std::vector<std::uint8_t> j1, j2, p1, p2;
    ASSERT_EQ(Encode(src, w, h, s, &j1), 0);
    ASSERT_EQ(decode(j1, &p1), 0);
    EXPECT_LE(MaxDiff(p1, src), sub == JPG_SUB_NONE ? 4 : 24);
    EXPECT_GE(Psnr(p1, src), sub == JPG_SUB_NONE ? 45 : 35);
    ASSERT_EQ(Encode(p1, w, h, s, &j2), 0);
    ASSERT_EQ(decode(j2, &p2), 0);
    EXPECT_LE(MaxDiff(p2, p1), sub == JPG_SUB_NONE ? 4 : 8);
  }
}

// Refusals: sizes whose row step or whole extent overflow 32-bit offsets, a
// JPEG size other than the buffer's, a buffer too small for the output.
TEST(JpgEncWrite, RefusesUnsafeLayouts) {
  std::vector<std::uint8_t> px(64 * 64 * 4, 0x40), out(1 << 16);
  struct Case {
    const char* name;
    int dibW, dibH, pad, channels, jpegW, jpegH, expected;
  } cases[] = {
      {"row step beyond 32 bits", 65535, 1, 0x7FFFFFF0, 3, 65535, 1, JPG_ERR_INVALID_STATE},
      {"extent beyond 32 bits", 65535, 65535, 0, 255, 65535, 65535, JPG_ERR_INVALID_STATE},
      {"extent beyond 32 bits bottom-up", 40000, -40000, 0, 3, 40000, 40000, JPG_ERR_INVALID_STATE},
      {"JPEG wider than buffer", 8, 8, 0, 3, 4000, 8, JPG_ERR_INVALID_STATE},
      {"JPEG taller than buffer", 8, 8, 0, 3, 8, 4000, JPG_ERR_INVALID_STATE},
      {"fits", 64, 64, 0, 3, 64, 64, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JPG_RECORD r;
    ASSERT_EQ(jpgInit(&r), 0);
    r.DibPixels = px.data();
    r.DibWidth = c.dibW;
    r.DibHeight = c.dibH;
    r.DibPadBytes = c.pad;
    r.DibChannels = c.channels;
    r.DibColor = c.channels == 3 ? JPG_COLOR_RGB : JPG_COLOR_OTHER;
    r.JpegColor = c.channels == 3 ? JPG_COLOR_YCBCR : JPG_COLOR_OTHER;
    r.JpegChannels = 3;
    r.JpegSubsampling = 0;
    r.JpegWidth = c.jpegW;
    r.JpegHeight = c.jpegH;
    r.JpegBytes = out.data();
    r.JpegSizeBytes = static_cast<std::uint32_t>(out.size());
    EXPECT_EQ(jpgWrite(&r, JPG_IO_WRITE_IMAGE_MEM), c.expected);
    jpgFree(&r);
  }
  // Output buffers too small at every size up to the whole stream end in -28.
  std::vector<std::uint8_t> whole;
  ASSERT_EQ(Encode(MakeRgb(16, 16), 16, 16, EncodeOptions{}, &whole), 0);
  for (size_t cap = 1; cap <= whole.size(); cap += 7) {
    std::vector<std::uint8_t> j;
    EXPECT_EQ(Encode(MakeRgb(16, 16), 16, 16, EncodeOptions{}, &j, cap), JPG_ERR_OUTPUT_TOO_SMALL) << cap;
  }
}

// File output through the 4,096-byte buffer equals memory output.
TEST(JpgEncWrite, FileOutputMatchesMemory) {
  testing_support::TempDir dir;
  const int w = 200, h = 120;
  const std::vector<std::uint8_t> src = MakeRgb(w, h);
  std::vector<std::uint8_t> mem;
  EncodeOptions s;
  s.quality = 98;
  ASSERT_EQ(Encode(src, w, h, s, &mem), 0);
  ASSERT_GT(mem.size(), 2 * 4096u);
  JPG_RECORD r;
  ASSERT_EQ(jpgInit(&r), 0);
  const std::string path = dir.path() + "/out.jpg";
  std::vector<std::uint8_t> px = src;
  r.DibPixels = px.data();
  r.DibWidth = r.JpegWidth = w;
  r.DibHeight = r.JpegHeight = h;
  r.DibColor = JPG_COLOR_RGB;
  r.JpegSubsampling = JPG_SUB_NONE;
  r.Quality = 98;
  r.JpegFileName = path.c_str();
  ASSERT_EQ(jpgWrite(&r, JPG_IO_WRITE_IMAGE_FILE), 0);
  EXPECT_EQ(r.JpegSizeBytes, mem.size());
  jpgFree(&r);
  EXPECT_EQ(testing_support::ReadFile(path), std::string(mem.begin(), mem.end()));
}

// An interrupt request stops after one MCU; resumed calls finish the same stream.
TEST(JpgEncWrite, InterruptedEncodeResumes) {
  const int w = 40, h = 24;  // 5 x 3 MCUs
  const std::vector<std::uint8_t> src = MakeRgb(w, h);
  std::vector<std::uint8_t> whole;
  ASSERT_EQ(Encode(src, w, h, EncodeOptions{}, &whole), 0);
  JPG_RECORD r;
  ASSERT_EQ(jpgInit(&r), 0);
  std::vector<std::uint8_t> px = src, out(1 << 16);
  r.DibPixels = px.data();
  r.DibWidth = r.JpegWidth = w;
  r.DibHeight = r.JpegHeight = h;
  r.DibColor = JPG_COLOR_RGB;
  r.JpegSubsampling = JPG_SUB_NONE;
  r.JpegBytes = out.data();
  r.JpegSizeBytes = static_cast<std::uint32_t>(out.size());
  int calls = 0, rc;
  std::vector<std::pair<int, int>> stops;
  do {
    r.Inner.Interrupt = 1;
    rc = jpgWrite(&r, JPG_IO_WRITE_IMAGE_MEM);
    ++calls;
    if (rc == 1) stops.push_back({r.Inner.RoiRight, r.Inner.RoiBottom});
  } while (rc == 1 && calls < 100);
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(calls, 16);  // 15 interrupted MCUs, then the closing call
  ASSERT_GE(stops.size(), 6u);
  EXPECT_EQ(stops[0], (std::pair<int, int>{8, 8}));
  EXPECT_EQ(stops[4], (std::pair<int, int>{40, 8}));
  EXPECT_EQ(stops[5], (std::pair<int, int>{8, 16}));
  out.resize(r.JpegSizeBytes);
  EXPECT_EQ(out, whole);
  jpgFree(&r);
}

namespace {

// The planes of a decode into the caller's raw planes (kind 0 quantised
// coefficients, else samples), each with room for the image's MCU grid.
struct RawImage {
  std::vector<std::vector<std::int16_t>> planes = std::vector<std::vector<std::int16_t>>(3);
  JpgRawData raw{};
};

int DecodeRaw(const jpgtest::Bytes& jpeg, int kind, RawImage* out) {
  out->raw.kind = kind;
  for (int c = 0; c < 3; ++c) {
    out->planes[c].assign(64 * 48 * 2, 0);
    out->raw.planes[c] = out->planes[c].data();
  }
  JPG_RECORD r;
  jpgInit(&r);
  r.Inner.raw_data = &out->raw;
  std::vector<std::uint8_t> copy = jpeg;
  r.JpegBytes = copy.data();
  r.JpegSizeBytes = static_cast<std::uint32_t>(copy.size());
  const int rc = jpgRead(&r, JPG_IO_READ_IMAGE_MEM);
  jpgFree(&r);
  return rc;
}

int EncodeRaw(JpgRawData* raw, bool progressive, std::vector<std::uint8_t>* out) {
  JPG_RECORD r;
  jpgInit(&r);
  r.Inner.raw_data = raw;
  r.Inner.scan_counter = progressive ? 1 : 0;
  r.JpegWidth = 64, r.JpegHeight = 48;
  r.JpegChannels = 3, r.JpegColor = JPG_COLOR_YCBCR, r.JpegSubsampling = JPG_SUB_411;
  r.Quality = 75;
  out->assign(1 << 16, 0);
  r.JpegBytes = out->data();
  r.JpegSizeBytes = static_cast<std::uint32_t>(out->size());
  const int rc = jpgWrite(&r, JPG_IO_WRITE_IMAGE_MEM);
  out->resize(rc == 0 ? r.JpegSizeBytes : 0);
  jpgFree(&r);
  return rc;
}

}  // namespace

// The caller's planes in place of pixels: a missing plane is refused, not
// read; quantised coefficients go to the entropy coder as they are (the
// fixture was made at the same quality, so re-encoding its coefficients is
// lossless), and samples are transformed like converted pixels.
TEST(JpgEncWrite, RawPlanesReplaceThePixels) {
  const jpgtest::Bytes source = jpgtest::Fixture("s420.jpg");
  jpgtest::Image reference;
  ASSERT_EQ(jpgtest::Decode(source, &reference), 0);
  for (int kind : {0, 1})
    for (int missing : {0, 2}) {
      RawImage img;
      ASSERT_EQ(DecodeRaw(source, kind, &img), 0);
      img.raw.planes[missing] = nullptr;
      std::vector<std::uint8_t> jpeg;
      EXPECT_EQ(EncodeRaw(&img.raw, false, &jpeg), JPG_ERR_INVALID_STATE) << kind << " " << missing;
      EXPECT_EQ(EncodeRaw(&img.raw, true, &jpeg), JPG_ERR_INVALID_STATE) << kind << " " << missing;
    }
  for (bool progressive : {false, true}) {
    SCOPED_TRACE(progressive);
    RawImage coefficients;
    ASSERT_EQ(DecodeRaw(source, 0, &coefficients), 0);
    std::vector<std::uint8_t> jpeg;
    ASSERT_EQ(EncodeRaw(&coefficients.raw, progressive, &jpeg), 0);
    jpgtest::Image back;
    ASSERT_EQ(jpgtest::Decode(jpeg, &back), 0);
    EXPECT_EQ(back.pixels, reference.pixels);

    RawImage samples;
    ASSERT_EQ(DecodeRaw(source, 1, &samples), 0);
    ASSERT_EQ(EncodeRaw(&samples.raw, progressive, &jpeg), 0);
    ASSERT_EQ(jpgtest::Decode(jpeg, &back), 0);
    EXPECT_GE(Psnr(back.pixels, reference.pixels), 36);
  }
}
