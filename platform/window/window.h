// The window layer: one game window with an OpenGL context (SDL2), or, for
// headless runs, an off-screen OpenGL context without any window (EGL,
// Mesa's surfaceless platform), so that drawing still happens with no
// display. Also the cursor (shown, hidden, moved, clipped), the gamma ramp,
// the display-mode list and the fatal-error message box.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SDL_Window;

enum WindowMode : int {
  kWindowFullscreen = 0,
  kWindowWindowed = 1,
  kWindowBorderless = 2,
};

struct WindowParams {
  int width = 1280;
  int height = 720;
  int mode = kWindowWindowed;
  int refresh = 0;   // full screen only; 0 = the display's own
  int adapter = 0;   // display index
  bool vsync = true;
  bool headless = false;  // no window: an off-screen context of width x height
  bool clipCursor = false;
  std::string title = "Korvane";
};

// Creates the window (or the off-screen context) and makes its OpenGL
// context current. Headless tries the surfaceless context first and falls
// back to a hidden window when a display is there. False with a message in
// *error on failure; nothing is left open then.
bool Window_Create(const WindowParams& params, std::string* error);
void Window_Destroy();
bool Window_IsOpen();
// True when there is no visible window (off-screen context or hidden window).
bool Window_IsHeadless();
// The SDL window, null when headless without one (for the event pump).
SDL_Window* Window_GetSdlWindow();
// Size of the drawable area in pixels (the off-screen size when headless).
void Window_GetDrawableSize(int* width, int* height);
// Changes the open window to the size, style (full screen at the closest
// display mode with the refresh, windowed centred on its display, or
// borderless at the display's corner) and vsync of params. Headless only
// the size is kept (the off-screen size). Title, adapter changes of an open
// window, cursor clipping and headless itself are not changed here. False
// with a message when SDL refuses a step; the steps that worked stay.
bool Window_Apply(const WindowParams& params, std::string* error);
// The style the window has now (kWindowWindowed when headless), and the
// vsync it was last given (false when headless; whether the driver can
// sync is its own affair).
int Window_GetMode();
bool Window_GetVsync();
// Shows the default framebuffer's contents (no-op without a window).
void Window_SwapBuffers();
// Looks up an OpenGL entry point of the current context.
void* Window_GetProcAddress(const char* name);

// Cursor: shown or hidden, moved (window pixels), kept inside the window.
void Window_ShowCursor(bool show);
bool Window_IsCursorShown();
void Window_SetCursorPos(int x, int y);
void Window_ClipCursor(bool clip);
bool Window_IsCursorClipped();

// Gamma: true when the window can change the display's gamma ramp (only a
// full-screen window can). Ramps are 256 entries per channel, 0..65535.
bool Window_ProbeGamma();
bool Window_SetGammaRamp(const std::uint16_t* red, const std::uint16_t* green, const std::uint16_t* blue);

struct WindowDisplayMode {
  int width = 0;
  int height = 0;
  int refresh = 0;
};
// The display modes of a display, largest first; empty when headless or
// unknown.
std::vector<WindowDisplayMode> Window_ListDisplayModes(int adapter);

// A fatal start-up failure: always written to stderr, and shown in a
// message box when message boxes are on (they are off when headless or
// under tests, where nobody could close one).
void Window_FatalError(const std::string& title, const std::string& text);
void Window_SetMessageBoxesEnabled(bool on);
