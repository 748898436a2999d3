// GUI metrics, the mouse hit test, the confirm edge and two small widgets
// (the perk-category icon and the Edit toggle).
#include "engine/engine.h"
#include "hud/hud.h"
#include "menu/menu.h"
#include "world/world.h"
#include "render/render.h"

u8 g_ConfirmSuppress = 0;
i32 g_CalibrationStep = 0;

f32 Gui_GetScale(f32* sx, f32* sy) {
  // The back buffer's width (the requested one before the device exists).
  i32 w = 0, h = 0;
  Input_GetScreenSize(&w, &h);
  f32 s = 0.8f * static_cast<f32>(w) / 1360.0f;
  if (s > 1.1f) s = 1.1f;
  if (sx) *sx = s;
  if (sy) *sy = s;
  return s;
}

f32 Gui_GetHeightScale() { return static_cast<f32>(Gfx_GetScreenHeight()) / 1024.0f * 32.0f; }

bool Gui_IsMouseOver(const Vec2* position, f32 width, f32 height) {
  if (!position) return false;
  // With a pad in use the mouse counts only while it moves.
  if (g_UseController && Input_CountXInputPads() > 0 && Input_GetCursorIdleTime() > 2.0f) return false;
  ScreenRect r;
  r.left = static_cast<i32>(position->x);
  r.top = static_cast<i32>(position->y);
  r.right = static_cast<i32>(position->x + width);
  r.bottom = static_cast<i32>(position->y + height);
  return Input_IsCursorInRect(r);
}

bool Gui_WasLeftClicked() {
  u8 now = 0, before = 0;
  Input_GetLeftButton(&now, &before);
  return now && !before;
}

bool Gui_WasConfirmed(u8 force) {
  const i32 screen = Menu_GetScreen();
  if (screen == kScreenCalibrate && g_CalibrationStep < 17) return false;
  if (screen >= 71 && screen <= 75 && g_MenuHotItem != 98 && g_MenuHotItem != 99) return false;
  if (Input_WasKeyPressed(kKeyEnter) && !g_ChatState[0] && !g_ChatState[1] && !Console_IsOpen() &&
      !g_ConfirmSuppress)
    return true;
  g_ConfirmSuppress = 0;
  if (g_UseController && (Input_GetPadState(Input_GetActivePadIndex())->pressed & 0x1000)) return true;
  u8 now = 0, before = 0;
  Input_GetLeftButton(&now, &before);
  if (!now || before) return false;
  return g_MenuAnim.hover || force;
}

f32 Gui_DrawPerkCategoryIcon(f32 x, f32 y, i32 category, u32 colour, u8 small) {
  static constexpr i32 kIcons[8] = {kHudPerkArmor,     kHudPerkHealth,    kHudPerkOffense, kHudPerkUpgrade,
                                    kHudPerkDexterity, kHudPerkTargeting, kHudPerkScoring, kHudPerkPowerup};
  f32 s = static_cast<f32>(Gfx_GetScreenWidth()) / 2560.0f;
  if (s > 1.0f) s = 1.0f;
  if (small) s *= 0.8f;
  if (category >= 1 && category <= 8) {
    const Vec2 scale{s, s};
    Sprite_DrawTexture(g_HudTextures[kIcons[category - 1]], x, y, &scale, nullptr, colour, 0, 0);
  }
  return s * 36.0f;
}

u8 Gui_EditToggle(const Vec2* position, f32 font, u8 state, u32 colour, u8 locked) {
  if (!position) return state;
  const f32 W = static_cast<f32>(Gfx_GetScreenWidth());
  const f32 x = position->x + W / 2560.0f * 420.0f, y = position->y + W / 1920.0f;
  ScreenRect r{static_cast<i32>(x + 8), static_cast<i32>(y - 8), static_cast<i32>(x + 64), static_cast<i32>(y + 56)};
  const bool autoPerk = g_GameSettings.perk_mode == 2;
  if (Menu_GetScreen() == kScreenMainMenu && autoPerk) r.right += static_cast<i32>(Text_GetWidth(font, L"Edit"));
  f32 gs = Gui_GetScale();
  const Vec2 scale{state ? -gs : gs, gs};
  // Facing the other way while open: a mirrored sprite drawn from its right edge.
  const f32 drawX = state ? x + 64 * gs : x;
  Sprite_DrawTexture(g_HudTextures[kHudGuiArrowR], drawX, y, &scale, nullptr, colour, 0, 0);
  if (!locked) {
    u8 now = 0, before = 0;
    Input_GetLeftButton(&now, &before);
    if (now && !before && Input_IsCursorInRect(r)) state = state ? 0 : 1;
  }
  if (autoPerk && g_UseController && Input_CountXInputPads() > 0 && g_MenuHotItem == 2 &&
      (Input_GetPadState(0)->pressed & 0x1000))
    state = 1;
  return state;
}
