// The enemies' scene through the real frame loop: zombies cross the cemetery
// to a standing player and strike, and the bomber lights its fuse beside it.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>

#include "support/test_support.h"

namespace {

TEST(EnemyScene, ZombiesCrossToThePlayerAndStrike) {
  const std::string exe = std::string(KORVANE_BINARY_DIR) + "/korvane";
  if (!std::filesystem::exists(exe)) GTEST_SKIP() << "korvane not built";
  testing_support::TempDir dir;
  const std::string shot = dir.path() + "/enemies.png";
  const std::string cmd = exe + " --headless --frames 601 --frame-time 0.0166667 --seed 7 --log --home " +
                          dir.path() + "/home --start 'freeplay:levels\\cemetery' --scene " +
                          std::string(KORVANE_TEST_DIR) + "/scenes/combat-enemies.txt --screenshot " + shot +
                          " 2>&1";
  std::FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buf[512];
  while (std::fgets(buf, sizeof buf, p)) out += buf;
  EXPECT_EQ(pclose(p), 0) << out;
  EXPECT_EQ(out.find("Scene: line"), std::string::npos) << out;
  EXPECT_TRUE(std::filesystem::exists(shot));

  int reports = 0;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    const size_t at = line.find("Scene report ");
    const size_t pairs = line.find("nearest ");
    if (at == std::string::npos || pairs == std::string::npos) continue;
    int frame = 0, attacks = 0, fuses = 0;
    double nearest = 0;
    ASSERT_EQ(std::sscanf(line.c_str() + at, "Scene report %d:", &frame), 1) << line;
    ASSERT_EQ(std::sscanf(line.c_str() + pairs, "nearest %lf, attacks %d, fuses %d", &nearest, &attacks, &fuses), 3)
        << line;
    ++reports;
    if (frame == 1) {
      EXPECT_GE(nearest, 3.0);
      EXPECT_EQ(attacks, 0);
      EXPECT_EQ(fuses, 0);
    } else {
      EXPECT_EQ(frame, 600);
      // The zombies walk the cemetery's path map.
      int searches = 0;
      const size_t at600 = line.find("path searches ");
      ASSERT_NE(at600, std::string::npos) << line;
      ASSERT_EQ(std::sscanf(line.c_str() + at600, "path searches %d", &searches), 1) << line;
      EXPECT_GT(searches, 0);
      EXPECT_GE(nearest, 0.0);
      EXPECT_LE(nearest, 1.5);
      EXPECT_GE(attacks, 1);
      EXPECT_EQ(fuses, 1);
    }
  }
  EXPECT_EQ(reports, 2) << out;
}

}  // namespace
