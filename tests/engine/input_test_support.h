// A fixture for tests that drive input through the event pump: starts the
// input layer without devices and runs scripted frames.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/engine.h"
#include "support/test_support.h"

namespace input_test {

class InputFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Settings_SetGameDefaults(&g_GameSettings);
    Settings_SetVideoDefaults(&g_VideoSettings);
    g_VideoSettings.vid_width = 800;
    g_VideoSettings.vid_height = 600;
    Engine_CancelQuit();
    InputScript_Clear();
    ASSERT_TRUE(Input_Init(false));
  }
  void TearDown() override {
    Input_Shutdown();
    InputScript_Clear();
    Engine_CancelQuit();
    Settings_SetGameDefaults(&g_GameSettings);
  }
  // Replaces the script with these lines.
  void Script(const std::string& text) { InputScript_Parse(text); }
  // What the main loop does before frame n, then the frame's input poll.
  void RunFrame(u32 n, f32 dt = 1.0f / 60.0f) {
    InputScript_Feed(n);
    while (App_PumpMessage()) {
    }
    Input_Update(dt);
  }
  testing_support::FixedTime time_;
};

}  // namespace input_test
