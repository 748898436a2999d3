// jpgtool decode: reduced sizes, regions, up-sampling method and DCT method.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>

#include "support/test_support.h"

namespace {

std::string Tool() { return std::string(KORVANE_BINARY_DIR) + "/tools/jpgtool/jpgtool"; }
std::string Fixture(const char* name) { return std::string(KORVANE_TEST_DIR) + "/movie/data/" + name; }
int RunCmd(const std::string& cmd) { return std::system((cmd + " >/dev/null 2>&1").c_str()); }

struct Pnm {
  std::string magic;
  int w = 0, h = 0;
  std::string pixels;
};

Pnm Load(const std::string& path) {
  const std::string s = testing_support::ReadFile(path);
  Pnm p;
  std::size_t pos = 0;
  auto field = [&] {
    while (pos < s.size() && std::isspace(static_cast<unsigned char>(s[pos]))) ++pos;
    const std::size_t start = pos;
    while (pos < s.size() && !std::isspace(static_cast<unsigned char>(s[pos]))) ++pos;
    return s.substr(start, pos - start);
  };
  p.magic = field();
  p.w = std::atoi(field().c_str());
  p.h = std::atoi(field().c_str());
  field();
  p.pixels = s.substr(pos + 1);
  return p;
}

}  // namespace

TEST(JpgtoolDecode, OptionsShapeTheOutput) {
  // The plain kernels: with the SIMD ones a region's clipped edge MCUs round
  // apart from the interior ones of the whole decode.
  struct PlainKernels {
    PlainKernels() { setenv("KORVANE_JPG_USECPU", "0", 1); }
    ~PlainKernels() { unsetenv("KORVANE_JPG_USECPU"); }
  } plain;
  testing_support::TempDir dir;
  const std::string out = dir.path() + "/out.ppm";
  const std::string in = Fixture("s420_prog.jpg");
  ASSERT_EQ(RunCmd(Tool() + " decode " + in + " " + out), 0);
  const Pnm whole = Load(out);
  ASSERT_EQ(whole.w, 64);
  ASSERT_EQ(whole.h, 48);
  for (int scale : {2, 4, 8}) {
    ASSERT_EQ(RunCmd(Tool() + " decode --scale " + std::to_string(scale) + " " + in + " " + out), 0);
    const Pnm p = Load(out);
    EXPECT_EQ(p.w, 64 / scale);
    EXPECT_EQ(p.h, 48 / scale);
    EXPECT_EQ(p.pixels.size(), std::size_t(p.w) * p.h * 3);
  }
  // A region is the crop of the whole decode.
  ASSERT_EQ(RunCmd(Tool() + " decode --memory --roi 5,7,30,20 " + in + " " + out), 0);
  const Pnm part = Load(out);
  ASSERT_EQ(part.w, 25);
  ASSERT_EQ(part.h, 13);
  for (int y = 0; y < 13; ++y)
    ASSERT_EQ(part.pixels.substr(std::size_t(y) * 25 * 3, 25 * 3), whole.pixels.substr((std::size_t(y + 7) * 64 + 5) * 3, 25 * 3));
  // Interpolated chroma and the fast transform give other pictures of the same size.
  for (const char* opt : {"--upsample 1", "--dct fast"}) {
    ASSERT_EQ(RunCmd(Tool() + " decode " + opt + " " + in + " " + out), 0) << opt;
    const Pnm p = Load(out);
    EXPECT_EQ(p.w, 64);
    EXPECT_NE(p.pixels, whole.pixels) << opt;
  }
  ASSERT_EQ(RunCmd(Tool() + " decode " + Fixture("grey.jpg") + " " + out), 0);
  EXPECT_EQ(Load(out).magic, "P5");
  for (const char* bad : {"--scale 3", "--upsample 2", "--dct slow", "--roi 1,2,3", "--roi 70,0,80,10"})
    EXPECT_NE(RunCmd(Tool() + " decode " + bad + " " + in + " " + out), 0) << bad;
}

TEST(JpgtoolDecode, EveryProcessorTypeGivesTheSameImage) {
  testing_support::TempDir dir;
  const std::string out = dir.path() + "/out.ppm";
  Pnm plain;
  for (int type = 0; type <= 6; ++type) {
    const std::string env = "KORVANE_JPG_USECPU=" + std::to_string(type) + " ";
    ASSERT_EQ(RunCmd(env + Tool() + " decode " + Fixture("s420.jpg") + " " + out), 0) << type;
    const Pnm p = Load(out);
    if (type == 0) {
      plain = p;
      continue;
    }
    ASSERT_EQ(p.pixels.size(), plain.pixels.size()) << type;
    // Within the SIMD forms' rounding of the plain kernels.
    int worst = 0;
    for (std::size_t i = 0; i < p.pixels.size(); ++i)
      worst = std::max(worst, std::abs(int(static_cast<unsigned char>(p.pixels[i])) -
                                       int(static_cast<unsigned char>(plain.pixels[i]))));
    EXPECT_LE(worst, type < 3 ? 0 : 4) << type;
  }
}
