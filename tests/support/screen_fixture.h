// A headless 800 x 600 screen with the sample data, the HUD textures and the
// menu system loaded, input from scripts and the fake clock: for tests of
// the HUD and the menus that draw through the draw log.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/engine.h"
#include "game/game.h"
#include "hud/hud.h"
#include "menu/menu.h"
#include "platform/system/system.h"
#include "render/render.h"
#include "support/test_support.h"

namespace testing_support {

class ScreenFixture : public ::testing::Test {
 protected:
  static constexpr int kW = 800, kH = 600;

  void SetUp() override {
    Settings_SetGameDefaults(&g_GameSettings);
    Settings_SetVideoDefaults(&g_VideoSettings);
    g_VideoSettings.vid_width = kW;
    g_VideoSettings.vid_height = kH;
    Sys_SetAppDataOverride(home_.path());
    SaveFiles_Reset();
    oldData_ = Sys_GetDataDir();
    Sys_SetDataDir(std::string(KORVANE_BINARY_DIR) + "/data");
    Engine_CancelQuit();
    InputScript_Clear();
    ASSERT_TRUE(Input_Init(false));
    ASSERT_TRUE(Gfx_OpenWindow(true));
    ASSERT_TRUE(Gfx_CreateDevice());
    ASSERT_TRUE(Font_Init());
    Game_ResetState();
    Menu_ResetState();
    Hud_ClearMessages();
    frame_ = 0;
  }
  void TearDown() override {
    DrawLog_Stop();
    Hud_ClearMessages();
    Menu_ResetState();
    Menu_FreeTextures();
    Hud_FreeTextures();
    Gfx_Shutdown();
    Input_Shutdown();
    InputScript_Clear();
    Engine_CancelQuit();
    Game_ResetState();
    Settings_SetGameDefaults(&g_GameSettings);
    Sys_SetDataDir(oldData_);
    SaveFiles_Reset();
    Sys_SetAppDataOverride("");
  }
  // The HUD textures and the menu system, as the start-up loads them.
  void LoadMenus() {
    ASSERT_TRUE(Hud_LoadTextures());
    ASSERT_TRUE(gui_initialize());
  }
  // Replaces the input script with these lines.
  static void Script(const std::string& text) { InputScript_Parse(text); }
  // One pass of the main loop: the script's events of this frame, then the
  // frame (input, menus, HUD messages), present and the clock.
  void RunFrame() {
    InputScript_Feed(frame_++);
    while (App_PumpMessage()) {
    }
    MainLoop_RunFrame();
  }
  void RunFrames(int n) {
    for (int i = 0; i < n; ++i) RunFrame();
  }
  // Draws inside one scene (for widget calls outside the menu frame).
  template <typename F>
  void InScene(F draw) {
    ASSERT_TRUE(Gfx_BeginScene());
    draw();
    ASSERT_TRUE(Gfx_EndScene());
  }
  // Polls input after feeding this frame's script (widget tests).
  void PollInput() {
    InputScript_Feed(frame_++);
    while (App_PumpMessage()) {
    }
    Input_Update(1.0f / 60.0f);
  }
  // Opens a screen with the focus on an item, with no transition running,
  // and runs one frame into a fresh draw log.
  void OpenScreen(i32 screen, i32 hot) {
    Menu_SetScreen(screen);
    g_MenuItemCount = Menu_GetItemCount(screen);
    g_MenuHotItem = hot;
    g_MenuTransition = 0;
    DrawLog_Start();
    RunFrame();
  }
  // Records with this text.
  static int CountText(const std::wstring& text) {
    int n = 0;
    for (const DrawRecord& r : DrawLog_Records()) n += r.kind == DrawKind::Text && r.text == text;
    return n;
  }
  static const DrawRecord* FindText(const std::wstring& text) {
    for (const DrawRecord& r : DrawLog_Records())
      if (r.kind == DrawKind::Text && r.text == text) return &r;
    return nullptr;
  }

  TempDir home_;
  FixedTime time_;
  std::string oldData_;
  u32 frame_ = 0;
};

}  // namespace testing_support
