// jpgtool encode: PPM and PGM in, files the standard decoder reads, with
// the options honoured.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/test_support.h"

namespace {

std::string Tool() { return std::string(KORVANE_BINARY_DIR) + "/tools/jpgtool/jpgtool"; }

std::string Pnm(bool colour, int w, int h) {
  std::string s = std::string(colour ? "P6" : "P5") + "\n# made by the test\n" + std::to_string(w) + " " +
                  std::to_string(h) + "\n255\n";
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < (colour ? 3 : 1); ++c) s.push_back(static_cast<char>((x * 9 + y * 5 + c * 70) & 255));
  return s;
}

int RunCmd(const std::string& cmd) { return std::system((cmd + " >/dev/null 2>&1").c_str()); }

}  // namespace

TEST(JpgtoolEncode, WritesDecodableFilesWithTheOptions) {
  testing_support::TempDir dir;
  const std::string ppm = dir.Write("in.ppm", Pnm(true, 45, 30));
  const std::string pgm = dir.Write("in.pgm", Pnm(false, 45, 30));
  const bool tool = std::system("command -v djpeg >/dev/null 2>&1") == 0;
  struct Case {
    std::string args, input;
    bool grey;
  } cases[] = {{"--sampling 444 --quality 90", ppm, false},
               {"--sampling 422", ppm, false},
               {"--sampling 420 --restart 3", ppm, false},
               {"--sampling gray", ppm, true},
               {"", pgm, true},
               {"--progressive", ppm, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const std::string out = dir.path() + "/out.jpg";
    ASSERT_EQ(RunCmd(Tool() + " encode " + c.args + " " + c.input + " " + out), 0);
    const std::string jpeg = testing_support::ReadFile(out);
    ASSERT_GT(jpeg.size(), 100u);
    EXPECT_EQ(jpeg.substr(0, 2), "\xFF\xD8");
    if (c.args.find("--restart") != std::string::npos) {
      EXPECT_NE(jpeg.find("\xFF\xDD\x00\x04\x00\x03", 0, 6), std::string::npos);
      EXPECT_NE(jpeg.find("\xFF\xD0"), std::string::npos);
    }
    if (c.args.find("--progressive") != std::string::npos) {
      EXPECT_NE(jpeg.find("\xFF\xC2"), std::string::npos);
    }
    if (tool) {
      ASSERT_EQ(RunCmd("djpeg -outfile " + dir.path() + "/back.pnm " + out), 0);
      EXPECT_EQ(testing_support::ReadFile(dir.path() + "/back.pnm").substr(0, 2), c.grey ? "P5" : "P6");
    }
  }
  EXPECT_NE(RunCmd(Tool() + " encode " + dir.path() + "/missing.ppm " + dir.path() + "/x.jpg"), 0);
  EXPECT_NE(RunCmd(Tool() + " encode --sampling 411 " + ppm + " " + dir.path() + "/x.jpg"), 0);
}
