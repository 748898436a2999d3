// The splash image shown while the game data load.
#include "engine/engine.h"
#include "render/render.h"

namespace {
TextureHandle g_splash = nullptr;
}  // namespace

bool Splash_Load() {
  if (g_splash) return true;
  // Full size whatever the texture detail.
  u8 option = Texture_GetOption();
  Texture_SetOption(0);
  g_splash = Texture_Load(kSplashTexture);
  Texture_SetOption(option);
  if (!g_splash) Console_Printf(L"...no splash image (%hs)", kSplashTexture);
  return g_splash != nullptr;
}

void Splash_Draw(i32 alpha) {
  if (!g_splash) return;
  if (alpha < 0) alpha = 0;
  if (alpha > 255) alpha = 255;
  const Vec2 pos{0, 0};
  const Vec2 size{static_cast<f32>(Gfx_GetScreenWidth()), static_cast<f32>(Gfx_GetScreenHeight())};
  Quad_DrawRotated(g_splash, &pos, &size, 0, 1, 0, 1, 0, (static_cast<u32>(alpha) << 24) | 0xFFFFFF, 0, 0, 0);
}

void Splash_FadeOut() {
  GfxDevice* dev = Gfx_GetDevice();
  if (!dev || !g_splash) return;
  for (i32 alpha = 255; alpha >= 0; alpha -= 16) {
    if (!Gfx_BeginScene()) return;
    dev->Clear(kGfxClearTarget | kGfxClearZBuffer, 0xFF000000, 1.0f, 0);
    Splash_Draw(alpha);
    Gfx_EndScene();
    Gfx_Present(0);
  }
}

void Splash_Release() {
  if (g_splash) Texture_Release(g_splash);
  g_splash = nullptr;
}
