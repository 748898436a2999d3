// The main loop and the window procedure: one message per pass, else one
// frame, with the device-lost and inactive paths.
#include <algorithm>

#include "engine/engine.h"
#include "menu/menu.h"
#include "online/online.h"
#include "platform/input/input.h"
#include "platform/system/system.h"
#include "render/render.h"
#include "sound/sound.h"

namespace {

bool g_active = true;
u32 g_framesRun = 0;
u64 g_lastNetCounter = 0;

// While no frame runs (device lost, application inactive) the timer does not
// advance, so the network step is given the time that really passed.
f32 IdleStepTime() {
  u64 now = Sys_QueryPerformanceCounter();
  f32 dt = 0;
  if (g_lastNetCounter != 0 && now > g_lastNetCounter)
    dt = static_cast<f32>(static_cast<f64>(now - g_lastNetCounter) / static_cast<f64>(Sys_QueryPerformanceFrequency()));
  g_lastNetCounter = now;
  return Timer_ClampFrameTime(dt);
}

AppEvent ToAppEvent(const InEvent& e) {
  AppEvent a;
  a.type = static_cast<AppMessage>(e.type);
  a.scanCode = e.scanCode;
  a.virtualKey = e.virtualKey;
  a.character = e.character;
  a.width = e.width;
  a.height = e.height;
  return a;
}

static_assert(static_cast<int>(AppMessage::DevicesChanged) == static_cast<int>(InMessage::DevicesChanged));
static_assert(static_cast<int>(AppMessage::Char) == static_cast<int>(InMessage::Char));

constexpr u32 kVkPageUp = 0x21, kVkPageDown = 0x22;

}  // namespace

bool App_IsActive() { return g_active; }

void App_WindowProc(const AppEvent& ev) {
  switch (ev.type) {
    case AppMessage::Quit:
      Engine_RequestQuit();
      break;
    case AppMessage::FocusGained:
    case AppMessage::Restored:
      g_active = true;
      break;
    case AppMessage::FocusLost:
    case AppMessage::Minimized:
      g_active = false;
      break;
    case AppMessage::Resized:
      Gfx_OnWindowResized(ev.width, ev.height);
      Camera_UpdateProjection();
      break;
    case AppMessage::DevicesChanged:
      Input_ScanControllers();
      Console_Printf(L"Controllers: %d pads, %d found", Input_CountXInputPads(),
                     static_cast<int>(g_PadIsXInput[kMaxPads]));
      break;
    case AppMessage::KeyDown:
      // Page Up and Page Down scroll the console; other keys go to the chat
      // unless the open console has the keyboard.
      Console_NoteKeyDown(ev.scanCode);
      if (ev.virtualKey == kVkPageUp || ev.virtualKey == kVkPageDown) {
        if (Console_IsOpen()) Console_Scroll(ev.virtualKey == kVkPageUp ? 1 : -1);
      } else if (g_ChatState[0] && !Console_IsOpen()) {
        Chat_TypeKey(ev.virtualKey);
      }
      break;
    case AppMessage::Char: {
      // The open console takes every typed character.
      if (Console_TypeChar(ev.character)) break;
      i32 screen = Menu_GetScreen();
      if (screen == kScreenNewProfile ||
          ((screen == kScreenResults || screen == kScreenScoreName) && Menu_IsNameEntryActive()))
        Menu_TypeProfileName(ev.character);
      break;
    }
    case AppMessage::None:
      break;
  }
}

bool App_PumpMessage() {
  InEvent e;
  if (!In_PollEvent(&e)) return false;
  App_WindowProc(ToAppEvent(e));
  return true;
}

void App_WaitMs(u32 ms) {
  if (Sys_IsFakeClock()) {
    Sys_AdvanceFakeClock(ms);
    Sound_Update();
    return;
  }
  u32 start = Sys_TimeGetTime();
  while (Sys_TimeGetTime() - start < ms) {
    Sound_Update();
    Sys_Sleep(1);
  }
}

void OnUserChangeSystemSettings() {
  // The values the menus asked for.
  g_VideoSettings.modeIndex = g_VideoRequest.modeIndex;
  g_VideoSettings.vid_windowed = g_VideoRequest.windowed;
  g_VideoSettings.vid_borderless = g_VideoRequest.borderless;
  g_VideoSettings.vid_antialiasing = g_VideoRequest.antialiasing;
  g_VideoSettings.vid_vsync = g_VideoRequest.vsync;
  g_DisplayMode = g_VideoRequest.borderless ? 2 : (g_VideoRequest.windowed ? 1 : 0);
  g_VideoLastAppliedMode = g_VideoRequest.modeIndex;
  Gui_ItemAnimPurge();
  Gfx_ApplyDisplaySettings();
  Camera_UpdateProjection();
}

void MainLoop_RunFrame() {
  // ---- The device ----
  i32 device = Gfx_TestDevice();
  if (device != 0 && !g_DeviceLost) {
    g_DeviceLost = 1;
    SteamEngine_OnLostDevice();
    Net_OnDeviceLost();
  }
  if (device == 2 && Gfx_ResetDevice()) {
    SteamEngine_OnResetDevice();
    g_DeviceLost = 0;
  } else if (device == 0 && g_DeviceLost) {
    SteamEngine_OnResetDevice();
    g_DeviceLost = 0;
  }
  if (g_DeviceLost) {
    Sys_Sleep(2);
    Steam_RunFrame(IdleStepTime());
    return;
  }
  // ---- Inactive: only the network step (and no busy spinning) ----
  if (!g_active) {
    Steam_RunFrame(IdleStepTime());
    Sys_Sleep(5);
    return;
  }
  if (Menu_IsSettingsChangePending()) {
    Menu_ClearSettingsChangePending();
    OnUserChangeSystemSettings();
  }

  // ---- The frame ----
  SteamGame_RunFrame();
  PlayLog_FrameEnd();
  PlayLog_Observe();
  g_ChatState[1] = 0;
  // The renderer presents the frame's back buffer.
  Gfx_Present(0);
  Timer_Tick();
  if (Sys_IsFakeClock()) Sys_AdvanceFakeClock(static_cast<u32>(Timer_GetFrameTime() * 1000.0f + 0.5f));
  g_lastNetCounter = Sys_QueryPerformanceCounter();
  ++g_framesRun;

  // ---- Sound ----
  Vec3 forward = Vec3_Normalize(g_Camera.lookAt - g_Camera.eye);
  if (forward == Vec3{}) forward = {0, -1, 0};  // no camera yet: looking down
  Sound_SetListener(g_Camera.eye, forward, Camera_GetUp());
  Sound_Update();
}

u32 MainLoop_GetFrameNumber() { return g_framesRun; }

int MainLoop_Run() {
  const i32 budget = g_RunOptions.frames;
  g_framesRun = 0;
  g_lastNetCounter = Sys_QueryPerformanceCounter();
  while (!Engine_QuitRequested()) {
    if (budget >= 0 && g_framesRun >= static_cast<u32>(budget)) break;
    if (App_PumpMessage()) continue;
    // Scripted events of this frame arrive as messages before it runs.
    if (InputScript_Feed(g_framesRun)) continue;
    // --bot: the test player's events of this frame, the same way.
    if (Bot_Feed(g_framesRun)) continue;
    // --scene: the lines of this frame run before its game frame.
    DevScene_RunFrame(g_framesRun);
    const bool first = g_framesRun == 0;
    MainLoop_RunFrame();
    Input_CheckControllerPlay(first);
  }
  if (InputScript_IsActive())
    Console_Printf(L"Input script: %d events played in %u frames, %d left", InputScript_PlayedCount(), g_framesRun,
                   InputScript_PendingCount());
  return 0;
}
