// The real frame loop, headless, with scripted input: a scene player walks,
// fires, reloads, throws and rolls.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "support/test_support.h"

namespace {

struct Report {
  long shots = -1, hits = -1, reloads = -1, grenades = -1, rolls = -1;
  double walked = -1;
};

// The scene report of the frame, parsed from the program's log (plain
// string search: std::regex warns under -O2 with this compiler).
bool FindReport(const std::string& log, int frame, Report* r) {
  const std::string head = "Scene report " + std::to_string(frame) + ":";
  const size_t at = log.find(head);
  if (at == std::string::npos) return false;
  const std::string line = log.substr(at, log.find('\n', at) - at);
  const size_t shots = line.find(", shots ");
  if (shots == std::string::npos) return false;
  return std::sscanf(line.c_str() + shots, ", shots %ld, hits %ld, walked %lf, reloads %ld, grenades %ld, rolls %ld",
                     &r->shots, &r->hits, &r->walked, &r->reloads, &r->grenades, &r->rolls) == 6;
}

std::string RunScene(const testing_support::TempDir& dir, const std::string& scene, const std::string& input, int frames,
                int* rc) {
  const std::string sceneFile = dir.Write("scene.txt", scene);
  const std::string inputFile = dir.Write("input.txt", input);
  const std::string cmd = std::string(KORVANE_BINARY_DIR) + "/korvane --headless --log --seed 7 --frame-time 0.0166667" +
                          " --home " + dir.path() + "/home --frames " + std::to_string(frames) +
                          " --start 'freeplay:levels\\cemetery' --scene " + sceneFile + " --input " + inputFile + " 2>&1";
  std::FILE* p = popen(cmd.c_str(), "r");
  if (!p) return {};
  std::string out;
  char buf[512];
  while (std::fgets(buf, sizeof buf, p)) out += buf;
  *rc = pclose(p);
  return out;
}

class PlayerFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(std::string(KORVANE_BINARY_DIR) + "/korvane")) GTEST_SKIP() << "korvane not built";
  }
  testing_support::TempDir dir_;
};

TEST_F(PlayerFrame, WalkFireReloadThrowAndRoll) {
  int rc = -1;
  const std::string log = RunScene(dir_,
                              "0 player hero 0 -150\n0 arm 14\n0 grenades 1\n0 aim 0 200\n"
                              "0 zombie zombiewhite 0 150\n"
                              "190 report\n"       // 3 s of walking
                              "260 report\n"       // 60 frames of fire: one second at 18 a second
                              "360 report\n"       // the magazine is out and the reload runs
                              "540 report\n"       // fired on after 2.25 s
                              "620 report\n",      // a grenade and a roll
                              "10 key down w\n190 key up w\n200 mouse down left\n560 mouse up left\n"
                              "580 mouse tap right\n600 key tap e\n",
                              621, &rc);
  ASSERT_EQ(rc, 0) << log;
  EXPECT_EQ(log.find("Scene: line"), std::string::npos) << log;
  Report walk, second, empty, reloaded, last;
  ASSERT_TRUE(FindReport(log, 190, &walk)) << log;
  ASSERT_TRUE(FindReport(log, 260, &second));
  ASSERT_TRUE(FindReport(log, 360, &empty));
  ASSERT_TRUE(FindReport(log, 540, &reloaded));
  ASSERT_TRUE(FindReport(log, 620, &last));
  EXPECT_GE(walk.walked, 2.0) << "3 s of W move the player 2 m or more";
  EXPECT_EQ(walk.shots, 0);
  EXPECT_GE(second.shots, 12);
  EXPECT_LE(second.shots, 20) << "the AK47 fires at its rate";
  EXPECT_EQ(empty.shots, 40) << "the magazine empties and the reload holds fire";
  EXPECT_EQ(empty.reloads, 1);
  EXPECT_GT(reloaded.shots, 40) << "fires on after the reload";
  EXPECT_EQ(last.grenades, 1);
  EXPECT_EQ(last.rolls, 1);
}

TEST_F(PlayerFrame, GlockFiresOncePerClick) {
  int rc = -1;
  const std::string log = RunScene(dir_, "0 player hero 0 -150\n0 arm 6\n0 aim 0 200\n100 report\n",
                              "10 mouse down left\n40 mouse up left\n50 mouse tap left\n60 mouse tap left\n", 101, &rc);
  ASSERT_EQ(rc, 0) << log;
  Report r;
  ASSERT_TRUE(FindReport(log, 100, &r)) << log;
  EXPECT_EQ(r.shots, 3) << "a held click fires once";
}

TEST_F(PlayerFrame, TheDocumentedScene) {
  const std::string scene = std::string(KORVANE_TEST_DIR) + "/scenes/combat-players.txt";
  const std::string input = std::string(KORVANE_TEST_DIR) + "/scenes/combat-players-input.txt";
  const std::string cmd = std::string(KORVANE_BINARY_DIR) +
                          "/korvane --headless --frames 1201 --frame-time 0.0166667 --seed 7 --log --home " +
                          dir_.path() + "/home --start 'freeplay:levels\\cemetery' --scene " + scene + " --input " +
                          input + " 2>&1";
  std::FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string log;
  char buf[512];
  while (std::fgets(buf, sizeof buf, p)) log += buf;
  ASSERT_EQ(pclose(p), 0) << log;
  EXPECT_EQ(log.find("Scene: line"), std::string::npos) << log;
  Report r;
  ASSERT_TRUE(FindReport(log, 1200, &r)) << log;
  EXPECT_GE(r.walked, 2.0);
  EXPECT_GT(r.shots, 40);
  EXPECT_GE(r.reloads, 1);
  EXPECT_GE(r.hits, 1);
  EXPECT_EQ(r.grenades, 1);
  EXPECT_EQ(r.rolls, 1);
}

}  // namespace
