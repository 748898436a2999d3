// The device checks of the main loop (lost, reset, objects released and
// restored) and the display settings: mode, window style and vsync applied
// to the window, and the back buffer following the window's size.
#include "engine/engine.h"
#include "platform/window/window.h"
#include "render/render.h"

namespace {

// The back-buffer size the next reset makes (0: keep the current one).
i32 g_wantWidth = 0, g_wantHeight = 0;

// Gives the back buffer a new size now when the device can take it, else
// leaves the size for the reset the main loop makes once the device is back.
void ResizeBackBuffer(i32 w, i32 h) {
  GfxDevice* dev = Gfx_GetDevice();
  if (!dev) return;
  g_wantWidth = w;
  g_wantHeight = h;
  if (dev->TestCooperativeLevel() != kGfxOk || dev->InScene()) return;
  if (w == Gfx_GetScreenWidth() && h == Gfx_GetScreenHeight()) return;
  Gfx_ReleaseDeviceObjects();
  Gfx_ResetDevice();
  Gfx_RestoreDeviceObjects();
}

const wchar_t* ModeName(int mode) {
  switch (mode) {
    case kWindowFullscreen:
      return L"full screen";
    case kWindowBorderless:
      return L"borderless";
    default:
      return L"windowed";
  }
}

}  // namespace

i32 Gfx_TestDevice() {
  GfxDevice* dev = Gfx_GetDevice();
  if (!dev) return 0;
  switch (dev->TestCooperativeLevel()) {
    case kGfxOk:
      return 0;
    case kGfxDeviceNotReset:
      return 2;
    default:
      return 1;
  }
}

bool Gfx_ResetDevice() {
  GfxDevice* dev = Gfx_GetDevice();
  if (!dev) return false;
  const i32 oldW = Gfx_GetScreenWidth(), oldH = Gfx_GetScreenHeight();
  const i32 w = g_wantWidth > 0 ? g_wantWidth : oldW, h = g_wantHeight > 0 ? g_wantHeight : oldH;
  if (dev->TestCooperativeLevel() == kGfxDeviceLost) return false;  // not yet
  GfxResult r = dev->Reset(w, h);
  if (r != kGfxOk && (w != oldW || h != oldH) && oldW > 0 && oldH > 0) {
    // The new size could not be made: go on at the old one.
    Console_Printf(L"Gfx_ResetDevice(%dx%d): Failed; keeping %dx%d", w, h, oldW, oldH);
    r = dev->Reset(oldW, oldH);
  }
  if (r != kGfxOk) {
    Console_Printf(L"Gfx_ResetDevice(): Failed");
    return false;
  }
  g_wantWidth = Gfx_GetScreenWidth();
  g_wantHeight = Gfx_GetScreenHeight();
  return true;
}

void Gfx_ReleaseDeviceObjects() {
  // Textures, fonts, the effect textures, the level buffers and the blood
  // layer are OpenGL objects and survive a loss; nothing the renderer holds
  // has the back buffer's size yet.
}

void Gfx_RestoreDeviceObjects() {
  GfxDevice* dev = Gfx_GetDevice();
  if (!dev || dev->TestCooperativeLevel() != kGfxOk) return;
  // A reset leaves the device's states at their defaults: the renderer's
  // own defaults and the camera go back in.
  Gfx_SetDefaultRenderStates(dev);
  Render_SetViewProjection(Render_GetView(), Render_GetProjection());
}

void Gfx_ApplyDisplaySettings() {
  if (!Window_IsOpen() || !Gfx_GetDevice()) return;
  VideoSettings& v = g_VideoSettings;
  WindowParams p;
  p.width = Gfx_GetScreenWidth();
  p.height = Gfx_GetScreenHeight();
  p.refresh = v.vid_refresh;
  p.adapter = v.vid_adapter;
  p.headless = Window_IsHeadless();
  if (!v.modes.empty()) {
    const i32 i = v.modeIndex;
    if (i < 0 || static_cast<size_t>(i) >= v.modes.size()) {
      Console_Printf(L"Display mode %d is not in the list of %d; keeping %dx%d", i, static_cast<int>(v.modes.size()),
                     p.width, p.height);
    } else if (!Gfx_IsUsableScreenSize(v.modes[i].width, v.modes[i].height)) {
      Console_Printf(L"Display mode %dx%d refused; keeping %dx%d", v.modes[i].width, v.modes[i].height, p.width,
                     p.height);
    } else {
      p.width = v.modes[i].width;
      p.height = v.modes[i].height;
      p.refresh = v.modes[i].refresh;
    }
  }
  p.mode = g_DisplayMode == 0 ? kWindowFullscreen : (g_DisplayMode >= 2 ? kWindowBorderless : kWindowWindowed);
  p.vsync = v.vid_vsync != 0;
  // Antialiasing is the scene target's multisampling, which the next frame
  // makes from vid_antialiasing (Render_SetupFrameTargets).

  // Only a full-screen window owns the gamma ramp: the desktop gets a
  // straight one back before the window leaves full screen.
  const i32 brightness = Gfx_GetBrightness();
  if (Gfx_IsGammaSupported() && p.mode != kWindowFullscreen) Gfx_SetBrightness(70);
  std::string error;
  if (!Window_Apply(p, &error)) Console_Printf(L"Window_Apply(): Failed (%hs)", error.c_str());
  if (!Window_IsHeadless()) Gfx_ProbeGamma();
  Gfx_SetBrightness(brightness);

  // What was applied is what pcini.txt saves.
  v.vid_width = p.width;
  v.vid_height = p.height;
  v.vid_refresh = p.refresh;
  v.vid_windowed = p.mode != kWindowFullscreen;
  v.vid_borderless = p.mode == kWindowBorderless;
  g_DisplayMode = p.mode;

  ResizeBackBuffer(p.width, p.height);
  Console_Printf(L"Display settings: %dx%d, %ls, vsync %ls", Gfx_GetScreenWidth(), Gfx_GetScreenHeight(),
                 ModeName(p.mode), p.vsync ? L"on" : L"off");
}

void Gfx_OnWindowResized(i32 width, i32 height) {
  if (width <= 0 || height <= 0) return;  // minimised
  if (!Gfx_IsUsableScreenSize(width, height)) {
    Console_Printf(L"Window size %dx%d: the back buffer keeps %dx%d", width, height, Gfx_GetScreenWidth(),
                   Gfx_GetScreenHeight());
    return;
  }
  ResizeBackBuffer(width, height);
}
