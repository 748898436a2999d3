// Decoding standard-encoder fixtures against reference decodes, and the
// codec's interface rules.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "jpg_test_util.h"
#include "movie/jpeg/decode/jpg_decode.h"
#include "movie/jpeg/jpg_internal.h"
#include "support/test_support.h"

using namespace jpgtest;

namespace {

// The codec's colour conversion uses 8-bit fixed-point terms; the reference
// decoder uses wider ones. Per sample the two may differ by this much.
constexpr int kTolerance = 4;

void ExpectClose(const Image& got, const Image& ref, const std::string& what) {
  ASSERT_EQ(got.width, ref.width) << what;
  ASSERT_EQ(got.height, ref.height) << what;
  ASSERT_EQ(got.pixels.size(), ref.pixels.size()) << what;
  long total = 0;
  int worst = 0;
  for (std::size_t i = 0; i < got.pixels.size(); ++i) {
    int d = std::abs(int(got.pixels[i]) - int(ref.pixels[i]));
    total += d;
    worst = std::max(worst, d);
  }
  EXPECT_LE(worst, kTolerance) << what;
  EXPECT_LT(double(total) / double(got.pixels.size()), 1.0) << what;
}

using ScopedEnv = ScopedCpuType;

}  // namespace

TEST(JpgDecode, MatchesReferenceForEverySampling) {
  for (const char* name : {"grey", "s444", "s422", "s420", "odd1x1_420", "odd15x17_420", "odd15x17_422",
                           "odd33x7_444", "odd33x7_420"}) {
    Image got;
    ASSERT_EQ(Decode(Fixture(std::string(name) + ".jpg"), &got), JPG_SUCCESS) << name;
    ExpectClose(got, LoadPnm(std::string(name) + ".ref"), name);
  }
}

TEST(JpgDecode, RestartIntervalsGiveTheSamePixels) {
  Image plain, restart;
  ASSERT_EQ(Decode(Fixture("s420.jpg"), &plain), 0);
  ASSERT_EQ(Decode(Fixture("s420_restart.jpg"), &restart), 0);
  EXPECT_EQ(plain.pixels, restart.pixels);
}

TEST(JpgDecode, FileReadMatchesMemoryReadAndClosesTheFile) {
  testing_support::TempDir dir;
  Bytes jpeg = Fixture("s422.jpg");
  std::string path = dir.Write("a.jpg", std::string(jpeg.begin(), jpeg.end()));
  Image mem;
  ASSERT_EQ(Decode(jpeg, &mem), 0);
  auto r = std::make_unique<JPG_RECORD>();
  ASSERT_EQ(jpgInit(r.get()), 0);
  Bytes pixels(mem.pixels.size());
  r->DibPixels = pixels.data();
  r->DibWidth = mem.width;
  r->DibHeight = mem.height;
  r->DibColor = JPG_COLOR_RGB;
  r->JpegFileName = path.c_str();
  EXPECT_EQ(jpgRead(r.get(), JPG_IO_READ_IMAGE_FILE), 0);
  EXPECT_EQ(r->Inner.stream.file, nullptr);
  EXPECT_EQ(pixels, mem.pixels);
  EXPECT_EQ(jpgFree(r.get()), 0);
}

TEST(JpgDecode, NegativeHeightStoresRowsBottomUp) {
  Image top, bottom;
  ASSERT_EQ(Decode(Fixture("odd15x17_420.jpg"), &top), 0);
  ASSERT_EQ(Decode(Fixture("odd15x17_420.jpg"), &bottom, -1), 0);
  const std::size_t row = std::size_t(top.width) * 3;
  for (int y = 0; y < top.height; ++y)
    ASSERT_TRUE(std::equal(top.pixels.begin() + y * row, top.pixels.begin() + (y + 1) * row,
                           bottom.pixels.begin() + (top.height - 1 - y) * row))
        << y;
}

TEST(JpgDecode, EveryProcessorTypeDecodesAlike) {
  Image reference;
  ASSERT_EQ(Decode(Fixture("s420.jpg"), &reference), 0);
  for (const char* type : {"0", "1", "2", "3", "4", "5", "6"}) {
    ScopedEnv env(type);
    auto r = std::make_unique<JPG_RECORD>();
    ASSERT_EQ(jpgInit(r.get()), 0);
    EXPECT_EQ(r->Inner.cpu_type, std::atoi(type));
    EXPECT_EQ(r->Inner.stream.cpu_type, std::atoi(type));
    jpgFree(r.get());
    Image got;
    ASSERT_EQ(Decode(Fixture("s420.jpg"), &got), 0);
    // The MMX types round red, blue and the transforms their own way.
    if (std::atoi(type) < 3) {
      EXPECT_EQ(got.pixels, reference.pixels) << type;
    } else {
      ExpectClose(got, reference, type);
    }
  }
}

TEST(JpgDecode, OverrideOutOfRangeIsIgnored) {
  JpgContext ctx{};
  for (const char* v : {"7", "-1", "junk"}) {
    ScopedEnv env(v);
    Jpg_IdentifyCpu();
    EXPECT_EQ(Jpg_ChooseCpuType(&ctx), Jpg_CpuTypeFromInfo(g_JpgCpuInfo)) << v;
  }
}

TEST(JpgDecode, CpuTypeFromFamilyAndFeatures) {
  struct Case {
    unsigned family, features;
    int type;
  } cases[] = {{5, 0, 1}, {5, 1u << 23, 3}, {6, 0, 2}, {6, 1u << 23, 4}, {6, (1u << 23) | (1u << 25), 5},
               {6, 1u << 25, 2}, {15, 1u << 26, 6}, {15, 1u << 23, 0}, {4, 1u << 23, 0}};
  for (const Case& c : cases) {
    JpgCpuInfo info{};
    info.family = c.family;
    info.features = c.features;
    EXPECT_EQ(Jpg_CpuTypeFromInfo(info), c.type) << c.family << " " << c.features;
  }
}

TEST(JpgDecode, KernelTableRunTimeSlotsStartEmpty) {
  auto r = std::make_unique<JPG_RECORD>();
  ASSERT_EQ(jpgInit(r.get()), 0);
  const JpgKernelTable& k = r->Inner.stream.context->kernels;
  EXPECT_EQ(k.fdct_current, nullptr);
  for (auto* p : k.idct_current) EXPECT_EQ(p, nullptr);
  EXPECT_EQ(k.input_converter, nullptr);
  EXPECT_EQ(k.output_converter, nullptr);
  EXPECT_EQ(k.quantize_current, k.quantize_aan);
  EXPECT_EQ(k.dequantize_current, k.dequantize_aan);
  EXPECT_NE(k.decode_block, nullptr);
  jpgFree(r.get());
}

TEST(JpgDecode, ParameterReadReportsTheImage) {
  struct Case {
    const char* file;
    int w, h, channels, colour, sub;
  } cases[] = {{"grey.jpg", 64, 48, 1, JPG_COLOR_GREY, JPG_SUB_NONE},
               {"s444.jpg", 64, 48, 3, JPG_COLOR_YCBCR, JPG_SUB_NONE},
               {"s422.jpg", 64, 48, 3, JPG_COLOR_YCBCR, JPG_SUB_422},
               {"odd33x7_420.jpg", 33, 7, 3, JPG_COLOR_YCBCR, JPG_SUB_411}};
  for (const Case& c : cases) {
    Bytes b = Fixture(c.file);
    auto r = std::make_unique<JPG_RECORD>();
    ASSERT_EQ(jpgInit(r.get()), 0);
    r->JpegBytes = b.data();
    r->JpegSizeBytes = std::uint32_t(b.size());
    EXPECT_EQ(jpgRead(r.get(), JPG_IO_READ_PARAMS_MEM), 0) << c.file;
    EXPECT_EQ(r->JpegWidth, c.w);
    EXPECT_EQ(r->JpegHeight, c.h);
    EXPECT_EQ(r->JpegChannels, c.channels);
    EXPECT_EQ(r->JpegColor, c.colour);
    EXPECT_EQ(r->JpegSubsampling, c.sub) << c.file;
    EXPECT_EQ(r->Inner.current_scan, nullptr);
    // The stream's start is left at the first scan's SOS marker.
    EXPECT_EQ(r->Inner.stream.start[0], 0xFF);
    EXPECT_EQ(r->Inner.stream.start[1], 0xDA);
    jpgFree(r.get());
  }
}

TEST(JpgDecode, ProgressiveAndNonInterleavedStreamsDecode) {
  Image got;
  EXPECT_EQ(Decode(Fixture("progressive.jpg"), &got), JPG_SUCCESS);
  EXPECT_EQ(Decode(Fixture("noninterleaved.jpg"), &got), JPG_SUCCESS);
}

TEST(JpgInterface, ErrorTextsAndVersion) {
  EXPECT_STREQ(jpgErrorStr(0), "Success");
  EXPECT_STREQ(jpgErrorStr(2), "ROI Success");
  EXPECT_STREQ(jpgErrorStr(-21), "Data error");
  EXPECT_STREQ(jpgErrorStr(-30), "Error access to jpeg_comment buffer");
  EXPECT_STREQ(jpgErrorStr(-99), "Reserved");
  EXPECT_STREQ(jpgErrorStr(-31), "Unknown error code");
  EXPECT_STREQ(jpgErrorStr(3), "Unknown error code");
  const JPG_VERSION* v = jpgGetLibVersion();
  EXPECT_EQ(v->major, 1);
  EXPECT_EQ(v->minor, 51);
  EXPECT_STREQ(v->version, "1.51.12");
  EXPECT_STREQ(v->library, "jpgcodec.lib");
}

TEST(JpgInterface, DefaultsAfterInit) {
  auto r = std::make_unique<JPG_RECORD>();
  ASSERT_EQ(jpgInit(r.get()), 0);
  EXPECT_EQ(r->DibChannels, 3);
  EXPECT_EQ(r->DibColor, JPG_COLOR_BGR);
  EXPECT_EQ(r->JpegColor, JPG_COLOR_YCBCR);
  EXPECT_EQ(r->JpegSubsampling, JPG_SUB_411);
  EXPECT_EQ(r->Quality, 75);
  EXPECT_EQ(r->Inner.IoType, -1);
  EXPECT_EQ(r->Inner.DctMethod, 1u);
  EXPECT_EQ(r->Inner.frame.ncomps, 4);
  EXPECT_EQ(r->Inner.frame_pending, 1u);
  EXPECT_EQ(r->Inner.jfif_version, 0x0101);
  EXPECT_EQ(r->Inner.ac_sel[1], 1);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(r->Inner.mcu_buffer) % 32, 0u);
  EXPECT_EQ(jpgFree(r.get()), 0);
  EXPECT_EQ(r->Inner.stream.context, nullptr);
  // A freed record must be initialised again.
  EXPECT_EQ(jpgRead(r.get(), JPG_IO_READ_IMAGE_MEM), JPG_ERR_INVALID_STATE);
}

TEST(JpgInterface, PropertyCheck) {
  Bytes jpeg = Fixture("s444.jpg");
  Bytes pixels(64 * 48 * 4);
  struct Case {
    const char* what;
    int ioType;
    void (*setup)(JPG_RECORD*);
    int expected;
  } cases[] = {
      {"type 22", 22, [](JPG_RECORD*) {}, JPG_ERR_INVALID_STATE},
      {"size 0", 3, [](JPG_RECORD* r) { r->JpegSizeBytes = 0; }, JPG_ERR_INVALID_STATE},
      {"null pixels", 3, [](JPG_RECORD* r) { r->DibPixels = nullptr; }, JPG_ERR_INVALID_STATE},
      {"width 0", 3, [](JPG_RECORD* r) { r->DibWidth = 0; }, JPG_ERR_INVALID_STATE},
      {"height 65536", 3, [](JPG_RECORD* r) { r->DibHeight = 65536; }, JPG_ERR_INVALID_STATE},
      {"negative pad", 3, [](JPG_RECORD* r) { r->DibPadBytes = -1; }, JPG_ERR_INVALID_STATE},
      {"thumb into YCbCr", 21, [](JPG_RECORD* r) { r->DibColor = 3; }, JPG_ERR_THUMB_COLOR},
      {"subsampling 1", 3, [](JPG_RECORD* r) { r->DibSubsampling = 1; }, JPG_ERR_UNSUPPORTED_SUBSAMPLING},
      {"YCbCr into 4-byte RGB", 3, [](JPG_RECORD* r) { r->DibChannels = 4; }, JPG_ERR_INVALID_STATE},
      {"YCbCr into RGBA", 3, [](JPG_RECORD* r) { r->DibChannels = 4, r->DibColor = 5; }, JPG_SUCCESS},
      {"DCT method 2", 3, [](JPG_RECORD* r) { r->Inner.DctMethod = 2; }, JPG_ERR_INVALID_STATE},
      {"stride beyond 32 bits", 3, [](JPG_RECORD* r) { r->DibPadBytes = 0x7FFFFFF0; }, JPG_ERR_INVALID_STATE},
      {"inner properties skip the check", 3,
       [](JPG_RECORD* r) {
         r->UseInnerProperties = 1;
         r->DibPixels = nullptr;
         r->Inner.JpegBytes = nullptr;
         r->Inner.stream.start = nullptr;
       },
       JPG_ERR_MEMORY},
  };
  for (const Case& c : cases) {
    auto r = std::make_unique<JPG_RECORD>();
    ASSERT_EQ(jpgInit(r.get()), 0);
    r->DibPixels = pixels.data();
    r->DibWidth = 64;
    r->DibHeight = 48;
    r->DibColor = JPG_COLOR_RGB;
    r->JpegBytes = jpeg.data();
    r->JpegSizeBytes = std::uint32_t(jpeg.size());
    c.setup(r.get());
    EXPECT_EQ(jpgRead(r.get(), c.ioType), c.expected) << c.what;
    jpgFree(r.get());
  }
}

TEST(JpgInterface, SelectionCases) {
  auto r = std::make_unique<JPG_RECORD>();
  ASSERT_EQ(jpgInit(r.get()), 0);
  JPG_STATE* s = &r->Inner;
  auto setFrame = [&](int n, std::initializer_list<std::pair<int, int>> f) {
    s->frame.ncomps = n;
    int i = 0;
    for (auto [h, v] : f) s->frame.comps[i].h = h, s->frame.comps[i].v = v, ++i;
  };
  s->JpegWidth = 17;
  s->JpegHeight = 9;
  setFrame(3, {{2, 2}, {1, 1}, {1, 1}});
  s->JpegColor = 3, s->DibColor = 1, s->DibChannels = 3;
  EXPECT_EQ(Jpg_SelectOutputConverter(s), 0);
  EXPECT_EQ(s->OutputCase, CaseYcc411ToRgb);
  EXPECT_EQ(s->McusPerRow, 2);
  EXPECT_EQ(s->McuRows, 1);
  EXPECT_EQ(s->stream.context->kernels.output_converter, &Jpg_Out411Rgb);
  s->DibColor = 3;
  EXPECT_EQ(Jpg_SelectOutputConverter(s), JPG_ERR_INVALID_STATE);
  setFrame(1, {{1, 1}});
  s->JpegColor = 4, s->DibColor = 4, s->DibChannels = 1;
  EXPECT_EQ(Jpg_SelectOutputConverter(s), 0);
  EXPECT_EQ(s->stream.context->kernels.output_converter, &Jpg_OutSingleChannel);
  s->DibColor = 1, s->DibChannels = 3;
  EXPECT_EQ(Jpg_SelectOutputConverter(s), 0);
  EXPECT_EQ(s->stream.context->kernels.output_converter, &Jpg_OutPlainCopy);
  EXPECT_EQ(s->ColorConversionRequired, 0u);
  // Grey left at JPEG colour 3 needs a conversion no converter offers.
  s->JpegColor = 3, s->DibColor = 2;
  EXPECT_EQ(Jpg_SelectOutputConverter(s), 0);
  EXPECT_EQ(s->stream.context->kernels.output_converter, nullptr);
  jpgFree(r.get());
}

TEST(JpgInterface, GreyIntoRgbaThroughThePlainCopy) {
  Bytes jpeg = Fixture("grey.jpg");
  Image grey;
  ASSERT_EQ(Decode(jpeg, &grey), 0);
  auto r = std::make_unique<JPG_RECORD>();
  ASSERT_EQ(jpgInit(r.get()), 0);
  Bytes px(64 * 48 * 4);
  r->DibPixels = px.data();
  r->DibWidth = 64, r->DibHeight = 48, r->DibChannels = 4, r->DibColor = JPG_COLOR_RGBA;
  r->JpegColor = JPG_COLOR_GREY, r->JpegChannels = 1;
  r->JpegBytes = jpeg.data(), r->JpegSizeBytes = std::uint32_t(jpeg.size());
  ASSERT_EQ(jpgRead(r.get(), JPG_IO_READ_IMAGE_MEM), 0);
  for (std::size_t i = 0; i < grey.pixels.size(); ++i) {
    const std::uint8_t v = grey.pixels[i];
    ASSERT_EQ(px[4 * i], v);
    ASSERT_EQ(px[4 * i + 1], v);
    ASSERT_EQ(px[4 * i + 2], v);
    ASSERT_EQ(px[4 * i + 3], 255);
  }
  jpgFree(r.get());
}

TEST(JpgDecode, ParametersThenImageDataFromAnOpenFile) {
  testing_support::TempDir dir;
  Bytes jpeg = Fixture("s420.jpg");
  std::string path = dir.Write("a.jpg", std::string(jpeg.begin(), jpeg.end()));
  Image mem;
  ASSERT_EQ(Decode(jpeg, &mem), 0);
  auto r = std::make_unique<JPG_RECORD>();
  ASSERT_EQ(jpgInit(r.get()), 0);
  r->JpegFileName = path.c_str();
  ASSERT_EQ(jpgRead(r.get(), JPG_IO_READ_PARAMS_FILE), 0);
  EXPECT_NE(r->Inner.stream.file, nullptr);  // kept open at the first scan
  Bytes pixels(mem.pixels.size());
  r->DibPixels = pixels.data();
  r->DibWidth = r->JpegWidth;
  r->DibHeight = r->JpegHeight;
  r->DibColor = JPG_COLOR_RGB;
  ASSERT_EQ(jpgRead(r.get(), JPG_IO_READ_DATA_FILE), 0);
  EXPECT_EQ(r->Inner.stream.file, nullptr);
  EXPECT_EQ(pixels, mem.pixels);
  jpgFree(r.get());
}

TEST(JpgDecode, InterruptModeOutputsOneMcuPerCall) {
  Bytes jpeg = Fixture("odd33x7_420.jpg");  // 3 x 1 MCUs
  Image whole;
  ASSERT_EQ(Decode(jpeg, &whole), 0);
  auto r = std::make_unique<JPG_RECORD>();
  ASSERT_EQ(jpgInit(r.get()), 0);
  Bytes pixels(whole.pixels.size());
  r->DibPixels = pixels.data(), r->DibWidth = 33, r->DibHeight = 7, r->DibColor = JPG_COLOR_RGB;
  r->JpegBytes = jpeg.data(), r->JpegSizeBytes = std::uint32_t(jpeg.size());
  std::vector<int> results, rights;
  for (int call = 0; call < 10; ++call) {
    r->Inner.Interrupt = 1;
    r->Inner.RoiLeft = r->Inner.RoiTop = r->Inner.RoiRight = r->Inner.RoiBottom = 0;
    const int rc = jpgRead(r.get(), JPG_IO_READ_IMAGE_MEM);
    results.push_back(rc);
    rights.push_back(r->Inner.RoiRight);
    if (rc != JPG_INTERRUPT_SUCCESS) break;
  }
  EXPECT_EQ(results, (std::vector<int>{1, 1, 0}));
  EXPECT_EQ(rights[0], 16);  // the pixel extent decoded so far
  EXPECT_EQ(rights[1], 32);
  EXPECT_EQ(pixels, whole.pixels);
  jpgFree(r.get());
}
