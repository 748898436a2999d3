// Every game type from the main menu to its end, played by the test player
// through the input layer, then checked as a player would: the log, a
// screenshot, and the save files a second launch reads. These are the
// suite's acceptance tests: a game type whose run fails does not work.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <future>
#include <string>
#include <vector>

#include "playthrough_support.h"
#include "support/test_support.h"

namespace {

using playthrough::Has;
using playthrough::ParsePlayLine;
using playthrough::Play;
using playthrough::PlayLine;
using playthrough::Relaunch;
using testing_support::ReadFile;
using testing_support::TempDir;

std::string Korvane(const std::string& home, const std::string& name) { return home + "/Korvane/" + name; }

// The UTF-16 form of an ASCII name, as the save files keep it.
std::string Wide(const char* name) {
  std::string out;
  for (; *name; ++name) {
    out += *name;
    out += '\0';
  }
  return out;
}

int ReadI32(const std::string& bytes, size_t at) {
  int v = 0;
  if (at + 4 <= bytes.size()) std::memcpy(&v, bytes.data() + at, 4);
  return v;
}

// profiles.cfg: five 16-unit names, a reserved word, the five profiles'
// unlocked missions, their words, then the 250 mission star counts.
constexpr size_t kUnlockedAt = 5 * 16 * 2 + 4;
constexpr size_t kStarsAt = 204;

// The script's events all played, so the run went through its menus to Quit.
void ExpectScriptDone(const std::string& log, int cap) {
  const size_t at = log.rfind("Input script: ");
  ASSERT_NE(at, std::string::npos) << log;
  int played = 0, frames = 0, left = -1;
  ASSERT_EQ(std::sscanf(log.c_str() + at, "Input script: %d events played in %d frames, %d left", &played, &frames,
                        &left),
            3)
      << log.substr(at, 200);
  EXPECT_EQ(left, 0) << "the script did not reach its end";
  EXPECT_LT(frames, cap) << "the run ended by its frame cap, not by Quit";
}

// A fresh home whose profile has the first nine missions unlocked, as a
// player's own copy of the file would bring them. The runs on it are
// offline: online, the start-up takes the service's cloud copy of
// profiles.cfg (written by the first launch) over the local file. Without
// a score table the campaign progress comes from the profile, as on a
// machine that never finished a game.
void UnlockNineMissions(const std::string& home) {
  Relaunch(home, "--offline");
  std::string profiles = ReadFile(Korvane(home, "profiles.cfg"));
  ASSERT_EQ(profiles.size(), 1204u);
  const int unlocked = 8;
  std::memcpy(&profiles[kUnlockedAt], &unlocked, 4);
  std::FILE* f = std::fopen(Korvane(home, "profiles.cfg").c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(profiles.data(), 1, profiles.size(), f);
  std::fclose(f);
  std::remove(Korvane(home, "scores.cfg").c_str());
}

// What one row's run left: its log, its "Play:" line, its folders.
struct RowRun {
  std::string out, home, shot;
  PlayLine p;
};

// One game from the main menu: its input script, frame cap and seed, what the
// "Play:" line must say, the results screen (0: none checked), whether the
// script must reach its end, and the row's own checks.
struct GameRow {
  const char* name;
  const char* script;
  int cap;
  int seed;
  const char* type;
  const char* map;  // null: any
  const char* result;
  int resultsScreen;
  bool scriptDone;
  bool nineMissions;  // from a profile with nine missions unlocked, offline
  void (*more)(const RowRun&);
};

void PrintTo(const GameRow& row, std::ostream* os) { *os << row.name; }

class Game : public ::testing::TestWithParam<GameRow> {};

TEST_P(Game, PlayedToItsEnd) {
  const GameRow& row = GetParam();
  TempDir dir;
  RowRun r;
  r.home = dir.path() + "/home";
  r.shot = dir.path() + "/last.png";
  std::string extra = "--screenshot " + r.shot;
  if (row.nineMissions) {
    UnlockNineMissions(r.home);
    extra += " --offline";
  }
  r.out = Play(r.home, row.script, row.cap, row.seed, extra);
  r.p = ParsePlayLine(r.out);
  ASSERT_TRUE(r.p.found) << r.out;
  EXPECT_EQ(r.p.type, row.type);
  if (row.map) {
    EXPECT_EQ(r.p.map, row.map);
  }
  EXPECT_EQ(r.p.result, row.result);
  if (row.resultsScreen) {
    EXPECT_TRUE(Has(r.out, "Play: results screen " + std::to_string(row.resultsScreen))) << r.out;
  }
  if (row.scriptDone) ExpectScriptDone(r.out, row.cap);
  if (row.more) row.more(r);
}

const GameRow kGames[] = {
    // Free Play: a hundred kills well inside five minutes of the game clock,
    // two level-ups and a perk; the in-game menu's End Game ends it and
    // returns to the main menu.
    {"FreePlayKillsLevelsAndEndsByTheMenu", "freeplay.txt", 9000, 5, "Free Play", "levels\\warehouse_wide", "quit", 0,
     true, false,
     [](const RowRun& r) {
       EXPECT_GT(r.p.kills, 100);
       EXPECT_LE(r.p.clock, 300.0);
       EXPECT_GE(r.p.levelUps, 2);
       EXPECT_GE(r.p.perks, 1);
       EXPECT_TRUE(Has(r.out, "Play frame times: simulation median "));
     }},
    // The sample user-made level loads, plays for a while and ends by the
    // in-game menu.
    {"CustomLevelPlaysAndEndsByTheMenu", "custom.txt", 4000, 6, "Custom", "custom\\backyard\\backyard", "quit", 0, true,
     false,
     [](const RowRun& r) {
       EXPECT_GE(r.p.clock, 30.0);
       EXPECT_GT(r.p.kills, 0);
     }},
    // The first mission: won, the mission-complete screen, a star in
    // profiles.cfg, and mission 2 playable after a relaunch.
    {"FirstMissionWonAndTheNextUnlocked", "mission0.txt", 14000, 7, "Mission 1", nullptr, "mission success", 16, false,
     false,
     [](const RowRun& r) {
       EXPECT_TRUE(Has(r.out, "MISSION SUCCESS!")) << r.out;
       // The results screen's items and statistics are on the last frame.
       EXPECT_GT(playthrough::LitPixels(r.shot, 60, 100, 400, 300), 50);
       const std::string profiles = ReadFile(Korvane(r.home, "profiles.cfg"));
       ASSERT_EQ(profiles.size(), 1204u);
       EXPECT_GE(ReadI32(profiles, kStarsAt), 1) << "a star for mission 1";
       EXPECT_GE(ReadI32(profiles, kUnlockedAt), 1) << "mission 2 unlocked";
       // A second launch starts mission 2 from the grid.
       const std::string again = Play(r.home, "mission1.txt", 400, 7);
       EXPECT_EQ(ParsePlayLine(again).type, "Mission 2") << again;
     }},
    // Mission 9 from a profile with eight missions unlocked: won while its
    // civilian lives.
    {"MissionNineWonWhileItsCivilianLives", "mission8.txt", 15000, 13, "Mission 9", nullptr, "mission success", 16, true,
     true, nullptr},
    // Mission 9 again, its civilian killed by a scene line: the mission is
    // lost.
    {"MissionNineLostWhenItsCivilianDies", "mission8_lost.txt", 3000, 13, "Mission 9", nullptr, "game over", 13, true,
     true,
     [](const RowRun& r) {
       EXPECT_FALSE(Has(r.out, "MISSION SUCCESS!")) << r.out;
       EXPECT_FALSE(Has(r.out, "Scene: line")) << r.out;
     }},
    // The tutorial: every step's text in order, "tutorial done", and the
    // tutorial preference saved off.
    {"TutorialShowsEveryStepInOrder", "tutorial.txt", 16000, 8, "Tutorial", nullptr, "tutorial done", 0, true, false,
     [](const RowRun& r) {
       size_t at = 0;
       for (int step = 1; step <= 19; ++step) {
         const size_t next = r.out.find("Bot: tutorial step " + std::to_string(step) + ": ", at);
         ASSERT_NE(next, std::string::npos) << "step " << step << "\n" << r.out;
         at = next;
       }
       // The registry file keeps its names as the system does, in any case.
       auto tutorialOff = [&] {
         std::string registry = ReadFile(r.home + "/Korvane/registry.txt");
         for (char& c : registry) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
         return Has(registry, "\\tutorialmode|enable=0\n");
       };
       EXPECT_TRUE(tutorialOff()) << ReadFile(r.home + "/Korvane/registry.txt");
       const std::string relaunch = Relaunch(r.home);
       EXPECT_FALSE(Has(relaunch, "Tutorial Key not found")) << relaunch;
       EXPECT_TRUE(tutorialOff()) << ReadFile(r.home + "/Korvane/registry.txt");
     }},
    // Survival: the player fights, then lets go of the controls and is
    // killed, the results screen opens, the name is typed in and the score
    // is in scores.cfg after a relaunch.
    {"SurvivalEndsInDefeatAndKeepsTheScore", "survival.txt", 6000, 9, "Survival", nullptr, "game over", 13, true, false,
     [](const RowRun& r) {
       EXPECT_GE(r.p.deaths, 1);
       EXPECT_GT(r.p.kills, 0) << "the test player fought before it let go";
       Relaunch(r.home);
       EXPECT_TRUE(Has(ReadFile(Korvane(r.home, "scores.cfg")), Wide("Robo")));
     }},
    // Barricade on map 0: wave 3 reached with the layout's defences
    // standing, then the test player lets go, the round is lost and its
    // results show.
    {"BarricadeReachesWaveThree", "barricade.txt", 12000, 10, "Barricade", nullptr, "game over", 13, true, false,
     [](const RowRun& r) { EXPECT_GE(r.p.wave, 3); }},
    // Local co-op survival, two test players (the keyboard and a pad): both
    // panels, a revive or both dead, and the results of both.
    {"LocalCoopSurvivalTwoPlayers", "coop.txt", 5000, 11, "Survival (local co-op)", nullptr, "game over", 13, true,
     false,
     [](const RowRun& r) {
       EXPECT_TRUE(Has(r.out, "Bot: player 1 on the keyboard and mouse")) << r.out;
       EXPECT_TRUE(Has(r.out, "Bot: player 2 on a pad")) << r.out;
       EXPECT_GE(r.p.deaths, 2);
     }},
};

INSTANTIATE_TEST_SUITE_P(Playthrough, Game, ::testing::ValuesIn(kGames),
                         [](const ::testing::TestParamInfo<GameRow>& info) { return std::string(info.param.name); });

// King of the Hill: offline no menu offers it and its hill is kept only in
// an online game, so two programs play it online, the host with
// --start lobby:12:2 and the client with --start join (the game settings
// screen's game-type control is a click the input script cannot place).
// Both test players keep to the hill until the king has ten points: the
// "king" result on both, and both results screens name the same winner.
// Ten levels as king take some three to four minutes of the game clock.
TEST(Playthrough, KingOfTheHillOnlineHasAWinner) {
  TempDir dir;
  const int cap = 30000;
  const std::string online = "--realtime --discovery local --lobby-dir " + dir.path() + "/lobbies";
  auto host = std::async(std::launch::async, [&] {
    return Play(dir.path() + "/alice", "koth_online.txt", cap, 12,
                online + " --persona Alice --start lobby:12:2 --screenshot " + dir.path() + "/alice.png");
  });
  const std::string client = Play(dir.path() + "/bob", "koth_online.txt", cap, 13,
                                  online + " --persona Bob --start join --screenshot " + dir.path() + "/bob.png");
  const std::string hosted = host.get();
  std::string winners[2];
  int i = 0;
  for (const auto& [out, shot] : {std::pair{&hosted, "/alice.png"}, {&client, "/bob.png"}}) {
    const PlayLine p = ParsePlayLine(*out);
    ASSERT_TRUE(p.found) << *out;
    EXPECT_EQ(p.type, "King of the Hill (online)");
    EXPECT_EQ(p.result, "king");
    EXPECT_TRUE(Has(*out, "Play: results screen 13")) << *out;
    const std::string said = "Play: results say \"King of the Hill\": \"";
    const size_t at = out->find(said);
    ASSERT_NE(at, std::string::npos) << *out;
    winners[i++] = out->substr(at + said.size(), out->find('"', at + said.size()) - at - said.size());
    ExpectScriptDone(*out, cap);
    // The results screen's winner line and statistics.
    EXPECT_GT(playthrough::LitPixels(dir.path() + shot, 60, 100, 400, 300), 50);
  }
  EXPECT_TRUE(winners[0] == "Alice won the game!" || winners[0] == "Bob won the game!") << winners[0];
  EXPECT_EQ(winners[1], winners[0]);
}

// The options: Video and Audio changes, Quit; the files hold them, and a
// relaunch reads them and keeps them.
TEST(Playthrough, OptionsChangesSurviveARelaunch) {
  TempDir dir;
  const std::string home = dir.path() + "/home";
  const std::string walk = std::string(KORVANE_TEST_DIR) + "/menu/data/options_walk.txt";
  const std::string out = playthrough::Run(std::string(KORVANE_BINARY_DIR) +
                                           "/korvane --headless --frame-time 0.0166667 --seed 1 --log --frames 3000 "
                                           "--home " + home + " --input " + walk);
  ExpectScriptDone(out, 3000);
  const char* const kConfig[] = {"set music_volume \"40\"\n", "set brightness \"60\"\n"};
  const char* const kVideo[] = {"set vid_vsync \"0\"\n"};
  for (int pass = 0; pass < 2; ++pass) {
    const std::string config = ReadFile(Korvane(home, "config.cfg"));
    const std::string video = ReadFile(Korvane(home, "pcini.txt"));
    for (const char* line : kConfig) EXPECT_TRUE(Has(config, line)) << pass << ": " << line << config;
    for (const char* line : kVideo) EXPECT_TRUE(Has(video, line)) << pass << ": " << line << video;
    if (pass == 1) break;
    // The relaunch reads both files (no defaults) and writes what it read.
    const std::string again = Relaunch(home);
    EXPECT_FALSE(Has(again, "config.cfg not found")) << again;
    EXPECT_FALSE(Has(again, "pcini.txt not found")) << again;
  }
}

}  // namespace

namespace {

// The test player on its own, without menus: it fights from the first frame,
// and a run cut short by its frame budget logs the game as still running.
TEST(Playthrough, TestPlayerFightsAndARunningGameIsLogged) {
  TempDir dir;
  const std::string out = Play(dir.path() + "/home", "", 900, 4, "--start freeplay");
  EXPECT_TRUE(Has(out, "Bot: seed 4")) << out;
  EXPECT_TRUE(Has(out, "Bot: player 1 on the keyboard and mouse")) << out;
  const PlayLine p = ParsePlayLine(out);
  ASSERT_TRUE(p.found) << out;
  EXPECT_EQ(p.type, "Free Play");
  EXPECT_EQ(p.result, "running");
  EXPECT_GT(p.frames, 800);
  EXPECT_GT(p.kills, 5);
  EXPECT_EQ(p.deaths, 0);
  EXPECT_TRUE(Has(out, "Play frame times: simulation median "));
  // The same seed plays the same game.
  const PlayLine again = ParsePlayLine(Play(dir.path() + "/home2", "", 900, 4, "--start freeplay"));
  EXPECT_EQ(again.kills, p.kills);
  EXPECT_EQ(again.levelUps, p.levelUps);
  EXPECT_EQ(again.clock, p.clock);
}

}  // namespace

namespace {

// A seed replays its game exactly through the menus too: with a fixed frame
// time every clock the game reads (menu delays, weapon timers, cool-downs)
// follows the frames, so two runs side by side on a loaded machine give the
// same "Play:" line.
TEST(Playthrough, OneSeedReplaysTheSameGameThroughTheMenus) {
  TempDir dir;
  const int cap = 3000;
  auto run = [&](const char* home) { return Play(dir.path() + home, "replay.txt", cap, 14); };
  auto first = std::async(std::launch::async, run, "/home1");
  const std::string second = run("/home2");
  const std::string one = first.get();
  const PlayLine a = ParsePlayLine(one), b = ParsePlayLine(second);
  ASSERT_TRUE(a.found) << one;
  ASSERT_TRUE(b.found) << second;
  EXPECT_EQ(a.result, "quit");
  EXPECT_GT(a.kills, 0);
  EXPECT_EQ(a.text, b.text);
  ExpectScriptDone(one, cap);
}

}  // namespace
