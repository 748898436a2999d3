// The whole program through the options screens: the walk changes volumes,
// brightness, vsync and two bindings, quits, and the settings files hold
// the new values.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/program_run.h"
#include "support/test_support.h"

namespace {

TEST(MenuProgram, OptionsWalkWritesTheChangedSettings) {
  testing_support::TempDir dir;
  const std::string home = dir.path() + "/home";
  const std::string walk = std::string(KORVANE_TEST_DIR) + "/menu/data/options_walk.txt";
  const std::string out = testing_support::RunGame("--frames 3000 --home " + home + " --input " + walk);
  const std::string last = testing_support::LastInputLine(out);
  int played = 0, frames = 0, left = -1;
  ASSERT_EQ(std::sscanf(last.c_str(), "Input script: %d events played in %d frames, %d left", &played, &frames, &left), 3)
      << out;
  EXPECT_EQ(left, 0);
  EXPECT_LT(frames, 3000) << "the walk ends through Quit";
  const std::string config = testing_support::ReadFile(home + "/Korvane/config.cfg");
  for (const char* line : {"set music_volume \"40\"\n", "set brightness \"60\"\n", "bind 23 \"+up\"\n",
                           "bind 5 \"+jump_controller\"\n", "bind 18 \"+reload_controller\"\n"})
    EXPECT_NE(config.find(line), std::string::npos) << line << config;
  const std::string video = testing_support::ReadFile(home + "/Korvane/pcini.txt");
  EXPECT_NE(video.find("set vid_vsync \"0\"\n"), std::string::npos) << video;
}

}  // namespace
