// The main loop with scripted input: messages before frames, the frame
// budget, quit, the inactive path; the headless program end to end.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/engine.h"
#include "input_test_support.h"

namespace {

class FrameTest : public input_test::InputFixture {
 protected:
  void SetUp() override {
    InputFixture::SetUp();
    Camera_Init();
    saved_ = g_RunOptions;
  }
  void TearDown() override {
    g_RunOptions = saved_;
    AppEvent gained;
    gained.type = AppMessage::FocusGained;
    App_WindowProc(gained);
    InputFixture::TearDown();
  }
  RunOptions saved_;
};

TEST_F(FrameTest, ScriptedInputReachesTheFramesOfTheLoop) {
  InputScript_Parse(
      "0 pad 0 connect\n"
      "3 key down d\n"
      "5 mouse move 200 100\n"
      "9 pad 0 down a\n"
      "9 key down space\n"   // the last frame of the budget sees this
      "10 key down w\n");    // past the budget: never fed
  g_RunOptions.frames = 10;
  u32 ticks = Timer_GetFrameCount();
  EXPECT_EQ(MainLoop_Run(), 0);
  EXPECT_EQ(MainLoop_GetFrameNumber(), 10u);
  EXPECT_EQ(Timer_GetFrameCount() - ticks, 10u);
  EXPECT_TRUE(g_KeyState[0x20]);
  EXPECT_TRUE(g_KeyState[0x39]);
  EXPECT_TRUE(Input_WasKeyPressed(0x39));
  EXPECT_FALSE(g_KeyState[0x11]);
  EXPECT_EQ(InputScript_PendingCount(), 1);
  EXPECT_EQ(XInput_GetNewButton(0), kBindA);
  i32 x = 0, y = 0;
  Input_GetCursorPos(&x, &y);
  EXPECT_EQ(x, 200);
  EXPECT_EQ(y, 100);
}

TEST_F(FrameTest, QuitFromTheScriptEndsTheLoopEarly) {
  InputScript_Parse("4 quit\n");
  g_RunOptions.frames = 100;
  MainLoop_Run();
  EXPECT_EQ(MainLoop_GetFrameNumber(), 4u);
  EXPECT_TRUE(Engine_QuitRequested());
}

TEST_F(FrameTest, InactiveApplicationRunsNoFrame) {
  AppEvent lost;
  lost.type = AppMessage::FocusLost;
  App_WindowProc(lost);
  u32 ticks = Timer_GetFrameCount();
  for (int i = 0; i < 3; ++i) MainLoop_RunFrame();
  EXPECT_EQ(Timer_GetFrameCount(), ticks);
  AppEvent gained;
  gained.type = AppMessage::FocusGained;
  App_WindowProc(gained);
  MainLoop_RunFrame();
  EXPECT_EQ(Timer_GetFrameCount(), ticks + 1);
}

TEST(FrameHeadless, ProgramRunsAScriptThroughTheFrameLoop) {
  testing_support::TempDir dir;
  std::string script = dir.Write("input.txt",
                                 "0 pad 0 connect\n"
                                 "1 key down w\n"
                                 "2 mouse move 10 10\n"
                                 "3 mouse tap left\n"
                                 "4 pad 0 tap a\n"
                                 "5 text hello\n"
                                 "60 key up w\n"
                                 "200 key down s\n");
  std::string cmd = std::string(KORVANE_BINARY_DIR) + "/korvane --headless --frames 120 --log --frame-time 0.0166667 --home " +
                    dir.path() + "/home --input " + script + " 2>&1";
  std::FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buf[512];
  while (std::fgets(buf, sizeof buf, p)) out += buf;
  int rc = pclose(p);
  EXPECT_EQ(rc, 0) << out;
  EXPECT_NE(out.find("Input script: 14 events"), std::string::npos) << out;
  EXPECT_NE(out.find("Input script: 13 events played in 120 frames, 1 left"), std::string::npos) << out;
  EXPECT_NE(out.find("Engine_Shutdown(): OK"), std::string::npos) << out;
}

// Runs the program headless with these options and returns its output.
std::string RunProgram(const testing_support::TempDir& dir, const std::string& options, int* rc) {
  std::string cmd = std::string(KORVANE_BINARY_DIR) + "/korvane --headless --log --frame-time 0.0166667 --home " +
                    dir.path() + "/home " + options + " 2>&1";
  std::FILE* p = popen(cmd.c_str(), "r");
  if (!p) return {};
  std::string out;
  char buf[512];
  while (std::fgets(buf, sizeof buf, p)) out += buf;
  *rc = pclose(p);
  return out;
}

TEST(FrameHeadless, TypedConsoleCommandRuns) {
  testing_support::TempDir dir;
  std::string script = dir.Write("input.txt",
                                 "10 key tap grave\n"
                                 "20 text doa\n"
                                 "30 key tap enter\n");
  int rc = -1;
  const std::string out = RunProgram(dir, "--frames 120 --input " + script, &rc);
  EXPECT_EQ(rc, 0) << out;
  EXPECT_NE(out.find("$DOA mode active"), std::string::npos) << out;
}

TEST(FrameHeadless, LaunchesWithoutASeedDrawDifferentSequences) {
  testing_support::TempDir dir;
  auto seedOf = [&](const std::string& options) {
    int rc = -1;
    const std::string out = RunProgram(dir, "--frames 1 " + options, &rc);
    EXPECT_EQ(rc, 0) << out;
    const size_t at = out.find("Random seed: ");
    EXPECT_NE(at, std::string::npos) << out;
    return at == std::string::npos ? std::string() : out.substr(at, out.find('\n', at) - at);
  };
  const std::string first = seedOf(""), second = seedOf("");
  EXPECT_FALSE(first.empty());
  EXPECT_NE(first, second);
  EXPECT_EQ(seedOf("--seed 1234"), "Random seed: 1234");
}

}  // namespace
