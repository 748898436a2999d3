// The whole program starts, runs and shuts down with every kind of sound
// output: the wave-file writer, the null device, and no device at all.
#include <gtest/gtest.h>

#include <filesystem>

#include "sound_test_util.h"
#include "support/test_support.h"

TEST(SoundHeadless, RunsWithAndWithoutADevice) {
  std::string exe = std::string(KORVANE_BINARY_DIR) + "/korvane";
  if (!std::filesystem::exists(exe)) GTEST_SKIP() << "korvane not built";
  testing_support::TempDir dir;
  std::string wave = dir.path() + "/out.wav";
  struct Case {
    const char* driver;
    const char* log;
  } cases[] = {
      {"wave", "Sound_Init(): OK"},
      {"null", "Sound_Init(): OK"},
      {"none", "Sound_Init(): Failed"},  // no back end at all: the game runs silent
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.driver);
    std::string conf = sound_test::WriteAlConfig(dir.path(), c.driver, wave);
    std::string output;
    int rc = sound_test::RunProgram(
        {exe, "--headless", "--frames", "30", "--log", "--home", dir.path() + "/home", "--frame-time", "0.016"},
        {"ALSOFT_CONF=" + conf, std::string("ALSOFT_DRIVERS=") + c.driver}, &output);
    EXPECT_EQ(rc, 0) << output;
    EXPECT_NE(output.find(c.log), std::string::npos) << output;
    EXPECT_NE(output.find("Engine_Shutdown(): OK"), std::string::npos) << output;
  }
  // The wave writer's file was finished when sound shut down.
  u32 rate = 0;
  sound_test::ReadOutput(wave, &rate);
  EXPECT_EQ(rate, 44100u);
}

// The menu track plays over the menus from the start (the wave writer hears
// it; nothing else sounds on an untouched main menu).
TEST(SoundHeadless, TheMenusPlayTheirMusic) {
  std::string exe = std::string(KORVANE_BINARY_DIR) + "/korvane";
  if (!std::filesystem::exists(exe)) GTEST_SKIP() << "korvane not built";
  testing_support::TempDir dir;
  std::string wave = dir.path() + "/out.wav";
  std::string conf = sound_test::WriteAlConfig(dir.path(), "wave", wave);
  std::string output;
  int rc = sound_test::RunProgram(
      {exe, "--headless", "--frames", "240", "--log", "--home", dir.path() + "/home", "--frame-time", "0.0166667"},
      {"ALSOFT_CONF=" + conf, "ALSOFT_DRIVERS=wave"}, &output);
  ASSERT_EQ(rc, 0) << output;
  u32 rate = 0;
  const std::vector<float> samples = sound_test::ReadOutput(wave, &rate);
  const sound_test::Span loud = sound_test::FindSound(samples, 0.01f);
  EXPECT_GT(loud.Length(), static_cast<size_t>(rate) / 4) << output;
}
