// Whole games through the real frame, headless: a tutorial step halts the
// game under its CONTINUE until it is clicked, and a lost survival game ends
// on the results screen.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <png.h>

#include "support/test_support.h"

namespace {

std::string RunKorvane(const testing_support::TempDir& dir, const std::string& args) {
  const std::string log = dir.path() + "/log.txt";
  const std::string cmd = std::string("env -u DISPLAY ALSOFT_DRIVERS=null ASAN_OPTIONS=detect_leaks=0 ") +
                          KORVANE_BINARY_DIR + "/korvane --headless --frame-time 0.0166667 --seed 7 --log --data " +
                          KORVANE_BINARY_DIR + "/data --home " + dir.path() + "/home " + args + " > " + log + " 2>&1";
  EXPECT_EQ(std::system(cmd.c_str()), 0);
  return testing_support::ReadFile(log);
}

// Pixels of the rectangle whose three channels are all above `level`.
int BrightPixels(const std::string& path, int x0, int y0, int x1, int y1, int level) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return -1;
  image.format = PNG_FORMAT_RGB;
  std::vector<unsigned char> px(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, px.data(), 0, nullptr)) return -1;
  int n = 0;
  for (int y = y0; y < y1 && y < static_cast<int>(image.height); ++y)
    for (int x = x0; x < x1 && x < static_cast<int>(image.width); ++x) {
      const unsigned char* p = &px[(static_cast<size_t>(y) * image.width + x) * 3];
      n += p[0] > level && p[1] > level && p[2] > level;
    }
  return n;
}

// The "Player at X Z, health H" lines the console command "where" logs.
std::vector<std::pair<double, double>> Places(const std::string& log) {
  std::vector<std::pair<double, double>> out;
  for (size_t at = log.find("Player at "); at != std::string::npos; at = log.find("Player at ", at + 1)) {
    double x = 0, z = 0;
    if (std::sscanf(log.c_str() + at, "Player at %lf %lf", &x, &z) == 2) out.emplace_back(x, z);
  }
  return out;
}

// Console keys of a "where" at frame f.
std::string Where(int f) {
  return std::to_string(f) + " key tap grave\n" + std::to_string(f + 2) + " text where\n" + std::to_string(f + 3) +
         " key tap enter\n" + std::to_string(f + 5) + " key tap grave\n";
}

}  // namespace

// Step 1 comes 6 s in and halts the game: its text and CONTINUE are drawn in
// the middle of the 1280 x 720 screen and the player stands, a move key held.
TEST(GameEndRun, TutorialStepHaltsUnderContinue) {
  testing_support::TempDir dir;
  const std::string shot = dir.path() + "/halt.png";
  const std::string input = dir.Write("in.txt", "30 key down d\n");
  const std::string log = RunKorvane(dir, "--frames 420 --start tutorial --input " + input + " --screenshot " + shot);
  ASSERT_NE(log.find("Tutorial step 1"), std::string::npos) << log;
  // The step's text at (W/2, H/2 + 15) and the caption at (0.45 W, 0.58 H), in 0xBFBFBF.
  EXPECT_GT(BrightPixels(shot, 440, 372, 840, 395, 170), 150) << shot;
  EXPECT_GT(BrightPixels(shot, 570, 422, 680, 445, 170), 50) << shot;
}

// The run of the tutorial's "done" line: a move key held, CONTINUE clicked
// when it shows. The player stands while halted and moves once it is clicked.
TEST(GameEndRun, TutorialContinueLetsThePlayerMove) {
  testing_support::TempDir dir;
  const std::string input =
      dir.Write("in.txt", "30 key down d\n30 mouse move 620 432\n" + Where(380) + Where(415) + "430 mouse tap left\n" +
                              Where(700));
  const std::string log = RunKorvane(dir, "--frames 1500 --start tutorial --input " + input);
  EXPECT_NE(log.find("Tutorial step 1"), std::string::npos) << log;
  EXPECT_NE(log.find("Tutorial step 2"), std::string::npos) << log;
  const auto places = Places(log);
  ASSERT_EQ(places.size(), 3u) << log;
  EXPECT_EQ(places[0], places[1]) << "halted";
  EXPECT_GT(std::abs(places[2].second - places[1].second) + std::abs(places[2].first - places[1].first), 50.0) << log;
}

// The run of the survival game's "done" line (there 3600 frames; 2700 here
// to spare the suite): no input, the player is killed about 30 s in, the
// results screen (13) opens 3 s after the game's end.
TEST(GameEndRun, LostSurvivalOpensTheResultsScreen) {
  testing_support::TempDir dir;
  const std::string shot = dir.path() + "/dead.png";
  const std::string log = RunKorvane(dir, "--frames 2700 --start survival --screenshot " + shot);
  const size_t over = log.find("Game over: Survival, clock ");
  ASSERT_NE(over, std::string::npos) << log;
  const size_t results = log.find("Results screen");
  ASSERT_NE(results, std::string::npos) << log;
  EXPECT_LT(over, results);
  EXPECT_EQ(log.find("Results screen", results + 1), std::string::npos) << "opened once";
  // The results screen's title and items down the left ("DEFEAT", the time,
  // "Replay", "Main Menu"), over the dimmed game.
  EXPECT_GT(BrightPixels(shot, 160, 180, 450, 310, 120), 400) << shot;
}
