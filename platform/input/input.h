// The input layer: keyboard, mouse, game pads and joysticks over SDL2, and
// the one event pump of the program.
//
// Keys are reported by the game's own scan codes (the DirectInput set:
// 0x01 Escape, 0x1E A, 0xC8 Up ...). Game controllers that SDL can map are
// reported as pads with XInput button bits; any other joystick is a generic
// joystick with raw buttons, axes and a hat, which the game calibrates.
//
// The pump is the only caller of SDL_PollEvent. Each call takes one event:
// input events update the state kept here, and what the window procedure
// needs (quit, focus, size, key presses, typed characters, device changes)
// is handed back. Synthetic events (input scripts, tests) are queued ahead
// of the system's and take exactly the same path.
#pragma once

#include <cstdint>

constexpr int kInPadSlots = 4;
constexpr int kInMouseButtons = 5;
constexpr int kInMaxRawButtons = 32;
constexpr int kInMaxAxes = 6;

// XInput button bits.
constexpr uint16_t kPadUp = 0x0001, kPadDown = 0x0002, kPadLeft = 0x0004, kPadRight = 0x0008;
constexpr uint16_t kPadStart = 0x0010, kPadBack = 0x0020, kPadLeftThumb = 0x0040, kPadRightThumb = 0x0080;
constexpr uint16_t kPadLeftShoulder = 0x0100, kPadRightShoulder = 0x0200, kPadGuide = 0x0400;
constexpr uint16_t kPadA = 0x1000, kPadB = 0x2000, kPadX = 0x4000, kPadY = 0x8000;

// A y axis turned round (down-positive devices to the pads' up-positive
// convention); -32768 has no opposite and becomes 32767.
inline int16_t In_FlipAxis(int16_t v) { return v == -32768 ? 32767 : static_cast<int16_t>(-v); }

// What the pump hands back.
enum class InMessage : uint8_t {
  None,            // an input event, already applied to the state here
  Quit,            // the window was closed or a quit was requested
  FocusGained,
  FocusLost,       // key and button state is released
  Resized,         // width, height
  Minimized,
  Restored,
  KeyDown,         // scanCode, virtualKey (repeats included)
  Char,            // character (a code point; Backspace 8 and Enter 13 too)
  DevicesChanged,  // a pad or joystick came or went
};

struct InEvent {
  InMessage type = InMessage::None;
  uint8_t scanCode = 0;
  uint32_t virtualKey = 0;  // Windows-style virtual-key code
  uint32_t character = 0;
  int32_t width = 0, height = 0;
};

// Synthetic input.
enum class InSynthKind : uint8_t {
  Key,            // code (scan code), down
  MouseMove,      // x, y (absolute)
  MouseButton,    // code 0..4 (left, right, middle, 4, 5), down
  Wheel,          // x = notches (positive away from the user)
  PadConnect,     // pad slot: a mapped controller appears there
  PadDisconnect,
  PadButton,      // pad, code = bit index of the XInput word, down
  PadStick,       // pad, code 0 left / 1 right, fx, fy in -1..1 (y up)
  PadTrigger,     // pad, code 0 left / 1 right, x = 0..255
  Text,           // character
  Quit,
};

struct InSynthEvent {
  InSynthKind kind = InSynthKind::Key;
  int32_t pad = 0;
  uint32_t code = 0;
  bool down = false;
  int32_t x = 0, y = 0;
  float fx = 0, fy = 0;
  uint32_t character = 0;
};

// Starts the event pump. With devices, game controllers, joysticks and
// haptics are opened too (headless runs go without them). False when SDL's
// event system cannot start.
bool In_Init(bool withDevices);
void In_Shutdown();
bool In_IsStarted();

void In_PushEvent(const InSynthEvent& ev);
// Takes one event; false when none is waiting.
bool In_PollEvent(InEvent* out);

// Current keyboard state by scan code (nonzero while down); codes 240 and
// above are never set here (the mouse buttons live in InMouse).
void In_GetKeys(uint8_t out[256]);

struct InMouse {
  int32_t x = 0, y = 0;     // window pixels
  int32_t dx = 0, dy = 0;   // motion since the last take
  int32_t wheel = 0;        // wheel since the last take, 120 per notch
  bool moved = false;       // any motion since the last take
  uint8_t buttons[kInMouseButtons] = {};
};
// The mouse state with the motion and wheel gathered since the last call.
void In_TakeMouse(InMouse* out);
// Moves the pointer (in the window when there is one).
void In_WarpMouse(int32_t x, int32_t y);
void In_ShowSystemCursor(bool show);
// Keeps the pointer inside the window (the clipcursor option).
void In_ClipCursor(bool clip);

struct InPad {
  bool connected = false;
  bool isController = false;  // mapped by SDL (XInput-like); else a generic joystick
  bool canRumble = false;
  // Mapped controllers.
  uint16_t buttons = 0;  // XInput bits
  uint8_t leftTrigger = 0, rightTrigger = 0;
  int16_t thumbLX = 0, thumbLY = 0, thumbRX = 0, thumbRY = 0;  // y positive up
  // Generic joysticks.
  int32_t numButtons = 0;
  uint32_t rawButtons = 0;  // bit i: raw button i down
  int32_t numAxes = 0;
  int16_t axes[kInMaxAxes] = {};
  uint8_t hat = 0;  // bit 0 up, 1 right, 2 down, 3 left
};
// The state of a pad slot 0..3; false for a slot out of range.
bool In_GetPad(int slot, InPad* out);
// Sets both motors of a mapped controller until changed.
void In_SetPadRumble(int slot, uint16_t low, uint16_t high);
// One force-feedback effect on a generic joystick: strength 0..1.
bool In_PlayJoystickEffect(int slot, float strength, uint32_t ms);

// The SDL scan code's game scan code and virtual key (0 when unmapped).
uint8_t In_ScanCodeFromSdl(int sdlScancode);
uint32_t In_VirtualKeyFromScanCode(uint8_t scanCode);
