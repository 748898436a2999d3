// The developer options --start and --scene: their parsing, the scene's line
// rules and its report line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/devscene.h"
#include "engine/engine.h"
#include "render/render.h"
#include "world/world.h"

namespace {

bool Parse(std::vector<const char*> args, RunOptions* r, std::wstring* err) {
  args.insert(args.begin(), "korvane");
  std::vector<std::wstring> rest;
  return RunOptions_Parse(static_cast<int>(args.size()), const_cast<char**>(args.data()), r, &rest, err);
}

bool LogHas(const std::wstring& text) { return Console_Contains(text); }

}  // namespace

TEST(DevStart, OptionsAreCheckedBeforeStartUp) {
  struct Case {
    std::vector<const char*> args;
    bool ok;
    const wchar_t* error;
  } cases[] = {
      {{"--start", "freeplay"}, true, L""},
      {{"--start", "survival:levels\\cemetery", "--scene", "x.txt"}, true, L""},
      {{"--start", "barricade:levels/roadworks.map"}, true, L""},
      {{"--start", "arcade"}, false, L"unknown mode"},
      {{"--start", "freeplay:..\\secret"}, false, L"refused level"},
      {{"--start", "freeplay:/etc/passwd"}, false, L"refused level"},
      {{"--start", "freeplay:"}, false, L"refused level"},
      {{"--start", "freeplay", "--show-level", "levels\\yard"}, false, L"--show-level"},
      {{"--scene", "x.txt"}, false, L"needs --start"},
      {{"--start"}, false, L"needs a value"},
      {{"--start", "missions:17"}, true, L""},
      {{"--start", "missions:18"}, false, L"out of range"},
      {{"--start", "barricade-coop:3"}, true, L""},
      {{"--start", "barricade:8"}, false, L"out of range"},
      {{"--start", "koth"}, true, L""},
      {{"--start", "tutorial"}, true, L""},
      {{"--start", "stage:cemetery"}, true, L""},
      {{"--start", "custom:backyard"}, true, L""},
      {{"--start", "custom"}, true, L""},  // the first listed custom level
      {{"--start", "custom:a\\..\\.."}, false, L"refused level"},
  };
  for (const Case& c : cases) {
    RunOptions r;
    std::wstring err;
    EXPECT_EQ(Parse(c.args, &r, &err), c.ok) << c.args[0] << " " << (c.args.size() > 1 ? c.args[1] : "");
    if (!c.ok) {
      EXPECT_NE(err.find(c.error), std::wstring::npos) << std::string(err.begin(), err.end());
    }
  }
  std::string mode, level;
  std::wstring err;
  ASSERT_TRUE(DevStart_Split("Barricade:levels/roadworks.map", &mode, &level, &err));
  EXPECT_EQ(level, "levels\\roadworks") << "slashes turned, extension dropped";
  ASSERT_TRUE(DevStart_Split("survival", &mode, &level, &err));
  EXPECT_EQ(level, "") << "no level: index 0";
}

TEST(DevStart, AnUnreadableLevelRefusesTheStart) {
  Console_Clear();
  EXPECT_FALSE(DevStart_Begin("freeplay:levels\\nosuchlevel"));
  EXPECT_TRUE(LogHas(L"Start: cannot read levels\\nosuchlevel.map"));
}

TEST(DevScene, LinesRunOnceByFrameAndRefusalsNameTheirLine) {
  Console_Clear();
  ASSERT_TRUE(DevScene_Parse(
      "# a comment line\n"
      "5 report   # trailing comment\n"
      "2 report\n"
      "x report\n"
      "3\n"
      "3 dance 1 2\n"
      "3 zombie onlyname\n"
      "4 zombie nosuchmodel 10 20\n"
      "4 explosion 1 ten 20\n"
      "\r\n"));
  EXPECT_TRUE(LogHas(L"Scene: line 4: frame number expected"));
  EXPECT_TRUE(LogHas(L"Scene: line 5: verb expected"));
  EXPECT_TRUE(LogHas(L"Scene: line 6: unknown verb dance"));
  EXPECT_TRUE(LogHas(L"Scene: line 7: usage: FRAME zombie NAME X Z"));
  EXPECT_TRUE(LogHas(L"Scene: 4 lines"));
  Console_Clear();
  DevScene_RunFrame(1);
  EXPECT_EQ(Console_GetLineCount(), 0);
  DevScene_RunFrame(4);  // frames 2 to 4 are due
  EXPECT_TRUE(LogHas(L"Scene report 4: enemies 0"));
  EXPECT_TRUE(LogHas(L"Scene: line 8: no model nosuchmodel"));
  EXPECT_TRUE(LogHas(L"Scene: line 9: X and Z must be numbers"));
  const int lines = Console_GetLineCount();
  DevScene_RunFrame(4);
  EXPECT_EQ(Console_GetLineCount(), lines) << "each line runs once";
  DevScene_RunFrame(5);
  EXPECT_TRUE(LogHas(L"Scene report 5: "));
  DevScene_Clear();
  EXPECT_FALSE(DevScene_IsActive());
  EXPECT_FALSE(DevScene_Load("/nonexistent/scene.txt"));
}

TEST(DevScene, ReportListsTheWorldPairsInOrder) {
  const std::wstring r = DevScene_BuildReport(70);
  const wchar_t* names[] = {L"Scene report 70: enemies ", L", bodies ", L", pickups ", L", debris ",
                            L", projectiles ", L", mines ", L", homing shots ", L", chickens ",
                            L", sprite effects ", L", explosions "};
  size_t at = 0;
  for (const wchar_t* n : names) {
    const size_t found = r.find(n, at);
    ASSERT_NE(found, std::wstring::npos) << n;
    at = found;
  }
  DevSceneReport extra;
  extra.Add("turrets", 3);
  extra.Add("bolts", -1);
  EXPECT_EQ(extra.Text(), L"turrets 3, bolts -1");
}
