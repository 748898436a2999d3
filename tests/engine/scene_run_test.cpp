// The world-objects scene played through the real frame loop: a headless
// game started with --start and scripted with --scene.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>

#include "support/test_support.h"

namespace {

// "Scene report F: name n, name n, ..." into name -> n.
std::map<std::string, long> ParseReport(const std::string& line) {
  std::map<std::string, long> out;
  std::string rest = line.substr(line.find(": ") + 2);
  std::istringstream in(rest);
  for (std::string pair; std::getline(in, pair, ',');) {
    const size_t space = pair.find_last_of(' ');
    std::string name = pair.substr(0, space);
    while (!name.empty() && name.front() == ' ') name.erase(0, 1);
    out[name] = std::strtol(pair.c_str() + space + 1, nullptr, 10);
  }
  return out;
}

}  // namespace

TEST(SceneRun, WorldObjectsSceneReportsWhatItMade) {
  testing_support::TempDir dir;
  const std::string shot = dir.path() + "/wo1.png", log = dir.path() + "/log.txt";
  const std::string cmd = std::string("env -u DISPLAY ALSOFT_DRIVERS=null ASAN_OPTIONS=detect_leaks=0 ") +
                          KORVANE_BINARY_DIR + "/korvane --headless --frames 421 --frame-time 0.0166667 --seed 7 --log" +
                          " --data " + KORVANE_BINARY_DIR + "/data --home " + dir.path() +
                          " --start 'freeplay:levels\\cemetery' --scene " + KORVANE_TEST_DIR +
                          "/scenes/world-objects-1.txt --screenshot " + shot + " > " + log + " 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << testing_support::ReadFile(log);
  const std::string text = testing_support::ReadFile(log);
  EXPECT_NE(text.find("Start: freeplay on levels\\cemetery"), std::string::npos);
  EXPECT_EQ(text.find("Scene: line"), std::string::npos) << text;
  std::map<int, std::map<std::string, long>> reports;
  std::istringstream lines(text);
  for (std::string l; std::getline(lines, l);) {
    const size_t at = l.find("Scene report ");
    if (at != std::string::npos) reports[std::atoi(l.c_str() + at + 13)] = ParseReport(l.substr(at));
  }
  ASSERT_EQ(reports.size(), 4u) << text;
  EXPECT_EQ(reports[70]["mines"], 0);
  EXPECT_GE(reports[70]["explosions"], 2);
  // The scene's three (the player's mine blew the zombie on it to gibs), and
  // whatever the rules have spawned by then.
  EXPECT_GE(reports[70]["enemies"], 3);
  // The gas bottle is gone, and the mine's kill beyond the playfield left no drop.
  EXPECT_EQ(reports[110]["pickups"], 0);
  EXPECT_GE(reports[110]["debris"], 1);
  EXPECT_EQ(reports[130]["homing shots"], 8);
  EXPECT_EQ(reports[130]["chickens"], 4);
  for (const char* list : {"projectiles", "mines", "homing shots", "chickens"}) EXPECT_EQ(reports[420][list], 0) << list;
  EXPECT_FALSE(testing_support::ReadFile(shot).empty());
}
