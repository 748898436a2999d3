// The second world-object scene through the real frame loop: a barricade
// game with turrets, a block and a fence under attack, pickups, devices, a
// strike and a marker, read back from its report lines.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>

#include "support/test_support.h"

namespace {

// "Scene report F: a 1, b 2" into name -> number.
std::map<std::string, long> ReportOf(const std::string& log, int frame) {
  std::map<std::string, long> out;
  const std::string head = "Scene report " + std::to_string(frame) + ": ";
  const size_t at = log.find(head);
  if (at == std::string::npos) return out;
  const size_t end = log.find('\n', at);
  std::istringstream pairs(log.substr(at + head.size(), end - at - head.size()));
  for (std::string item; std::getline(pairs, item, ',');) {
    const size_t space = item.find_last_of(' ');
    std::string name = item.substr(0, space);
    name.erase(0, name.find_first_not_of(' '));
    out[name] = std::strtol(item.c_str() + space + 1, nullptr, 10);
  }
  return out;
}

TEST(WorldObjectsScene, BarricadeGameRunsItsObjects) {
  testing_support::TempDir dir;
  const std::string shot = dir.path() + "/wo2.png", log = dir.path() + "/log.txt";
  const std::string cmd = std::string("env -u DISPLAY ASAN_OPTIONS=detect_leaks=0 ") + KORVANE_BINARY_DIR +
                          "/korvane --headless --frames 701 --frame-time 0.0166667 --seed 7 --log --home " +
                          dir.path() + " --data " + KORVANE_BINARY_DIR + "/data --start 'barricade:levels\\firebase'" +
                          " --scene " + KORVANE_TEST_DIR + "/scenes/world-objects-2.txt --screenshot " + shot + " > " +
                          log + " 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << testing_support::ReadFile(log);
  const std::string text = testing_support::ReadFile(log);
  EXPECT_EQ(text.find("Scene: line"), std::string::npos) << text;

  auto r1 = ReportOf(text, 1);
  ASSERT_FALSE(r1.empty()) << text;
  EXPECT_EQ(r1["enemies"], 10);
  EXPECT_EQ(r1["turrets"], 2);
  EXPECT_EQ(r1["pickups"], 2);
  EXPECT_EQ(r1["intact pieces"], 2);
  EXPECT_EQ(r1["markers"], 1);

  auto r90 = ReportOf(text, 90);
  EXPECT_EQ(r90["thumpers"], 1);
  EXPECT_EQ(r90["turbines"], 1);
  EXPECT_EQ(r90["bolts"], 1);
  EXPECT_EQ(r90["saws"], 1);
  // The turrets' shots at the group are in flight.
  EXPECT_GE(r90["projectiles"], 1);

  auto r700 = ReportOf(text, 700);
  EXPECT_EQ(r700["turrets"], 1);
  EXPECT_EQ(r700["thumpers"], 0);
  EXPECT_EQ(r700["turbines"], 0);
  EXPECT_EQ(r700["bolts"], 0);
  EXPECT_EQ(r700["saws"], 0);
  EXPECT_EQ(r700["strikes"], 0);
  EXPECT_EQ(r700["pickups"], 0);
  EXPECT_EQ(r700["intact pieces"], 1);
  EXPECT_EQ(r700["broken pieces"], 1);
  EXPECT_EQ(r700["markers"], 1);
  EXPECT_FALSE(testing_support::ReadFile(shot).empty());
}

}  // namespace
