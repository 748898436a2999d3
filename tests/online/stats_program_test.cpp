// The program with the online service: the stored statistics asked for at
// start-up, written at shut-down and read back by the next run.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "platform/online/online_service.h"
#include "support/program_run.h"
#include "support/test_support.h"

namespace {

TEST(StatsProgram, TheAchievementsScreenAndTheStoredValuesOfTheNextRun) {
  testing_support::TempDir home;
  const std::string args = "--frames 120 --online-id 5 --discovery local --home " + home.path();
  const std::string shot = home.path() + "/ach.png";
  std::string log = testing_support::RunGame(args + " --start screen:160 --screenshot " + shot);
  for (const char* line : {"...requesting Stats and Achievements", "Received stats and achievements from Steam",
                           "   Unlocked Mission: 0"})
    EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
  EXPECT_EQ(log.find("playing offline"), std::string::npos);
  int width = 0;
  EXPECT_GT(testing_support::LitPixels(shot, 0, 0, 1280, 720, &width), 500) << "the list's white rows";
  struct stat st;
  const std::string stats =
      home.path() + "/Korvane/online/" + std::to_string(online::MakeUserId(5)) + "/stats.bin";
  EXPECT_EQ(::stat(stats.c_str(), &st), 0) << "stored at shut-down";

  log = testing_support::RunGame(args);
  EXPECT_NE(log.find("Received stats and achievements from Steam"), std::string::npos) << log;
  EXPECT_EQ(log.find("damaged"), std::string::npos) << log;

  log = testing_support::RunGame(args + " --offline");
  EXPECT_NE(log.find("Online service not available; playing offline"), std::string::npos) << log;
  EXPECT_EQ(log.find("Received stats"), std::string::npos) << log;
}

}  // namespace
