// The four save files byte for byte, their repairs on reading, damaged
// copies, failed writes, the high-score table and the mission stars.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/engine.h"
#include "game/game.h"
#include "online/online.h"
#include "platform/system/system.h"
#include "support/test_support.h"

namespace {

using testing_support::ReadFile;
using testing_support::TempDir;

u32 U32At(const std::string& b, std::size_t off) {
  u32 v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<u32>(static_cast<u8>(b[off + i])) << (8 * i);
  return v;
}
void SetU32(std::string& b, std::size_t off, u32 v) {
  for (int i = 0; i < 4; ++i) b[off + i] = static_cast<char>(v >> (8 * i));
}

class SaveFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    Sys_SetAppDataOverride(home_.path());
    SaveFiles_Reset();
    Game_ResetState();
    g_SteamRunning = 0;
    Console_Clear();
  }
  void TearDown() override {
    SaveFiles_Reset();
    Game_ResetState();
    Sys_SetAppDataOverride("");
  }
  std::string Path(const std::string& name) const { return home_.path() + "/Korvane/" + name; }
  void Put(const std::string& name, const std::string& bytes) { home_.Write("Korvane/" + name, bytes); }
  bool Exists(const std::string& name) const { return std::filesystem::exists(Path(name)); }
  TempDir home_;
};

// A distinctive state in every saved global.
void FillState() {
  g_UnlockedMission = 5;
  g_ProgressWord = 7;
  g_MissionFlags.allUnlocked = 1;
  g_AutoPerkLists[1][3] = 1;
  g_AutoPerkLists[2][79] = 1;
  std::memcpy(g_HighScores[1][2].name, u"Ann", 8);
  g_HighScores[1][2].xp = 1234;
  g_HighScores[1][2].time = 61.5f;
  g_HighScores[4][9].shots = 99;
  g_PerkSnapshot[79] = 1;
  std::memcpy(g_ProfileData.names[0], u"Bo", 6);
  g_ProfileData.words[0] = 0x0302;  // medic, rank 3
  g_ProfileData.unlocked[3] = 18;
  g_MissionStars[4] = 9;
  g_MissionScores[2].stars = 3;
  g_MissionScores[2].xp = 777;
  g_MissionScores[2].spare[19] = 0xAB;
  g_MissionScores[49].kills = 12;
}

struct FileCase {
  const char* name;
  std::size_t size;
  std::function<bool()> save;
  std::function<bool()> load;
  std::function<void(const std::string&)> golden;  // offsets in the file
  std::function<void()> check;                     // globals after the load
};

std::vector<FileCase> FileCases() {
  return {
      {"modlist.cfg", 240, [] { return AutoPerk_SaveLocal(L"modlist.cfg"); },
       [] { return AutoPerk_LoadLocal(L"modlist.cfg"); },
       [](const std::string& b) {
         EXPECT_EQ(b[80 + 3], 1);
         EXPECT_EQ(b[160 + 79], 1);
       },
       [] {
         EXPECT_EQ(g_AutoPerkLists[1][3], 1);
         EXPECT_EQ(g_AutoPerkListsActive[2][79], 1);
       }},
      {"scores.cfg", 4297, [] { return Scores_SaveLocal(L"scores.cfg"); },
       [] { return Scores_LoadLocal(L"scores.cfg"); },
       [](const std::string& b) {
         EXPECT_EQ(U32At(b, 0), 5u);
         EXPECT_EQ(U32At(b, 4), 7u);
         EXPECT_EQ(b[8], 1);
         std::size_t e = 9 + 84 * (10 * 1 + 2);  // unaligned
         EXPECT_EQ(b[e], 'A');
         EXPECT_EQ(U32At(b, e + 64), 1234u);
         EXPECT_EQ(U32At(b, 9 + 84 * 49 + 80), 99u);
         EXPECT_EQ(U32At(b, 4209), 33u);  // (5 x 3 + 51) / 2
         EXPECT_EQ(U32At(b, 4213), 35u);  // (7 x 5 + 71) / 3
         EXPECT_EQ(b[4217 + 79], 1);
       },
       [] {
         EXPECT_EQ(g_UnlockedMission, 5u);
         EXPECT_EQ(g_ProgressWord, 7u);
         EXPECT_EQ(g_HighScores[1][2].xp, 1234u);
         EXPECT_FLOAT_EQ(g_HighScores[1][2].time, 61.5f);
         EXPECT_EQ(std::u16string(g_HighScores[1][2].name), u"Ann");
         EXPECT_EQ(g_HighScores[4][9].shots, 99u);
         EXPECT_EQ(g_PerkSnapshot[79], 1);
       }},
      {"profiles.cfg", 1204, [] { return Profiles_SaveLocal(L"profiles.cfg"); },
       [] { return Profiles_LoadLocal(L"profiles.cfg"); },
       [](const std::string& b) {
         EXPECT_EQ(b[0], 'B');
         EXPECT_EQ(U32At(b, 160), 0u);
         EXPECT_EQ(U32At(b, 164), 5u);  // profile 0 takes the unlocked mission
         EXPECT_EQ(U32At(b, 164 + 12), 18u);
         EXPECT_EQ(U32At(b, 184), 0x0302u);
         EXPECT_EQ(U32At(b, 204 + 16), 9u);
       },
       [] {
         EXPECT_EQ(std::u16string(g_ProfileData.names[0]), u"Bo");
         EXPECT_EQ(g_ProfileData.unlocked[0], 5);
         EXPECT_EQ(g_ProfileData.unlocked[3], 18);
         EXPECT_EQ(g_ProfileData.words[0], 0x0302u);
         EXPECT_EQ(g_MissionStars[4], 9);
         EXPECT_EQ(g_MissionFlags.starsPresent, 1);
         EXPECT_TRUE(Console_Contains(L"Profiles loaded. Unlocked Mission: 6"));
       }},
      {"scoresmission.cfg", 5400, [] { return MissionScores_SaveLocal(L"scoresmission.cfg"); },
       [] { return MissionScores_LoadLocal(L"scoresmission.cfg"); },
       [](const std::string& b) {
         EXPECT_EQ(U32At(b, 2 * 108 + 64), 777u);
         EXPECT_EQ(U32At(b, 2 * 108 + 84), 3u);
         EXPECT_EQ(static_cast<u8>(b[2 * 108 + 107]), 0xAB);
         EXPECT_EQ(U32At(b, 49 * 108 + 72), 12u);
       },
       [] {
         EXPECT_EQ(g_MissionScores[2].xp, 777u);
         EXPECT_EQ(g_MissionScores[2].stars, 3);
         EXPECT_EQ(g_MissionScores[2].spare[19], 0xAB);
         EXPECT_EQ(g_MissionScores[49].kills, 12u);
       }},
  };
}

TEST_F(SaveFiles, RoundTripAtExactSizeWithGoldenOffsets) {
  for (const FileCase& c : FileCases()) {
    SCOPED_TRACE(c.name);
    SaveFiles_Reset();
    FillState();
    ASSERT_TRUE(c.save());
    std::string bytes = ReadFile(Path(c.name));
    ASSERT_EQ(bytes.size(), c.size);
    c.golden(bytes);
    EXPECT_FALSE(Exists(std::string(c.name) + ".tmp"));
    SaveFiles_Reset();
    Console_Clear();
    ASSERT_TRUE(c.load());
    c.check();
  }
}

TEST_F(SaveFiles, OldProfileWithoutStars) {
  std::string b(224, '\0');
  b[0] = 'C';
  SetU32(b, 180 + 4, 3);              // unlocked index of profile 0
  SetU32(b, 180 + 24, 0x0201);        // gunner, rank 2
  Put("profiles.cfg", b);
  ASSERT_TRUE(Profiles_LoadLocal(L"profiles.cfg"));
  EXPECT_TRUE(Console_Contains(L"Profile filesize does not match. Mission stars not found. Old profile version?"));
  EXPECT_EQ(g_ProfileData.names[0][0], u'C');
  EXPECT_EQ(g_ProfileData.unlocked[0], 3);
  EXPECT_EQ(g_ProfileData.words[0], 0x0201u);
  EXPECT_EQ(g_MissionFlags.starsPresent, 0);
  EXPECT_FALSE(Exists("profiles.cfg.damaged"));
  // The stars then come from the mission scores, and the star table follows
  // them so that the next profile save keeps them.
  g_MissionScores[6].stars = 4;
  EXPECT_EQ(Mission_GetStars(6), 4);
}

// A file of a size no version ever had: defaults, one log line, and the
// damaged file kept aside.
TEST_F(SaveFiles, DamagedSizesGiveDefaultsAndAreKeptAside) {
  struct Size {
    const char* what;
    std::function<std::size_t(std::size_t)> size;
  };
  const Size sizes[] = {{"cut by one byte", [](std::size_t n) { return n - 1; }},
                        {"empty", [](std::size_t) { return std::size_t{0}; }},
                        {"doubled", [](std::size_t n) { return 2 * n; }}};
  for (const FileCase& c : FileCases()) {
    for (const Size& s : sizes) {
      SCOPED_TRACE(std::string(c.name) + ", " + s.what);
      std::filesystem::remove(Path(std::string(c.name) + ".damaged"));
      SaveFiles_Reset();
      std::string bytes(s.size(c.size), '\x07');
      Put(c.name, bytes);
      // Profile 0 names the unlocked mission a lost score table falls back to.
      g_ProfileData.unlocked[0] = 4;
      g_AutoPerkLists[0][0] = 9;  // the default list being kept
      Console_Clear();
      bool loaded = c.load();
      int lines = Console_GetLineCount();
      bool shortList = std::string(c.name) == "modlist.cfg" && bytes.size() < c.size;
      if (shortList) {
        // An older, shorter list: what was read stays, the player is told.
        EXPECT_TRUE(loaded);
        EXPECT_TRUE(Console_Contains(L"Perk list has changed. Please renew Auto Perk list."));
        EXPECT_EQ(g_AutoPerkListsActive[0][0], bytes.empty() ? 9 : 7);
        EXPECT_EQ(lines, 1);
        continue;
      }
      EXPECT_FALSE(loaded);
      EXPECT_EQ(lines, 1) << Sys_WideToUtf8(Console_GetLine(0));
      EXPECT_TRUE(Console_Contains(L"Damaged save file"));
      EXPECT_EQ(ReadFile(Path(std::string(c.name) + ".damaged")), bytes);
      EXPECT_FALSE(Exists(c.name));
      EXPECT_EQ(g_HighScores[0][0].xp, 0u);
      EXPECT_EQ(g_ProfileData.words[0], 0u);
      EXPECT_EQ(g_MissionScores[0].stars, 0);
      EXPECT_EQ(g_AutoPerkLists[0][0], 9);
      if (std::string(c.name) == "scores.cfg") {
        EXPECT_EQ(g_UnlockedMission, 4u);
      }
    }
  }
}

TEST_F(SaveFiles, RangeRepairsOnReading) {
  // Profiles: unterminated names, unlocked 19 and -1, a class of 5, a rank of 9.
  std::string p(1204, '\0');
  for (int i = 0; i < 160; i += 2) p[i] = 'x';
  SetU32(p, 164, 19);
  SetU32(p, 168, 0xFFFFFFFF);
  SetU32(p, 172, 18);
  SetU32(p, 184, 0x0305);
  SetU32(p, 188, 0x0901);
  SetU32(p, 192, 0x0803);
  Put("profiles.cfg", p);
  ASSERT_TRUE(Profiles_LoadLocal(L"profiles.cfg"));
  EXPECT_EQ(g_ProfileData.names[0][15], 0);
  EXPECT_EQ(std::u16string(g_ProfileData.names[4]).size(), 15u);
  EXPECT_EQ(g_ProfileData.unlocked[0], 0);
  EXPECT_EQ(g_ProfileData.unlocked[1], 0);
  EXPECT_EQ(g_ProfileData.unlocked[2], 18);
  EXPECT_EQ(g_ProfileData.words[0], 0u);
  EXPECT_EQ(g_ProfileData.words[1], 0u);
  EXPECT_EQ(g_ProfileData.words[2], 0x0803u);
  EXPECT_TRUE(Console_Contains(L"Profiles loaded. Unlocked Mission: 1"));

  // Scores: an unlocked index of 19 becomes 0, unterminated names end.
  std::string s(4297, 'y');
  SetU32(s, 0, 19);
  Put("scores.cfg", s);
  ASSERT_TRUE(Scores_LoadLocal(L"scores.cfg"));
  EXPECT_EQ(g_UnlockedMission, 0u);
  EXPECT_EQ(g_HighScores[3][7].name[31], 0);

  // Mission scores with every mission unlocked: only stars outside 1..15
  // become 1.
  std::string m(5400, '\0');
  const std::pair<int, u32> stars[] = {{0, 0}, {1, 6}, {2, 15}, {3, 16}, {4, 0xFFFFFFFF}, {18, 0}};
  for (auto [rec, v] : stars) SetU32(m, rec * 108 + 84, v);
  for (int i = 0; i < 64; ++i) m[5 * 108 + i] = 'z';
  Put("scoresmission.cfg", m);
  g_UnlockedMission = 17;
  ASSERT_TRUE(MissionScores_LoadLocal(L"scoresmission.cfg"));
  const int expect[] = {1, 6, 15, 1, 1};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(g_MissionScores[i].stars, expect[i]) << i;
  EXPECT_EQ(g_MissionScores[18].stars, 0);  // beyond the 18 missions
  EXPECT_EQ(g_MissionScores[5].name[31], 0);
  // Before all are unlocked nothing is touched.
  g_UnlockedMission = 16;
  ASSERT_TRUE(MissionScores_LoadLocal(L"scoresmission.cfg"));
  EXPECT_EQ(g_MissionScores[0].stars, 0);
  EXPECT_EQ(g_MissionScores[3].stars, 15);  // clamped on reading
}

// Star counts outside 0..15 are clamped on reading, with one line per file,
// so that adding a star never overflows.
TEST_F(SaveFiles, StarCountsAreClampedOnReading) {
  const std::pair<u32, i32> cases[] = {{static_cast<u32>(-3), 0}, {16, 15}, {1000, 15}, {2147483647u, 15}, {7, 7}};
  std::string p(1204, '\0'), m(5400, '\0');
  for (size_t i = 0; i < std::size(cases); ++i) {
    SetU32(p, 204 + 4 * i, cases[i].first);
    SetU32(m, 108 * i + 84, cases[i].first);
  }
  Put("profiles.cfg", p);
  Put("scoresmission.cfg", m);
  ASSERT_TRUE(Profiles_LoadLocal(L"profiles.cfg"));
  ASSERT_TRUE(MissionScores_LoadLocal(L"scoresmission.cfg"));
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(g_MissionStars[i], cases[i].second) << i;
    EXPECT_EQ(g_MissionScores[i].stars, cases[i].second) << i;
    ASSERT_TRUE(Mission_AddStar(static_cast<i32>(i)));
    EXPECT_EQ(Mission_GetStars(static_cast<i32>(i)), std::min(cases[i].second + 1, 15)) << i;
  }
  EXPECT_TRUE(Console_Contains(L"...profiles.cfg: 4 star counts outside 0..15 clamped"));
  EXPECT_TRUE(Console_Contains(L"...scoresmission.cfg: 4 star counts outside 0..15 clamped"));
}

TEST_F(SaveFiles, FailedWriteKeepsTheOldFile) {
  FillState();
  ASSERT_TRUE(Scores_SaveLocal(L"scores.cfg"));
  std::string before = ReadFile(Path("scores.cfg"));
  // The temporary file cannot be made (works even for root, unlike a
  // read-only folder).
  std::filesystem::create_directory(Path("scores.cfg.tmp"));
  g_UnlockedMission = 9;
  Console_Clear();
  EXPECT_FALSE(Scores_SaveLocal(L"scores.cfg"));
  EXPECT_TRUE(Console_Contains(L"...Could not write: "));
  EXPECT_EQ(ReadFile(Path("scores.cfg")), before);
}

TEST_F(SaveFiles, NoFolderNoFilesAndUnsafeNames) {
  Console_Clear();
  EXPECT_FALSE(Scores_SaveLocal(L"../scores.cfg"));
  EXPECT_FALSE(Profiles_LoadLocal(L"a/b"));
  EXPECT_FALSE(std::filesystem::exists(home_.path() + "/scores.cfg"));
  EXPECT_EQ(Console_GetLineCount(), 2);
}

TEST_F(SaveFiles, CloudCopiesAreIgnoredWhileTheServiceIsOff) {
  FillState();
  Console_Clear();
  EXPECT_FALSE(Scores_SaveCloud("scores.cfg"));
  EXPECT_FALSE(Scores_LoadCloud("scores.cfg"));
  EXPECT_FALSE(Profiles_LoadCloud("profiles.cfg"));
  EXPECT_FALSE(AutoPerk_LoadCloud("modlist.cfg"));
  EXPECT_FALSE(MissionScores_LoadCloud("scoresmission.cfg"));
  EXPECT_EQ(Console_GetLineCount(), 0);
  EXPECT_EQ(g_UnlockedMission, 5u);
  EXPECT_EQ(g_MissionScores[2].xp, 777u);
  // With the service up but the copy missing (size 0), the local data stay.
  g_SteamRunning = 1;
  EXPECT_FALSE(Scores_LoadCloud("scores.cfg"));
  EXPECT_TRUE(Console_Contains(L"...Error: scores.cfg has zero-byte length"));
  EXPECT_FALSE(Profiles_SaveCloud("profiles.cfg"));
  EXPECT_TRUE(Console_Contains(L"...Failed to write profiles to Steam Cloud: profiles.cfg (1204 bytes)"));
  EXPECT_EQ(g_UnlockedMission, 5u);
  g_SteamRunning = 0;
}

TEST_F(SaveFiles, SaveAllWritesTheFourFilesOnceRead) {
  // Before the start-up reads ran, the files on disk are left as they are.
  const std::string lists(240, '\x01');
  Put("modlist.cfg", lists);
  SaveFiles_SaveAll();
  EXPECT_EQ(ReadFile(Path("modlist.cfg")), lists);
  EXPECT_FALSE(Exists("scores.cfg"));
  EXPECT_TRUE(Console_Contains(L"...modlist.cfg was not read this run: not written"));
  SaveFiles_LoadProfiles();
  SaveFiles_LoadScores();
  SaveFiles_LoadAutoPerks();
  g_AutoPerkLists[0][0] = 0;
  SaveFiles_SaveAll();
  const std::pair<const char*, std::size_t> files[] = {
      {"modlist.cfg", 240}, {"scores.cfg", 4297}, {"profiles.cfg", 1204}, {"scoresmission.cfg", 5400}};
  for (auto [name, size] : files) EXPECT_EQ(ReadFile(Path(name)).size(), size) << name;
  EXPECT_EQ(ReadFile(Path("modlist.cfg"))[0], 0);
}

ScoreEntry Entry(u32 xp, f32 time) {
  ScoreEntry e{};
  e.xp = xp;
  e.time = time;
  return e;
}

TEST_F(SaveFiles, HighScoreTable) {
  // Survival: an equal time goes below; a free place (time 0) is taken.
  g_HighScores[1][0] = Entry(0, 100);
  g_HighScores[1][1] = Entry(0, 50);
  ScoreEntry same = Entry(0, 100), worst = Entry(0, 1);
  EXPECT_EQ(Scores_FindRank(1, &same, 0), 1);
  EXPECT_EQ(Scores_FindRank(1, &worst, 0), 2);
  // Score modes: XP 0 never enters; a given score replaces the XP.
  ScoreEntry none = Entry(0, 0), some = Entry(10, 0);
  EXPECT_EQ(Scores_FindRank(0, &none, 0), -1);
  EXPECT_EQ(Scores_FindRank(0, &some, 0), 0);
  EXPECT_EQ(Scores_FindRank(0, &none, 5), 0);
  EXPECT_EQ(Scores_FindRank(0, nullptr, 5), -1);
  for (i32 mode : {-1, 5}) EXPECT_EQ(Scores_FindRank(mode, &some, 0), -1);

  // Place 9 drops the old tenth and moves nothing.
  Game_SetType(kGameFreePlay);
  for (int r = 0; r < 10; ++r) g_HighScores[2][r] = Entry(static_cast<u32>(100 - r), 0);
  ScoreEntry ninth = Entry(92, 0);
  EXPECT_EQ(Scores_Insert(2, &ninth), 9);
  EXPECT_EQ(g_HighScores[2][8].xp, 92u);
  EXPECT_EQ(g_HighScores[2][9].xp, 92u);
  ScoreEntry top = Entry(500, 0);
  EXPECT_EQ(Scores_Insert(2, &top), 0);
  EXPECT_EQ(g_HighScores[2][0].xp, 500u);
  EXPECT_EQ(g_HighScores[2][1].xp, 100u);
  EXPECT_EQ(g_HighScores[2][9].xp, 92u);
  EXPECT_EQ(ReadFile(Path("scores.cfg")).size(), 4297u);
  EXPECT_EQ(Scores_Insert(2, &none), -1);
  EXPECT_FALSE(Exists("scoresmission.cfg"));

  // In missions the mission's record follows a better game.
  Game_SetType(kGameMissions);
  ScoreEntry best = Entry(800, 33);
  best.kills = 4;
  std::memcpy(best.name, u"Di", 6);
  EXPECT_EQ(Scores_Insert(0, &best), 0);
  EXPECT_EQ(g_MissionScores[Mission_GetIndex()].xp, 800u);
  EXPECT_EQ(g_MissionScores[Mission_GetIndex()].kills, 4u);
  EXPECT_EQ(g_MissionScores[Mission_GetIndex()].name[0], u'D');
  EXPECT_EQ(Level_GetBestScore(), 800);
  EXPECT_FLOAT_EQ(Level_GetBestTime(), 33);
  EXPECT_EQ(ReadFile(Path("scoresmission.cfg")).size(), 5400u);
  Game_SetType(kGameSurvival);
  g_HighScores[1][0] = Entry(0, 77);
  EXPECT_FLOAT_EQ(Level_GetBestTime(), 77);
}

TEST_F(SaveFiles, MissionStars) {
  // Without the profile's star table the records hold the stars.
  Mission_SetStars(2, 20);
  EXPECT_EQ(Mission_GetStars(2), 15);
  EXPECT_TRUE(Mission_AddStar(2));
  EXPECT_EQ(Mission_GetStars(2), 15);
  EXPECT_EQ(g_MissionStars[2], 15);  // kept in step for the profile
  Mission_SetStars(3, -2);
  EXPECT_EQ(Mission_GetStars(3), 0);
  EXPECT_FALSE(Mission_AddStar(-1));
  EXPECT_FALSE(Mission_AddStar(50));
  EXPECT_EQ(Mission_GetStars(99), 0);
  // With it, the table answers and the record still counts.
  g_MissionFlags.starsPresent = 1;
  g_MissionStars[7] = 14;
  EXPECT_EQ(Mission_GetStars(7), 14);
  EXPECT_TRUE(Mission_AddStar(7));
  EXPECT_TRUE(Mission_AddStar(7));
  EXPECT_EQ(Mission_GetStars(7), 15);
  EXPECT_EQ(g_MissionScores[7].stars, 2);
  Mission_SetStars(7, 3);
  EXPECT_EQ(Mission_GetStars(7), 3);
}

}  // namespace

namespace {

// Runs the program headless on a home folder; its exit code and output.
// Offline: the runs check the local files, which a test edits between runs
// (with the service the cloud copies would win over those edits).
int RunGame(const std::string& home, std::string* out) {
  std::string cmd = std::string(KORVANE_BINARY_DIR) +
                    "/korvane --headless --offline --frames 30 --log --frame-time 0.0166667 --home '" + home + "' 2>&1";
  std::FILE* p = popen(cmd.c_str(), "r");
  if (!p) return -1;
  char buf[512];
  while (std::fgets(buf, sizeof buf, p)) *out += buf;
  return pclose(p);
}

TEST(SaveFilesProgram, FirstRunAndADamagedScoreTable) {
  if (!std::filesystem::exists(std::string(KORVANE_BINARY_DIR) + "/korvane")) GTEST_SKIP() << "korvane not built";
  TempDir home;
  const std::string dir = home.path() + "/Korvane/";
  std::string out;
  ASSERT_EQ(RunGame(home.path(), &out), 0) << out;
  const std::pair<const char*, std::size_t> files[] = {
      {"modlist.cfg", 240}, {"scores.cfg", 4297}, {"profiles.cfg", 1204}, {"scoresmission.cfg", 5400}};
  for (auto [name, size] : files) EXPECT_EQ(ReadFile(dir + name).size(), size) << name;
  // The default auto-perk list was written, not an empty one.
  EXPECT_EQ(ReadFile(dir + "modlist.cfg")[10], 1);

  // A cut score table and a profile with mission 5 unlocked.
  std::string profiles = ReadFile(dir + "profiles.cfg");
  SetU32(profiles, 164, 5);
  home.Write("Korvane/profiles.cfg", profiles);
  home.Write("Korvane/scores.cfg", std::string(100, '\x01'));
  out.clear();
  ASSERT_EQ(RunGame(home.path(), &out), 0) << out;
  EXPECT_NE(out.find("Profiles loaded. Unlocked Mission: 6"), std::string::npos) << out;
  EXPECT_NE(out.find("Damaged save file: " + dir + "scores.cfg"), std::string::npos) << out;
  EXPECT_EQ(ReadFile(dir + "scores.cfg.damaged"), std::string(100, '\x01'));
  std::string scores = ReadFile(dir + "scores.cfg");
  ASSERT_EQ(scores.size(), 4297u);
  EXPECT_EQ(U32At(scores, 0), 5u);
  EXPECT_EQ(U32At(ReadFile(dir + "profiles.cfg"), 164), 5u);
}

}  // namespace
