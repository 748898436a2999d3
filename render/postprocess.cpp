// The frame's own scene target and the post-processing chain. When a
// setting asks for a pass (antialiasing, HDR, the motion trail) the world is
// drawn into a scene target of its own (multisampled with antialiasing,
// floating-point with HDR), and the chain then draws it into the back
// buffer: the bright pass, its separable blur at a quarter of the size and
// the additive glow, the tone mapping and the previous frame blended over
// the new one. The HUD and the menus are drawn on top afterwards. With no
// pass asked for the world goes straight to the back buffer, as it always
// did. A pass the device cannot do is dropped alone, with one log line.
#include <algorithm>
#include <string>

#include "engine/engine.h"
#include "render/render.h"

namespace {

struct Targets {
  GfxDevice* device = nullptr;
  GfxTexture* scene = nullptr;
  GfxTexture* glow[2] = {nullptr, nullptr};
  GfxTexture* trail[2] = {nullptr, nullptr};  // [0] the previous frame
  i32 width = 0, height = 0, samples = 1;
  bool hdr = false;
  bool trailValid = false;
};

Targets g_t;
bool g_armed = false;  // the scene target is drawn into this frame
bool g_glowEnabled = true;
// What the last Render_SetupFrameTargets chose, for the queries.
bool g_frameActive = false, g_frameHdr = false;
int g_frameSamples = 0;
// Passes this device cannot do (logged once each).
bool g_noFloat = false, g_noMultisample = false, g_noTargets = false, g_noPrograms = false;

constexpr f32 kHdrGlowThreshold = 1.0f;  // only what is brighter than white glows
constexpr f32 kLdrGlowThreshold = 0.9f;
constexpr f32 kGlowStrength = 1.0f;
constexpr f32 kTrailMax = 0.8f;  // the share of the previous frame at imageblur 100

void Release(GfxTexture*& t) {
  if (t) t->Release();
  t = nullptr;
}

void ReleaseAll() {
  if (g_t.device == Gfx_GetDevice()) {
    Release(g_t.scene);
    for (GfxTexture*& t : g_t.glow) Release(t);
    for (GfxTexture*& t : g_t.trail) Release(t);
  }
  g_t = Targets{};
}

GfxTexture* Make(GfxDevice* dev, i32 w, i32 h, bool hdr, int samples, bool depth, std::string* why) {
  GfxTargetDesc d;
  d.format = hdr ? kGfxFmtA16B16G16R16F : kGfxFmtA8R8G8B8;
  d.samples = samples;
  d.depth = depth;
  return dev->CreateRenderTargetEx(static_cast<u32>(w), static_cast<u32>(h), d, why);
}

// The samples antialiasing asks for: 4 when offered, else 2, else none.
int WantedSamples() {
  if (!g_VideoSettings.vid_antialiasing || g_noMultisample) return 1;
  if (g_VideoSettings.multisample4x) return 4;
  if (g_VideoSettings.multisample2x) return 2;
  return 1;
}

// (Re)makes the scene target for the asked samples and range; a part the
// device refuses is dropped and the rest tried again.
bool MakeScene(GfxDevice* dev, i32 w, i32 h, bool hdr, int samples) {
  std::string why;
  for (;;) {
    GfxTexture* t = Make(dev, w, h, hdr, samples, true, &why);
    if (t) {
      g_t.scene = t;
      g_t.hdr = hdr;
      g_t.samples = samples;
      return true;
    }
    if (hdr) {
      Console_Printf(L"PostProcess: HDR off (%hs)", why.c_str());
      g_noFloat = true;
      hdr = false;
    } else if (samples > 1) {
      Console_Printf(L"PostProcess: antialiasing off (%hs)", why.c_str());
      g_noMultisample = true;
      samples = 1;
    } else {
      Console_Printf(L"PostProcess: no scene target (%hs); the world is drawn directly", why.c_str());
      g_noTargets = true;
      return false;
    }
  }
}

f32 TrailShare() {
  const i32 blur = std::clamp(g_GameSettings.imageblur, 0, 100);
  return kTrailMax * static_cast<f32>(blur) / 100.0f;
}

}  // namespace

void PostProcess_SetGlowEnabled(bool on) { g_glowEnabled = on; }

void PostProcess_ResetTrail() { g_t.trailValid = false; }

bool PostProcess_IsSceneTargetActive() { return g_frameActive; }

i32 PostProcess_GetSceneSamples() { return g_frameSamples; }

bool PostProcess_IsHdrActive() { return g_frameHdr; }

void PostProcess_ReleaseTargets() {
  g_armed = false;
  ReleaseAll();
  g_noFloat = g_noMultisample = g_noTargets = g_noPrograms = false;
}

void Render_SetupFrameTargets() {
  GfxDevice* dev = Gfx_GetDevice();
  g_armed = g_frameActive = g_frameHdr = false;
  g_frameSamples = 0;
  if (!dev) return;
  if (g_t.device != dev) {
    g_t = Targets{};  // the textures went with the old device
    g_t.device = dev;
    g_noFloat = g_noMultisample = g_noTargets = g_noPrograms = false;
  }
  const bool hdr = g_GameSettings.hdr && !g_noFloat;
  const int samples = WantedSamples();
  const bool trail = TrailShare() > 0;
  if (g_noTargets || g_noPrograms || (!hdr && samples == 1 && !trail)) {
    g_t.trailValid = false;
    return;
  }
  const i32 w = Gfx_GetScreenWidth(), h = Gfx_GetScreenHeight();
  if (w <= 0 || h <= 0) return;
  if (g_t.scene && (w != g_t.width || h != g_t.height || hdr != g_t.hdr || samples != g_t.samples)) {
    ReleaseAll();
    g_t.device = dev;
  }
  if (!g_t.scene) {
    if (!MakeScene(dev, w, h, hdr, samples)) return;
    g_t.width = w;
    g_t.height = h;
    g_t.trailValid = false;
    std::string why;
    const i32 gw = std::max(1, w / 4), gh = std::max(1, h / 4);
    for (GfxTexture*& t : g_t.glow) t = Make(dev, gw, gh, g_t.hdr, 1, false, &why);
    for (GfxTexture*& t : g_t.trail) t = Make(dev, w, h, false, 1, false, &why);
    if (!g_t.glow[0] || !g_t.glow[1] || !g_t.trail[0] || !g_t.trail[1]) {
      Console_Printf(L"PostProcess: no glow or trail targets (%hs)", why.c_str());
      for (GfxTexture*& t : g_t.glow) Release(t);
      for (GfxTexture*& t : g_t.trail) Release(t);
    }
  }
  g_armed = g_frameActive = true;
  g_frameHdr = g_t.hdr;
  g_frameSamples = g_t.samples;
  if (!trail) g_t.trailValid = false;
}

void PostProcess_BeginScene() {
  if (g_armed && g_t.scene) Gfx_GetDevice()->SetRenderTarget(g_t.scene);
}

void PostProcess_Run(f32) {
  Shadows_EndFrame();
  GfxDevice* dev = Gfx_GetDevice();
  if (!g_armed || !dev) return;
  g_armed = false;
  if (dev->GetRenderTarget() != g_t.scene) return;  // the scene went elsewhere
  dev->ResolveTarget(g_t.scene);
  std::string log;
  bool ok = true;
  auto pass = [&](GfxTexture* into, GfxPostPass p, GfxTexture* a, GfxTexture* b, GfxTexture* c, const f32* params,
                  bool additive = false) {
    if (!ok) return;
    dev->SetRenderTarget(into);
    GfxTexture* const tex[3] = {a, b, c};
    if (dev->DrawPostPass(p, tex, params, additive, &log) != kGfxOk) {
      ok = false;
      if (!g_noPrograms) Console_Printf(L"PostProcess: the passes cannot be drawn (%hs); chain off", log.c_str());
      g_noPrograms = true;
    }
  };

  // The glow: the bright pass at a quarter of the size, blurred both ways.
  const bool glow = g_glowEnabled && g_t.glow[0] && g_t.glow[1];
  if (glow) {
    const f32 threshold = g_t.hdr ? kHdrGlowThreshold : kLdrGlowThreshold;
    const f32 bright[8] = {threshold, g_t.hdr ? 1.0f : 1.0f / (1.0f - kLdrGlowThreshold), 0, 0, 0, 0, 0, 0};
    const f32 across[8] = {1, 0, 0, 0, 0, 0, 0, 0}, down[8] = {0, 1, 0, 0, 0, 0, 0, 0};
    pass(g_t.glow[0], kGfxPostBright, g_t.scene, nullptr, nullptr, bright);
    pass(g_t.glow[1], kGfxPostBlur, g_t.glow[0], nullptr, nullptr, across);
    pass(g_t.glow[0], kGfxPostBlur, g_t.glow[1], nullptr, nullptr, down);
  }
  // Tone mapping, glow and trail in one pass; with the trail the result is
  // kept for the next frame and copied to the back buffer.
  const f32 share = TrailShare();
  const bool trail = share > 0 && g_t.trail[0] && g_t.trail[1];
  const f32 combine[8] = {g_t.hdr ? 1.0f : 0.0f, glow ? kGlowStrength : 0.0f,
                          trail && g_t.trailValid ? share : 0.0f, 0, 0, 0, 0, 0};
  if (trail) {
    pass(g_t.trail[1], kGfxPostCombine, g_t.scene, glow ? g_t.glow[0] : nullptr, g_t.trail[0], combine);
    pass(nullptr, kGfxPostCopy, g_t.trail[1], nullptr, nullptr, nullptr);
    std::swap(g_t.trail[0], g_t.trail[1]);
    g_t.trailValid = ok;
  } else {
    pass(nullptr, kGfxPostCombine, g_t.scene, glow ? g_t.glow[0] : nullptr, nullptr, combine);
  }
  dev->SetRenderTarget(nullptr);
  if (!ok) {
    // Whatever the chain managed, the frame shows the scene as drawn.
    GfxTexture* const tex[3] = {g_t.scene, nullptr, nullptr};
    dev->DrawPostPass(kGfxPostCopy, tex, nullptr, false);
  }
}

void PostProcess_EndScene() {
  // A frame that drew into the scene target but never ran the chain shows
  // nothing of it; the next one starts on the back buffer again.
  if (!g_armed) return;
  g_armed = false;
  if (GfxDevice* dev = Gfx_GetDevice()) dev->SetRenderTarget(nullptr);
}
