// The level loader run whole through the real start-up: every game the
// developer start reaches, with the files it reads and what it places.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/test_support.h"

namespace {

std::string RunStart(const std::string& start, int frames, int* status) {
  testing_support::TempDir dir;
  const std::string log = dir.path() + "/log.txt";
  const std::string cmd = std::string("env -u DISPLAY ALSOFT_DRIVERS=null ASAN_OPTIONS=detect_leaks=0 ") +
                          KORVANE_BINARY_DIR + "/korvane --headless --frames " + std::to_string(frames) +
                          " --frame-time 0.0166667 --seed 7 --log --data " + KORVANE_BINARY_DIR + "/data --home " +
                          dir.path() + " --start '" + start + "' > " + log + " 2>&1";
  const int rc = std::system(cmd.c_str());
  *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  return testing_support::ReadFile(log);
}

}  // namespace

TEST(LevelLoad, EveryGameOfTheDeveloperStartLoadsWhole) {
  struct Case {
    const char* start;
    const char* lines[5];
  };
  const Case cases[] = {
      {"survival",
       {"Level_Load: levels\\warehouse_wide (type 1, mode 0, index 0)", "...mesh: levels\\warehouse_wide.map",
        "...collision: levels\\warehouse_wide_col.map", "...path map: levels\\warehouse_wide.tga",
        "...players: 1, opening zombies: 50"}},
      {"survival:cemetery",
       {"Level_Load: levels\\cemetery (type 1, mode 0, index 3)", "...entity scene: levels\\cemetery_npc.map",
        "...collision: levels\\cemetery_col.map", "...path map: levels\\cemetery.tga",
        "...players: 1, opening zombies: 50"}},
      {"barricade",
       {"Level_Load: levels\\firebase (type 2, mode 0, index 0)", "...built-in layout",
        "...collision: levels\\firebase_col.map", "...path map: levels\\firebase.tga",
        "...players: 1, opening zombies: 16"}},
      {"koth",
       {"Level_Load: levels\\kingofthehill (type 2, mode 1, index 0)", "...built-in layout",
        "...collision: levels\\kingofthehill_col.map", "...path map: levels\\kingofthehill.tga", "...players: "}},
      {"tutorial",
       {"Level_Load: levels\\shed_wide (type 4, mode 0, index 0)", "...mesh: levels\\shed_wide.map",
        "...collision: levels\\shed_wide_col.map", "...path map: levels\\shed_wide.tga",
        "...players: 1, opening zombies: 12"}},
      {"missions:3",
       {"Level_Load: levels\\bridge (type 0, mode 0, index 0)", "...mesh: levels\\bridge.map",
        "...collision: levels\\bridge_col.map", "...path map: levels\\bridge.tga", "...players: 1"}},
      {"custom:backyard",
       {"Level_Load: custom\\backyard\\backyard (type 2, mode 0, index 0)", "...parsing: custom\\backyard\\map.txt",
        "...mesh: custom\\backyard\\backyard.map", "...path map: custom\\backyard\\backyard.tga",
        "...players: 1, opening zombies: 0"}},
  };
  for (const Case& c : cases) {
    int status = -1;
    const std::string log = RunStart(c.start, 20, &status);
    EXPECT_EQ(status, 0) << c.start << "\n" << log;
    for (const char* line : c.lines) EXPECT_NE(log.find(line), std::string::npos) << c.start << ": " << line << "\n" << log;
  }
}

TEST(LevelLoad, RefusedStartsEndStartUp) {
  int status = -1;
  RunStart("missions:18", 1, &status);
  EXPECT_EQ(status, 2);
  const std::string log = RunStart("custom:nosuchlevel", 1, &status);
  EXPECT_EQ(status, 1);
  EXPECT_NE(log.find("Start: no custom level nosuchlevel"), std::string::npos) << log;
}
