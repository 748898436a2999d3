// The frame clock and the frame-level flags.
#include "engine/engine.h"
#include "platform/system/system.h"

u8 g_HoldConsole = 0;
u8 g_HoldPause = 0;
u8 g_GameDataLoaded = 0;
u8 g_GamePaused = 0;
u8 g_ShowPhysicsDebug = 0;
u8 g_FrameFlags[4] = {0, 0, 0, 0};
i32 g_DisplayMode = 1;
u8 g_DeviceLost = 0;
u8 g_SteamRunning = 0;

namespace {

u32 g_frameCount = 0;
f32 g_frameTime = 0;
f32 g_fixedFrameTime = 0;
u64 g_lastCounter = 0;
bool g_started = false;
u64 g_gameTickMs = 0;

}  // namespace

bool Frame_IsHeld() { return g_HoldConsole || g_HoldPause || !g_GameDataLoaded; }

bool Steam_IsRunning() { return g_SteamRunning != 0; }

u32 Timer_GetFrameCount() { return g_frameCount; }

void Timer_Tick() {
  u64 now = Sys_QueryPerformanceCounter();
  u64 freq = Sys_QueryPerformanceFrequency();
  if (g_fixedFrameTime > 0) {
    g_frameTime = g_fixedFrameTime;
  } else if (!g_started) {
    g_frameTime = 0;
  } else {
    g_frameTime = static_cast<f32>(static_cast<f64>(now - g_lastCounter) / static_cast<f64>(freq));
  }
  g_started = true;
  g_lastCounter = now;
  g_gameTickMs = now / (freq / 1000);
  ++g_frameCount;
}

f32 Timer_GetFrameTime() { return g_frameTime; }

void Timer_SetFixedFrameTime(f32 seconds) { g_fixedFrameTime = seconds > 0 ? seconds : 0; }

void Timer_FollowFrames() {
  // Well past zero, so that a timer never set reads as long ago.
  constexpr u32 kStartMs = 100000;
  if (!Sys_IsFakeClock()) Sys_UseFakeClock(true, kStartMs);
}

f32 Timer_ClampFrameTime(f32 dt) {
  if (!(dt > 0)) return 0;
  return dt > kMaxFrameTime ? kMaxFrameTime : dt;
}

u64 Engine_GetGameTickMs() { return g_gameTickMs; }
