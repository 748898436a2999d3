// The movie player's link to the renderer, input and sound: the movie
// texture is a device texture, drawn with Quad_DrawRotated; the modal loop
// pumps the window's messages and polls input like the main loop.
#include "engine/engine.h"
#include "movie/flm_target.h"
#include "platform/system/system.h"
#include "render/render.h"
#include "sound/sound.h"

namespace {

GfxTexture* AsTexture(void* t) { return static_cast<GfxTexture*>(t); }

bool CreateTexture(u32 w, u32 h, u32 format, void** texture) {
  *texture = nullptr;
  GfxDevice* device = Gfx_GetDevice();
  if (!device || (format != kGfxFmtA8R8G8B8 && format != kGfxFmtX8R8G8B8)) return false;
  *texture = device->CreateTexture(w, h, static_cast<GfxFormat>(format));
  return *texture != nullptr;
}

void ReleaseTexture(void* t) {
  // The device may already be gone at shut-down; it released its textures.
  if (t && Gfx_GetDevice()) AsTexture(t)->Release();
}

bool GetLevelDesc(void* t, u32* w, u32* h, u32* format) {
  GfxSurfaceDesc desc;
  if (!t || !AsTexture(t)->GetLevelDesc(&desc)) return false;
  *w = desc.width, *h = desc.height, *format = desc.format;
  return true;
}

bool Lock(void* t, u8** bits, i32* pitch) {
  GfxLockedRect rect;
  if (!t || !AsTexture(t)->LockRect(&rect)) return false;
  *bits = static_cast<u8*>(rect.bits);
  *pitch = rect.pitch;
  return true;
}

void Unlock(void* t) {
  if (t) AsTexture(t)->UnlockRect();
}

u32 ScreenWidth() { return static_cast<u32>(Gfx_GetScreenWidth()); }
u32 ScreenHeight() { return static_cast<u32>(Gfx_GetScreenHeight()); }

void DrawQuad(void* t, f32 x, f32 y, f32 w, f32 h, f32 u0, f32 u1, f32 v0, f32 v1, u32 colour) {
  const Vec2 pos{x, y}, size{w, h};
  Quad_DrawRotated(AsTexture(t), &pos, &size, u0, u1, v0, v1, 0, colour, 0, 0, 0.0f);
}

// A pass of the modal loop is a frame: with a fake clock (reproducible
// runs) time moves on by the frame time, as in the main loop.
void Present() {
  Gfx_Present(1);
  if (Sys_IsFakeClock()) {
    const u32 ms = static_cast<u32>(Timer_GetFrameTime() * 1000.0f);
    Sys_AdvanceFakeClock(ms ? ms : 1);
  }
}
// The modal loop takes window messages and input like the main loop; Escape
// or the first mouse button skips the movie.
bool SkipPressed() { return g_KeyState[kKeyEscape] || g_KeyState[kKeyMouseFirst]; }

const FlmTarget kGameTarget = {CreateTexture, ReleaseTexture, GetLevelDesc,   Lock,         Unlock,
                               Gfx_GetBackBufferFormat, ScreenWidth, ScreenHeight, DrawQuad, Gfx_BeginScene,
                               Gfx_EndScene, Present, App_PumpMessage, Input_Update, SkipPressed, Sound_Update, Sound_StopMusic};

}  // namespace

const FlmTarget& Flm_GameTarget() { return kGameTarget; }
