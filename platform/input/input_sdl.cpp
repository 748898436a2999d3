// The SDL2 back end of the input layer: the event pump, keyboard, mouse,
// game controllers, generic joysticks and their force feedback.
#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <deque>

#include "platform/input/input.h"
#include "platform/system/system.h"

namespace {

struct PadSlot {
  bool used = false;
  bool synthetic = false;  // driven by synthetic events only
  SDL_JoystickID instance = -1;
  SDL_GameController* controller = nullptr;
  SDL_Joystick* joystick = nullptr;
  SDL_Haptic* haptic = nullptr;
  bool hapticRumble = false;
  InPad state;  // the synthetic state, or the last state read
};

bool g_started = false;
Uint32 g_subsystems = 0;
std::deque<InSynthEvent> g_synthetic;
std::deque<uint32_t> g_pendingChars;  // the rest of a text event
uint8_t g_keys[256] = {};
InMouse g_mouse;
PadSlot g_pads[kInPadSlots];

bool HasVideo() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

void ReleaseAll() {
  std::memset(g_keys, 0, sizeof g_keys);
  std::memset(g_mouse.buttons, 0, sizeof g_mouse.buttons);
}

// UTF-8 text of an SDL text event into code points; bytes that are no
// character and control characters are dropped.
void QueueText(const char* s) {
  for (wchar_t c : Sys_Utf8ToWide(s))
    if (c >= 0x20 && c != L'\xFFFD') g_pendingChars.push_back(static_cast<uint32_t>(c));
}

int FreePadSlot() {
  for (int i = 0; i < kInPadSlots; ++i)
    if (!g_pads[i].used) return i;
  return -1;
}

int PadSlotOf(SDL_JoystickID id) {
  for (int i = 0; i < kInPadSlots; ++i)
    if (g_pads[i].used && !g_pads[i].synthetic && g_pads[i].instance == id) return i;
  return -1;
}

void ClosePad(int slot) {
  PadSlot& p = g_pads[slot];
  if (p.haptic) SDL_HapticClose(p.haptic);
  if (p.controller) SDL_GameControllerClose(p.controller);
  else if (p.joystick) SDL_JoystickClose(p.joystick);
  p = PadSlot{};
}

// A joystick was plugged in: a mapped controller or a generic joystick.
bool OpenDevice(int deviceIndex) {
  int slot = FreePadSlot();
  if (slot < 0) return false;
  PadSlot& p = g_pads[slot];
  if (SDL_IsGameController(deviceIndex)) {
    p.controller = SDL_GameControllerOpen(deviceIndex);
    if (!p.controller) return false;
    p.joystick = SDL_GameControllerGetJoystick(p.controller);
  } else {
    p.joystick = SDL_JoystickOpen(deviceIndex);
    if (!p.joystick) return false;
    if (SDL_WasInit(SDL_INIT_HAPTIC) && SDL_JoystickIsHaptic(p.joystick) == SDL_TRUE) {
      p.haptic = SDL_HapticOpenFromJoystick(p.joystick);
      if (p.haptic && SDL_HapticRumbleSupported(p.haptic) == SDL_TRUE && SDL_HapticRumbleInit(p.haptic) == 0)
        p.hapticRumble = true;
    }
  }
  SDL_JoystickID id = SDL_JoystickInstanceID(p.joystick);
  if (PadSlotOf(id) >= 0) {  // already open (controller and joystick events both arrive)
    ClosePad(slot);
    return false;
  }
  p.used = true;
  p.instance = id;
  p.state = InPad{};
  p.state.connected = true;
  p.state.isController = p.controller != nullptr;
  return true;
}

void ReadDevice(PadSlot& p) {
  InPad& s = p.state;
  if (p.controller) {
    SDL_GameController* c = p.controller;
    struct { SDL_GameControllerButton b; uint16_t bit; } const kMap[] = {
        {SDL_CONTROLLER_BUTTON_DPAD_UP, kPadUp},       {SDL_CONTROLLER_BUTTON_DPAD_DOWN, kPadDown},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, kPadLeft},   {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, kPadRight},
        {SDL_CONTROLLER_BUTTON_START, kPadStart},      {SDL_CONTROLLER_BUTTON_BACK, kPadBack},
        {SDL_CONTROLLER_BUTTON_LEFTSTICK, kPadLeftThumb}, {SDL_CONTROLLER_BUTTON_RIGHTSTICK, kPadRightThumb},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, kPadLeftShoulder},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, kPadRightShoulder},
        {SDL_CONTROLLER_BUTTON_GUIDE, kPadGuide},      {SDL_CONTROLLER_BUTTON_A, kPadA},
        {SDL_CONTROLLER_BUTTON_B, kPadB},              {SDL_CONTROLLER_BUTTON_X, kPadX},
        {SDL_CONTROLLER_BUTTON_Y, kPadY},
    };
    s.buttons = 0;
    for (const auto& m : kMap)
      if (SDL_GameControllerGetButton(c, m.b)) s.buttons |= m.bit;
    // Triggers come as 0..32767; pads report 0..255.
    s.leftTrigger = static_cast<uint8_t>(std::clamp<int>(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERLEFT), 0, 32767) * 255 / 32767);
    s.rightTrigger = static_cast<uint8_t>(std::clamp<int>(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERRIGHT), 0, 32767) * 255 / 32767);
    s.thumbLX = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX);
    s.thumbLY = In_FlipAxis(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY));
    s.thumbRX = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_RIGHTX);
    s.thumbRY = In_FlipAxis(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_RIGHTY));
    s.canRumble = SDL_GameControllerHasRumble(c) == SDL_TRUE;
  } else if (p.joystick) {
    SDL_Joystick* j = p.joystick;
    s.numButtons = std::min(SDL_JoystickNumButtons(j), kInMaxRawButtons);
    s.rawButtons = 0;
    for (int i = 0; i < s.numButtons; ++i)
      if (SDL_JoystickGetButton(j, i)) s.rawButtons |= 1u << i;
    s.numAxes = std::min(SDL_JoystickNumAxes(j), kInMaxAxes);
    for (int i = 0; i < s.numAxes; ++i) s.axes[i] = SDL_JoystickGetAxis(j, i);
    s.hat = 0;
    if (SDL_JoystickNumHats(j) > 0) {
      Uint8 h = SDL_JoystickGetHat(j, 0);
      if (h & SDL_HAT_UP) s.hat |= 1;
      if (h & SDL_HAT_RIGHT) s.hat |= 2;
      if (h & SDL_HAT_DOWN) s.hat |= 4;
      if (h & SDL_HAT_LEFT) s.hat |= 8;
    }
    s.canRumble = p.hapticRumble;
  }
}

// A key went down or up: the key state, and for a press the window
// procedure's message. A window also reports Backspace and Enter as
// characters.
InEvent KeyEvent(uint8_t code, bool down) {
  InEvent out;
  g_keys[code] = down ? 0x80 : 0;
  if (!down) return out;
  out.type = InMessage::KeyDown;
  out.scanCode = code;
  out.virtualKey = In_VirtualKeyFromScanCode(code);
  if (out.virtualKey == 0x08 || out.virtualKey == 0x0D) g_pendingChars.push_back(out.virtualKey);
  return out;
}

int16_t StickValue(float f) {
  f = std::clamp(f, -1.0f, 1.0f);
  return static_cast<int16_t>(f * 32767.0f);
}

// Applies one synthetic event; returns what the window procedure sees.
InEvent ApplySynthetic(const InSynthEvent& e) {
  InEvent out;
  auto padOk = [&] { return e.pad >= 0 && e.pad < kInPadSlots; };
  switch (e.kind) {
    case InSynthKind::Key:
      if (e.code > 0 && e.code < 240) out = KeyEvent(static_cast<uint8_t>(e.code), e.down);
      break;
    case InSynthKind::MouseMove:
      g_mouse.dx += e.x - g_mouse.x;
      g_mouse.dy += e.y - g_mouse.y;
      g_mouse.x = e.x;
      g_mouse.y = e.y;
      g_mouse.moved = true;
      break;
    case InSynthKind::MouseButton:
      if (e.code < kInMouseButtons) g_mouse.buttons[e.code] = e.down ? 0x80 : 0;
      break;
    case InSynthKind::Wheel:
      g_mouse.wheel += e.x * 120;
      break;
    case InSynthKind::PadConnect:
      if (padOk()) {
        if (g_pads[e.pad].used && !g_pads[e.pad].synthetic) ClosePad(e.pad);
        g_pads[e.pad] = PadSlot{};
        g_pads[e.pad].used = g_pads[e.pad].synthetic = true;
        g_pads[e.pad].state.connected = true;
        g_pads[e.pad].state.isController = true;
        g_pads[e.pad].state.canRumble = true;
        out.type = InMessage::DevicesChanged;
      }
      break;
    case InSynthKind::PadDisconnect:
      if (padOk() && g_pads[e.pad].used) {
        ClosePad(e.pad);
        out.type = InMessage::DevicesChanged;
      }
      break;
    case InSynthKind::PadButton:
      if (padOk() && g_pads[e.pad].synthetic && e.code < 16) {
        uint16_t bit = static_cast<uint16_t>(1u << e.code);
        InPad& s = g_pads[e.pad].state;
        s.buttons = e.down ? (s.buttons | bit) : (s.buttons & ~bit);
      }
      break;
    case InSynthKind::PadStick:
      if (padOk() && g_pads[e.pad].synthetic) {
        InPad& s = g_pads[e.pad].state;
        if (e.code == 0) { s.thumbLX = StickValue(e.fx); s.thumbLY = StickValue(e.fy); }
        else { s.thumbRX = StickValue(e.fx); s.thumbRY = StickValue(e.fy); }
      }
      break;
    case InSynthKind::PadTrigger:
      if (padOk() && g_pads[e.pad].synthetic) {
        uint8_t v = static_cast<uint8_t>(std::clamp(e.x, 0, 255));
        if (e.code == 0) g_pads[e.pad].state.leftTrigger = v;
        else g_pads[e.pad].state.rightTrigger = v;
      }
      break;
    case InSynthKind::Text:
      if (e.character) {
        out.type = InMessage::Char;
        out.character = e.character;
      }
      break;
    case InSynthKind::Quit:
      out.type = InMessage::Quit;
      break;
  }
  return out;
}

InEvent ApplySdl(const SDL_Event& ev) {
  InEvent out;
  switch (ev.type) {
    case SDL_QUIT:
      out.type = InMessage::Quit;
      break;
    case SDL_WINDOWEVENT:
      switch (ev.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED: out.type = InMessage::FocusGained; break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          ReleaseAll();
          out.type = InMessage::FocusLost;
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          out.type = InMessage::Resized;
          out.width = ev.window.data1;
          out.height = ev.window.data2;
          break;
        case SDL_WINDOWEVENT_MINIMIZED: out.type = InMessage::Minimized; break;
        case SDL_WINDOWEVENT_RESTORED: out.type = InMessage::Restored; break;
        default: break;
      }
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      uint8_t code = In_ScanCodeFromSdl(ev.key.keysym.scancode);
      if (code) out = KeyEvent(code, ev.type == SDL_KEYDOWN);
      break;
    }
    case SDL_TEXTINPUT:
      QueueText(ev.text.text);
      break;
    case SDL_MOUSEMOTION:
      g_mouse.x = ev.motion.x;
      g_mouse.y = ev.motion.y;
      g_mouse.dx += ev.motion.xrel;
      g_mouse.dy += ev.motion.yrel;
      g_mouse.moved = true;
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // SDL: 1 left, 2 middle, 3 right, 4, 5; the game: left, right, middle, 4, 5.
      static const int kOrder[] = {-1, 0, 2, 1, 3, 4};
      if (ev.button.button >= 1 && ev.button.button <= 5)
        g_mouse.buttons[kOrder[ev.button.button]] = ev.type == SDL_MOUSEBUTTONDOWN ? 0x80 : 0;
      break;
    }
    case SDL_MOUSEWHEEL: {
      int notches = ev.wheel.y;
      if (ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
      g_mouse.wheel += notches * 120;
      break;
    }
    case SDL_JOYDEVICEADDED:
      if (OpenDevice(ev.jdevice.which)) out.type = InMessage::DevicesChanged;
      break;
    case SDL_JOYDEVICEREMOVED: {
      int slot = PadSlotOf(ev.jdevice.which);
      if (slot >= 0) {
        ClosePad(slot);
        out.type = InMessage::DevicesChanged;
      }
      break;
    }
    default:
      break;
  }
  return out;
}

}  // namespace

bool In_Init(bool withDevices) {
  if (g_started) return true;
  Uint32 flags = SDL_INIT_EVENTS;
  if (withDevices) flags |= SDL_INIT_GAMECONTROLLER | SDL_INIT_JOYSTICK | SDL_INIT_HAPTIC;
  if (SDL_InitSubSystem(flags) != 0) {
    // Devices are optional; the pump is not.
    if (!withDevices || SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) return false;
    flags = SDL_INIT_EVENTS;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_JOYSTICK) == 0)
      flags |= SDL_INIT_GAMECONTROLLER | SDL_INIT_JOYSTICK;
  }
  g_subsystems = flags;
  g_started = true;
  g_synthetic.clear();
  g_pendingChars.clear();
  ReleaseAll();
  g_mouse = InMouse{};
  // Devices present at start arrive as device-added events.
  return true;
}

void In_Shutdown() {
  if (!g_started) return;
  for (int i = 0; i < kInPadSlots; ++i)
    if (g_pads[i].used) ClosePad(i);
  SDL_QuitSubSystem(g_subsystems);
  g_subsystems = 0;
  // The last user of SDL also lets go of what SDL_Init took for itself.
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
  g_started = false;
  g_synthetic.clear();
  g_pendingChars.clear();
}

bool In_IsStarted() { return g_started; }

void In_PushEvent(const InSynthEvent& ev) { g_synthetic.push_back(ev); }

bool In_PollEvent(InEvent* out) {
  *out = InEvent{};
  if (!g_pendingChars.empty()) {
    out->type = InMessage::Char;
    out->character = g_pendingChars.front();
    g_pendingChars.pop_front();
    return true;
  }
  if (!g_synthetic.empty()) {
    InSynthEvent e = g_synthetic.front();
    g_synthetic.pop_front();
    *out = ApplySynthetic(e);
    return true;
  }
  if (!g_started) return false;
  SDL_Event ev;
  if (!SDL_PollEvent(&ev)) return false;
  *out = ApplySdl(ev);
  return true;
}

void In_GetKeys(uint8_t out[256]) { std::memcpy(out, g_keys, 256); }

void In_TakeMouse(InMouse* out) {
  *out = g_mouse;
  g_mouse.dx = g_mouse.dy = 0;
  g_mouse.wheel = 0;
  g_mouse.moved = false;
}

void In_WarpMouse(int32_t x, int32_t y) {
  g_mouse.x = x;
  g_mouse.y = y;
  if (!g_started || !HasVideo()) return;
  SDL_Window* w = SDL_GetMouseFocus();
  if (!w) w = SDL_GetKeyboardFocus();
  if (w) SDL_WarpMouseInWindow(w, x, y);
}

void In_ShowSystemCursor(bool show) {
  if (g_started && HasVideo()) SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

void In_ClipCursor(bool clip) {
  if (!g_started || !HasVideo()) return;
  SDL_Window* w = SDL_GetKeyboardFocus();
  if (w) SDL_SetWindowGrab(w, clip ? SDL_TRUE : SDL_FALSE);
}

bool In_GetPad(int slot, InPad* out) {
  *out = InPad{};
  if (slot < 0 || slot >= kInPadSlots) return false;
  PadSlot& p = g_pads[slot];
  if (!p.used) return true;
  if (!p.synthetic) ReadDevice(p);
  *out = p.state;
  return true;
}

void In_SetPadRumble(int slot, uint16_t low, uint16_t high) {
  if (slot < 0 || slot >= kInPadSlots) return;
  PadSlot& p = g_pads[slot];
  if (!p.used || !p.controller) return;
  // Held until changed; the game's timed entries stop it.
  SDL_GameControllerRumble(p.controller, low, high, 0xFFFF);
}

bool In_PlayJoystickEffect(int slot, float strength, uint32_t ms) {
  if (slot < 0 || slot >= kInPadSlots) return false;
  PadSlot& p = g_pads[slot];
  if (!p.used || !p.haptic || !p.hapticRumble) return false;
  return SDL_HapticRumblePlay(p.haptic, std::clamp(strength, 0.0f, 1.0f), ms) == 0;
}

// libdbus, which SDL opens when a desktop session is there, keeps buffers it
// never frees; the leak checker of sanitized builds is told to let them be.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
