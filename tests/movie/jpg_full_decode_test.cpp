// The rest of the decoder: progressive scans, regions of interest with the
// region cache, interrupt mode, reduced sizes, interpolating up-sampling,
// raw planes, four-component images and the file I/O types.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>

#include "jpg_test_util.h"
#include "movie/jpeg/decode/jpg_decode.h"
#include "movie/jpeg/jpg_internal.h"
#include "support/test_support.h"

using namespace jpgtest;

namespace {

struct Options {
  int scale = 1;                     // 1, 2, 4, 8
  int roi[4] = {0, 0, 0, 0};         // output pixels; all 0 = whole image
  std::uint32_t upsample = 0;
  std::uint32_t dct = 1;
  int dibColor = 0;                  // 0: RGB, or grey for one component
  int dibChannels = 0;
  bool interrupt = false;
  const char* file = nullptr;        // read this file instead of memory
};

int ReducedIoType(int scale, bool file) {
  const int base = scale == 2 ? JPG_IO_READ_HALF_FILE
                   : scale == 4 ? JPG_IO_READ_QUARTER_FILE
                   : scale == 8 ? JPG_IO_READ_EIGHTH_FILE
                                : JPG_IO_READ_IMAGE_FILE;
  return file ? base : base + 1;
}

struct Result {
  int rc = 0;
  int calls = 0;
  Image image;
};

// Decodes with a fresh record unless one is given; in interrupt mode the
// read is repeated (region words restored each time) until it completes.
Result Read(const Bytes& jpeg, const Options& o, JPG_RECORD* shared = nullptr) {
  Result res;
  Image info;
  {
    auto p = std::make_unique<JPG_RECORD>();
    jpgInit(p.get());
    p->JpegBytes = const_cast<std::uint8_t*>(jpeg.data());
    p->JpegSizeBytes = std::uint32_t(jpeg.size());
    res.rc = jpgRead(p.get(), JPG_IO_READ_PARAMS_MEM);
    info.width = p->JpegWidth, info.height = p->JpegHeight, info.channels = p->JpegChannels;
    const int colour = p->JpegColor;
    jpgFree(p.get());
    if (res.rc < 0) return res;
    info.pixels.assign(1, std::uint8_t(colour));
  }
  int w = (info.width + o.scale - 1) / o.scale, h = (info.height + o.scale - 1) / o.scale;
  const bool hasRoi = o.roi[0] || o.roi[1] || o.roi[2] || o.roi[3];
  if (hasRoi) w = std::min(o.roi[2], w) - o.roi[0], h = std::min(o.roi[3], h) - o.roi[1];
  const int channels = o.dibChannels ? o.dibChannels : (info.channels == 1 ? 1 : 3);
  const int colour = o.dibColor ? o.dibColor : (info.channels == 1 ? JPG_COLOR_GREY : JPG_COLOR_RGB);
  res.image.width = w, res.image.height = h, res.image.channels = channels;
  res.image.pixels.assign(std::size_t(w) * h * channels, 0);
  std::unique_ptr<JPG_RECORD> own;
  JPG_RECORD* r = shared;
  if (!r) {
    own = std::make_unique<JPG_RECORD>();
    r = own.get();
    jpgInit(r);
  }
  r->DibPixels = res.image.pixels.data();
  r->DibWidth = w, r->DibHeight = h, r->DibChannels = channels, r->DibColor = colour;
  r->JpegColor = info.pixels[0], r->JpegChannels = info.channels;
  r->JpegBytes = const_cast<std::uint8_t*>(jpeg.data());
  r->JpegSizeBytes = std::uint32_t(jpeg.size());
  r->JpegFileName = o.file;
  r->Inner.upsampling_method = o.upsample;
  r->Inner.DctMethod = o.dct;
  const int io = ReducedIoType(o.scale, o.file != nullptr);
  do {
    r->Inner.RoiLeft = o.roi[0], r->Inner.RoiTop = o.roi[1];
    r->Inner.RoiRight = hasRoi ? o.roi[0] + w : 0, r->Inner.RoiBottom = hasRoi ? o.roi[1] + h : 0;
    r->Inner.Interrupt = o.interrupt ? 1 : 0;
    res.rc = jpgRead(r, io);
    ++res.calls;
  } while (res.rc == JPG_INTERRUPT_SUCCESS && res.calls < 100000);
  if (own) jpgFree(r);
  return res;
}

Image Crop(const Image& full, int l, int t, int r, int b) {
  Image out;
  out.width = std::min(r, full.width) - l, out.height = std::min(b, full.height) - t, out.channels = full.channels;
  for (int y = t; y < t + out.height; ++y) {
    auto row = full.pixels.begin() + (std::ptrdiff_t(y) * full.width + l) * full.channels;
    out.pixels.insert(out.pixels.end(), row, row + std::ptrdiff_t(out.width) * full.channels);
  }
  return out;
}

int MaxDifference(const Image& a, const Image& b) {
  if (a.width != b.width || a.height != b.height || a.pixels.size() != b.pixels.size()) return 1000;
  int worst = 0;
  for (std::size_t i = 0; i < a.pixels.size(); ++i) worst = std::max(worst, std::abs(int(a.pixels[i]) - int(b.pixels[i])));
  return worst;
}

std::string Describe(const Options& o) {
  return "scale " + std::to_string(o.scale) + " upsample " + std::to_string(o.upsample) + " dct " +
         std::to_string(o.dct) + " roi " + std::to_string(o.roi[0]) + "," + std::to_string(o.roi[1]) + "," +
         std::to_string(o.roi[2]) + "," + std::to_string(o.roi[3]);
}

// The option sets most tests walk.
std::vector<Options> Variants() {
  std::vector<Options> v;
  for (int scale : {1, 2, 4, 8})
    for (std::uint32_t up : {0u, 1u}) {
      Options o;
      o.scale = scale, o.upsample = up;
      v.push_back(o);
    }
  Options fast;
  fast.dct = 0;
  v.push_back(fast);
  Options rgba;
  rgba.dibColor = JPG_COLOR_RGBA, rgba.dibChannels = 4;
  v.push_back(rgba);
  return v;
}

}  // namespace

TEST(JpgProgressive, SameBytesAsTheBaselineOfTheSameCoefficients) {
  for (const char* name : {"s420", "s422", "s444", "grey", "odd15x17_420"}) {
    const Bytes base = Fixture(std::string(name) + ".jpg"), prog = Fixture(std::string(name) + "_prog.jpg");
    for (Options o : Variants()) {
      Result a = Read(base, o), b = Read(prog, o);
      ASSERT_EQ(a.rc, 0) << name << " " << Describe(o);
      ASSERT_EQ(b.rc, 0) << name << " " << Describe(o);
      EXPECT_EQ(a.image.pixels, b.image.pixels) << name << " " << Describe(o);
    }
  }
  for (const char* other : {"s420_prog_restart.jpg", "s420_prog_dclast.jpg"})
    for (Options o : Variants()) {
      Result a = Read(Fixture("s420.jpg"), o), b = Read(Fixture(other), o);
      ASSERT_EQ(b.rc, 0) << other;
      EXPECT_EQ(a.image.pixels, b.image.pixels) << other << " " << Describe(o);
    }
}

TEST(JpgProgressive, NonInterleavedSequentialDecodes) {
  // The component-by-component image is converted once at its end with the
  // generic arithmetic, which may round one step apart from the fixed case.
  Result a = Read(Fixture("s420.jpg"), {}), b = Read(Fixture("noninterleaved420.jpg"), {});
  ASSERT_EQ(b.rc, 0);
  EXPECT_LE(MaxDifference(a.image, b.image), 1);
  Options up;
  up.upsample = 1;
  EXPECT_EQ(Read(Fixture("s420.jpg"), up).image.pixels, Read(Fixture("noninterleaved420.jpg"), up).image.pixels);
  a = Read(Fixture("s444.jpg"), {}), b = Read(Fixture("noninterleaved.jpg"), {});
  ASSERT_EQ(b.rc, 0);
  EXPECT_LE(MaxDifference(a.image, b.image), 1);
}

TEST(JpgRegion, ReadsEqualTheCropOfTheWholeDecode) {
  const int regions[][4] = {{10, 5, 37, 30}, {0, 0, 16, 16}, {17, 17, 64, 48}, {3, 2, 9, 40}, {1, 1, 2, 2}, {0, 9, 64, 10}};
  for (const char* name : {"s420.jpg", "s422.jpg", "s444.jpg", "grey.jpg", "s420_prog.jpg", "s422_prog.jpg",
                           "s420_prog_dclast.jpg", "s420_restart.jpg", "noninterleaved420.jpg", "odd15x17_420.jpg"}) {
    const Bytes jpeg = Fixture(name);
    for (Options o : Variants()) {
      const Result whole = Read(jpeg, o);
      ASSERT_EQ(whole.rc, 0) << name;
      for (const auto& reg : regions) {
        if (reg[0] >= whole.image.width || reg[1] >= whole.image.height) continue;
        std::copy(reg, reg + 4, o.roi);
        const Result part = Read(jpeg, o);
        EXPECT_GE(part.rc, 0) << name << " " << Describe(o);
        EXPECT_EQ(part.image.pixels, Crop(whole.image, reg[0], reg[1], reg[2], reg[3]).pixels)
            << name << " " << Describe(o);
      }
      std::fill(o.roi, o.roi + 4, 0);
    }
  }
}

TEST(JpgRegion, InterleavedRegionReadStopsEarlyWithRoiSuccess) {
  Options o;
  o.roi[2] = 16, o.roi[3] = 16;
  EXPECT_EQ(Read(Fixture("s420.jpg"), o).rc, JPG_ROI_SUCCESS);
}

TEST(JpgRegion, CacheServesTheSameStreamAndIsInvalidatedForAnother) {
  const Bytes a = Fixture("s420.jpg"), b = Fixture("s420_restart.jpg"), c = Fixture("odd33x7_420.jpg");
  auto r = std::make_unique<JPG_RECORD>();
  ASSERT_EQ(jpgInit(r.get()), 0);
  Options low;
  low.roi[0] = 4, low.roi[1] = 33, low.roi[2] = 30, low.roi[3] = 47;
  // First read fills the row entries it passes; a second one trusts them.
  Result first = Read(a, low, r.get());
  ASSERT_GE(first.rc, 0);
  ASSERT_NE(r->Inner.region_cache, nullptr);
  EXPECT_TRUE(Jpg_RowStateKnown(&r->Inner, 2));
  for (int e = 8187; e < kJpgRegionCacheRows; ++e) EXPECT_EQ(r->Inner.region_cache->rows[e].position, -1) << e;
  Result again = Read(a, low, r.get());
  EXPECT_EQ(again.image.pixels, first.image.pixels);

  // Another image in the very same buffer (a movie's frame buffer, say):
  // nothing of the first image's entries may be restored.
  Bytes buffer = b;
  buffer.resize(std::max(a.size(), b.size()));
  std::copy(a.begin(), a.end(), buffer.begin());
  Result inBuffer = Read(Bytes(buffer.begin(), buffer.begin() + std::ptrdiff_t(a.size())), low, r.get());
  EXPECT_EQ(inBuffer.image.pixels, first.image.pixels);
  Options cOpt;
  cOpt.roi[0] = 3, cOpt.roi[1] = 1, cOpt.roi[2] = 30, cOpt.roi[3] = 6;
  const Image cWhole = Read(c, {}).image;
  Result other = Read(c, cOpt, r.get());
  ASSERT_GE(other.rc, 0);
  EXPECT_EQ(other.image.pixels, Crop(cWhole, 3, 1, 30, 6).pixels);
  Result back = Read(b, low, r.get());
  EXPECT_EQ(back.image.pixels, Crop(Read(b, {}).image, 4, 33, 30, 47).pixels);
  jpgFree(r.get());

  // The same file name with new contents.
  testing_support::TempDir dir;
  const std::string path = dir.Write("frame.jpg", std::string(a.begin(), a.end()));
  auto f = std::make_unique<JPG_RECORD>();
  ASSERT_EQ(jpgInit(f.get()), 0);
  Options fromFile = low;
  fromFile.file = path.c_str();
  EXPECT_EQ(Read(a, fromFile, f.get()).image.pixels, first.image.pixels);
  dir.Write("frame.jpg", std::string(c.begin(), c.end()));
  cOpt.file = path.c_str();
  EXPECT_EQ(Read(c, cOpt, f.get()).image.pixels, Crop(cWhole, 3, 1, 30, 6).pixels);
  jpgFree(f.get());
}

TEST(JpgInterrupt, StepwiseReadsEqualOneCall) {
  for (const char* name : {"s420.jpg", "s444.jpg", "grey.jpg", "s420_prog.jpg", "s420_prog_dclast.jpg",
                           "s420_restart.jpg", "noninterleaved420.jpg", "odd15x17_422.jpg"}) {
    const Bytes jpeg = Fixture(name);
    for (std::uint32_t up : {0u, 1u})
      for (bool region : {false, true}) {
        Options o;
        o.upsample = up;
        if (region) o.roi[0] = 9, o.roi[1] = 3, o.roi[2] = 41, o.roi[3] = 30;
        const Result one = Read(jpeg, o);
        ASSERT_GE(one.rc, 0) << name;
        o.interrupt = true;
        const Result steps = Read(jpeg, o);
        EXPECT_GE(steps.rc, 0) << name << " " << Describe(o);
        // A region read steps within MCU rows of interleaved scans only.
        if (!region || std::string(name).rfind("s", 0) == 0) {
          EXPECT_GT(steps.calls, 1) << name << " " << Describe(o);
        }
        EXPECT_EQ(steps.image.pixels, one.image.pixels) << name << " " << Describe(o);
      }
  }
  // Without interpolation every call outputs one MCU: 4 x 3 MCUs of 16 x 16.
  Options o;
  o.interrupt = true;
  EXPECT_EQ(Read(Fixture("s420.jpg"), o).calls, 12);
}

TEST(JpgReduced, MatchesTheReferenceWithinTolerance) {
  // The reduced transforms and the reference's scaled ones round apart by
  // at most this much per sample.
  constexpr int kReducedTolerance = 2;
  for (const char* name : {"s420", "s422", "grey", "odd15x17_420"})
    for (int scale : {2, 4, 8}) {
      Options o;
      o.scale = scale;
      const Result got = Read(Fixture(std::string(name) + ".jpg"), o);
      ASSERT_EQ(got.rc, 0);
      const Image ref = LoadPnm(std::string(name) + "_" + std::to_string(scale) + ".ref");
      EXPECT_LE(MaxDifference(got.image, ref), kReducedTolerance) << name << " 1/" << scale;
    }
}

TEST(JpgUpsample, InterpolationMatchesTheReferenceWithinTolerance) {
  constexpr int kInterpolationTolerance = 2;
  for (const char* name : {"s420", "s422", "odd15x17_420", "odd33x7_420"}) {
    Options o;
    o.upsample = 1;
    const Result got = Read(Fixture(std::string(name) + ".jpg"), o);
    ASSERT_EQ(got.rc, 0);
    EXPECT_LE(MaxDifference(got.image, LoadPnm(std::string(name) + "_fancy.ref")), kInterpolationTolerance) << name;
  }
}

TEST(JpgColour, GreyIntoEveryPixelLayout) {
  const Bytes jpeg = Fixture("grey.jpg");
  const Image grey = Read(jpeg, {}).image;
  for (int scale : {1, 2})
    for (auto [colour, channels] : {std::pair{JPG_COLOR_RGB, 3}, {JPG_COLOR_BGR, 3}, {JPG_COLOR_RGBA, 4}}) {
      Options o;
      o.scale = scale, o.dibColor = colour, o.dibChannels = channels;
      Options g;
      g.scale = scale;
      const Image ref = scale == 1 ? grey : Read(jpeg, g).image;
      const Result got = Read(jpeg, o);
      ASSERT_EQ(got.rc, 0);
      for (std::size_t i = 0; i < ref.pixels.size(); ++i) {
        for (int c = 0; c < 3; ++c) ASSERT_EQ(got.image.pixels[i * channels + c], ref.pixels[i]) << colour;
        if (channels == 4) {
          ASSERT_EQ(got.image.pixels[i * 4 + 3], 255);
        }
      }
    }
}

namespace {

// An RGBA test picture encoded by the codec's own encoder as four
// components: CMYK (JPEG colour 5, no transform) or YCCK (colour 6).
Bytes EncodeFour(int jpegColour, int subsampling, Image* source) {
  source->width = 40, source->height = 24, source->channels = 4;
  source->pixels.resize(40 * 24 * 4);
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 40; ++x) {
      std::uint8_t* p = &source->pixels[(y * 40 + x) * 4];
      p[0] = std::uint8_t(x * 6), p[1] = std::uint8_t(y * 10), p[2] = std::uint8_t(128 + x - y), p[3] = std::uint8_t(x * 3 + y * 4);
    }
  Bytes out(64 * 1024);
  auto r = std::make_unique<JPG_RECORD>();
  jpgInit(r.get());
  r->DibPixels = source->pixels.data();
  r->DibWidth = r->JpegWidth = 40, r->DibHeight = r->JpegHeight = 24;
  r->DibChannels = 4, r->DibColor = JPG_COLOR_RGBA;
  r->JpegChannels = 4, r->JpegColor = jpegColour, r->JpegSubsampling = subsampling;
  r->Quality = 100;
  r->JpegBytes = out.data(), r->JpegSizeBytes = std::uint32_t(out.size());
  const int rc = jpgWrite(r.get(), JPG_IO_WRITE_IMAGE_MEM);
  out.resize(rc == 0 ? r->JpegSizeBytes : 0);
  jpgFree(r.get());
  return out;
}

}  // namespace

TEST(JpgColour, CmykAndYcckDecode) {
  // Quality 100: each sample comes back within this much of the source; the
  // components a subsampled layout averages over 2 x 2 pixels are compared
  // only where they are not colour-converted (CMYK), where they follow the
  // test picture's ramps within 5.
  constexpr int kFourTolerance = 6;
  for (int colour : {JPG_COLOR_RGBA, JPG_COLOR_YCBCRA})
    for (int sub : {JPG_SUB_NONE, JPG_SUB_4114, JPG_SUB_4224}) {
      Image source;
      const Bytes jpeg = EncodeFour(colour, sub, &source);
      ASSERT_FALSE(jpeg.empty()) << colour << " " << sub;
      for (std::uint32_t up : {0u, 1u}) {
        Options o;
        o.dibColor = JPG_COLOR_RGBA, o.dibChannels = 4, o.upsample = up;
        const Result got = Read(jpeg, o);
        ASSERT_EQ(got.rc, 0) << colour << " " << sub;
        int worst = 0;
        for (std::size_t i = 0; i < source.pixels.size(); ++i) {
          // Chroma averaged over 2 x 2 pixels cannot follow a ramp exactly.
          const int d = std::abs(int(got.image.pixels[i]) - int(source.pixels[i]));
          if (sub == JPG_SUB_NONE || colour == JPG_COLOR_RGBA || i % 4 == 3) {
            worst = std::max(worst, d);
          }
        }
        EXPECT_LE(worst, kFourTolerance)
            << colour << " " << sub << " " << up;
      }
      Options half;
      half.scale = 2, half.dibColor = JPG_COLOR_RGBA, half.dibChannels = 4;
      EXPECT_EQ(Read(jpeg, half).rc, 0);
    }
}

TEST(JpgConverters, SecondHalfPixelRules) {
  auto r = std::make_unique<JPG_RECORD>();
  ASSERT_EQ(jpgInit(r.get()), 0);
  JPG_STATE* s = &r->Inner;
  std::uint8_t px[16 * 8 * 4 + 8] = {};
  s->stream.output_row = px;
  s->mcu_buffer = s->mcu_area;
  auto fill = [&](int block, int v) {
    for (int i = 0; i < 64; ++i) s->mcu_area[64 * block + i] = std::int16_t(v);
  };
  // Case 12: Y 100, Cb = Cr = 128 gives R 100, G 101, B 100, stored inverted,
  // and the fourth sample unchanged.
  s->DibChannels = 4, s->DibWidth = 16, s->DibHeight = 8, s->DibLineBytes = 64;
  fill(0, 100), fill(1, 255), fill(2, 128), fill(3, 128), fill(4, 0), fill(5, 255);
  ASSERT_EQ(Jpg_Out4224Rgba(s, 0, 0), 0);
  EXPECT_EQ(px[0], 155); EXPECT_EQ(px[1], 154); EXPECT_EQ(px[2], 155); EXPECT_EQ(px[3], 0);
  EXPECT_EQ(px[8 * 4], 0); EXPECT_EQ(px[8 * 4 + 3], 255);
  // Case 19 clipped at an odd region column: the first pixel carries Cr.
  s->DibChannels = 2, s->DibWidth = 15, s->DibLineBytes = 30;
  s->RoiLeft = 1, s->RoiTop = 0, s->RoiRight = 16, s->RoiBottom = 8;
  fill(0, 50), fill(1, 60), fill(2, 10), fill(3, 20);
  std::memset(px, 0, sizeof(px));
  ASSERT_EQ(Jpg_Out422Ycbycr(s, 0, 0), 0);
  EXPECT_EQ(px[0], 50); EXPECT_EQ(px[1], 20); EXPECT_EQ(px[2], 50); EXPECT_EQ(px[3], 10);
  // Case 13 writes 255 into every fourth byte.
  s->RoiLeft = s->RoiTop = s->RoiRight = s->RoiBottom = 0;
  s->DibChannels = 4, s->DibWidth = 8, s->DibLineBytes = 32;
  fill(0, 1), fill(1, 2), fill(2, 3);
  ASSERT_EQ(Jpg_OutCopy111Rgba(s, 0, 0), 0);
  EXPECT_EQ(px[0], 1); EXPECT_EQ(px[1], 2); EXPECT_EQ(px[2], 3); EXPECT_EQ(px[3], 255);
  jpgFree(r.get());
}

TEST(JpgRawData, CoefficientsOfProgressiveAndBaselineAgree) {
  auto planes = [](const Bytes& jpeg, int kind, int* rc) {
    std::vector<std::vector<std::int16_t>> out(3, std::vector<std::int16_t>(64 * 48 * 2 + 64 * 64 * 2, 0x7777));
    JpgRawData raw{};
    raw.kind = kind;
    for (int c = 0; c < 3; ++c) raw.planes[c] = out[std::size_t(c)].data();
    auto r = std::make_unique<JPG_RECORD>();
    jpgInit(r.get());
    r->Inner.raw_data = &raw;
    r->JpegBytes = const_cast<std::uint8_t*>(jpeg.data());
    r->JpegSizeBytes = std::uint32_t(jpeg.size());
    *rc = jpgRead(r.get(), JPG_IO_READ_IMAGE_MEM);
    jpgFree(r.get());
    return out;
  };
  int rcA = 0, rcB = 0;
  const auto a = planes(Fixture("s420.jpg"), 0, &rcA), b = planes(Fixture("s420_prog.jpg"), 0, &rcB);
  EXPECT_EQ(rcA, 0);
  EXPECT_EQ(rcB, 0);
  EXPECT_EQ(a, b);
  const auto sa = planes(Fixture("s420.jpg"), 1, &rcA), sb = planes(Fixture("s420_prog.jpg"), 1, &rcB);
  EXPECT_EQ(rcA, 0);
  EXPECT_EQ(sa, sb);
  EXPECT_NE(sa, a);
  // Sample planes carry what the transform left: 0 to 255 within the image.
  EXPECT_GE(*std::min_element(sa[0].begin(), sa[0].begin() + 64 * 48), 0);
}

TEST(JpgRawData, NullPlanesAndCallerTablesAreRefused) {
  const Bytes jpeg = Fixture("s420.jpg");
  std::vector<std::int16_t> plane(64 * 64);
  for (int missing : {0, 2}) {
    JpgRawData raw{};
    raw.kind = 0;
    for (int c = 0; c < 3; ++c) raw.planes[c] = c == missing ? nullptr : plane.data();
    auto r = std::make_unique<JPG_RECORD>();
    jpgInit(r.get());
    r->Inner.raw_data = &raw;
    r->JpegBytes = const_cast<std::uint8_t*>(jpeg.data());
    r->JpegSizeBytes = std::uint32_t(jpeg.size());
    EXPECT_EQ(jpgRead(r.get(), JPG_IO_READ_IMAGE_MEM), JPG_ERR_INVALID_STATE) << missing;
    jpgFree(r.get());
  }
  Image img;
  Bytes px(64 * 48 * 3);
  for (int which : {0, 1}) {
    auto r = std::make_unique<JPG_RECORD>();
    jpgInit(r.get());
    r->DibPixels = px.data(), r->DibWidth = 64, r->DibHeight = 48, r->DibColor = JPG_COLOR_RGB;
    r->JpegBytes = const_cast<std::uint8_t*>(jpeg.data());
    r->JpegSizeBytes = std::uint32_t(jpeg.size());
    if (which == 0) {
      r->Inner.use_external_qtables = 1, r->Inner.qtable_max = 1;
      EXPECT_EQ(jpgRead(r.get(), JPG_IO_READ_IMAGE_MEM), JPG_ERR_BAD_QUANT_TABLE);
    } else {
      r->Inner.use_external_htables = 1, r->Inner.htable_pairs = 1;
      std::uint8_t counts[16] = {};
      r->Inner.raw_htables[0].counts = counts;  // values missing
      EXPECT_EQ(jpgRead(r.get(), JPG_IO_READ_IMAGE_MEM), JPG_ERR_BAD_HUFFMAN_TABLE);
    }
    jpgFree(r.get());
  }
}

TEST(JpgRecord, LaterImagesOnOneRecordDecodeAsOnFreshOnes) {
  // A progressive image, then a wider baseline one, then the progressive
  // one again, interpolating: the coefficient store and the row ring are
  // sized for each image, never reused beyond their size.
  auto r = std::make_unique<JPG_RECORD>();
  ASSERT_EQ(jpgInit(r.get()), 0);
  Options o;
  o.upsample = 1;
  for (const char* name : {"odd15x17_420_prog.jpg", "s420.jpg", "s420_prog.jpg", "odd33x7_420.jpg"}) {
    const Bytes jpeg = Fixture(name);
    const Result fresh = Read(jpeg, o), reused = Read(jpeg, o, r.get());
    EXPECT_EQ(reused.rc, 0) << name;
    EXPECT_EQ(reused.image.pixels, fresh.image.pixels) << name;
  }
  jpgFree(r.get());
}

TEST(JpgFiles, FileTypesMatchMemoryReads) {
  testing_support::TempDir dir;
  for (const char* name : {"s420_prog.jpg", "s422.jpg"}) {
    const Bytes jpeg = Fixture(name);
    const std::string path = dir.Write(name, std::string(jpeg.begin(), jpeg.end()));
    for (int scale : {1, 2, 8}) {
      Options mem, file;
      mem.scale = file.scale = scale;
      file.file = path.c_str();
      EXPECT_EQ(Read(jpeg, file).image.pixels, Read(jpeg, mem).image.pixels) << name << " " << scale;
      const int region[4] = {2, 3, 20, 21};
      std::copy(region, region + 4, file.roi);
      std::copy(region, region + 4, mem.roi);
      EXPECT_EQ(Read(jpeg, file).image.pixels, Read(jpeg, mem).image.pixels) << name << " " << scale;
    }
  }
  // Parameters from the file, then the image data from where the read left it.
  const Bytes jpeg = Fixture("s420.jpg");
  const std::string path = dir.Write("p.jpg", std::string(jpeg.begin(), jpeg.end()));
  auto r = std::make_unique<JPG_RECORD>();
  ASSERT_EQ(jpgInit(r.get()), 0);
  r->JpegFileName = path.c_str();
  ASSERT_EQ(jpgRead(r.get(), JPG_IO_READ_PARAMS_FILE), 0);
  EXPECT_NE(r->Inner.stream.file, nullptr);
  Bytes px(64 * 48 * 3);
  r->DibPixels = px.data(), r->DibWidth = 64, r->DibHeight = 48, r->DibColor = JPG_COLOR_RGB;
  ASSERT_EQ(jpgRead(r.get(), JPG_IO_READ_DATA_FILE), 0);
  EXPECT_EQ(r->Inner.stream.file, nullptr);
  EXPECT_EQ(px, Read(jpeg, {}).image.pixels);
  jpgFree(r.get());
}

TEST(JpgFiles, ThumbnailFromAFile) {
  Bytes base = Fixture("s444.jpg");
  Bytes jpeg = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 16 + 12, 'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 2, 2};
  for (int i = 0; i < 4; ++i) jpeg.insert(jpeg.end(), {std::uint8_t(10 * i), std::uint8_t(10 * i + 1), std::uint8_t(10 * i + 2)});
  jpeg.insert(jpeg.end(), base.begin() + 2, base.end());
  testing_support::TempDir dir;
  const std::string path = dir.Write("t.jpg", std::string(jpeg.begin(), jpeg.end()));
  Bytes px(2 * 2 * 3);
  auto r = std::make_unique<JPG_RECORD>();
  ASSERT_EQ(jpgInit(r.get()), 0);
  r->DibPixels = px.data(), r->DibWidth = 2, r->DibHeight = 2, r->DibColor = JPG_COLOR_RGB;
  r->JpegFileName = path.c_str();
  ASSERT_EQ(jpgRead(r.get(), JPG_IO_READ_THUMB_FILE), 0);
  EXPECT_EQ(r->ThumbWidth, 2);
  EXPECT_EQ(px, (Bytes{0, 1, 2, 10, 11, 12, 20, 21, 22, 30, 31, 32}));
  jpgFree(r.get());
}

TEST(JpgFiles, FinishedRegionReadKeepsItsFileUntilTheNextCall) {
  const Bytes jpeg = Fixture("s420.jpg");
  testing_support::TempDir dir;
  const std::string path = dir.Write("r.jpg", std::string(jpeg.begin(), jpeg.end()));
  auto r = std::make_unique<JPG_RECORD>();
  ASSERT_EQ(jpgInit(r.get()), 0);
  Options o;
  o.file = path.c_str();
  // A region, then another that lies elsewhere, then the first again.
  const int regions[3][4] = {{2, 3, 20, 21}, {30, 20, 60, 40}, {2, 3, 20, 21}};
  for (const auto& region : regions) {
    std::copy(region, region + 4, o.roi);
    const Result kept = Read(jpeg, o, r.get());
    EXPECT_EQ(kept.rc, JPG_ROI_SUCCESS) << region[0];
    EXPECT_NE(r->Inner.stream.file, nullptr) << region[0];
    EXPECT_EQ(kept.image.pixels, Read(jpeg, o).image.pixels) << region[0];
  }
  // A whole read after it opens the file afresh and closes it when done.
  std::fill(o.roi, o.roi + 4, 0);
  EXPECT_EQ(Read(jpeg, o, r.get()).image.pixels, Read(jpeg, {}).image.pixels);
  EXPECT_EQ(r->Inner.stream.file, nullptr);
  std::copy(regions[0], regions[0] + 4, o.roi);
  ASSERT_EQ(Read(jpeg, o, r.get()).rc, JPG_ROI_SUCCESS);
  EXPECT_EQ(jpgFree(r.get()), 0);
  EXPECT_EQ(r->Inner.stream.file, nullptr);
}

TEST(JpgFiles, InnerPropertiesReadTheInnerFileName) {
  const Bytes a = Fixture("s420.jpg"), b = Fixture("s422.jpg");
  testing_support::TempDir dir;
  const std::string pathA = dir.Write("a.jpg", std::string(a.begin(), a.end()));
  const std::string pathB = dir.Write("b.jpg", std::string(b.begin(), b.end()));
  const Bytes wantB = Read(b, {}).image.pixels;
  const std::string bogus = dir.path() + "/missing.jpg";
  for (const char* outer : {static_cast<const char*>(nullptr), bogus.c_str(), pathA.c_str()}) {
    Bytes px(64 * 48 * 3);
    auto r = std::make_unique<JPG_RECORD>();
    ASSERT_EQ(jpgInit(r.get()), 0);
    // A first read fills the inner block; the caller then takes it over.
    r->DibPixels = px.data(), r->DibWidth = 64, r->DibHeight = 48, r->DibColor = JPG_COLOR_RGB;
    r->JpegFileName = pathA.c_str();
    ASSERT_EQ(jpgRead(r.get(), JPG_IO_READ_IMAGE_FILE), 0);
    std::fill(px.begin(), px.end(), 0);
    r->UseInnerProperties = 1;
    r->JpegFileName = outer;
    JPG_STATE* s = &r->Inner;
    s->JpegFileName = pathB.c_str();
    s->stream.start = s->stream.cur = s->stream.end = s->stream.buffer;
    s->stream.size = sizeof(s->stream.buffer);
    s->stream.room = 0;
    EXPECT_EQ(jpgRead(r.get(), JPG_IO_READ_IMAGE_FILE), 0) << (outer ? outer : "null");
    EXPECT_EQ(px, wantB) << (outer ? outer : "null");
    jpgFree(r.get());
  }
}

namespace {

// An APP0 segment: identifier (with its zero) and payload bytes.
Bytes App0(const char* id, const Bytes& body) {
  const std::size_t length = 2 + 5 + body.size();
  Bytes seg = {0xFF, 0xE0, std::uint8_t(length >> 8), std::uint8_t(length)};
  seg.insert(seg.end(), id, id + 5);
  seg.insert(seg.end(), body.begin(), body.end());
  return seg;
}

}  // namespace

TEST(JpgMarkers, ExtensionThumbnailSizeIsReportedAsJfifOnes) {
  const Bytes base = Fixture("s444.jpg");
  const Bytes thumb = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};  // 2 x 2 RGB
  auto build = [&](std::uint8_t code) {
    Bytes jpeg = {0xFF, 0xD8};
    const Bytes jfif = App0("JFIF", {1, 1, 0, 0, 1, 0, 1, 0, 0});  // a 0 x 0 thumbnail
    jpeg.insert(jpeg.end(), jfif.begin(), jfif.end());
    Bytes body = {code, 2, 2};
    if (code == 0x11) {
      for (int i = 0; i < 256; ++i) body.insert(body.end(), {std::uint8_t(i), std::uint8_t(i), std::uint8_t(i)});
      body.insert(body.end(), {0, 1, 2, 3});
    } else {
      body.insert(body.end(), thumb.begin(), thumb.end());
    }
    const Bytes jfxx = App0("JFXX", body);
    jpeg.insert(jpeg.end(), jfxx.begin(), jfxx.end());
    jpeg.insert(jpeg.end(), base.begin() + 2, base.end());
    return jpeg;
  };
  struct Case {
    std::uint8_t code;
    int ioType;
    int width;  // the thumbnail size reported
  };
  const Case cases[] = {
      {0x13, JPG_IO_READ_PARAMS_MEM, 2},
      {0x13, JPG_IO_READ_IMAGE_MEM, 2},
      {0x13, JPG_IO_READ_THUMB_MEM, 2},
      {0x11, JPG_IO_READ_PARAMS_MEM, 0},
  };
  for (const Case& c : cases) {
    const Bytes jpeg = build(c.code);
    const bool thumbRead = c.ioType == JPG_IO_READ_THUMB_MEM;
    Bytes px(thumbRead ? 2 * 2 * 3 : 64 * 48 * 3);
    auto r = std::make_unique<JPG_RECORD>();
    ASSERT_EQ(jpgInit(r.get()), 0);
    r->DibPixels = px.data(), r->DibWidth = thumbRead ? 2 : 64, r->DibHeight = thumbRead ? 2 : 48;
    r->DibColor = JPG_COLOR_RGB;
    r->JpegBytes = const_cast<std::uint8_t*>(jpeg.data());
    r->JpegSizeBytes = std::uint32_t(jpeg.size());
    EXPECT_EQ(jpgRead(r.get(), c.ioType), 0) << int(c.code) << " " << c.ioType;
    EXPECT_EQ(r->ThumbWidth, c.width) << int(c.code) << " " << c.ioType;
    EXPECT_EQ(r->ThumbHeight, c.width) << int(c.code) << " " << c.ioType;
    if (thumbRead) {
      EXPECT_EQ(px, thumb);
    }
    jpgFree(r.get());
  }
}

namespace {

// The stream with the payload of each DQT segment before the first scan
// replaced by what rewrite makes of it (an empty result drops the segment).
Bytes RewriteTables(const Bytes& jpeg, const std::function<Bytes(const Bytes&)>& rewrite) {
  Bytes out(jpeg.begin(), jpeg.begin() + 2);
  std::size_t i = 2;
  while (i + 4 <= jpeg.size() && jpeg[i] == 0xFF && jpeg[i + 1] != 0xDA) {
    const std::size_t length = (std::size_t(jpeg[i + 2]) << 8) | jpeg[i + 3];
    const auto segment = jpeg.begin() + std::ptrdiff_t(i);
    if (jpeg[i + 1] == 0xDB) {
      const Bytes body = rewrite(Bytes(segment + 4, segment + std::ptrdiff_t(2 + length)));
      if (!body.empty()) {
        out.insert(out.end(), {0xFF, 0xDB, std::uint8_t((body.size() + 2) >> 8), std::uint8_t(body.size() + 2)});
        out.insert(out.end(), body.begin(), body.end());
      }
    } else {
      out.insert(out.end(), segment, segment + std::ptrdiff_t(2 + length));
    }
    i += 2 + length;
  }
  out.insert(out.end(), jpeg.begin() + std::ptrdiff_t(i), jpeg.end());
  return out;
}

// 8-bit tables as 16-bit ones of the same values.
Bytes SixteenBitTables(const Bytes& payload) {
  Bytes body;
  for (std::size_t p = 0; p + 65 <= payload.size(); p += 65) {
    body.push_back(std::uint8_t(0x10 | (payload[p] & 15)));
    for (int k = 0; k < 64; ++k) body.insert(body.end(), {0, payload[p + 1 + k]});
  }
  return body;
}

}  // namespace

TEST(JpgCallerTables, CapturedQuantTablesDecodeAsTheirSegments) {
  const Bytes eight = Fixture("s420.jpg");
  for (const Bytes& jpeg : {eight, RewriteTables(eight, SixteenBitTables)}) {
    const bool wide = jpeg.size() != eight.size();
    const Bytes stripped = RewriteTables(jpeg, [](const Bytes&) { return Bytes(); });
    ASSERT_LT(stripped.size(), jpeg.size());
    for (std::uint32_t dct : {0u, 1u}) {
      Options o;
      o.dct = dct;
      const Result whole = Read(jpeg, o);
      ASSERT_EQ(whole.rc, 0);
      auto r = std::make_unique<JPG_RECORD>();
      ASSERT_EQ(jpgInit(r.get()), 0);
      r->Inner.DctMethod = dct;
      std::uint8_t captured[4][128] = {};
      for (int t = 0; t < 4; ++t) r->Inner.raw_qtables[t].values = captured[t];
      r->JpegBytes = const_cast<std::uint8_t*>(jpeg.data());
      r->JpegSizeBytes = std::uint32_t(jpeg.size());
      ASSERT_EQ(jpgRead(r.get(), JPG_IO_READ_HEADER_MEM), 0);
      ASSERT_GT(r->Inner.qtable_max, 0u);
      // The image data without its tables: the captured ones stand in.
      Bytes px(64 * 48 * 3);
      r->Inner.use_external_qtables = 1;
      r->DibPixels = px.data(), r->DibWidth = 64, r->DibHeight = 48, r->DibColor = JPG_COLOR_RGB;
      r->JpegColor = JPG_COLOR_YCBCR, r->JpegChannels = 3;
      r->JpegBytes = const_cast<std::uint8_t*>(stripped.data());
      r->JpegSizeBytes = std::uint32_t(stripped.size());
      EXPECT_EQ(jpgRead(r.get(), JPG_IO_READ_DATA_MEM), 0) << wide << " " << dct;
      EXPECT_EQ(px, whole.image.pixels) << (wide ? "16-bit" : "8-bit") << " dct " << dct;
      jpgFree(r.get());
    }
  }
}

namespace {

// The FF of the n-th SOS marker.
int NthScan(const Bytes& b, int n) {
  int at = -1;
  for (std::size_t i = 0; i + 1 < b.size() && n >= 0; ++i)
    if (b[i] == 0xFF && b[i + 1] == 0xDA) at = int(i), --n;
  return n < 0 ? at : -1;
}

int DecodeInto64x48(const Bytes& jpeg) {
  Bytes px(64 * 48 * 3 + 32, 0xA5);
  auto r = std::make_unique<JPG_RECORD>();
  jpgInit(r.get());
  r->DibPixels = px.data(), r->DibWidth = 64, r->DibHeight = 48, r->DibColor = JPG_COLOR_RGB;
  r->JpegBytes = const_cast<std::uint8_t*>(jpeg.data());
  r->JpegSizeBytes = std::uint32_t(jpeg.size());
  const int rc = jpgRead(r.get(), JPG_IO_READ_IMAGE_MEM);
  jpgFree(r.get());
  for (std::size_t i = 64 * 48 * 3; i < px.size(); ++i) EXPECT_EQ(px[i], 0xA5);
  return rc;
}

}  // namespace

// s420_prog.jpg holds the scans: 0 DC of all (Al 1); 1 Y 1-5 (Al 2);
// 2 Cr 1-63; 3 Cb 1-63; 4 Y 6-63 (Al 2); 5 Y 1-63 refining (Ah 2, Al 1);
// 6 DC refining; 7 to 9 AC refining to Al 0. Offsets from the SOS's FF:
// three-component scans Ss 11, Se 12, AhAl 13; one-component Ss 7, Se 8, AhAl 9.
TEST(JpgMalformedProgressive, BadScansEndWithAFailureCode) {
  struct Case {
    const char* what;
    int scan, offset;
    std::uint8_t value;
  } cases[] = {
      {"DC scan carrying an AC band", 0, 12, 5},
      {"AC band starting at the DC coefficient", 1, 7, 0},
      {"spectral selection start after its end", 1, 7, 6},
      {"DC refinement without its first pass", 0, 13, 0x21},
      {"AC refinement of bits never sent", 5, 9, 0x31},
      {"first pass over a band already sent", 4, 7, 5},
      {"AC refinement before any first pass", 1, 9, 0x32},
  };
  const Bytes base = Fixture("s420_prog.jpg");
  ASSERT_EQ(DecodeInto64x48(base), 0);
  for (const Case& c : cases) {
    Bytes b = base;
    const int at = NthScan(b, c.scan);
    ASSERT_GE(at, 0) << c.what;
    b[std::size_t(at + c.offset)] = c.value;
    EXPECT_EQ(DecodeInto64x48(b), JPG_ERR_DATA) << c.what;
  }
}

TEST(JpgMalformedProgressive, EveryTruncationFails) {
  for (const char* file : {"s420_prog.jpg", "s420_prog_restart.jpg"}) {
    const Bytes full = Fixture(file);
    for (std::size_t n = 1; n < full.size(); ++n)
      EXPECT_LT(DecodeInto64x48(Bytes(full.begin(), full.begin() + std::ptrdiff_t(n))), 0) << file << " cut at " << n;
  }
}

TEST(JpgMalformedProgressive, FlippedBytesNeverFaultOnAnyPath) {
  // Damaged streams through every decoding path: regions, reduced sizes,
  // interpolation, interrupt steps, four-byte pixels. Any result, no fault,
  // nothing written outside the pixel buffer (guard bytes, AddressSanitizer).
  std::mt19937 rng(777);
  const char* files[] = {"s420_prog.jpg", "s422_prog.jpg", "grey_prog.jpg", "s420_prog_restart.jpg",
                         "noninterleaved420.jpg", "s420_restart.jpg", "odd15x17_420_prog.jpg"};
  for (const char* file : files) {
    const Bytes base = Fixture(file);
    for (int round = 0; round < 120; ++round) {
      Bytes b = base;
      for (int i = 0, flips = 1 + int(rng() % 3); i < flips; ++i) b[rng() % b.size()] ^= std::uint8_t(1u << (rng() % 8));
      const int scale = 1 << (rng() % 4);
      const bool region = rng() % 2, rgba = rng() % 3 == 0, interrupt = rng() % 4 == 0;
      const int w = 64 / scale, h = 48 / scale;
      const std::size_t size = std::size_t(w) * h * 4;
      Bytes px(size + 64, 0xA5);
      auto r = std::make_unique<JPG_RECORD>();
      jpgInit(r.get());
      r->DibPixels = px.data(), r->DibWidth = w, r->DibHeight = h;
      r->DibChannels = rgba ? 4 : 3, r->DibColor = rgba ? JPG_COLOR_RGBA : JPG_COLOR_RGB;
      r->JpegBytes = b.data(), r->JpegSizeBytes = std::uint32_t(b.size());
      r->Inner.upsampling_method = rng() % 2;
      for (int call = 0; call < 400; ++call) {
        if (region) r->Inner.RoiLeft = 3, r->Inner.RoiTop = 2, r->Inner.RoiRight = w - 1, r->Inner.RoiBottom = h;
        else r->Inner.RoiLeft = r->Inner.RoiTop = r->Inner.RoiRight = r->Inner.RoiBottom = 0;
        r->Inner.Interrupt = interrupt;
        if (jpgRead(r.get(), ReducedIoType(scale, false)) != JPG_INTERRUPT_SUCCESS) break;
      }
      jpgFree(r.get());
      for (std::size_t i = size; i < px.size(); ++i) ASSERT_EQ(px[i], 0xA5) << file << " round " << round;
    }
  }
}

TEST(JpgColour, PackedYcbycrFromInterleavedAndNonInterleavedScans) {
  // 4:2:2 into 2-byte Y Cb Y Cr pixels: no conversion, so the fixed case and
  // the component-by-component path store the very same bytes.
  Options o;
  o.dibColor = JPG_COLOR_YCBCR, o.dibChannels = 2;
  const Result a = Read(Fixture("s422.jpg"), o), b = Read(Fixture("noninterleaved422.jpg"), o);
  ASSERT_EQ(a.rc, 0);
  ASSERT_EQ(b.rc, 0);
  EXPECT_EQ(a.image.pixels, b.image.pixels);
}

TEST(JpgColour, SubsampledImageIntoYcbcrPixelsOfOneThreeOrFourBytes) {
  // No conversion: every pixel gets its own Y and the Cb and Cr that cover
  // it, the same values the packed Y Cb Y Cr output carries.
  for (const char* name : {"s422.jpg", "s422_prog.jpg"}) {
    Options packed;
    packed.dibColor = JPG_COLOR_YCBCR, packed.dibChannels = 2;
    const Result ref = Read(Fixture(name), packed);
    ASSERT_EQ(ref.rc, 0) << name;
    for (int channels : {1, 3, 4}) {
      Options o;
      o.dibColor = JPG_COLOR_YCBCR, o.dibChannels = channels;
      const Result got = Read(Fixture(name), o);
      ASSERT_EQ(got.rc, 0) << name << " " << channels;
      for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
          const std::uint8_t* p = &ref.image.pixels[std::size_t(y * 64 + x) * 2];
          const std::uint8_t want[3] = {p[0], p[x % 2 ? -1 : 1], p[x % 2 ? 1 : 3]};
          for (int c = 0; c < std::min(channels, 3); ++c)
            ASSERT_EQ(got.image.pixels[std::size_t(y * 64 + x) * channels + c], want[c])
                << name << " " << channels << " at " << x << "," << y << " byte " << c;
        }
    }
  }
}
