// The deaths scene played through the real frame loop: a mine and four hits
// that burst, burn, gib and blow up five zombies.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "support/test_support.h"

namespace {

// The value of "name N" in a report line, -1 when missing.
long ReportValue(const std::string& line, const std::string& name) {
  const size_t at = line.find(" " + name + " ");
  if (at == std::string::npos) return -1;
  return std::strtol(line.c_str() + at + name.size() + 2, nullptr, 10);
}

}  // namespace

TEST(SceneRun, CombatDeathsSceneCountsBodiesKillsAndScore) {
  testing_support::TempDir dir;
  const std::string shot = dir.path() + "/deaths.png", log = dir.path() + "/log.txt";
  const std::string cmd = std::string("env -u DISPLAY ALSOFT_DRIVERS=null ASAN_OPTIONS=detect_leaks=0 ") +
                          KORVANE_BINARY_DIR + "/korvane --headless --frames 241 --frame-time 0.0166667 --seed 7 --log" +
                          " --data " + KORVANE_BINARY_DIR + "/data --home " + dir.path() +
                          " --start 'freeplay:levels\\cemetery' --scene " + KORVANE_TEST_DIR +
                          "/scenes/combat-deaths.txt --screenshot " + shot + " > " + log + " 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << testing_support::ReadFile(log);
  const std::string text = testing_support::ReadFile(log);
  EXPECT_EQ(text.find("Scene: line"), std::string::npos) << text;
  const size_t at = text.find("Scene report 240:");
  ASSERT_NE(at, std::string::npos) << text;
  const std::string line = text.substr(at, text.find('\n', at) - at);
  // The scene's enemies all die (the kills and bodies below); the living ones
  // are those the rules have spawned since.
  EXPECT_GE(ReportValue(line, "enemies"), 0) << line;
  EXPECT_EQ(ReportValue(line, "bodies"), 3) << line;  // the three replacement bodies
  EXPECT_EQ(ReportValue(line, "swapped"), 3) << line;
  EXPECT_GE(ReportValue(line, "debris"), 4) << line;
  EXPECT_EQ(ReportValue(line, "kills"), 5) << line;
  EXPECT_EQ(ReportValue(line, "score"), 2000 + 2500 + 2500 + 2000 + 10000) << line;
  // The far zombie took its one light hit as the scene gave it.
  EXPECT_EQ(ReportValue(line, "enemy hits"), 1) << line;
  EXPECT_EQ(ReportValue(line, "enemy last hit"), 10) << line;
  EXPECT_EQ(ReportValue(line, "enemy last hit flags"), 0x1000) << line;
  EXPECT_FALSE(testing_support::ReadFile(shot).empty());
}
