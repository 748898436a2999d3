// The whole program from the logo to the quit screen: the main menu on its
// movie in screenshots, and the keyboard, mouse and pad walks through the
// perk mode and the profile screens.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "support/program_run.h"
#include "support/test_support.h"

namespace {

using testing_support::LastInputLine;
using testing_support::LitPixels;
using testing_support::RunGame;

TEST(MenuProgram, MainMenuScreenshotsShowTheItems) {
  testing_support::TempDir dir;
  struct Case {
    int w, h;
  };
  for (Case c : {Case{800, 600}, Case{1920, 1080}}) {
    const std::string shot = dir.path() + "/menu" + std::to_string(c.w) + ".png";
    const std::string out = RunGame("--frames 240 -res " + std::to_string(c.w) + " " + std::to_string(c.h) + " --home " +
                                dir.path() + "/home --screenshot " + shot);
    EXPECT_NE(out.find("Hud_LoadTextures(): OK"), std::string::npos) << out;
    EXPECT_NE(out.find("gui_initialize(): OK"), std::string::npos) << out;
    // The eight items stand at x 0.132 W from y 0.3 H + 20 / 600 H on.
    const float sy = c.h / 600.0f, row = c.h / 1024.0f * 32.0f;
    const int x0 = static_cast<int>(0.132f * c.w), x1 = static_cast<int>(0.132f * c.w + 0.15f * c.w);
    const int top = static_cast<int>(0.3f * c.h + 20 * sy), bottom = static_cast<int>(top + 9.2f * row);
    int width = 0;
    const int items = LitPixels(shot, x0, top, x1, bottom, &width);
    ASSERT_GE(items, 0) << shot;
    EXPECT_EQ(width, c.w);
    EXPECT_GT(items, 100) << c.w;
    // Below the items, above the tooltip, nothing white.
    EXPECT_LT(LitPixels(shot, x0, bottom + static_cast<int>(row), x1, static_cast<int>(0.8f * c.h), &width), 20);
  }
}

TEST(MenuProgram, WalksCreateProfilesAndQuit) {
  testing_support::TempDir dir;
  const std::string home = dir.path() + "/home";
  const std::string data = std::string(KORVANE_TEST_DIR) + "/menu/data/";
  struct Walk {
    const char* file;
    int perkModeAfter;
  };
  for (Walk w : {Walk{"walk_keys.txt", 1}, Walk{"walk_mouse.txt", 2}, Walk{"walk_pad.txt", 0}}) {
    if (std::string(w.file) == "walk_pad.txt") {
      // The pad walk drives the menus with a pad.
      GameSettings s;
      Settings_ParseGame(testing_support::ReadFile(home + "/Korvane/config.cfg"), &s);
      s.globalusecontroller = 1;
      const std::string text = Settings_FormatGame(s);
      std::FILE* f = std::fopen((home + "/Korvane/config.cfg").c_str(), "w");
      ASSERT_NE(f, nullptr);
      std::fwrite(text.data(), 1, text.size(), f);
      std::fclose(f);
    }
    // Offline: the local config.cfg edited above must not lose to its cloud copy.
    const std::string out = RunGame("--offline --frames 1200 --home " + home + " --input " + data + w.file);
    const std::string last = LastInputLine(out);
    int played = 0, frames = 0, left = -1;
    ASSERT_EQ(std::sscanf(last.c_str(), "Input script: %d events played in %d frames, %d left", &played, &frames, &left), 3)
        << w.file << "\n" << out;
    EXPECT_EQ(left, 0) << w.file;
    EXPECT_LT(frames, 1200) << w.file << ": the walk ends through Quit";
    GameSettings after;
    Settings_ParseGame(testing_support::ReadFile(home + "/Korvane/config.cfg"), &after);
    EXPECT_EQ(after.perk_mode, w.perkModeAfter) << w.file;
  }
  const std::string profiles = testing_support::ReadFile(home + "/Korvane/profiles.cfg");
  ASSERT_GE(profiles.size(), 160u);
  auto slot = [&](int i) {
    std::string name;
    for (int k = 0; k < 16 && profiles[i * 32 + k * 2]; ++k) name += profiles[i * 32 + k * 2];
    return name;
  };
  EXPECT_EQ(slot(0), "Bob");
  EXPECT_EQ(slot(1), "Ann");
}

TEST(MenuProgram, StartWalksPlayTheirGameAndEndIt) {
  testing_support::TempDir dir;
  const std::string data = std::string(KORVANE_TEST_DIR) + "/menu/data/";
  struct Walk {
    const char* file;
    const char* level;  // the loader's line for the game the walk starts
  };
  const Walk walks[] = {
      {"start_freeplay.txt", "Level_Load: levels\\warehouse_wide (type 2, mode 0, index 0)"},
      {"start_barricade.txt", "Level_Load: levels\\bridge (type 2, mode 0, index 1)"},
      {"start_survival.txt", "(type 1, mode 0, index 0)"},
      {"start_mission.txt", "(type 0, mode 0, index 0)"},
      {"start_custom.txt", "Level_Load: custom\\backyard\\backyard (type 2, mode 0, index 0)"},
      {"start_coop.txt", "(type 2, mode 1, index 0)"},
  };
  for (const Walk& w : walks) {
    const std::string home = dir.path() + "/" + w.file;
    const std::string out = RunGame("--frames 3000 --home " + home + " --input " + data + w.file);
    EXPECT_NE(out.find(w.level), std::string::npos) << w.file << "\n" << out;
    // One game only: "End Game" and "Yes" went back to the main menu.
    EXPECT_EQ(out.find("Level_Load: ", out.find("Level_Load: ") + 1), std::string::npos) << w.file;
    const std::string last = LastInputLine(out);
    int played = 0, frames = 0, left = -1;
    ASSERT_EQ(std::sscanf(last.c_str(), "Input script: %d events played in %d frames, %d left", &played, &frames, &left), 3)
        << w.file << "\n" << out;
    EXPECT_EQ(left, 0) << w.file;
    EXPECT_LT(frames, 3000) << w.file << ": the walk ends through Quit";
  }
}

}  // namespace
