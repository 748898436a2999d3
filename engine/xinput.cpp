// Pads: the per-player controller records, button priority and names,
// timed vibrations, joystick force feedback and calibration.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <cwchar>

#include "engine/engine.h"
#include "game/game.h"
#include "platform/input/input.h"
#include "render/render.h"
#include "world/world.h"

u8 g_PadIsXInput[kMaxPads + 1] = {};
i32 g_ActivePad = -1;

namespace {

PadState g_pads[kMaxPads];
PadState g_emptyPad;
u32 g_rawPrev[kMaxPads] = {};
u32 g_rawPressed[kMaxPads] = {};
RumbleEntry* g_rumble = nullptr;
u16 g_motorLow[kMaxPads] = {}, g_motorHigh[kMaxPads] = {};

// Stick dead zones of the pads' makers (left, right).
constexpr i32 kLeftDeadZone = 7849;
constexpr i32 kRightDeadZone = 8689;
// The pad cursor sits this share of the screen height from the centre at
// full stick.
constexpr f32 kPadCursorReach = 0.4f;

// The raw joystick button of each bind value 1..17.
i32 g_calibration[17];
constexpr i32 kDefaultCalibration[17] = {
    6,  7,  // left, right trigger
    0,  1, 2, 3,  // A B X Y
    9,  8,  // Start, Back
    4,  5,  // shoulders
    -1, -1, -1, -1,  // the d-pad comes from the hat
    10, 11,  // stick presses
    12,  // guide
};

// The XInput bit of each bind value (triggers and unbound have none).
constexpr u16 kBindBits[19] = {
    0, 0, 0, kPadA, kPadB, kPadX, kPadY, kPadStart, kPadBack, kPadLeftShoulder, kPadRightShoulder,
    kPadUp, kPadDown, kPadLeft, kPadRight, kPadLeftThumb, kPadRightThumb, kPadGuide, 0,
};

// The priority order of the new and held button queries.
constexpr i32 kPriority[] = {kBindStart, kBindBack, kBindA, kBindB, kBindX, kBindY, kBindPadUp,
                             kBindPadDown, kBindLeftTrigger, kBindRightTrigger, kBindLeftShoulder,
                             kBindRightShoulder, kBindLeftStick, kBindRightStick};

f32 StickAxis(i32 v, i32 deadZone) {
  if (v > -deadZone && v < deadZone) return 0;
  f32 f = static_cast<f32>(v > 0 ? v - deadZone : v + deadZone) / static_cast<f32>(32767 - deadZone);
  return std::clamp(f, -1.0f, 1.0f);
}

// A generic joystick through the calibration map: raw buttons and hat to
// XInput bits, axes to sticks.
void ReadJoystick(const InPad& raw, PadState* p, u32 rawDown) {
  p->buttons = 0;
  p->leftTrigger = p->rightTrigger = 0;
  for (int bind = 1; bind <= 17; ++bind) {
    i32 r = g_calibration[bind - 1];
    if (r < 0 || r >= kInMaxRawButtons || !(rawDown & (1u << r))) continue;
    if (bind == kBindLeftTrigger) p->leftTrigger = 255;
    else if (bind == kBindRightTrigger) p->rightTrigger = 255;
    else p->buttons |= kBindBits[bind];
  }
  if (raw.hat & 1) p->buttons |= kPadUp;
  if (raw.hat & 2) p->buttons |= kPadRight;
  if (raw.hat & 4) p->buttons |= kPadDown;
  if (raw.hat & 8) p->buttons |= kPadLeft;
  auto axis = [&](int i) -> i16 { return i < raw.numAxes ? raw.axes[i] : 0; };
  p->thumbLX = axis(0);
  p->thumbLY = In_FlipAxis(axis(1));
  p->thumbRX = axis(2);
  p->thumbRY = In_FlipAxis(axis(3));
}

bool TriggerOn(u8 v) { return v > kTriggerThreshold; }

bool PadIndexOk(i32 pad) { return pad >= 0 && pad < kMaxPads; }

// Whether a bind value counts on a pad: held (or newly pressed) buttons,
// triggers above the threshold.
bool BindActive(const PadState& p, i32 bind, bool newOnly) {
  if (bind == kBindLeftTrigger) return TriggerOn(p.leftTrigger);
  if (bind == kBindRightTrigger) return TriggerOn(p.rightTrigger);
  u16 word = newOnly ? p.pressed : p.buttons;
  return (word & kBindBits[bind]) != 0;
}

i32 FirstActive(i32 pad, bool newOnly) {
  if (!PadIndexOk(pad)) return 0;
  const PadState& p = g_pads[pad];
  if (!p.connected) return 0;
  for (i32 b : kPriority)
    if (BindActive(p, b, newOnly)) return b;
  return 0;
}

void SendMotors(i32 pad, u16 low, u16 high) {
  if (!PadIndexOk(pad)) return;
  g_motorLow[pad] = low;
  g_motorHigh[pad] = high;
  // Switched off by the player: only a stop reaches the pad.
  if (!g_GameSettings.forcefeedback && (low || high)) return;
  In_SetPadRumble(pad, low, high);
}

// Joystick force-feedback kinds: strength and length of each.
void PlayJoystickKind(i32 pad, i32 kind) {
  if (!g_GameSettings.forcefeedback) return;
  f32 strength = 0.5f;
  u32 ms = 200;
  switch (kind) {
    case 1: strength = 0.35f; ms = 100; break;  // shot
    case 2: strength = 0.6f; ms = 120; break;   // heavy shot
    case 4: strength = 0.5f; ms = 300; break;   // roll
    case 6: strength = 1.0f; ms = 1000; break;  // dying
    case 8: strength = 0.4f; ms = 250; break;   // reload
    default: break;
  }
  In_PlayJoystickEffect(pad, strength, ms);
}

i32 ResolvePad(i32 pad) { return pad == -1 ? Input_GetActivePadIndex() : pad; }

}  // namespace

// ---- The poll ------------------------------------------------------------------

void XInput_Reset() {
  for (PadState& p : g_pads) p = PadState{};
  std::memset(g_rawPrev, 0, sizeof g_rawPrev);
  std::memset(g_rawPressed, 0, sizeof g_rawPressed);
  std::copy(std::begin(kDefaultCalibration), std::end(kDefaultCalibration), g_calibration);
  XInput_StopAllRumble();
  std::memset(g_PadIsXInput, 0, sizeof g_PadIsXInput);
  g_ActivePad = -1;
}

void XInput_Poll(f32 dt) {
  i32 w = 0, h = 0;
  Input_GetScreenSize(&w, &h);
  for (int i = 0; i < kMaxPads; ++i) {
    PadState& p = g_pads[i];
    InPad raw;
    In_GetPad(i, &raw);
    PadState old = p;
    if (!raw.connected) {
      p = PadState{};
      p.cursorX = old.cursorX;
      p.cursorY = old.cursorY;
      g_rawPrev[i] = g_rawPressed[i] = 0;
      continue;
    }
    p.connected = 1;
    p.isXInput = raw.isController ? 1 : 0;
    if (raw.isController) {
      p.buttons = raw.buttons;
      p.leftTrigger = raw.leftTrigger;
      p.rightTrigger = raw.rightTrigger;
      p.thumbLX = raw.thumbLX;
      p.thumbLY = raw.thumbLY;
      p.thumbRX = raw.thumbRX;
      p.thumbRY = raw.thumbRY;
      g_rawPressed[i] = 0;
    } else {
      g_rawPressed[i] = raw.rawButtons & ~g_rawPrev[i];
      g_rawPrev[i] = raw.rawButtons;
      ReadJoystick(raw, &p, raw.rawButtons);
    }
    p.buttonsPrev = old.connected ? old.buttons : 0;
    p.pressed = p.buttons & ~p.buttonsPrev;
    bool lWas = old.connected && old.leftTriggerHeld, rWas = old.connected && old.rightTriggerHeld;
    p.leftTriggerHeld = TriggerOn(p.leftTrigger);
    p.rightTriggerHeld = TriggerOn(p.rightTrigger);
    p.leftTriggerPressed = p.leftTriggerHeld && !lWas;
    p.rightTriggerPressed = p.rightTriggerHeld && !rWas;
    p.leftX = StickAxis(p.thumbLX, kLeftDeadZone);
    p.leftY = StickAxis(p.thumbLY, kLeftDeadZone);
    p.rightX = StickAxis(p.thumbRX, kRightDeadZone);
    p.rightY = StickAxis(p.thumbRY, kRightDeadZone);
    // The pad cursor: around the screen centre (where the camera keeps the
    // players) in the right stick's direction; it stays put at rest.
    if (!old.connected) {
      p.cursorX = w * 0.5f;
      p.cursorY = h * 0.5f;
    }
    if (p.rightX != 0 || p.rightY != 0) {
      f32 reach = kPadCursorReach * static_cast<f32>(h);
      p.cursorX = std::clamp(w * 0.5f + p.rightX * reach, 0.0f, static_cast<f32>(std::max(w - 1, 0)));
      p.cursorY = std::clamp(h * 0.5f - p.rightY * reach, 0.0f, static_cast<f32>(std::max(h - 1, 0)));
    }
  }
  XInput_UpdateRumble(dt);
}

// ---- Queries -------------------------------------------------------------------

PadState* Input_GetPadState(i32 pad) {
  if (!PadIndexOk(pad)) {
    g_emptyPad = PadState{};
    return &g_emptyPad;
  }
  return &g_pads[pad];
}

bool Input_IsPadConnected(i32 pad) { return PadIndexOk(pad) && g_pads[pad].connected; }

bool Input_IsXInputPad(i32 pad) { return PadIndexOk(pad) && g_PadIsXInput[pad]; }

i32 Input_CountXInputPads() {
  i32 n = 0;
  for (int i = 0; i < kMaxPads; ++i)
    if (g_PadIsXInput[i]) ++n;
  return n;
}

void Input_ScanControllers() {
  bool any = false;
  g_ActivePad = -1;
  for (int i = 0; i < kMaxPads; ++i) {
    InPad raw;
    In_GetPad(i, &raw);
    g_PadIsXInput[i] = raw.connected && raw.isController ? 1 : 0;
    if (raw.connected) {
      any = true;
      if (g_ActivePad < 0) g_ActivePad = i;
    }
  }
  g_PadIsXInput[kMaxPads] = any ? 1 : 0;
}

void Input_GetPadCursor(i32 pad, i32* x, i32* y) {
  const PadState* p = Input_GetPadState(pad);
  if (x) *x = static_cast<i32>(p->cursorX);
  if (y) *y = static_cast<i32>(p->cursorY);
}

bool Input_PadDpadLeft(i32 pad) { return (Input_GetPadState(ResolvePad(pad))->pressed & kPadLeft) != 0; }
bool Input_PadDpadRight(i32 pad) { return (Input_GetPadState(ResolvePad(pad))->pressed & kPadRight) != 0; }
bool Input_PadStickYBeyondNeg(i32 pad) { return Input_GetPadState(ResolvePad(pad))->leftY < -0.5f; }
bool Input_PadStickYBeyondPos(i32 pad) { return Input_GetPadState(ResolvePad(pad))->leftY > 0.5f; }

i32 XInput_GetNewButton(i32 pad) { return FirstActive(pad, true); }

i32 XInput_GetHeldButton(i32 pad) { return FirstActive(pad, false); }

bool XInput_GetButtonName(i32 code, wchar_t* buffer, i32 size, u8 /*flag*/) {
  static const wchar_t* const kNames[19] = {
      L"Not Assigned", L"Left Trigger", L"Right Trigger", L"A", L"B", L"X", L"Y", L"Start", L"Back",
      L"Left Shoulder", L"Right Shoulder", L"D-Pad Up", L"D-Pad Down", L"D-Pad Left", L"D-Pad Right",
      L"Left Stick", L"Right Stick", L"Guide", L"Not Assigned",
  };
  bool known = code >= 1 && code <= 18;
  if (!buffer || size <= 0) return known;
  std::wcsncpy(buffer, kNames[known ? code : 0], static_cast<size_t>(size - 1));
  buffer[size - 1] = 0;
  return known;
}

// ---- Rumble --------------------------------------------------------------------

RumbleEntry* XInput_StartRumble(i32 pad, u32 low, u32 high, f32 seconds, i32 kind) {
  if (!PadIndexOk(pad)) return nullptr;
  if (!g_PadIsXInput[pad]) {
    if (kind != 0) PlayJoystickKind(pad, kind);
    return nullptr;
  }
  u16 l = static_cast<u16>(std::min<u32>(low, 65535)), h = static_cast<u16>(std::min<u32>(high, 65535));
  for (RumbleEntry* e = g_rumble; e; e = e->next)
    if (e->pad == pad && e->low == l && e->high == h) return nullptr;
  RumbleEntry* e = new RumbleEntry;
  e->pad = pad;
  e->low = l;
  e->high = h;
  e->timeLeft = seconds;
  e->kind = kind;
  e->next = g_rumble;
  g_rumble = e;
  SendMotors(pad, l, h);
  return e;
}

void XInput_SetState(i32 pad, u16 low, u16 high) { SendMotors(pad, low, high); }

void XInput_UpdateRumble(f32 dt) {
  bool touched[kMaxPads] = {};
  RumbleEntry** link = &g_rumble;
  while (*link) {
    RumbleEntry* e = *link;
    e->timeLeft -= dt;
    if (e->timeLeft <= 0) {
      if (PadIndexOk(e->pad)) touched[e->pad] = true;
      *link = e->next;
      delete e;
    } else {
      link = &e->next;
    }
  }
  // A pad whose entry ended follows its strongest remaining one, or stops.
  for (int pad = 0; pad < kMaxPads; ++pad) {
    if (!touched[pad]) continue;
    u16 l = 0, h = 0;
    for (RumbleEntry* e = g_rumble; e; e = e->next)
      if (e->pad == pad) {
        l = std::max(l, e->low);
        h = std::max(h, e->high);
      }
    SendMotors(pad, l, h);
  }
}

void XInput_StopAllRumble() {
  bool had[kMaxPads] = {};
  while (g_rumble) {
    RumbleEntry* e = g_rumble;
    g_rumble = e->next;
    if (PadIndexOk(e->pad)) had[e->pad] = true;
    delete e;
  }
  for (int pad = 0; pad < kMaxPads; ++pad)
    if (had[pad]) SendMotors(pad, 0, 0);
}

void XInput_StopMotors() {
  for (int pad = 0; pad < kMaxPads; ++pad) SendMotors(pad, 0, 0);
}

const RumbleEntry* XInput_GetRumbleList() { return g_rumble; }

void XInput_GetMotors(i32 pad, u16* low, u16* high) {
  bool ok = PadIndexOk(pad);
  if (low) *low = ok ? g_motorLow[pad] : 0;
  if (high) *high = ok ? g_motorHigh[pad] : 0;
}

// ---- Calibration -----------------------------------------------------------------

void Input_ResetCalibrationMap() {
  for (i32& c : g_calibration) c = -1;
}

i32 Input_GetCalibration(i32 bindValue) {
  return bindValue >= 1 && bindValue <= 17 ? g_calibration[bindValue - 1] : -1;
}

i32 Input_CalibrationScreen(f32 x, f32 y, i32 step) {
  if (step < 0) step = 0;
  if (step >= 17) return 17;
  wchar_t text[64];
  std::swprintf(text, 64, L"Press controller button #%d", step + 1);
  Text_Draw(x, y, 0xFFFFFFFF, 1.0f, 1.0f, 0, text);
  i32 pad = g_ActivePad;
  if (!PadIndexOk(pad) || !g_pads[pad].connected || g_pads[pad].isXInput) return step;
  u32 pressed = g_rawPressed[pad];
  if (!pressed) return step;
  i32 raw = 0;
  while (!(pressed & (1u << raw))) ++raw;
  g_calibration[step] = raw;
  // Each raw button plays one control: the one pressed now leaves others.
  for (int i = 0; i < 17; ++i)
    if (i != step && g_calibration[i] == raw) g_calibration[i] = -1;
  g_rawPressed[pad] = 0;
  return step + 1;
}
