// The window, the device and the screen services.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/engine.h"
#include "platform/system/system.h"
#include "platform/window/window.h"
#include "render/draw2d.h"
#include "render/fxdraw.h"
#include "render/render.h"

namespace {

GfxDevice* g_device = nullptr;
u32 g_frameStartTime = 0;
u32 g_presentCount = 0;
bool g_gammaSupported = false;
i32 g_brightness = 70;

struct LineVertex {
  f32 x, y, z;
  u32 colour;
};

void DrawWorldLines(const LineVertex* v, u32 lines) {
  GfxDevice* dev = g_device;
  if (!dev) return;
  Gfx_SetTransform(dev, kGfxWorld, Mat4_Identity());
  dev->SetTexture(0, nullptr);
  dev->SetFVF(kGfxFvfXyz | kGfxFvfDiffuse);
  dev->DrawPrimitiveUP(kGfxLineList, lines, v, sizeof(LineVertex));
}

// The device set-up's part of the video settings: the multisampling the
// context offers and the display modes, with the current index on the
// running size (added to the list when the display has no such mode, as a
// window of any size can have).
void FillVideoModes(GfxDevice* dev, i32 width, i32 height) {
  VideoSettings& v = g_VideoSettings;
  const int samples = dev->MaxSamples();
  v.multisample4x = samples >= 4 ? 1 : 0;
  v.multisample2x = samples >= 2 ? 1 : 0;
  v.modes.clear();
  for (const WindowDisplayMode& m : Window_ListDisplayModes(v.vid_adapter)) {
    if (!Gfx_IsUsableScreenSize(m.width, m.height)) continue;
    const DisplayMode mode{m.width, m.height, m.refresh};
    if (std::none_of(v.modes.begin(), v.modes.end(), [&](const DisplayMode& o) {
          return o.width == mode.width && o.height == mode.height && o.refresh == mode.refresh;
        }))
      v.modes.push_back(mode);
  }
  auto running = [&](const DisplayMode& m) { return m.width == width && m.height == height; };
  auto at = std::find_if(v.modes.begin(), v.modes.end(),
                         [&](const DisplayMode& m) { return running(m) && m.refresh == v.vid_refresh; });
  if (at == v.modes.end()) at = std::find_if(v.modes.begin(), v.modes.end(), running);
  if (at == v.modes.end()) {
    v.modes.push_back({width, height, v.vid_refresh});
    at = v.modes.end() - 1;
  }
  v.modeIndex = static_cast<i32>(at - v.modes.begin());
  Console_Printf(L"   %d display modes, %dx%d is mode %d; multisampling up to %dx", static_cast<int>(v.modes.size()),
                 width, height, v.modeIndex, samples);
}

}  // namespace

bool Gfx_OpenWindow(bool headless) {
  const VideoSettings& v = g_VideoSettings;
  WindowParams p;
  p.width = v.vid_width;
  p.height = v.vid_height;
  p.mode = v.vid_borderless ? kWindowBorderless : (v.vid_windowed ? kWindowWindowed : kWindowFullscreen);
  p.refresh = v.vid_refresh;
  p.adapter = v.vid_adapter;
  p.vsync = v.vid_vsync != 0;
  p.clipCursor = v.vid_clipcursor != 0;
  p.headless = headless;
  if (!Gfx_IsUsableScreenSize(p.width, p.height)) {
    Console_Printf(L"Window size %dx%d refused; using 1280x720", p.width, p.height);
    p.width = 1280;
    p.height = 720;
  }
  if (headless) Window_SetMessageBoxesEnabled(false);
  std::string error;
  if (!Window_Create(p, &error)) {
    Console_Printf(L"Window_Create(): Failed (%hs)", error.c_str());
    Window_FatalError("Korvane", "Error: cannot create the window: " + error);
    return false;
  }
  int w = 0, h = 0;
  Window_GetDrawableSize(&w, &h);
  Console_Printf(L"Window_Create(%dx%d%ls): OK", w, h, headless ? L", headless" : L"");
  return true;
}

std::string Gfx_GetRendererName() { return g_device ? g_device->RendererName() : std::string(); }

bool Gfx_CreateDevice() {
  Console_Printf(L"---- Initializing Direct3D ----");
  if (!Window_IsOpen()) {
    Console_Printf(L"Gfx_CreateDevice(): Failed (no window)");
    return false;
  }
  int w = 0, h = 0;
  Window_GetDrawableSize(&w, &h);
  std::string error, programLog;
  g_device = GfxDevice::Create(w, h, &error, &programLog);
  // The shader compiler's and linker's messages, line by line.
  for (size_t at = 0; !programLog.empty() && at <= programLog.size();) {
    size_t end = programLog.find('\n', at);
    if (end == std::string::npos) end = programLog.size();
    Console_Printf(L"   %hs", programLog.substr(at, end - at).c_str());
    at = end + 1;
  }
  if (!g_device) {
    Console_Printf(L"Gfx_CreateDevice(): Failed (%hs)", error.c_str());
    Window_FatalError("Korvane", "Error: the graphics device could not be created: " + error);
    return false;
  }
  Console_Printf(L"   %hs", g_device->Description().c_str());
  if (!g_device->HasSkinning())
    Console_Printf(L"   hardware skinning: not available (%hs)", g_device->SkinningLog().c_str());
  FillVideoModes(g_device, w, h);
  Gfx_SetDefaultRenderStates(g_device);
  Render_SetViewProjection(Render_GetView(), Render_GetProjection());
  g_presentCount = 0;
  Console_Printf(L"Gfx_CreateDevice(%dx%d): OK", w, h);
  return true;
}

void Gfx_Shutdown() {
  PostProcess_ReleaseTargets();
  Shadows_ReleaseMap();
  Splash_Release();
  FxDraw_ReleaseDeviceObjects();
  Texture_ReleaseAll();
  Font_Shutdown();
  if (g_device) {
    // Restore the display's own ramp before the window goes.
    if (g_gammaSupported) Gfx_SetBrightness(70);
    delete g_device;
    g_device = nullptr;
  }
  g_gammaSupported = false;
  Window_Destroy();
}

bool Gfx_IsUsableScreenSize(i32 w, i32 h) { return w >= 320 && h >= 200 && w <= 16384 && h <= 16384; }

GfxDevice* Gfx_GetDevice() { return g_device; }

i32 Gfx_GetScreenWidth() {
  if (!g_device) return 0;
  GfxSurfaceDesc d;
  g_device->GetBackBufferDesc(&d);
  return static_cast<i32>(d.width);
}

i32 Gfx_GetScreenHeight() {
  if (!g_device) return 0;
  GfxSurfaceDesc d;
  g_device->GetBackBufferDesc(&d);
  return static_cast<i32>(d.height);
}

bool Gfx_GetBackBufferFormat(u32* format) {
  if (!format) return false;
  *format = 0;
  if (!g_device) return false;
  GfxSurfaceDesc d;
  g_device->GetBackBufferDesc(&d);
  *format = d.format;
  return true;
}

bool Gfx_BeginScene() {
  g_frameStartTime = Sys_TimeGetTime();
  if (!g_device || g_device->BeginScene() != kGfxOk) return false;
  PostProcess_BeginScene();
  return true;
}

bool Gfx_EndScene() {
  if (!g_device) return false;
  PostProcess_EndScene();
  return g_device->EndScene() == kGfxOk;
}

i32 Gfx_Present(u32 tickTimer) {
  if (tickTimer) Timer_Tick();
  if (!g_device) return kGfxFailed;
  GfxResult r = g_device->Present();
  if (r == kGfxOk) ++g_presentCount;
  return r;
}

u32 Gfx_GetFrameStartTime() { return g_frameStartTime; }

u32 Gfx_GetPresentCount() { return g_presentCount; }

void Gfx_SetDefaultRenderStates(GfxDevice* dev) {
  if (!dev) return;
  dev->SetSamplerState(0, kGfxSampMinFilter, kGfxFilterLinear);
  dev->SetSamplerState(0, kGfxSampMagFilter, kGfxFilterLinear);
  dev->SetSamplerState(0, kGfxSampMipFilter, kGfxFilterLinear);
  dev->SetSamplerState(0, kGfxSampAddressU, kGfxAddrWrap);
  dev->SetSamplerState(0, kGfxSampAddressV, kGfxAddrWrap);
  dev->SetTextureStageState(0, kGfxTssColorOp, kGfxTopModulate);
  dev->SetTextureStageState(0, kGfxTssColorArg1, kGfxTaTexture);
  dev->SetTextureStageState(0, kGfxTssColorArg2, kGfxTaDiffuse);
  dev->SetTextureStageState(0, kGfxTssAlphaOp, kGfxTopModulate);
  dev->SetTextureStageState(0, kGfxTssAlphaArg1, kGfxTaTexture);
  dev->SetTextureStageState(0, kGfxTssAlphaArg2, kGfxTaDiffuse);
  dev->SetRenderState(kGfxRsAlphaBlendEnable, 1);
  dev->SetRenderState(kGfxRsSrcBlend, kGfxBlendSrcAlpha);
  dev->SetRenderState(kGfxRsDestBlend, kGfxBlendInvSrcAlpha);
  dev->SetRenderState(kGfxRsBlendOp, kGfxBlendOpAdd);
  dev->SetRenderState(kGfxRsAlphaTestEnable, 0);
  dev->SetRenderState(kGfxRsZEnable, 1);
  dev->SetRenderState(kGfxRsZWriteEnable, 1);
  dev->SetRenderState(kGfxRsZFunc, kGfxCmpLessEqual);
  dev->SetRenderState(kGfxRsCullMode, kGfxCullNone);
  dev->SetRenderState(kGfxRsLighting, 0);
  dev->SetRenderState(kGfxRsFogEnable, 0);
  dev->SetRenderState(kGfxRsScissorTestEnable, 0);
}

void Gfx_SetTransform(GfxDevice* dev, GfxTransformType type, const Mat4& m) {
  GfxMatrix g;
  std::memcpy(g.m, m.m, sizeof g.m);
  dev->SetTransform(type, g);
}

bool Gfx_WorldToScreen(const Mat4* world, const Vec3& point, Vec2* out) {
  Mat4 m = Mat4_Multiply(Render_GetView(), Render_GetProjection());
  if (world) m = Mat4_Multiply(*world, m);
  Vec4 c = Vec3_Transform(point, m);
  if (!(c.w > 1e-6f)) return false;
  if (out) {
    const f32 w = static_cast<f32>(Gfx_GetScreenWidth()), h = static_cast<f32>(Gfx_GetScreenHeight());
    out->x = (c.x / c.w + 1.0f) * 0.5f * w;
    out->y = (1.0f - c.y / c.w) * 0.5f * h;
  }
  return true;
}

void Gfx_DrawCross(const Vec3& p, f32 s, u32 argb, i32, i32) {
  if (!g_device) return;
  const LineVertex v[4] = {{p.x - s, p.y, p.z - s, argb},
                           {p.x + s, p.y, p.z + s, argb},
                           {p.x - s, p.y, p.z + s, argb},
                           {p.x + s, p.y, p.z - s, argb}};
  DrawWorldLines(v, 2);
}

void Gfx_DrawAdditiveQuad(const Vec3& a, const Vec3& b, u32 argb, i32, i32) {
  GfxDevice* dev = g_device;
  if (!dev) return;
  const GfxRenderState saved[] = {kGfxRsLighting, kGfxRsZWriteEnable, kGfxRsAlphaBlendEnable, kGfxRsSrcBlend,
                                  kGfxRsDestBlend};
  u32 old[5];
  for (int i = 0; i < 5; ++i) old[i] = dev->GetRenderState(saved[i]);
  dev->SetRenderState(kGfxRsLighting, 0);
  dev->SetRenderState(kGfxRsZWriteEnable, 0);
  dev->SetRenderState(kGfxRsAlphaBlendEnable, 1);
  dev->SetRenderState(kGfxRsSrcBlend, kGfxBlendSrcAlpha);
  dev->SetRenderState(kGfxRsDestBlend, kGfxBlendOne);
  const LineVertex v[2] = {{a.x, a.y, a.z, argb}, {b.x, b.y, b.z, argb}};
  DrawWorldLines(v, 1);
  for (int i = 0; i < 5; ++i) dev->SetRenderState(saved[i], old[i]);
}

bool Gfx_ProbeGamma() {
  g_gammaSupported = Window_ProbeGamma();
  Console_Printf(g_gammaSupported ? L"...full-screen gamma control: yes" : L"...full-screen gamma control: no");
  return g_gammaSupported;
}

bool Gfx_IsGammaSupported() { return g_gammaSupported; }

void Gfx_BuildGammaRamp(i32 value, u16* ramp) {
  // 70 (the default setting 50 + 20) is a straight ramp; more is brighter.
  f64 gamma = std::clamp(value, 1, 400) / 70.0;
  for (int i = 0; i < 256; ++i) {
    f64 v = std::pow(i / 255.0, 1.0 / gamma) * 65535.0 + 0.5;
    ramp[i] = static_cast<u16>(std::clamp(v, 0.0, 65535.0));
  }
}

void Gfx_SetBrightness(i32 value) {
  g_brightness = value;
  if (!g_gammaSupported) return;
  u16 ramp[256];
  Gfx_BuildGammaRamp(value, ramp);
  Window_SetGammaRamp(ramp, ramp, ramp);
}

i32 Gfx_GetBrightness() { return g_brightness; }

bool Gfx_SaveScreenshot(const std::string& hostPath) {
  std::vector<u8> rgba;
  if (!g_device || !g_device->ReadBackBuffer(&rgba)) {
    Console_Printf(L"Screenshot: no frame to write");
    return false;
  }
  if (!GfxPng_Write(hostPath, Gfx_GetScreenWidth(), Gfx_GetScreenHeight(), rgba.data())) {
    Console_Printf(L"Screenshot: cannot write %hs", hostPath.c_str());
    return false;
  }
  Console_Printf(L"Screenshot written: %hs", hostPath.c_str());
  return true;
}

void Gfx_DrawLoadingScreen(i32 percent) {
  const f32 W = static_cast<f32>(Gfx_GetScreenWidth()), H = static_cast<f32>(Gfx_GetScreenHeight());
  if (W <= 0 || H <= 0) return;
  if (percent < 0) percent = 0;
  if (percent > 100) percent = 100;
  Splash_Draw(255);
  Text_DrawF(32, 0.95f * H, 0xFF4C443F, W / 1024 * 0.5f, H / 768 * 0.4f, kTextNoShadow, L"ver %d.00.%.4d", 1, 1005);
  const f32 sx = W / 1024 * 1.5f, sy = H / 768;
  const f32 x = (W - 256 * sx) / 2, y = 710 * sy;
  const i32 fill = static_cast<i32>(2.56f * percent);
  // The strip comes from the HUD sheet; before it is there, plain quads.
  constexpr const char* kSheet = "textures\\gui\\interface.tga";
  // Loaded at full size, as the HUD loads its sheets, so that the cache
  // never holds a shrunk copy of it.
  TextureHandle sheet = nullptr;
  if (Sys_FileExists(kSheet)) {
    const u8 option = Texture_GetOption();
    Texture_SetOption(0);
    sheet = Texture_Load(kSheet);
    Texture_SetOption(option);
  }
  if (sheet) {
    const Vec2 scale{sx, sy};
    const TexRect back{0, 174, 255, 179}, front{0, 180, fill, 185};
    Sprite_DrawTexture(sheet, x, y, &scale, &back, 0xFFFFFFFF, 0, 0);
    if (fill > 0) Sprite_DrawTexture(sheet, x, y, &scale, &front, 0xFFFFFFFF, 0, 0);
  } else {
    Quad_DrawColored(x, y, 255 * sx, 5 * sy, 0xFF3F3F3F);
    if (fill > 0) Quad_DrawColored(x, y, fill * sx, 5 * sy, 0xFFFFFFFF);
  }
}

void Gfx_DrawLoadingProgress(const wchar_t*, i32 percent, f32) {
  GfxDevice* dev = g_device;
  if (!dev) return;
  // Each present waits for the display: the screen is drawn again only when
  // the strip it shows changes, and at most 30 times a second (the end of
  // the load, 100, is always shown).
  static i32 s_lastFill = -1;
  static u32 s_lastMs = 0;
  const i32 fill = static_cast<i32>(2.56f * std::clamp(percent, 0, 100));
  const u32 now = Sys_TimeGetTime();
  if (fill == s_lastFill) return;
  if (s_lastFill >= 0 && percent < 100 && now - s_lastMs < 1000u / 30u) return;
  if (!Gfx_BeginScene()) return;
  s_lastFill = fill;
  s_lastMs = now;
  dev->Clear(kGfxClearTarget | kGfxClearZBuffer, 0xFF000000, 1.0f, 0);
  Gfx_DrawLoadingScreen(percent);
  Gfx_EndScene();
  Gfx_Present(0);
}
