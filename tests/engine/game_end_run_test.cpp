// Whole games through the real frame, headless: a tutorial step halts the
// game under its CONTINUE until it is clicked, and not the next game; a lost
// survival game ends on the results screen.
#include <gtest/gtest.h>

#include <cmath>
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

// The tutorial's halt does not outlive it: CONTINUE clicked, the in-game
// menu's "End Tutorial" and "Yes", then Single Player, Survival and Start
// clicked on the menus; with a move key held the survival player walks.
TEST(GameEndRun, SurvivalAfterTheTutorialIsNotHalted) {
  testing_support::TempDir dir;
  const std::string input = dir.Write(
      "in.txt", "30 key down d\n30 mouse move 620 432\n430 mouse tap left\n" + Where(440) + Where(480) +
                    "500 key up d\n520 key tap escape\n525 mouse move 635 5\n540 key tap down\n550 key tap down\n"
                    "560 key tap enter\n590 key tap enter\n600 wait screen 10\n"
                    "610 mouse move 220 253\n620 mouse tap left\n640 mouse move 200 322\n650 mouse tap left\n"
                    "670 mouse move 188 277\n680 mouse tap left\n690 mouse move 635 5\n700 wait clock 1\n"
                    "710 key down d\n" +
                    Where(720) + Where(800));
  const std::string log = RunKorvane(dir, "--frames 1400 --start tutorial --input " + input);
  const size_t survival = log.find("Level_Load: levels\\warehouse_wide (type 1");
  ASSERT_NE(survival, std::string::npos) << log;
  const auto places = Places(log);
  ASSERT_EQ(places.size(), 4u) << log;
  EXPECT_EQ(Places(log.substr(0, survival)).size(), 2u) << "two places in the tutorial, two in survival";
  const auto walked = [](std::pair<double, double> a, std::pair<double, double> b) {
    return std::abs(a.first - b.first) + std::abs(a.second - b.second);
  };
  EXPECT_GT(walked(places[0], places[1]), 20.0) << "the tutorial runs after CONTINUE\n" << log;
  EXPECT_GT(walked(places[2], places[3]), 50.0) << "the survival player walks\n" << log;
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
