// Keyboard and mouse: the per-frame poll into the key-state arrays, the
// cursor, the wheel and the binding lookups.
#include <algorithm>
#include <cstring>

#include "engine/engine.h"
#include "game/game.h"
#include "platform/input/input.h"
#include "render/render.h"

u8 g_KeyState[256] = {};
u8 g_KeyStatePrev[256] = {};

// Defined in xinput.cpp: the pad half of the poll.
void XInput_Poll(f32 dt);
void XInput_Reset();

namespace {

i32 g_cursorX = 0, g_cursorY = 0;
f32 g_idleTime = 0;
i32 g_wheel = 0;
i32 g_deltaX = 0, g_deltaY = 0;

void ClampCursor() {
  i32 w = 0, h = 0;
  Input_GetScreenSize(&w, &h);
  if (w > 0) g_cursorX = std::clamp(g_cursorX, 0, w - 1);
  if (h > 0) g_cursorY = std::clamp(g_cursorY, 0, h - 1);
}

}  // namespace

void Input_GetScreenSize(i32* width, i32* height) {
  i32 w = Gfx_GetScreenWidth(), h = Gfx_GetScreenHeight();
  if (w <= 0 || h <= 0) {
    w = g_VideoSettings.vid_width;
    h = g_VideoSettings.vid_height;
  }
  *width = std::max(w, 1);
  *height = std::max(h, 1);
}

bool Input_Init(bool withDevices) {
  std::memset(g_KeyState, 0, sizeof g_KeyState);
  std::memset(g_KeyStatePrev, 0, sizeof g_KeyStatePrev);
  g_idleTime = 0;
  g_wheel = g_deltaX = g_deltaY = 0;
  XInput_Reset();
  if (!In_Init(withDevices)) {
    Console_Printf(L"Input_Init(): Failed");
    return false;
  }
  // The game draws its own pointer.
  In_ShowSystemCursor(false);
  if (g_VideoSettings.vid_clipcursor) In_ClipCursor(true);
  // Devices present at start arrive as messages; take them now.
  while (App_PumpMessage()) {
  }
  Input_ScanControllers();
  Console_Printf(L"Input_Init(): OK");
  return true;
}

void Input_Shutdown() {
  XInput_StopAllRumble();
  XInput_StopMotors();
  In_ShowSystemCursor(true);
  In_Shutdown();
}

void Input_Update(f32 dt) {
  std::memcpy(g_KeyStatePrev, g_KeyState, sizeof g_KeyState);
  In_GetKeys(g_KeyState);
  InMouse m;
  In_TakeMouse(&m);
  for (int i = 0; i < kInMouseButtons; ++i) g_KeyState[kKeyMouseFirst + i] = m.buttons[i];
  g_deltaX = m.dx;
  g_deltaY = m.dy;
  g_wheel = m.wheel;
  if (m.moved) {
    g_cursorX = m.x;
    g_cursorY = m.y;
    g_idleTime = 0;
  } else if (dt > 0) {
    g_idleTime += dt;
  }
  ClampCursor();
  XInput_Poll(dt);
}

void Input_CheckControllerPlay(bool firstFrame) {
  if (!g_UseController) return;
  for (i32 pad = 0; pad < kMaxPads; ++pad)
    if (Input_IsPadConnected(pad)) return;
  bool pressed = firstFrame;
  for (i32 code = 1; code < 256 && !pressed; ++code) pressed = Input_WasKeyPressed(code);
  if (!pressed) return;
  g_UseController = 0;
  Console_Printf(L"No controller connected: keyboard and mouse play");
}

bool Input_IsKeyDown(i32 code) { return code >= 0 && code < 256 && g_KeyState[code] != 0; }

bool Input_WasKeyPressed(i32 code) {
  return code >= 0 && code < 256 && g_KeyState[code] != 0 && g_KeyStatePrev[code] == 0;
}

void Input_GetCursorPos(i32* x, i32* y, u32 /*flags*/) {
  if (x) *x = g_cursorX;
  if (y) *y = g_cursorY;
}

void Input_SetCursorPos(i32 x, i32 y, u32 /*flags*/) {
  // Only a window's cursor is placed; in full screen it stays where the
  // mouse has put it.
  if (g_DisplayMode == 0) return;
  g_cursorX = x;
  g_cursorY = y;
  ClampCursor();
  In_WarpMouse(g_cursorX, g_cursorY);
  // The warp is not a move of the user's: drop the motion it caused.
  InMouse m;
  In_TakeMouse(&m);
}

f32 Input_GetCursorIdleTime() { return g_idleTime; }

void Input_GetLeftButton(u8* now, u8* before) {
  if (now) *now = g_KeyState[kKeyMouseFirst] ? 1 : 0;
  if (before) *before = g_KeyStatePrev[kKeyMouseFirst] ? 1 : 0;
}

void Input_GetRightButton(u8* now, u8* before) {
  if (now) *now = g_KeyState[kKeyMouseFirst + 1] ? 1 : 0;
  if (before) *before = g_KeyStatePrev[kKeyMouseFirst + 1] ? 1 : 0;
}

i32 Input_GetWheelDelta() { return g_wheel; }
i32 Mouse_GetWheelDelta() { return g_wheel; }
i32 Mouse_GetDeltaX() { return g_deltaX; }
i32 Mouse_GetDeltaY() { return g_deltaY; }

bool Input_IsCursorInRect(const ScreenRect& r) {
  return g_cursorX >= r.left && g_cursorX < r.right && g_cursorY >= r.top && g_cursorY < r.bottom;
}

i32 Input_GetFirstPressedKey() {
  for (int c = 1; c < 256; ++c)
    if (g_KeyState[c] && !g_KeyStatePrev[c]) return c;
  return 0;
}

// ---- Bindings ------------------------------------------------------------------

namespace {

// The binding byte of a keyboard (or pad) action that holds the value.
u8* FindBindingHolding(u8 value, bool pad) {
  if (value == (pad ? kUnboundPad : kUnboundKey)) return nullptr;
  for (const std::string& a : Settings_BindingActions()) {
    if (Settings_IsControllerAction(a) != pad) continue;
    u8* b = Settings_FindBinding(a);
    if (b && *b == value) return b;
  }
  return nullptr;
}

}  // namespace

u8* Input_FindButtonBinding(u8 code) { return FindBindingHolding(code, false); }

u8* Input_FindControllerBinding(u8 button) { return FindBindingHolding(button, true); }

bool Input_Bind(std::string_view action, u8 value) {
  u8* slot = Settings_FindBinding(action);
  if (!slot) return false;
  bool pad = Settings_IsControllerAction(action);
  u8 unbound = pad ? kUnboundPad : kUnboundKey;
  if (value != unbound) {
    u8* other = FindBindingHolding(value, pad);
    if (other && other != slot) *other = unbound;
  }
  *slot = value;
  return true;
}

namespace {

// Key held, or the first local player's pad holds the button.
bool BindingHeld(u8 key, u8 padButton) {
  if (key != kUnboundKey && g_KeyState[key]) return true;
  if (!g_GameSettings.usecontroller || padButton == kUnboundPad) return false;
  i32 pad = Players_GetFirstLocalPadIndex();
  if (pad < 0 || pad >= kMaxPads) return false;
  return XInput_GetHeldButton(pad) == padButton;
}

}  // namespace

bool Input_IsPushToTalkHeld() {
  return BindingHeld(g_GameSettings.bind_pushtotalk, g_GameSettings.bind_pushtotalk_controller);
}

bool Input_IsCommsMenuHeld() {
  return BindingHeld(g_GameSettings.bind_radialmenu, g_GameSettings.bind_radialmenu_controller);
}
