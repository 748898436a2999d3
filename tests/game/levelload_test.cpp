// The level loader run whole through the real start-up: every game the
// developer start reaches, with the files it reads and what it places.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

std::string RunStart(const std::string& start, int frames, int* status,
                     const std::string& data = std::string(KORVANE_BINARY_DIR) + "/data") {
  testing_support::TempDir dir;
  const std::string log = dir.path() + "/log.txt";
  const std::string cmd = std::string("env -u DISPLAY ALSOFT_DRIVERS=null ASAN_OPTIONS=detect_leaks=0 ") +
                          KORVANE_BINARY_DIR + "/korvane --headless --frames " + std::to_string(frames) +
                          " --frame-time 0.0166667 --seed 7 --log --data " + data + " --home " +
                          dir.path() + " --start '" + start + "' > " + log + " 2>&1";
  const int rc = std::system(cmd.c_str());
  *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  return testing_support::ReadFile(log);
}


// Runs a start and expects it to end with status 0 and its log to hold every
// given line (null entries stand for none).
template <size_t N>
void ExpectStartLog(const char* start, const char* const (&lines)[N], int frames,
                    const std::string& data = std::string(KORVANE_BINARY_DIR) + "/data") {
  int status = -1;
  const std::string log = RunStart(start, frames, &status, data);
  EXPECT_EQ(status, 0) << start << "\n" << log;
  for (const char* line : lines) {
    if (!line) continue;
    EXPECT_NE(log.find(line), std::string::npos) << start << ": " << line << "\n" << log;
  }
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
  for (const Case& c : cases) ExpectStartLog(c.start, c.lines, 20);
}

TEST(LevelLoad, RefusedStartsEndStartUp) {
  int status = -1;
  RunStart("missions:18", 1, &status);
  EXPECT_EQ(status, 2);
  const std::string log = RunStart("custom:nosuchlevel", 1, &status);
  EXPECT_EQ(status, 1);
  EXPECT_NE(log.find("Start: no custom level nosuchlevel"), std::string::npos) << log;
}

namespace {

namespace fs = std::filesystem;

// A data folder of links to the sample data, with files left out and added,
// so a test can load a level the sample data does not hold.
class DataTree {
 public:
  explicit DataTree(const std::vector<std::string>& leaveOut) {
    const fs::path from = fs::path(KORVANE_BINARY_DIR) / "data";
    root_ = fs::path(dir_.path()) / "data";
    fs::create_directories(root_);
    for (const fs::directory_entry& e : fs::directory_iterator(from)) {
      const std::string name = e.path().filename().string();
      bool descend = name == "levels" || name == "custom";
      for (const std::string& l : leaveOut) descend = descend || l.rfind(name + "/", 0) == 0;
      if (!descend) {
        fs::create_directory_symlink(e.path(), root_ / name);
        continue;
      }
      fs::create_directories(root_ / name);
      for (const fs::directory_entry& f : fs::directory_iterator(e.path())) {
        const std::string file = f.path().filename().string();
        bool skip = false;
        for (const std::string& l : leaveOut) skip = skip || l == name + "/" + file;
        if (skip) continue;
        if (f.is_directory())
          fs::create_directory_symlink(f.path(), root_ / name / file);
        else
          fs::create_symlink(f.path(), root_ / name / file);
      }
    }
  }
  void Copy(const std::string& from, const std::string& to) const {
    fs::create_directories((root_ / to).parent_path());
    fs::copy_file(fs::path(KORVANE_BINARY_DIR) / "data" / from, root_ / to);
  }
  void Write(const std::string& to, const std::string& bytes) const {
    fs::create_directories((root_ / to).parent_path());
    std::ofstream(root_ / to, std::ios::binary) << bytes;
  }
  std::string path() const { return root_.string(); }

 private:
  testing_support::TempDir dir_;
  fs::path root_;
};

}  // namespace

TEST(LevelLoad, MoreBuiltInGamesAndModes) {
  struct Case {
    const char* start;
    const char* lines[4];
  };
  const Case cases[] = {
      {"survival:1", {"Level_Load: levels\\shed_wide (type 1, mode 0, index 1)", "...players: 1, opening zombies: 50"}},
      {"survival:2", {"Level_Load: levels\\roadworks (type 1, mode 0, index 2)"}},
      {"survival-coop:2", {"Level_Load: levels\\cemetery (type 1, mode 1, index 2)", "...players: 2"}},
      {"freeplay", {"Level_Load: levels\\warehouse_wide (type 2, mode 0, index 0)", "...players: 1, opening zombies: 60"}},
      {"practice", {"Level_Load: levels\\warehouse_wide (type 2, mode 0, index 0)", "...players: 1, opening zombies: 44"}},
      {"barricade:1",
       {"Level_Load: levels\\bridge (type 2, mode 0, index 1)", "...built-in layout", "...players: 1, opening zombies: 16"}},
      {"barricade-coop:0", {"Level_Load: levels\\bootcamp (type 2, mode 1, index 0)", "...built-in layout"}},
      {"barricade-coop:3", {"Level_Load: levels\\bridge_coop (type 2, mode 1, index 3)"}},
      {"missions:8",
       {"Level_Load: levels\\railroad (type 0, mode 0, index 0)", "...objective: Protect the civilian survivor"}},
      {"missions:0", {"Level_Load: levels\\highway (type 0, mode 0, index 0)", "...objective: Make every shot count"}},
      {"missions:7", {"Level_Load: levels\\shed (type 0, mode 0, index 0)", "...players: 1, opening zombies: 48"}},
  };
  for (const Case& c : cases) ExpectStartLog(c.start, c.lines, 2);
}

// Local co-op Free Play opens with the single player's count (skill 1.0: 48
// + 4 in columns, 8 in rows); only an online game opens with fewer.
TEST(LevelLoad, CoopFreePlayOpensWithTheFullCount) {
  const char* const lines[] = {"Level_Load: levels\\warehouse_wide (type 2, mode 1, index 0)",
                               "...players: 2, opening zombies: 60"};
  ExpectStartLog("freeplay-coop", lines, 2);
}

// A mission's own playfield: mission 3's depth is 132.874 either side, and
// the player held into it walks no farther.
TEST(LevelLoad, MissionPlayfieldIsTheRecordsCorners) {
  testing_support::TempDir dir;
  const std::string input = dir.Write("in.txt", "10 key down d\n"
                                                "600 key tap grave\n602 text where\n603 key tap enter\n605 key tap grave\n");
  const std::string log = dir.path() + "/log.txt";
  const std::string cmd = std::string("env -u DISPLAY ALSOFT_DRIVERS=null ASAN_OPTIONS=detect_leaks=0 ") +
                          KORVANE_BINARY_DIR + "/korvane --headless --frames 620 --frame-time 0.0166667 --seed 7 --log " +
                          "--data " + KORVANE_BINARY_DIR + "/data --home " + dir.path() +
                          " --start missions:3 --input " + input + " > " + log + " 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  const std::string text = testing_support::ReadFile(log);
  EXPECT_NE(text.find("...playfield: x -364.2 to 334.6, z -132.9 to 132.9"), std::string::npos) << text;
  const size_t at = text.find("Player at ");
  ASSERT_NE(at, std::string::npos) << text;
  double x = 0, z = 0;
  ASSERT_EQ(std::sscanf(text.c_str() + at, "Player at %lf %lf", &x, &z), 2);
  EXPECT_GE(z, -132.9);
  EXPECT_LE(z, 132.9);
}

// A start-up whose menus fail (no slider texture) never read modlist.cfg, so
// the shut-down leaves it as it was instead of writing zeros over it.
TEST(LevelLoad, FailedMenuStartUpKeepsTheAutoPerkLists) {
  DataTree data({"textures/slider.tga"});
  testing_support::TempDir home;
  std::string lists(240, '\0');
  for (int i : {3, 47, 85, 170, 239}) lists[static_cast<size_t>(i)] = 1;
  home.Write("Korvane/modlist.cfg", lists);
  const std::string log = home.path() + "/log.txt";
  const std::string cmd = std::string("env -u DISPLAY ALSOFT_DRIVERS=null ASAN_OPTIONS=detect_leaks=0 ") +
                          KORVANE_BINARY_DIR + "/korvane --headless --frames 10 --frame-time 0.0166667 --seed 7 --log " +
                          "--data " + data.path() + " --home " + home.path() + " > " + log + " 2>&1";
  const int rc = std::system(cmd.c_str());  // the start-up fails: any status
  (void)rc;
  const std::string text = testing_support::ReadFile(log);
  EXPECT_NE(text.find("slider.tga"), std::string::npos) << text;
  EXPECT_EQ(testing_support::ReadFile(home.path() + "/Korvane/modlist.cfg"), lists) << text;
}

TEST(LevelLoad, SentryGunsOfTheSceneBelongToTheFirstLocalPlayer) {
  int status = -1;
  const std::string log = RunStart("custom:backyard", 2, &status);
  EXPECT_EQ(status, 0);
  EXPECT_NE(log.find("...sentry guns: 1, owned by slot 0: 1"), std::string::npos) << log;
}

TEST(LevelLoad, UserLevelFilesAndTheFallbacks) {
  DataTree data({"levels/kingofthehill_col.map"});
  // "mylevel" with all five files (its path map as ".des"); "bare" with a mesh only.
  data.Copy("custom/backyard/backyard.map", "custom/mylevel/mylevel.map");
  data.Copy("custom/backyard/backyard_npc.map", "custom/mylevel/mylevel_npc.map");
  data.Copy("custom/backyard/backyard_col.map", "custom/mylevel/mylevel_col.map");
  data.Copy("custom/backyard/backyard.tga", "custom/mylevel/mylevel.des");
  data.Write("custom/mylevel/map.txt", "AMBIENTR=10;\n");
  data.Copy("custom/backyard/backyard.map", "custom/bare/bare.map");
  data.Write("custom/bare/map.txt", "ISBARRICADELEVEL=1;\n");
  data.Write("levels/broken.map", std::string(64, 'x'));
  struct Case {
    const char* start;
    const char* lines[6];
  };
  const Case cases[] = {
      {"custom:mylevel",
       {"...mesh: custom\\mylevel\\mylevel.map", "...entity scene: custom\\mylevel\\mylevel_npc.map",
        "...parsing: custom\\mylevel\\map.txt", "...collision: custom\\mylevel\\mylevel_col.map",
        "...path map: custom\\mylevel\\mylevel.des"}},
      {"custom:bare", {"...no entity scene", "...boundary walls: 0", "...no path map"}},
      {"koth", {"Level_Load: levels\\kingofthehill", "...boundary walls: 12"}},
      {"survival:levels\\broken", {"...mesh: levels\\gasstation.map (fallback)"}},
  };
  for (const Case& c : cases) ExpectStartLog(c.start, c.lines, 2, data.path());
}
