// The items scene through the real frame loop, headless: a hero takes the
// grenades, two power-ups and an AK47 lying at its feet.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/test_support.h"

namespace {

// The value of "name N" in a report line, -1 when missing.
long ReportValue(const std::string& line, const std::string& name) {
  const size_t at = line.find(" " + name + " ");
  if (at == std::string::npos) return -1;
  return std::strtol(line.c_str() + at + name.size() + 2, nullptr, 10);
}

std::string ReportLine(const std::string& log, int frame) {
  const std::string head = "Scene report " + std::to_string(frame) + ":";
  const size_t at = log.find(head);
  if (at == std::string::npos) return {};
  return log.substr(at, log.find('\n', at) - at);
}

}  // namespace

TEST(ItemsScene, TheHeroTakesWhatLiesAtItsFeet) {
  if (!std::filesystem::exists(std::string(KORVANE_BINARY_DIR) + "/korvane")) GTEST_SKIP() << "korvane not built";
  testing_support::TempDir dir;
  const std::string shot = dir.path() + "/items.png", log = dir.path() + "/log.txt";
  const std::string cmd = std::string("env -u DISPLAY ALSOFT_DRIVERS=null ASAN_OPTIONS=detect_leaks=0 ") +
                          KORVANE_BINARY_DIR + "/korvane --headless --frames 601 --frame-time 0.0166667 --seed 7 --log" +
                          " --data " + KORVANE_BINARY_DIR + "/data --home " + dir.path() +
                          " --start 'freeplay:levels\\cemetery' --scene " + KORVANE_TEST_DIR +
                          "/scenes/combat-items.txt --screenshot " + shot + " > " + log + " 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << testing_support::ReadFile(log);
  const std::string text = testing_support::ReadFile(log);
  EXPECT_EQ(text.find("Scene: line"), std::string::npos) << text;
  const std::string at30 = ReportLine(text, 30);
  ASSERT_FALSE(at30.empty()) << text;
  EXPECT_EQ(ReportValue(at30, "items"), 2) << at30;    // the shield and the speed power-up
  EXPECT_EQ(ReportValue(at30, "running"), 2) << at30;
  EXPECT_EQ(ReportValue(at30, "grenades held"), 3) << at30;
  EXPECT_EQ(ReportValue(at30, "weapon"), 14) << at30;  // the AK47
  EXPECT_FALSE(ReportLine(text, 600).empty()) << text;
  EXPECT_FALSE(testing_support::ReadFile(shot).empty());
}
