// SDL2 window with an OpenGL context, or an EGL surfaceless context when
// headless.
#include "platform/window/window.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <SDL.h>

#include <cstdio>
#include <cstdlib>

namespace {

struct WindowState {
  bool open = false;
  bool headless = false;
  int width = 0, height = 0;
  SDL_Window* window = nullptr;
  SDL_GLContext gl = nullptr;
  bool sdlVideo = false;
  EGLDisplay eglDisplay = EGL_NO_DISPLAY;
  EGLContext eglContext = EGL_NO_CONTEXT;
  bool vsync = false;
  bool cursorShown = true;
  bool cursorClipped = false;
  bool messageBoxes = true;
};
WindowState g_win;

bool SizeOk(const WindowParams& p) { return p.width > 0 && p.height > 0 && p.width <= 16384 && p.height <= 16384; }

// Full screen: the display's mode closest to the asked size and refresh.
bool SetClosestDisplayMode(SDL_Window* w, int display, const WindowParams& p) {
  SDL_DisplayMode want{}, got{};
  want.w = p.width;
  want.h = p.height;
  want.refresh_rate = p.refresh;
  return !SDL_GetClosestDisplayMode(display, &want, &got) || SDL_SetWindowDisplayMode(w, &got) == 0;
}

bool CreateSurfaceless(const WindowParams& p, std::string* error) {
  auto getPlatformDisplay =
      reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (!getPlatformDisplay) {
    *error = "EGL has no eglGetPlatformDisplayEXT";
    return false;
  }
  EGLDisplay d = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  EGLint major = 0, minor = 0;
  if (d == EGL_NO_DISPLAY || !eglInitialize(d, &major, &minor)) {
    *error = "no surfaceless EGL display";
    return false;
  }
  if (!eglBindAPI(EGL_OPENGL_API)) {
    eglTerminate(d);
    *error = "EGL cannot bind desktop OpenGL";
    return false;
  }
  const EGLint configAttribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_SURFACE_TYPE, 0, EGL_NONE};
  EGLConfig config = nullptr;
  EGLint count = 0;
  eglChooseConfig(d, configAttribs, &config, 1, &count);
  const EGLint ctxAttribs[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT,
                               EGL_NONE};
  EGLContext ctx = eglCreateContext(d, count > 0 ? config : EGLConfig(nullptr), EGL_NO_CONTEXT, ctxAttribs);
  if (ctx == EGL_NO_CONTEXT || !eglMakeCurrent(d, EGL_NO_SURFACE, EGL_NO_SURFACE, ctx)) {
    if (ctx != EGL_NO_CONTEXT) eglDestroyContext(d, ctx);
    eglTerminate(d);
    *error = "cannot create a surfaceless OpenGL context";
    return false;
  }
  g_win.eglDisplay = d;
  g_win.eglContext = ctx;
  g_win.width = p.width;
  g_win.height = p.height;
  return true;
}

bool CreateSdlWindow(const WindowParams& p, bool hidden, std::string* error) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    *error = std::string("SDL video: ") + SDL_GetError();
    return false;
  }
  g_win.sdlVideo = true;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

  Uint32 flags = SDL_WINDOW_OPENGL;
  if (hidden) flags |= SDL_WINDOW_HIDDEN;
  int displays = SDL_GetNumVideoDisplays();
  int adapter = (p.adapter >= 0 && p.adapter < displays) ? p.adapter : 0;
  int x = SDL_WINDOWPOS_CENTERED_DISPLAY(adapter), y = SDL_WINDOWPOS_CENTERED_DISPLAY(adapter);
  if (!hidden && p.mode == kWindowFullscreen) flags |= SDL_WINDOW_FULLSCREEN;
  if (!hidden && p.mode == kWindowBorderless) {
    flags |= SDL_WINDOW_BORDERLESS;
    SDL_Rect r;
    if (SDL_GetDisplayBounds(adapter, &r) == 0) {
      x = r.x;
      y = r.y;
    }
  }
  g_win.window = SDL_CreateWindow(p.title.c_str(), x, y, p.width, p.height, flags);
  if (!g_win.window) {
    *error = std::string("SDL_CreateWindow: ") + SDL_GetError();
    return false;
  }
  if (flags & SDL_WINDOW_FULLSCREEN) SetClosestDisplayMode(g_win.window, adapter, p);
  g_win.gl = SDL_GL_CreateContext(g_win.window);
  if (!g_win.gl) {
    *error = std::string("SDL_GL_CreateContext: ") + SDL_GetError();
    return false;
  }
  SDL_GL_MakeCurrent(g_win.window, g_win.gl);
  SDL_GL_SetSwapInterval(p.vsync ? 1 : 0);
  g_win.vsync = p.vsync;
  SDL_GL_GetDrawableSize(g_win.window, &g_win.width, &g_win.height);
  if (hidden) {
    // A hidden window still draws off screen into our own render target.
    g_win.width = p.width;
    g_win.height = p.height;
  }
  return true;
}

}  // namespace

bool Window_Create(const WindowParams& params, std::string* error) {
  std::string dummy;
  if (!error) error = &dummy;
  if (g_win.open) Window_Destroy();
  if (!SizeOk(params)) {
    *error = "bad window size";
    return false;
  }
  g_win.headless = params.headless;
  bool ok = false;
  if (params.headless) {
    std::string eglError;
    ok = CreateSurfaceless(params, &eglError);
    if (!ok && std::getenv("DISPLAY")) {
      std::string sdlError;
      ok = CreateSdlWindow(params, true, &sdlError);
      if (!ok) *error = eglError + "; " + sdlError;
    } else if (!ok) {
      *error = eglError;
    }
  } else {
    ok = CreateSdlWindow(params, false, error);
  }
  if (!ok) {
    Window_Destroy();
    return false;
  }
  g_win.open = true;
  g_win.cursorShown = true;
  g_win.cursorClipped = false;
  if (params.clipCursor) Window_ClipCursor(true);
  return true;
}

void Window_Destroy() {
  if (g_win.eglDisplay != EGL_NO_DISPLAY) {
    eglMakeCurrent(g_win.eglDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (g_win.eglContext != EGL_NO_CONTEXT) eglDestroyContext(g_win.eglDisplay, g_win.eglContext);
    // The display stays initialised: terminating it unloads the driver,
    // which leaves its own allocations unreachable (and a later window
    // gets the same display back anyway).
    eglReleaseThread();
  }
  g_win.eglDisplay = EGL_NO_DISPLAY;
  g_win.eglContext = EGL_NO_CONTEXT;
  if (g_win.gl) SDL_GL_DeleteContext(g_win.gl);
  g_win.gl = nullptr;
  if (g_win.window) {
    SDL_SetWindowGrab(g_win.window, SDL_FALSE);
    SDL_DestroyWindow(g_win.window);
  }
  g_win.window = nullptr;
  if (g_win.sdlVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  g_win.sdlVideo = false;
  g_win.open = false;
  g_win.vsync = false;
  g_win.width = g_win.height = 0;
}

bool Window_IsOpen() { return g_win.open; }

bool Window_IsHeadless() { return g_win.headless; }

SDL_Window* Window_GetSdlWindow() { return g_win.window; }

void Window_GetDrawableSize(int* width, int* height) {
  // A shown window can be resized by the user at any time.
  if (g_win.window && !g_win.headless) SDL_GL_GetDrawableSize(g_win.window, &g_win.width, &g_win.height);
  if (width) *width = g_win.width;
  if (height) *height = g_win.height;
}

namespace {

// The display the window is on (for centring and the borderless corner).
int WindowDisplay() {
  int d = SDL_GetWindowDisplayIndex(g_win.window);
  return d < 0 ? 0 : d;
}

}  // namespace

bool Window_Apply(const WindowParams& p, std::string* error) {
  std::string dummy;
  if (!error) error = &dummy;
  if (!g_win.open) {
    *error = "no window";
    return false;
  }
  if (!SizeOk(p)) {
    *error = "bad window size";
    return false;
  }
  if (!g_win.window || g_win.headless) {
    g_win.width = p.width;
    g_win.height = p.height;
    return true;
  }
  SDL_Window* w = g_win.window;
  bool ok = true;
  auto fail = [&](const char* step) {
    if (ok) *error = std::string(step) + ": " + SDL_GetError();
    ok = false;
  };
  const int display = WindowDisplay();
  if (p.mode == kWindowFullscreen) {
    SDL_SetWindowSize(w, p.width, p.height);
    if (!SetClosestDisplayMode(w, display, p)) fail("SDL_SetWindowDisplayMode");
    if (SDL_SetWindowFullscreen(w, SDL_WINDOW_FULLSCREEN) != 0) fail("SDL_SetWindowFullscreen");
  } else {
    if (SDL_SetWindowFullscreen(w, 0) != 0) fail("SDL_SetWindowFullscreen");
    SDL_SetWindowBordered(w, p.mode == kWindowBorderless ? SDL_FALSE : SDL_TRUE);
    SDL_SetWindowSize(w, p.width, p.height);
    SDL_Rect r;
    if (p.mode == kWindowBorderless && SDL_GetDisplayBounds(display, &r) == 0)
      SDL_SetWindowPosition(w, r.x, r.y);
    else
      SDL_SetWindowPosition(w, SDL_WINDOWPOS_CENTERED_DISPLAY(display), SDL_WINDOWPOS_CENTERED_DISPLAY(display));
  }
  // A driver without swap control (Xvfb's) keeps its own; not a failure.
  SDL_GL_SetSwapInterval(p.vsync ? 1 : 0);
  g_win.vsync = p.vsync;
  SDL_GL_GetDrawableSize(w, &g_win.width, &g_win.height);
  return ok;
}

int Window_GetMode() {
  if (!g_win.window || g_win.headless) return kWindowWindowed;
  const Uint32 flags = SDL_GetWindowFlags(g_win.window);
  if (flags & SDL_WINDOW_FULLSCREEN) return kWindowFullscreen;
  return (flags & SDL_WINDOW_BORDERLESS) ? kWindowBorderless : kWindowWindowed;
}

bool Window_GetVsync() { return g_win.window && !g_win.headless && g_win.vsync; }

void Window_SwapBuffers() {
  if (g_win.window && !g_win.headless) SDL_GL_SwapWindow(g_win.window);
}

void* Window_GetProcAddress(const char* name) {
  if (g_win.eglContext != EGL_NO_CONTEXT) return reinterpret_cast<void*>(eglGetProcAddress(name));
  if (g_win.gl) return SDL_GL_GetProcAddress(name);
  return nullptr;
}

void Window_ShowCursor(bool show) {
  g_win.cursorShown = show;
  if (g_win.window && !g_win.headless) SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

bool Window_IsCursorShown() { return g_win.cursorShown; }

void Window_SetCursorPos(int x, int y) {
  if (g_win.window && !g_win.headless) SDL_WarpMouseInWindow(g_win.window, x, y);
}

void Window_ClipCursor(bool clip) {
  g_win.cursorClipped = clip;
  if (g_win.window && !g_win.headless) SDL_SetWindowGrab(g_win.window, clip ? SDL_TRUE : SDL_FALSE);
}

bool Window_IsCursorClipped() { return g_win.cursorClipped; }

bool Window_ProbeGamma() {
  if (!g_win.window || g_win.headless) return false;
  if ((SDL_GetWindowFlags(g_win.window) & SDL_WINDOW_FULLSCREEN) == 0) return false;
  Uint16 r[256], g[256], b[256];
  return SDL_GetWindowGammaRamp(g_win.window, r, g, b) == 0;
}

bool Window_SetGammaRamp(const std::uint16_t* red, const std::uint16_t* green, const std::uint16_t* blue) {
  if (!g_win.window || g_win.headless) return false;
  return SDL_SetWindowGammaRamp(g_win.window, red, green, blue) == 0;
}

std::vector<WindowDisplayMode> Window_ListDisplayModes(int adapter) {
  std::vector<WindowDisplayMode> out;
  if (!g_win.sdlVideo || g_win.headless) return out;
  int n = SDL_GetNumDisplayModes(adapter);
  for (int i = 0; i < n; ++i) {
    SDL_DisplayMode m;
    if (SDL_GetDisplayMode(adapter, i, &m) == 0) out.push_back({m.w, m.h, m.refresh_rate});
  }
  return out;
}

void Window_FatalError(const std::string& title, const std::string& text) {
  std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
  if (!g_win.messageBoxes || g_win.headless || std::getenv("KORVANE_TEST")) return;
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), g_win.window);
}

void Window_SetMessageBoxesEnabled(bool on) { g_win.messageBoxes = on; }
