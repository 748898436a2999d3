// jpgtool from the command line: decodes match the reference decodes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>

#include "jpg_test_util.h"
#include "support/test_support.h"

using namespace jpgtest;

namespace {

// Runs jpgtool; returns its exit code and its output (stdout and stderr).
int RunTool(const std::string& args, std::string* output) {
  std::string cmd = std::string(JPGTOOL_PATH) + " " + args + " 2>&1";
  std::FILE* p = popen(cmd.c_str(), "r");
  if (!p) return -1;
  char buf[512];
  output->clear();
  while (std::fgets(buf, sizeof(buf), p)) *output += buf;
  const int status = pclose(p);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string DataPath(const std::string& name) { return std::string(KORVANE_TEST_DIR) + "/movie/data/" + name; }

}  // namespace

TEST(JpgTool, DecodeReproducesTheReferenceForEverySampling) {
  testing_support::TempDir dir;
  for (const char* name : {"grey", "s444", "s422", "s420", "odd1x1_420", "odd15x17_420", "odd15x17_422", "odd33x7_444",
                           "odd33x7_420"}) {
    for (const char* mode : {"", "--memory "}) {
      const std::string out = dir.path() + "/out.pnm";
      std::string text;
      ASSERT_EQ(RunTool(std::string("decode ") + mode + DataPath(std::string(name) + ".jpg") + " " + out, &text), 0)
          << name << text;
      std::string got = testing_support::ReadFile(out), ref = testing_support::ReadFile(DataPath(std::string(name) + ".ref"));
      ASSERT_EQ(got.size(), ref.size()) << name;
      // Headers agree; samples within the colour-conversion tolerance.
      int worst = 0;
      const std::size_t start = got.size() - LoadPnm(std::string(name) + ".ref").pixels.size();
      EXPECT_EQ(got.substr(0, start), ref.substr(0, start)) << name;
      for (std::size_t i = start; i < got.size(); ++i)
        worst = std::max(worst, std::abs(int(static_cast<unsigned char>(got[i])) - int(static_cast<unsigned char>(ref[i]))));
      EXPECT_LE(worst, 4) << name << " " << mode;
    }
  }
}

TEST(JpgTool, InfoAndFailures) {
  std::string text;
  ASSERT_EQ(RunTool("info " + DataPath("s422.jpg"), &text), 0);
  EXPECT_NE(text.find("width: 64"), std::string::npos) << text;
  EXPECT_NE(text.find("height: 48"), std::string::npos);
  EXPECT_NE(text.find("channels: 3"), std::string::npos);
  EXPECT_NE(text.find("colour: YCbCr"), std::string::npos);
  EXPECT_NE(text.find("4:2:2"), std::string::npos);
  testing_support::TempDir dir;
  EXPECT_EQ(RunTool("decode " + DataPath("progressive.jpg") + " " + dir.path() + "/p.ppm", &text), 0) << text;
  Bytes cut = Fixture("s420.jpg");
  cut.resize(cut.size() / 2);
  const std::string half = dir.Write("half.jpg", std::string(cut.begin(), cut.end()));
  EXPECT_NE(RunTool("decode --memory " + half + " " + dir.path() + "/h.ppm", &text), 0);
  EXPECT_NE(text.find("half.jpg: "), std::string::npos) << text;
  // A header claiming 65535 x 65535 pixels is refused before any buffer is made.
  Bytes huge = Fixture("s420.jpg");
  const int sof = FindMarker(huge, 0xC0);
  for (int i = 5; i < 9; ++i) huge[std::size_t(sof + i)] = 0xFF;
  const std::string big = dir.Write("big.jpg", std::string(huge.begin(), huge.end()));
  EXPECT_EQ(RunTool("decode " + big + " " + dir.path() + "/big.ppm", &text), 1);
  EXPECT_NE(text.find("65535x65535"), std::string::npos) << text;
  EXPECT_EQ(RunTool("bogus", &text), 2);
}
